# Two builds of one commit give the same bytes, wherever the clone is and
# whenever it is built: the release archives are compared by checksum, and a
# player or a distribution can check that the exe came from this source.
#
# Time: SOURCE_DATE_EPOCH (https://reproducible-builds.org/specs/source-date-epoch/)
# is taken from the commit when the caller has not set it; CMake's
# string(TIMESTAMP) (the metainfo's release date) and the release archives'
# file times use it.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(
    COMMAND git -C "${PROJECT_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE ashveil_commit_time
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE ashveil_git_result
    ERROR_QUIET)
  if(ashveil_git_result EQUAL 0 AND ashveil_commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${ashveil_commit_time}")
  endif()
endif()
set(ASHVEIL_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")

# Qt's resource compiler stamps every embedded file with its modification
# time, and a fresh clone gives every file a new one. It gets a fixed time
# instead, not the commit's: nothing reads those times, and make does not
# run rcc again when only its environment changes, so a time that followed
# the commit would leave an incrementally built launcher different from a
# fresh build of the same commit. The build steps run later, by make or
# ninja, so the rule launcher hands the setting to every custom command.
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
  "\"${CMAKE_COMMAND}\" -E env QT_RCC_SOURCE_DATE_OVERRIDE=946684800")

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # Place: the source and build folders leave __FILE__ and any debug
  # information, so a clone in another folder compiles to the same objects.
  add_compile_options(
    "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=./"
    "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=./")
endif()
if(WIN32 AND MINGW)
  # GNU ld writes the link time into the PE header unless told not to.
  add_link_options(-Wl,--no-insert-timestamp)
endif()
