# Runs the check of the content rating on its own, as
#   cmake -DRATING=... -P cmake/check_content_rating.cmake
# It prints the <content_rating> element (or nothing) between two marker
# lines, or stops with the configure step's own message.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/content_rating.cmake")
ashveil_content_rating_xml("${RATING}" "" xml)
message("begin\n${xml}end")
