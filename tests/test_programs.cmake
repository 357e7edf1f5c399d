# ashveil_add_test: one call per GoogleTest program of the tests.
#
#   ashveil_add_test(<name> <source>...
#     [OWN_MAIN]                    the program has its own main()
#     [PREFIX <text>]               put before each ctest name (after the
#                                   build's own prefix)
#     [LIBRARIES <library>...]      linked besides GoogleTest
#     [DEFINITIONS <definition>...] compile definitions
#     [DEPENDS <target>...]         built before the program
#     [LAUNCHER <command>...]       runs each test (Linux), e.g. on a
#                                   display of its own
#     [ENVIRONMENT <VAR=value>...]  set for each test
#     [PROPERTIES <property> <value>...])
#
# Builds the program, linked with GoogleTest's main unless OWN_MAIN, and
# registers each of its cases as a ctest entry <prefix><Suite>.<Case>. In
# the Windows build a case runs under Wine (run-in-wine) in the prefix
# that the fixture windows.wine_prefix makes, one case at a time, and is
# named windows.<name>.<Suite>.<Case>. The sanitiser build's names begin
# with "sanitize.", so that they can join the Linux build's ctest run.
include(GoogleTest)

if(WIN32)
  set(ashveil_run_in_wine "${CMAKE_CURRENT_LIST_DIR}/windows/run-in-wine")
  set(ashveil_wine_dir "${PROJECT_BINARY_DIR}/tests/windows")
  # C.UTF-8, which every Debian machine has, gives Wine UTF-8 file names on
  # the Linux side and an English Windows locale (code page 1252), whatever
  # the machine's own locale is; the tests of the 8-bit conversion rely on
  # it. ASHVEIL_WINE_ROOT_DRIVE is the folder the prefix shows as R:.
  set(ashveil_wine_environment
    "WINEPREFIX=${ashveil_wine_dir}/wine-prefix"
    "ASHVEIL_WINE_ROOT_DRIVE=${ashveil_wine_dir}/wine-root-drive"
    "ASHVEIL_WINE_LIST_PREFIX=${ashveil_wine_dir}/wine-list-prefix"
    "WINEDEBUG=-all"
    "LC_ALL=C.UTF-8")
  set(ashveil_test_prefix "windows.")
elseif(ASHVEIL_SANITIZE)
  set(ashveil_test_prefix "sanitize.")
else()
  set(ashveil_test_prefix "")
endif()

function(ashveil_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OWN_MAIN" "PREFIX"
    "LIBRARIES;DEFINITIONS;DEPENDS;LAUNCHER;ENVIRONMENT;PROPERTIES")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  if(arg_OWN_MAIN)
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest_main)
  endif()
  if(arg_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
  endif()
  if(arg_DEPENDS)
    add_dependencies(${name} ${arg_DEPENDS})
  endif()

  set(properties ${arg_PROPERTIES})
  if(WIN32)
    # The Windows programs run through Wine, which CMake's GoogleTest
    # module calls the emulator: it lists the cases with it when ctest
    # starts (under Wine, once per build of the program) and runs each
    # case with it. The environment goes into the emulator's command,
    # since a test property of several variables does not survive
    # gtest_discover_tests. A browser named by $BROWSER would be asked
    # instead of the test's own.
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR
      "${CMAKE_COMMAND}" -E env --unset=BROWSER
      ${ashveil_wine_environment} ${arg_ENVIRONMENT}
      "${ashveil_run_in_wine}" run)
  else()
    if(arg_ENVIRONMENT)
      list(LENGTH arg_ENVIRONMENT count)
      if(count GREATER 1)
        message(FATAL_ERROR "ashveil_add_test(${name}): gtest_discover_tests passes one "
                            "environment variable to the tests of a Linux program")
      endif()
      list(APPEND properties ENVIRONMENT "${arg_ENVIRONMENT}")
    endif()
    if(arg_LAUNCHER)
      # CMake 3.29 runs a test through its TEST_LAUNCHER. Before it the one
      # way to put a command in front of each discovered test is the
      # emulator, which CMake uses for a native program only under the old
      # behaviour of policy CMP0158 (3.28): set it explicitly, so that
      # raising cmake_minimum_required cannot silently start the tests
      # without their launcher.
      if(CMAKE_VERSION VERSION_GREATER_EQUAL 3.29)
        set_property(TARGET ${name} PROPERTY TEST_LAUNCHER ${arg_LAUNCHER})
      else()
        if(POLICY CMP0158)
          cmake_policy(SET CMP0158 OLD)
        endif()
        set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${arg_LAUNCHER})
      endif()
    endif()
  endif()
  ashveil_register_cases(${name} "${arg_PREFIX}" "" ${properties})
endfunction()

# ashveil_test_again(<name> <prefix> CASES <gtest filter> ENVIRONMENT <VAR=value>)
#
# Registers the cases of the test program <name> that the filter picks once
# more, with <prefix> after the program's own in their ctest names and one
# more environment variable set for them: the same cases under another
# setting, e.g. another screen density.
function(ashveil_test_again name prefix)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "CASES;ENVIRONMENT" "")
  ashveil_register_cases(${name} "${prefix}" "${arg_CASES}"
    ENVIRONMENT "${arg_ENVIRONMENT}")
endfunction()

# Lists the cases of <name> (those of <filter> if it is not empty) when
# ctest starts and registers each as a ctest entry, with the test
# properties that follow.
function(ashveil_register_cases name prefix filter)
  set(properties ${ARGN})
  set(discovery "")
  if(WIN32)
    set(prefix "${name}.${prefix}")
    # Listing takes Wine a while, the first time in a new prefix.
    set(discovery DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 600)
    list(APPEND properties
      FIXTURES_REQUIRED windows_wine RESOURCE_LOCK windows_wine TIMEOUT 300)
  endif()
  if(filter)
    list(APPEND discovery TEST_FILTER "${filter}")
  endif()
  # The cases of a table are named in the source; NO_PRETTY_VALUES keeps
  # their raw bytes out of the ctest names.
  gtest_discover_tests(${name}
    TEST_PREFIX "${ashveil_test_prefix}${prefix}"
    NO_PRETTY_VALUES
    ${discovery}
    PROPERTIES ${properties})
endfunction()
