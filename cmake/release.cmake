# The release archives, written by CPack into ASHVEIL_RELEASE_DIR when
# `make release` runs `cpack` in the Linux build:
#   ashveil-launcher-<version>-linux-x86_64.tar.gz  drop-in for a game folder:
#                                                the launcher with its Qt (TGZ)
#   ashveil-launcher-<version>-windows.zip       "Ashveil Launcher.exe" and a
#                                                text for players (ZIP)
# Each archive is one install component, left out of a plain
# `cmake --install`. The presets name both paths below; a build folder that
# has no release folder stops at cpack with a message, not in a guessed
# place.
if(WIN32)
  return()
endif()

set(ASHVEIL_RELEASE_DIR "" CACHE PATH
    "Folder that cpack writes the release archives into")
set(ASHVEIL_WINDOWS_EXE "" CACHE FILEPATH
    "The Windows build's Ashveil Launcher.exe, which goes into the Windows archive")

# Code signing of the Windows launcher, with osslsigncode while the Windows
# archive is put together. The password stays in its file: osslsigncode
# reads it from there (-readpass), so it is in no cache entry, no command
# line and no log.
set(ASHVEIL_SIGNING_CERTIFICATE "" CACHE FILEPATH
    "PKCS#12 file with the certificate and key that sign Ashveil Launcher.exe (empty: unsigned)")
set(ASHVEIL_SIGNING_PASSWORD_FILE "" CACHE FILEPATH
    "File that holds the password of ASHVEIL_SIGNING_CERTIFICATE")
set(ASHVEIL_TIMESTAMP_URL "" CACHE STRING
    "RFC 3161 time-stamping service for the signature (empty: no time stamp)")

# --- The Linux drop-in archive -------------------------------------------------
find_program(ASHVEIL_PATCHELF patchelf)
find_package(Qt6 REQUIRED COMPONENTS Core)
ashveil_install_step(COMPONENT linux-bundle EXCLUDE_FROM_ALL
  SCRIPT "${PROJECT_SOURCE_DIR}/packaging/bundle_linux.cmake"
  DEFINE "ASHVEIL_BUNDLE_EXE=$<TARGET_FILE:ashveil-launcher>"
         "ASHVEIL_QT_PLUGIN_DIR=${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}"
         "ASHVEIL_PATCHELF=${ASHVEIL_PATCHELF}"
         "ASHVEIL_STRIP=${CMAKE_STRIP}")
install(PROGRAMS "${PROJECT_SOURCE_DIR}/packaging/add-to-menu"
  DESTINATION . COMPONENT linux-bundle EXCLUDE_FROM_ALL)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/hicolor"
  DESTINATION share/icons COMPONENT linux-bundle EXCLUDE_FROM_ALL)
install(FILES "${PROJECT_BINARY_DIR}/packaging/org.ashveil.Launcher.metainfo.xml"
  DESTINATION share/metainfo COMPONENT linux-bundle EXCLUDE_FROM_ALL)
# The archive's desktop entry starts the launcher from the menu once
# add-to-menu has written this folder's paths into a copy of it.
set(ASHVEIL_DESKTOP_EXEC ashveil-launcher)
set(ASHVEIL_DESKTOP_PATH .)
configure_file("${PROJECT_SOURCE_DIR}/packaging/org.ashveil.Launcher.desktop.in"
  "${PROJECT_BINARY_DIR}/packaging/linux/org.ashveil.Launcher.desktop" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/packaging/linux/org.ashveil.Launcher.desktop"
  DESTINATION share/applications COMPONENT linux-bundle EXCLUDE_FROM_ALL)
configure_file("${PROJECT_SOURCE_DIR}/packaging/players-linux.txt"
  "${PROJECT_BINARY_DIR}/packaging/linux/README.txt" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/packaging/linux/README.txt"
  DESTINATION . RENAME "Ashveil Launcher README.txt"
  COMPONENT linux-bundle EXCLUDE_FROM_ALL)
# Our licence; the bundled libraries' notices are written by the bundle
# step into licenses/.
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION . RENAME LICENSE.txt
  COMPONENT linux-bundle EXCLUDE_FROM_ALL)

# --- The Windows archive ---------------------------------------------------------
# The exe comes from the Windows build folder; `make release` builds it
# first. Players read the text in Notepad, so its lines end in CR LF.
file(READ "${PROJECT_SOURCE_DIR}/packaging/players-windows.txt" ashveil_players_text)
string(CONFIGURE "${ashveil_players_text}" ashveil_players_text @ONLY)
string(REPLACE "\n" "\r\n" ashveil_players_text "${ashveil_players_text}")
file(WRITE "${PROJECT_BINARY_DIR}/packaging/windows/Read me.txt" "${ashveil_players_text}")
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" ashveil_licence_text)
string(REPLACE "\n" "\r\n" ashveil_licence_text "${ashveil_licence_text}")
file(WRITE "${PROJECT_BINARY_DIR}/packaging/windows/LICENSE.txt" "${ashveil_licence_text}")
# First the notices of the MinGW-w64 run-time linked into the exe, from the
# link map the Windows build writes beside it ("Ashveil Launcher.map"): the
# step stops the archive, before anything of it is in place, where
# ASHVEIL_WINDOWS_EXE names no exe.
ashveil_install_step(COMPONENT windows EXCLUDE_FROM_ALL
  SCRIPT "${PROJECT_SOURCE_DIR}/packaging/windows_notices.cmake"
  DEFINE "ASHVEIL_WINDOWS_EXE=${ASHVEIL_WINDOWS_EXE}")
if(ASHVEIL_WINDOWS_EXE)
  install(PROGRAMS "${ASHVEIL_WINDOWS_EXE}" DESTINATION . COMPONENT windows EXCLUDE_FROM_ALL)
endif()
install(FILES "${PROJECT_BINARY_DIR}/packaging/windows/Read me.txt"
    "${PROJECT_BINARY_DIR}/packaging/windows/LICENSE.txt"
  DESTINATION . COMPONENT windows EXCLUDE_FROM_ALL)
if(ASHVEIL_SIGNING_CERTIFICATE)
  find_program(ASHVEIL_OSSLSIGNCODE osslsigncode)
  if(NOT ASHVEIL_OSSLSIGNCODE)
    message(FATAL_ERROR "Signing needs osslsigncode (scripts/install-deps.sh release)")
  endif()
  if(NOT ASHVEIL_SIGNING_PASSWORD_FILE)
    message(FATAL_ERROR "ASHVEIL_SIGNING_CERTIFICATE is set, ASHVEIL_SIGNING_PASSWORD_FILE is not: "
                        "name the file that holds the certificate's password")
  endif()
  ashveil_install_step(COMPONENT windows EXCLUDE_FROM_ALL
    SCRIPT "${PROJECT_SOURCE_DIR}/packaging/sign_windows_exe.cmake"
    DEFINE "ASHVEIL_OSSLSIGNCODE=${ASHVEIL_OSSLSIGNCODE}"
           "ASHVEIL_SIGNING_CERTIFICATE=${ASHVEIL_SIGNING_CERTIFICATE}"
           "ASHVEIL_SIGNING_PASSWORD_FILE=${ASHVEIL_SIGNING_PASSWORD_FILE}"
           "ASHVEIL_TIMESTAMP_URL=${ASHVEIL_TIMESTAMP_URL}"
           "ASHVEIL_SIGNED_FILE=Ashveil Launcher.exe"
           "ASHVEIL_SIGNED_NAME=Ashveil Launcher"
           "ASHVEIL_SIGNED_URL=https://${ASHVEIL_WEBSITE_HOST}/")
endif()

# --- CPack -------------------------------------------------------------------------
set(CPACK_PACKAGE_NAME "ashveil-launcher")
set(CPACK_PACKAGE_VENDOR "Velk")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "launcher of the game Ashveil and its map editor")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://${ASHVEIL_WEBSITE_HOST}/")
set(CPACK_OUTPUT_FILE_PREFIX "${ASHVEIL_RELEASE_DIR}")
set(CPACK_GENERATOR "TGZ;ZIP")
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGE_CHECKSUM SHA256)
# Both archives are unpacked right into the game folder: no top folder of
# their own.
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
# The bundle strips what it copies itself; the exe is stripped by its link.
set(CPACK_STRIP_FILES OFF)
# The commit's time, for the archives' file times: CPack hands every CPACK_
# variable on to the two files below.
set(CPACK_ASHVEIL_SOURCE_DATE_EPOCH "${ASHVEIL_SOURCE_DATE_EPOCH}")
# Staging folders live in the build folder; the per-generator settings
# (which component each archive holds, its name) are in this file.
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/packaging/cpack_project_config.cmake")
# Every file in the staging folders gets the commit's time before CPack
# packs it, so that the archives do not carry the time of the build.
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/packaging/fix_file_times.cmake")

include(CPack)
