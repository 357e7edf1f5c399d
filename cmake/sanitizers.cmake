# ASHVEIL_SANITIZE=ON builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer. The sanitiser build (preset "sanitize") builds
# the core, platform and window tests only; its tests join the Linux build's
# ctest run under the prefix "sanitize.".
option(ASHVEIL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(ASHVEIL_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "ASHVEIL_SANITIZE needs GCC or Clang")
  endif()
  # A finding stops the test that made it, undefined behaviour included,
  # so no report can scroll past in a passing run.
  set(ashveil_sanitize_flags
    -fsanitize=address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  add_compile_options(${ashveil_sanitize_flags})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # With AddressSanitizer's instrumentation GCC 12 loses track of the
    # std::function members inside libstdc++'s <regex> and says they "may
    # be used uninitialized" (tests/open_site_test.cpp); the same code
    # built without the sanitisers draws no warning. It stays a warning
    # here, so that it is still seen, but does not stop the build that
    # treats the others as errors.
    add_compile_options(-Wno-error=maybe-uninitialized)
  endif()
  add_link_options(${ashveil_sanitize_flags})
  # The standard library's own bounds checks: an index past the end of a
  # string_view or vector often still lands inside memory the program owns
  # (the rest of the line, the vector's spare capacity), where
  # AddressSanitizer sees nothing. These checks change no layout, so the
  # prebuilt GoogleTest and Qt libraries mix with them safely.
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  # Every program of the build carries the run-time options it is meant to
  # run with (see sanitizer_options.cpp); link_libraries hands them to each
  # target defined after this point.
  add_library(ashveil_sanitizer_options OBJECT
    "${CMAKE_CURRENT_LIST_DIR}/sanitizer_options.cpp")
  link_libraries(ashveil_sanitizer_options)
endif()
