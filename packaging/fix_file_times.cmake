# CPack runs this after installing into its staging folder and before it
# packs (CPACK_PRE_BUILD_SCRIPTS): every file and folder gets the commit's
# time, since CPack's archive writer keeps each file's own modification
# time. Symbolic links get it too (touch -h), not their targets.
if(CPACK_ASHVEIL_SOURCE_DATE_EPOCH STREQUAL "")
  return()
endif()
foreach(staging IN LISTS CPACK_TEMPORARY_INSTALL_DIRECTORY)
  execute_process(
    COMMAND find "${staging}" -exec touch -h -d "@${CPACK_ASHVEIL_SOURCE_DATE_EPOCH}" {} +
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Could not set the file times in ${staging}")
  endif()
endforeach()
