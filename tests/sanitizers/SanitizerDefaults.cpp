// The sanitizer runtimes ask for these before main; UBSAN_OPTIONS and
// TSAN_OPTIONS in the environment still override any of them.
#define MOVLET_SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used)) const char*

MOVLET_SANITIZER_HOOK __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

MOVLET_SANITIZER_HOOK __tsan_default_options() { return "halt_on_error=1:second_deadlock_stack=1"; }
