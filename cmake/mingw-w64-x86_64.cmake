# Cross-compiling the Windows program on Linux with mingw-w64.
#
# The compilers are Debian's x86_64-w64-mingw32 ones. Debian ships each in a
# "win32" and a "posix" threads variant, and the system default is the win32
# one, whose C++ library has no std::mutex; the program itself uses no
# threads, but GoogleTest needs std::mutex, so the posix variant is named
# explicitly. Executables are linked statically (see tool/ and tests/), which
# also takes in its small threads library, so the result runs on a plain
# Windows machine with no MinGW run-time installed.
#
# Binaries built here do not run on the build machine by themselves: whoever
# wants CTest to run them sets CMAKE_CROSSCOMPILING_EMULATOR to a launcher.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MORVANE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MORVANE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MORVANE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MORVANE_MINGW_TRIPLET}-windres)

# Headers and libraries come from the mingw-w64 sysroot only; programs run
# during the build would come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${MORVANE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
