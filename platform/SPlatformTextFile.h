#pragma once

#include <cstdint>
#include <string>

/// Reads the whole file at `path` into `text`; 1 when it was read, else 0 with `error` (when
/// given) set to "<path>: cannot be read". A null or empty path cannot be read. Any thread.
uint32_t SPlatformReadTextFile(const char* path, std::string* text, std::string* error);
