#pragma once

#include <cstdint>

/// A draw of the C library's generator (0 to RAND_MAX), or of the test source while one is set.
/// The generator is the process's, shared by every caller; call it from one thread at a time.
int32_t SRand();

/// Test seam: SRand returns what `source` returns until the source is cleared (null).
void SRandSetTestSource(int32_t (*source)());
