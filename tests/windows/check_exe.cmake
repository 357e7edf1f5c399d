# Checks what the Windows exe is made of, without running it:
#   cmake -DEXE=<exe> -DOBJDUMP=<x86_64-w64-mingw32-objdump> -P check_exe.cmake
# It must be a 64-bit Windows GUI program that imports only DLLs that ship
# with every Windows 10 and 11, not shell32.dll (ShellExecuteA is bound by
# name at the first link click), and stay under 1 MiB.
cmake_minimum_required(VERSION 3.25)
set(allowed_dlls KERNEL32.dll USER32.dll GDI32.dll COMCTL32.dll msvcrt.dll)
set(size_limit 1048576)

execute_process(COMMAND "${OBJDUMP}" -p "${EXE}"
  OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "objdump could not read ${EXE}")
endif()

set(failures "")
if(NOT headers MATCHES "Magic[ \t]+020b")
  list(APPEND failures "not a 64-bit (PE32+) image")
endif()
if(NOT headers MATCHES "Subsystem[ \t]+00000002")
  list(APPEND failures "not a Windows GUI program")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
set(dlls "")
foreach(line IN LISTS imports)
  string(REGEX REPLACE "DLL Name: " "" dll "${line}")
  string(STRIP "${dll}" dll)
  list(APPEND dlls "${dll}")
  list(FIND allowed_dlls "${dll}" index)
  if(index EQUAL -1)
    list(APPEND failures "imports ${dll}")
  endif()
endforeach()
foreach(needed KERNEL32.dll USER32.dll)
  if(NOT needed IN_LIST dlls)
    list(APPEND failures "does not import ${needed}: not the launcher?")
  endif()
endforeach()
# The binding at the first click needs these two, by name.
foreach(function LoadLibraryA GetProcAddress)
  if(NOT headers MATCHES "[ \t]${function}\n")
    list(APPEND failures "does not import ${function}")
  endif()
endforeach()

file(SIZE "${EXE}" size)
if(size GREATER size_limit)
  list(APPEND failures "is ${size} bytes, over ${size_limit}")
endif()

if(failures)
  list(JOIN failures "; " text)
  message(FATAL_ERROR "${EXE}: ${text}")
endif()
list(JOIN dlls ", " dll_text)
message("${EXE}: ${size} bytes, imports ${dll_text}")
