# Cross-builds the Windows launcher on Linux with Debian's MinGW-w64 (the
# POSIX-threads flavour of g++), as
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# Every program is linked statically: the exe then imports only DLLs that
# ship with Windows and needs nothing beside it on a bare system.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ashveil_mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ashveil_mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ashveil_mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${ashveil_mingw_prefix}-windres)
set(CMAKE_OBJDUMP ${ashveil_mingw_prefix}-objdump CACHE FILEPATH "objdump for the Windows build")

# Headers and libraries come from the MinGW-w64 tree only; programs that run
# during the build (none so far) would come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ashveil_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -static pulls libstdc++, libgcc and winpthread into the exe instead of
# shipping their DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The Windows programs of the build, tests included, run on this machine
# through Wine.
find_program(ASHVEIL_WINE wine)
if(ASHVEIL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${ASHVEIL_WINE}")
endif()
