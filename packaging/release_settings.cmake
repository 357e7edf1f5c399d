# The settings a release is built with, read from the caches of the Linux
# and the Windows build folders before `make release` builds anything:
#   cmake -DLINUX_BUILD=DIR -DWINDOWS_BUILD=DIR -DOUTPUT=FILE -P packaging/release_settings.cmake
# It refuses a release that would carry the example web settings, or two
# launchers with different ones, and writes the settings into OUTPUT, one
# NAME:TYPE=value a line as in a CMake cache, which the reproducibility
# check hands to its builds of the release as -D arguments: the same
# settings give the same bytes.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../cmake/link_settings.cmake")
foreach(input LINUX_BUILD WINDOWS_BUILD OUTPUT)
  if(NOT ${input})
    message(FATAL_ERROR "release_settings.cmake: ${input} is not set")
  endif()
endforeach()

# What goes into the archives' bytes, signing aside. The web settings and
# the build type are in both launchers; the content rating only in the
# Linux archive's metainfo.
set(both_builds ASHVEIL_DONATION_ACCOUNT ASHVEIL_WEBSITE_HOST CMAKE_BUILD_TYPE)
set(linux_only ASHVEIL_CONTENT_RATING)
load_cache("${LINUX_BUILD}" READ_WITH_PREFIX linux_ ${both_builds} ${linux_only})
load_cache("${WINDOWS_BUILD}" READ_WITH_PREFIX windows_ ${both_builds})

set(refusals "")
if(linux_ASHVEIL_DONATION_ACCOUNT STREQUAL ASHVEIL_EXAMPLE_DONATION_ACCOUNT)
  string(APPEND refusals
    "  ASHVEIL_DONATION_ACCOUNT is the example ${ASHVEIL_EXAMPLE_DONATION_ACCOUNT}: "
    "donations would go to nobody.\n")
endif()
if(linux_ASHVEIL_WEBSITE_HOST STREQUAL ASHVEIL_EXAMPLE_WEBSITE_HOST)
  string(APPEND refusals
    "  ASHVEIL_WEBSITE_HOST is the example ${ASHVEIL_EXAMPLE_WEBSITE_HOST}: "
    "\"My website\" would open the example page.\n")
endif()
if(refusals)
  message(FATAL_ERROR "make release does not ship the example web settings:\n${refusals}"
    "Give your own, once; the build folders keep them:\n"
    "  make release CMAKE_FLAGS='-DASHVEIL_DONATION_ACCOUNT=you@example.com -DASHVEIL_WEBSITE_HOST=www.example.com'")
endif()

foreach(setting IN LISTS both_builds)
  if(NOT linux_${setting} STREQUAL windows_${setting})
    message(FATAL_ERROR "The two launchers would differ in ${setting}:\n"
      "  \"${linux_${setting}}\" in ${LINUX_BUILD}\n"
      "  \"${windows_${setting}}\" in ${WINDOWS_BUILD}\n"
      "Give it once for both:\n"
      "  make release CMAKE_FLAGS='-D${setting}=...'")
  endif()
endforeach()

set(text "")
foreach(setting IN LISTS both_builds linux_only)
  string(APPEND text "${setting}:STRING=${linux_${setting}}\n")
  message(STATUS "release setting ${setting}=${linux_${setting}}")
endforeach()
file(WRITE "${OUTPUT}" "${text}")
