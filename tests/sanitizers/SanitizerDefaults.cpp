// The sanitizer runtimes ask for these before main; ASAN_OPTIONS and the
// like in the environment still override any of them.
#define MOVLET_SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used)) const char*

MOVLET_SANITIZER_HOOK __asan_default_options() { return "detect_leaks=1"; }

MOVLET_SANITIZER_HOOK __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

MOVLET_SANITIZER_HOOK __lsan_default_options() { return "suppressions=" MOVLET_SANITIZER_FOLDER "/lsan.supp"; }

MOVLET_SANITIZER_HOOK __tsan_default_options()
{
    return "halt_on_error=1:second_deadlock_stack=1:suppressions=" MOVLET_SANITIZER_FOLDER "/tsan.supp";
}
