# Checks what the Windows exe is made of, without running it:
#   cmake -DEXE=<exe> -DOBJDUMP=<x86_64-w64-mingw32-objdump>
#         "-DLIBRARIES=<archive>;..." -P check_exe.cmake
# It must be a 64-bit Windows GUI program that imports only DLLs that ship
# with every Windows 10 and 11, not shell32.dll (ShellExecuteA is bound by
# name at the first link click), and stay under 1 MiB. Every DLL it loads by
# name comes from the system folder: it limits the search to that folder at
# start-up, and our code, the LIBRARIES the exe is linked from, loads
# through LoadLibraryExW alone (LoadFromSystemFolder), never through the
# loads that search the exe's own folder first. The exe itself does import
# LoadLibraryW: the MinGW runtime's rand_s, which libstdc++'s random device
# calls, loads advapi32.dll with it, a known DLL, and after the start-up
# from the system folder too.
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
# The binding at the first click needs the load and GetProcAddress, by
# name; the start-up needs SetDefaultDllDirectories.
foreach(function LoadLibraryExW GetProcAddress SetDefaultDllDirectories)
  if(NOT headers MATCHES "[ \t]${function}\n")
    list(APPEND failures "does not import ${function}")
  endif()
endforeach()
foreach(library IN LISTS LIBRARIES)
  execute_process(COMMAND "${OBJDUMP}" -t "${library}"
    OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    list(APPEND failures "objdump could not read ${library}")
  endif()
  foreach(function LoadLibraryA LoadLibraryW LoadLibraryExA)
    if(symbols MATCHES "__imp_${function}\n")
      get_filename_component(name "${library}" NAME)
      list(APPEND failures "${name} calls ${function}, which looks beside the exe first")
    endif()
  endforeach()
endforeach()
if(NOT LIBRARIES)
  list(APPEND failures "no LIBRARIES to check the loads of")
endif()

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
