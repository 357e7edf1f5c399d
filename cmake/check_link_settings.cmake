# Runs the checks and the encoding of the web settings on their own, as
#   cmake -DACCOUNT=... -DHOST=... -P cmake/check_link_settings.cmake
# It prints "encoded=<account as stored>" or stops with the configure
# step's own message. The tests use it to try settings without a build.
include("${CMAKE_CURRENT_LIST_DIR}/link_settings.cmake")

ashveil_link_settings("${ACCOUNT}" "${HOST}" encoded)
message("encoded=${encoded}")
