# What `cmake --install` lays out (component "game"), for someone who
# builds the launcher and puts it beside the game's files, e.g. with
# `--prefix ~/.local`:
#   lib/ashveil/ashveil-launcher     the launcher, in the game's own folder:
#                                    it finds distr/ beside its executable
#   bin/ashveil-launcher             a relative symbolic link to it; the
#                                    launcher resolves /proc/self/exe, so it
#                                    still looks in lib/ashveil
#   share/applications/org.ashveil.Launcher.desktop
#   share/icons/hicolor/<N>x<N>/apps/org.ashveil.Launcher.png
#   share/metainfo/org.ashveil.Launcher.metainfo.xml
# The game's files (distr/ with the engine and the editor) are copied into
# lib/ashveil beside the launcher. Players get the release archives
# instead (cmake/release.cmake).
if(WIN32)
  # The Windows launcher ships as one exe that the player drops into the
  # game folder; see cmake/release.cmake.
  return()
endif()

set(ASHVEIL_INSTALL_GAME_DIR "lib/ashveil" CACHE STRING
    "Folder of the game's files, relative to the install prefix; the launcher goes there")

# The desktop entry names absolute paths (Exec, and Path, the folder the
# tools are started in), so it is written while installing, when the prefix
# is known: `cmake --install --prefix`, CPack's staging and DESTDIR all give
# the right one. It comes first: a prefix that no entry can name stops the
# install before anything is in it.
ashveil_install_step(COMPONENT game
  SCRIPT "${PROJECT_SOURCE_DIR}/packaging/desktop_entry.cmake"
  DEFINE "TEMPLATE=${PROJECT_SOURCE_DIR}/packaging/org.ashveil.Launcher.desktop.in"
         EXEC=bin/ashveil-launcher
         "GAME_DIR=${ASHVEIL_INSTALL_GAME_DIR}")

install(TARGETS ashveil-launcher
  RUNTIME DESTINATION "${ASHVEIL_INSTALL_GAME_DIR}" COMPONENT game)

# The link is made once in the build folder and installed as it is:
# file(INSTALL) copies a symbolic link as a link, and a relative one stays
# right under any prefix and inside a package's staging folder.
file(RELATIVE_PATH ashveil_link_target "/prefix/bin"
  "/prefix/${ASHVEIL_INSTALL_GAME_DIR}/ashveil-launcher")
set(ashveil_link "${PROJECT_BINARY_DIR}/packaging/bin/ashveil-launcher")
file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/packaging/bin")
file(CREATE_LINK "${ashveil_link_target}" "${ashveil_link}" SYMBOLIC)
install(FILES "${ashveil_link}" DESTINATION bin COMPONENT game)

install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/hicolor"
  DESTINATION share/icons COMPONENT game)

# The metainfo's screenshot lives on the maker's website, which is where
# AppStream clients fetch screenshots from; `make release` leaves the
# picture (taken by the tests under Xvfb) in the release folder for
# uploading. Its links are the launcher's own two, and its content rating
# is the one the maker gives, or none.
set(ASHVEIL_SCREENSHOT_NAME "org.ashveil.Launcher-${PROJECT_VERSION}.png")
string(TIMESTAMP ASHVEIL_RELEASE_DATE "%Y-%m-%d" UTC)
set(ASHVEIL_CONTENT_RATING "" CACHE STRING
    "OARS 1.1 content rating of the game, e.g. violence-realistic=intense,language-profanity=mild (empty: none is claimed)")
include(cmake/content_rating.cmake)
ashveil_content_rating_xml("${ASHVEIL_CONTENT_RATING}" "  " ASHVEIL_CONTENT_RATING_XML)
string(REPLACE "&" "&amp;" ASHVEIL_DONATION_ADDRESS_XML "${ASHVEIL_DONATION_ADDRESS}")
configure_file("${PROJECT_SOURCE_DIR}/packaging/org.ashveil.Launcher.metainfo.xml.in"
  "${PROJECT_BINARY_DIR}/packaging/org.ashveil.Launcher.metainfo.xml" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/packaging/org.ashveil.Launcher.metainfo.xml"
  DESTINATION share/metainfo COMPONENT game)
