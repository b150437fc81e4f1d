# Cross build for 32-bit Windows with the posix thread-model mingw-w64 compilers
# (the win32-model ones lack std::mutex, which GoogleTest needs).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KLINGO_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER   ${KLINGO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KLINGO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${KLINGO_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KLINGO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
