# Writes the install tree's desktop entry from its template: it starts
# PREFIX/EXEC in the folder PREFIX/GAME_DIR (EXEC and GAME_DIR relative to
# the prefix), where PREFIX is CMAKE_INSTALL_PREFIX. The install runs it as
#   cmake -DCMAKE_INSTALL_PREFIX=DIR -DTEMPLATE=org.ashveil.Launcher.desktop.in
#         -DEXEC=bin/ashveil-launcher -DGAME_DIR=lib/ashveil [-DOUTPUT=FILE]
#         -P packaging/desktop_entry.cmake
# and it writes OUTPUT, by default the entry's place in the install tree
# under $DESTDIR.
# Exec's argument is quoted and escaped as freedesktop.org's desktop entry
# format asks, and Path gets the escapes of a string value, so that a prefix with
# blanks, quotes, '$', '`' or '\' starts the launcher from the menu.
foreach(variable TEMPLATE CMAKE_INSTALL_PREFIX EXEC GAME_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "desktop_entry.cmake needs -D${variable}=...")
  endif()
endforeach()
set(PREFIX "${CMAKE_INSTALL_PREFIX}")
if(NOT DEFINED OUTPUT)
  set(OUTPUT "$ENV{DESTDIR}${PREFIX}/share/applications/org.ashveil.Launcher.desktop")
endif()
set(exec "${PREFIX}/${EXEC}")
set(game_dir "${PREFIX}/${GAME_DIR}")

# A '%' in Exec is a field code: GLib drops one it does not know and runs
# another path, and neither GLib nor KIO reads the format's own '%%' as a
# '%'. No escape carries one, so a prefix that holds it gets no entry; the
# install stops rather than leave a menu entry that starts nothing. Control
# characters have no place in a desktop entry's values either.
set(controls "")
foreach(code RANGE 1 31)
  string(ASCII ${code} character)
  string(APPEND controls "${character}")
endforeach()
string(ASCII 127 character)
string(APPEND controls "${character}")
if(exec MATCHES "%")
  message(FATAL_ERROR "The install prefix ${PREFIX} holds a '%', which no desktop reads as a "
                      "'%' in a menu entry's command: the menu could not start the launcher. "
                      "Install under a prefix without '%'.")
endif()
if("${exec}${game_dir}" MATCHES "[${controls}]")
  message(FATAL_ERROR "The launcher's folder ${game_dir} holds a control character, which a "
                      "menu entry cannot hold. Install under a prefix without one.")
endif()

# Exec: the argument in double quotes, with a backslash before each of the
# four characters the quoting rule reserves there (the backslash first),
# and then the backslashes doubled, as every string value's are.
set(argument "${exec}")
foreach(reserved "\\" "\"" "`" "$")
  string(REPLACE "${reserved}" "\\${reserved}" argument "${argument}")
endforeach()
string(REPLACE "\\" "\\\\" ASHVEIL_DESKTOP_EXEC "\"${argument}\"")
string(REPLACE "\\" "\\\\" ASHVEIL_DESKTOP_PATH "${game_dir}")

message(STATUS "Installing: ${OUTPUT}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
