#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A fuzz target is a function of one input. Each fuzz_<name>.cpp is built two
// ways: as a libFuzzer program (TOLVEK_FUZZ_PROGRAM defined, clang only), where
// the target is LLVMFuzzerTestOneInput, and into the replay test of the normal
// builds, which registers every target under its name and feeds it each file of
// tests/fuzz/corpus/<name>/.

using TFuzzFunc = void (*)(const uint8_t* data, size_t size);

/// Adds a target to the replay test (one test case per target); returns 1.
int TFuzzRegister(const char* name, TFuzzFunc func);

/// Reports a broken check of a target: aborts a fuzz program (libFuzzer keeps
/// the input), fails the replay test.
void TFuzzFail(const char* expression, const char* file, int line);

/// Writes the bytes to `name` inside a folder of this process (made on first
/// use, removed at exit) and returns the file's path.
std::string TFuzzWriteFile(const char* name, const void* data, size_t size);

/// The folder of TFuzzWriteFile, ending without "/".
const std::string& TFuzzTempFolder();

#define TFUZZ_CHECK(condition)                                                                     \
    do                                                                                             \
    {                                                                                              \
        if (!(condition))                                                                          \
            TFuzzFail(#condition, __FILE__, __LINE__);                                             \
    } while (0)

#ifdef TOLVEK_FUZZ_PROGRAM
#define TFUZZ_TARGET(name)                                                                         \
    static void TFuzzBody_##name(const uint8_t* data, size_t size);                                \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)                        \
    {                                                                                              \
        TFuzzBody_##name(data, size);                                                              \
        return 0;                                                                                  \
    }                                                                                              \
    static void TFuzzBody_##name(const uint8_t* data, size_t size)
#else
#define TFUZZ_TARGET(name)                                                                         \
    static void TFuzzBody_##name(const uint8_t* data, size_t size);                                \
    [[maybe_unused]] static const int TFuzzRegistered_##name =                                     \
        TFuzzRegister(#name, &TFuzzBody_##name);                                                   \
    static void TFuzzBody_##name(const uint8_t* data, size_t size)
#endif
