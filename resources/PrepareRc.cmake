# Turns UTF-8 resource sources into the Windows-1252 files that windres reads.
#   cmake -DOUT_DIR=dir -DIN_FILES=a|b|c -P PrepareRc.cmake
# The string tables are shared with C++ code, so they write a quote inside a text as \";
# the resource compiler wants "" there.
string(REPLACE "|" ";" files "${IN_FILES}")
file(MAKE_DIRECTORY "${OUT_DIR}")
foreach(in ${files})
  get_filename_component(name "${in}" NAME)
  file(READ "${in}" text)
  string(REPLACE "\\\"" "\"\"" text "${text}")
  set(tmp "${OUT_DIR}/${name}.utf8")
  file(WRITE "${tmp}" "${text}")
  execute_process(COMMAND iconv -f UTF-8 -t CP1252 "${tmp}"
                  OUTPUT_FILE "${OUT_DIR}/${name}"
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    file(REMOVE "${OUT_DIR}/${name}")
    message(FATAL_ERROR "${in}: not representable in Windows-1252: ${err}")
  endif()
  file(REMOVE "${tmp}")
endforeach()
