// The sanitized launcher's own settings, so that it runs the same wherever it
// is started; ASAN_OPTIONS and UBSAN_OPTIONS still add to them.

extern "C" {

// Leaks are the leak test's (its own build, with whole stacks and the
// toolkit's known ones named). Some tests load libfaketime before everything,
// which the address sanitizer would otherwise refuse.
const char* __asan_default_options()
{
    return "detect_leaks=0:verify_asan_link_order=0";
}

const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}

}
