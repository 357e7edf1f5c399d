# Writes the notices of the run-time that the link put into the Windows
# launcher: MinGW-w64's start-up code, C run-time and winpthreads are
# linked statically into the exe, and their terms ask that their notices
# travel with it. Run while the Windows archive is put together, as
#   cmake -DCMAKE_INSTALL_PREFIX=DIR -DASHVEIL_WINDOWS_EXE=FILE -P packaging/windows_notices.cmake
# with the exe as the Windows build made it; the link map its link wrote
# beside it ("Ashveil Launcher.map") is read, and the notices go into
# licenses/ under $DESTDIR and the prefix: README.txt, and each package's
# copyright file under its name.
# The files come from the map, which names every object file and every
# archive member the link took, so the notices follow the link and no list
# of them is kept by hand.
include("${CMAKE_CURRENT_LIST_DIR}/debian_notices.cmake")

if(NOT EXISTS "${ASHVEIL_WINDOWS_EXE}" OR IS_DIRECTORY "${ASHVEIL_WINDOWS_EXE}")
  message(FATAL_ERROR "ASHVEIL_WINDOWS_EXE names no Windows launcher ('${ASHVEIL_WINDOWS_EXE}'): "
                      "build it with make windows; the preset linux names its path.")
endif()
string(REGEX REPLACE "\\.exe$" ".map" ASHVEIL_LINK_MAP "${ASHVEIL_WINDOWS_EXE}")
set(ASHVEIL_NOTICES_DIR "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/licenses")
if(NOT EXISTS "${ASHVEIL_LINK_MAP}")
  message(FATAL_ERROR "No link map at ${ASHVEIL_LINK_MAP}: the Windows build writes it beside "
                      "the exe (make windows builds both)")
endif()
file(STRINGS "${ASHVEIL_LINK_MAP}" lines)
set(linked "")
set(in_members TRUE)
foreach(line IN LISTS lines)
  if(line STREQUAL "Discarded input sections")
    set(in_members FALSE)
  endif()
  # "archive(member)" at the head of a line of the first section: an
  # archive the link took a member from. "LOAD file.o" in the memory map:
  # an object file taken whole. The project's own files have relative
  # paths here and are ours.
  if(in_members AND line MATCHES "^(/[^()]+)\\(")
    list(APPEND linked "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^LOAD (/.*\\.o)$")
    list(APPEND linked "${CMAKE_MATCH_1}")
  endif()
endforeach()
set(files "")
foreach(file IN LISTS linked)
  file(REAL_PATH "${file}" real)
  list(APPEND files "${real}")
endforeach()
list(REMOVE_DUPLICATES files)
list(SORT files)
if(NOT files)
  message(FATAL_ERROR "${ASHVEIL_LINK_MAP} names no file of the system's: it is not a link map")
endif()
ashveil_debian_packages(owners ${files})

# GCC's own run-time (libstdc++, libgcc and GCC's start-up objects, which
# live in GCC's library folder) is under the GCC Runtime Library Exception,
# which lets a program built with GCC ship it on the program's own terms
# and asks for no notice; it is named, and its copyright file is left out.
set(packages "")
set(gcc_files "")
set(gcc_packages "")
set(listing "")
foreach(file owner IN ZIP_LISTS files owners)
  string(REPLACE "|" ";" fields "${owner}")
  list(GET fields 1 package)
  list(GET fields 2 version)
  get_filename_component(name "${file}" NAME)
  if(file MATCHES "^/usr/lib/gcc/")
    list(APPEND gcc_files "${name}")
    list(APPEND gcc_packages "${package} ${version}")
  else()
    list(FIND packages "${package}" known)
    if(known EQUAL -1)
      list(APPEND packages "${package}")
      list(GET fields 3 source)
      list(GET fields 4 source_version)
      set("files_of_${package}" "")
      set("about_${package}" "package ${package} ${version}, source package ${source} ${source_version}")
    endif()
    list(APPEND "files_of_${package}" "${name}")
  endif()
endforeach()

file(REMOVE_RECURSE "${ASHVEIL_NOTICES_DIR}")
file(MAKE_DIRECTORY "${ASHVEIL_NOTICES_DIR}")
file(READ "${CMAKE_CURRENT_LIST_DIR}/licenses-windows.txt" readme)
foreach(package IN LISTS packages)
  ashveil_copy_copyright("${package}" "${ASHVEIL_NOTICES_DIR}")
  list(JOIN "files_of_${package}" ", " names)
  string(APPEND readme "\n${package}/copyright\n    ${about_${package}}\n    linked in: ${names}\n")
endforeach()
list(REMOVE_DUPLICATES gcc_packages)
list(JOIN gcc_files ", " gcc_names)
list(JOIN gcc_packages ", " gcc_package_names)
string(APPEND readme
  "\nGCC's run-time (${gcc_names}; ${gcc_package_names}) is under the GCC Runtime "
  "Library Exception, which asks for no notice.\n")
# Read in Notepad, like the archive's other texts.
string(REPLACE "\n" "\r\n" readme "${readme}")
file(WRITE "${ASHVEIL_NOTICES_DIR}/README.txt" "${readme}")
list(LENGTH packages package_count)
message(STATUS "Notices of ${package_count} run-time packages in ${ASHVEIL_NOTICES_DIR}")
