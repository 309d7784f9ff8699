// Defaults of AddressSanitizer for the graphics tests; ASAN_OPTIONS still
// overrides each of them.
//
// Mesa's driver is loaded with dlopen and keeps dynamic thread-local storage.
// The leak checker's bookkeeping of such blocks (through __tls_get_addr) can
// record a bogus block, depending only on how the process happens to be laid
// out (the length of the command line is enough), and the checker then
// crashes at exit after every test has passed. Not intercepting the call
// keeps the leak check and loses only the scan of those blocks.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
