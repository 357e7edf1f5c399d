// The sanitiser build's run-time options, compiled into each of its programs
// so that a test run by hand checks exactly as much as one run by ctest.
// Options given in the environment (ASAN_OPTIONS, UBSAN_OPTIONS) are read
// after these and override them.

extern "C" {

__attribute__((visibility("default"), used)) const char*
__asan_default_options() {
  // detect_stack_use_after_return: much of the code hands text around as
  // string_view, and a view of a function's dead local is exactly the fault
  // that plain AddressSanitizer misses, since the stack frame is reused.
  // check_initialization_order and strict_init_order: the form and the
  // tool table are static tables; reading one from another file's static
  // initialiser before it is built shows up here instead of by chance.
  return "detect_stack_use_after_return=1:"
         "check_initialization_order=1:strict_init_order=1";
}

__attribute__((visibility("default"), used)) const char*
__ubsan_default_options() {
  // The build stops at the first finding; a stack shows where it came from.
  return "print_stacktrace=1";
}

}  // extern "C"
