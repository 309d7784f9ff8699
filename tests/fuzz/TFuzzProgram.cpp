#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/TFuzzTarget.h"

// The libFuzzer side of the harness: a broken check aborts, so that libFuzzer
// reports it as a crash and keeps the input.

int TFuzzRegister(const char*, TFuzzFunc)
{
    return 1;
}

void TFuzzFail(const char* expression, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, expression);
    std::abort();
}
