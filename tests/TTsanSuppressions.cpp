// Suppressions that every test program carries in the ThreadSanitizer build.
//
// OpenAL Soft is not built with ThreadSanitizer: its mixer thread and the
// thread that closes a device synchronise through the library's own atomics,
// which the sanitizer cannot see, so the copies either side of them look like
// a race. Interceptors called from inside the library are ignored; our own
// code that calls it stays checked.
extern "C" __attribute__((used, visibility("default"))) const char* __tsan_default_suppressions()
{
    return "called_from_lib:libopenal.so.1\n";
}
