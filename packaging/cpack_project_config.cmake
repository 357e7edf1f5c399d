# Read by cpack once per generator (CPACK_PROJECT_CONFIG_FILE, set in
# cmake/release.cmake): which install component goes into which archive,
# and the archive's name. It reads only what CPack hands it from the
# build's CPackConfig.cmake.

if(CPACK_OUTPUT_FILE_PREFIX STREQUAL "")
  message(FATAL_ERROR "ASHVEIL_RELEASE_DIR names no folder for the release archives: "
                      "configure with the preset linux, or set it (make release does both)")
endif()

# The archives' times come from the commit, and CPack's archive writer
# reads this while it writes.
if(NOT CPACK_ASHVEIL_SOURCE_DATE_EPOCH STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_ASHVEIL_SOURCE_DATE_EPOCH}")
endif()

if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_COMPONENTS_ALL linux-bundle)
  set(CPACK_ARCHIVE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-linux-x86_64")
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_COMPONENTS_ALL windows)
  set(CPACK_ARCHIVE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-windows")
endif()
