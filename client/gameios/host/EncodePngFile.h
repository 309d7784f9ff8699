#pragma once

#include <cstdint>
#include <vector>

/// Writes `rgba` (rows from top to bottom, 4 bytes per pixel, `width` x `height`) to `path` as
/// an 8-bit RGBA PNG picture, through a temporary file renamed into place. 1, or 0 when the
/// pixels do not match the size, a side is 0 or over 16384, or the file cannot be written (no
/// file is left behind then). Any thread.
int32_t EncodePngFile(const char* path, const std::vector<uint8_t>& rgba, uint32_t width,
                      uint32_t height);
