# The release archives, written by CPack into ASHVEIL_RELEASE_DIR
# (build/release/) when `make release` runs `cpack` in the Linux build:
#   ashveil-launcher_<version>_amd64.deb         the installed layout of
#                                                cmake/install.cmake (DEB)
#   ashveil-launcher-<version>-linux-x86_64.tar.gz  drop-in for a game folder:
#                                                the launcher with its Qt (TGZ)
#   ashveil-launcher-<version>-windows.zip       "Ashveil Launcher.exe" and a
#                                                text for players (ZIP)
# Each archive is one install component; the two drop-in ones are left out
# of a plain `cmake --install`.
if(WIN32)
  return()
endif()

set(ASHVEIL_RELEASE_DIR "${PROJECT_SOURCE_DIR}/build/release" CACHE PATH
    "Folder that cpack writes the release archives into")
set(ASHVEIL_WINDOWS_EXE "${PROJECT_SOURCE_DIR}/build/windows/Ashveil Launcher.exe" CACHE FILEPATH
    "The Windows launcher that goes into the Windows archive")
set(ASHVEIL_MAINTAINER "Velk <${ASHVEIL_DONATION_ACCOUNT}>" CACHE STRING
    "Maintainer named in the Debian package")

# --- The Linux drop-in archive -------------------------------------------------
find_program(ASHVEIL_PATCHELF patchelf)
find_package(Qt6 REQUIRED COMPONENTS Core)
set(ashveil_qt_plugin_dir "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}")
install(CODE "
  set(ASHVEIL_BUNDLE_EXE \"$<TARGET_FILE:ashveil-launcher>\")
  set(ASHVEIL_QT_PLUGIN_DIR \"${ashveil_qt_plugin_dir}\")
  set(ASHVEIL_PATCHELF \"${ASHVEIL_PATCHELF}\")
  set(ASHVEIL_STRIP \"${CMAKE_STRIP}\")
  if(NOT ASHVEIL_PATCHELF)
    message(FATAL_ERROR \"The Linux archive needs patchelf (scripts/install-deps.sh release)\")
  endif()
  include(\"${PROJECT_SOURCE_DIR}/packaging/bundle_linux.cmake\")
  " COMPONENT linux-bundle EXCLUDE_FROM_ALL)
install(PROGRAMS "${PROJECT_SOURCE_DIR}/packaging/add-to-menu"
  DESTINATION . COMPONENT linux-bundle EXCLUDE_FROM_ALL)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/hicolor"
  DESTINATION share/icons COMPONENT linux-bundle EXCLUDE_FROM_ALL)
install(FILES "${PROJECT_BINARY_DIR}/packaging/org.ashveil.Launcher.metainfo.xml"
  DESTINATION share/metainfo COMPONENT linux-bundle EXCLUDE_FROM_ALL)
# The archive's desktop entry starts the launcher from the menu once
# add-to-menu has written this folder's paths into a copy of it.
install(CODE "
  set(ASHVEIL_DESKTOP_EXEC ashveil-launcher)
  set(ASHVEIL_DESKTOP_PATH .)
  configure_file(\"${PROJECT_SOURCE_DIR}/packaging/org.ashveil.Launcher.desktop.in\"
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/org.ashveil.Launcher.desktop\" @ONLY)
  " COMPONENT linux-bundle EXCLUDE_FROM_ALL)
configure_file("${PROJECT_SOURCE_DIR}/packaging/players-linux.txt"
  "${PROJECT_BINARY_DIR}/packaging/linux/README.txt" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/packaging/linux/README.txt"
  DESTINATION . RENAME "Ashveil Launcher README.txt"
  COMPONENT linux-bundle EXCLUDE_FROM_ALL)

# --- The Windows archive ---------------------------------------------------------
# The exe comes from the Windows build folder; `make release` builds it
# first. Players read the text in Notepad, so its lines end in CR LF.
file(READ "${PROJECT_SOURCE_DIR}/packaging/players-windows.txt" ashveil_players_text)
string(CONFIGURE "${ashveil_players_text}" ashveil_players_text @ONLY)
string(REPLACE "\n" "\r\n" ashveil_players_text "${ashveil_players_text}")
file(WRITE "${PROJECT_BINARY_DIR}/packaging/windows/Read me.txt" "${ashveil_players_text}")
install(PROGRAMS "${ASHVEIL_WINDOWS_EXE}" DESTINATION . COMPONENT windows EXCLUDE_FROM_ALL)
install(FILES "${PROJECT_BINARY_DIR}/packaging/windows/Read me.txt"
  DESTINATION . COMPONENT windows EXCLUDE_FROM_ALL)

# --- CPack -------------------------------------------------------------------------
set(CPACK_PACKAGE_NAME "ashveil-launcher")
set(CPACK_PACKAGE_VENDOR "Velk")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "launcher of the game Ashveil and its map editor")
set(CPACK_PACKAGE_CONTACT "${ASHVEIL_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://${ASHVEIL_WEBSITE_HOST}/")
set(CPACK_OUTPUT_FILE_PREFIX "${ASHVEIL_RELEASE_DIR}")
set(CPACK_GENERATOR "DEB;TGZ;ZIP")
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)
# Staging folders live in the build folder; the per-generator settings
# (which component each archive holds, its name) are in the file below.
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/packaging/cpack_generators.cmake")
configure_file("${PROJECT_SOURCE_DIR}/packaging/cpack_generators.cmake.in"
  "${PROJECT_BINARY_DIR}/packaging/cpack_generators.cmake" @ONLY)

set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, wine")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
# The summary is the first line of the package's description; CPack
# indents these lines below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "The small window a player of Ashveil opens first: it starts the game engine or the map editor from the game folder with a line of parameters, and opens the maker's donation page and website.")
# Every file in the staging folders gets the commit's time before CPack
# packs it, so that the archives do not carry the time of the build.
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/packaging/fix_file_times.cmake")

include(CPack)
