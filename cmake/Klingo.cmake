# Helpers shared by every CMakeLists of the tree.

set_property(GLOBAL PROPERTY KLINGO_WIN32_TESTS "")
set_property(GLOBAL PROPERTY KLINGO_FUZZ_TARGETS "")

# Add files to the portable core (every build) or to the Win32 shell (cross build only).
function(klingo_core_sources)
  target_sources(klingo_core PRIVATE ${ARGN})
endfunction()
function(klingo_shell_sources)
  if(WIN32)
    target_sources(klingo_shell PRIVATE ${ARGN})
  endif()
endfunction()

# True when every listed source exists. A folder whose CMakeLists names a file that is not
# there yet (work in progress in a shared tree) is left out with a warning instead of
# breaking the configure step for everyone; tools/test fails on that warning.
function(klingo_sources_exist out)
  set(ok TRUE)
  foreach(src ${ARGN})
    if(src MATCHES "\\.(c|cc|cpp|rc|def)$" AND NOT IS_ABSOLUTE ${src}
       AND NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${src})
      message(WARNING "KLINGO-MISSING-SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${src}")
      set(ok FALSE)
    endif()
  endforeach()
  set(${out} ${ok} PARENT_SCOPE)
endfunction()

# The start every test program shares: parses a NAME src... [LIBS lib...] call whose
# one-value keywords are in `values` (into A_*), and adds the executable from the sources
# when they all exist. A_ADDED tells the calling function whether it did.
macro(klingo_test_executable name values)
  cmake_parse_arguments(A "" "${values}" "LIBS" ${ARGN})
  klingo_sources_exist(A_ADDED ${A_UNPARSED_ARGUMENTS})
  if(A_ADDED)
    add_executable(${name} ${A_UNPARSED_ARGUMENTS})
  endif()
endmacro()

# A native GoogleTest program over the core, registered with CTest.
#   klingo_unit_test(NAME src... [LIBS lib...])
function(klingo_unit_test name)
  if(WIN32 OR KLINGO_FUZZ)
    return()
  endif()
  klingo_test_executable(${name} "" ${ARGN})
  if(NOT A_ADDED)
    return()
  endif()
  target_link_libraries(${name} PRIVATE klingo_core ${A_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "KLINGO_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;ASAN_OPTIONS=detect_leaks=1"
    TIMEOUT 300)
endfunction()

# A GoogleTest program built with mingw and run under Wine by tools/winrun.
#   klingo_win32_test(NAME src... [LIBS lib...] [TIMEOUT seconds])
# The program lands in bin/ beside the exe, the libraries and the simulated line.
function(klingo_win32_test name)
  if(NOT WIN32 OR NOT KLINGO_TESTS)
    return()
  endif()
  klingo_test_executable(${name} "TIMEOUT" ${ARGN})
  if(NOT A_ADDED)
    return()
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  # unbuffered output and a report of an unhandled exception, for the program's log
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common/TestProgramOutput.cpp)
  target_link_libraries(${name} PRIVATE ${A_LIBS} gmock gtest gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  set_property(GLOBAL APPEND PROPERTY KLINGO_WIN32_TESTS "${name} ${A_TIMEOUT}")
endfunction()

# A libFuzzer target over the core (fuzz tree only).
#   klingo_fuzz_target(NAME src... CORPUS dir [RUNS n] [LIBS lib...])
function(klingo_fuzz_target name)
  if(NOT KLINGO_FUZZ)
    return()
  endif()
  klingo_test_executable(${name} "CORPUS;RUNS" ${ARGN})
  if(NOT A_ADDED)
    return()
  endif()
  if(NOT A_RUNS)
    set(A_RUNS 20000)
  endif()
  target_link_libraries(${name} PRIVATE klingo_core ${A_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set_property(GLOBAL APPEND PROPERTY KLINGO_FUZZ_TARGETS "$<TARGET_FILE:${name}> ${A_RUNS} ${A_CORPUS}")
endfunction()

# The lists the test command reads: one program a line.
function(klingo_write_manifests)
  get_property(w GLOBAL PROPERTY KLINGO_WIN32_TESTS)
  get_property(f GLOBAL PROPERTY KLINGO_FUZZ_TARGETS)
  string(REPLACE ";" "\n" w "${w}")
  string(REPLACE ";" "\n" f "${f}")
  if(WIN32)
    file(WRITE ${CMAKE_BINARY_DIR}/win32-tests.txt "${w}\n")
  endif()
  if(KLINGO_FUZZ)
    # program paths come from the targets, wherever a folder puts its programs
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.txt CONTENT "${f}\n")
  endif()
endfunction()

# Add every sub-folder that has a CMakeLists.txt.
macro(klingo_add_subdirs)
  file(GLOB _subs LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _subs)
  foreach(_s ${_subs})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_s} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_s}/CMakeLists.txt)
      add_subdirectory(${_s})
    endif()
  endforeach()
endmacro()
