# Read by ctest, not by cmake: the build folder's CTestTestfile.cmake
# includes it (TEST_INCLUDE_FILES, set in the top CMakeLists.txt), and it
# adds the tests of the other build folders that the cache entry
# ASHVEIL_EXTRA_TEST_DIRS names. A folder that holds no tests becomes a
# test that fails and says why, so that a run without it cannot pass for a
# whole one.
#
# ctest reads each CTestTestfile.cmake in that file's own folder, so "."
# is the build folder whose cache holds the list (and cmake's path, which
# ctest does not set here).
load_cache(. READ_WITH_PREFIX this_build_ ASHVEIL_EXTRA_TEST_DIRS CMAKE_COMMAND)
foreach(dir IN LISTS this_build_ASHVEIL_EXTRA_TEST_DIRS)
  if(EXISTS "${dir}/CTestTestfile.cmake")
    subdirs("${dir}")
  else()
    get_filename_component(dir_name "${dir}" NAME)
    add_test(test_tree_missing.${dir_name} "${this_build_CMAKE_COMMAND}" -E echo
      "${dir} holds no tests: configure and build it with its preset (make test does)")
    set_tests_properties(test_tree_missing.${dir_name} PROPERTIES WILL_FAIL TRUE)
  endif()
endforeach()
