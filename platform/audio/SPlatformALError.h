#pragma once

#include <cstdint>

/// Writes one OpenAL error to its caller's log: the error's code and where it was found.
using SPlatformALErrorLog = void (*)(int32_t error, const char* where);

/// Reads and clears OpenAL's error state of the calling thread's context; 0 when there was no
/// error, else 1 after `log` (when given) wrote it with `where`.
int32_t SPlatformCheckALError(const char* where, SPlatformALErrorLog log);

/// The name of an OpenAL error ("AL_INVALID_VALUE"), or null for a code OpenAL does not name.
const char* SPlatformALErrorName(int32_t error);
