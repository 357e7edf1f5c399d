# Two builds of one commit give the same bytes, wherever the clone is and
# whenever it is built: the release archives are compared by checksum, and a
# player or a distribution can check that the exe came from this source.
#
# Time: SOURCE_DATE_EPOCH (https://reproducible-builds.org/specs/source-date-epoch/)
# is taken from the commit when the caller has not set it. CMake's
# string(TIMESTAMP) and CPack's archives read it, and so does Qt's resource
# compiler, which otherwise stamps every embedded file with its modification
# time: a fresh clone gives every file a new one.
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
if(ASHVEIL_SOURCE_DATE_EPOCH)
  # The build steps run later, by make or ninja, without this process's
  # environment; the launcher rule hands the time to every custom command
  # (rcc among them).
  set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
    "\"${CMAKE_COMMAND}\" -E env SOURCE_DATE_EPOCH=${ASHVEIL_SOURCE_DATE_EPOCH}")
endif()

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
