// Linked into every program of a sanitizer build (BRIXEL_SANITIZE): the
// options its sanitizers start with, however it is started (by ctest, by
// test discovery, by hand, as the fuzzer). ASAN_OPTIONS and UBSAN_OPTIONS
// given at run time still override them. Leak checking stays on: Qt on the
// offscreen platform leaks nothing at exit, so no suppressions are needed.

extern "C" const char* __asan_default_options() {
  return "halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:"
         "detect_stack_use_after_return=1";
}

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
