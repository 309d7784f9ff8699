#pragma once

#include <cstdint>

/// What a picture file says of itself without being decoded: its size in
/// pixels, from the header of a PNG or JPEG file. Any thread.
class SPlatformImageInfo
{
public:
    /// Reads the width and height of the PNG or JPEG file at `path`; 1, or 0 (both 0) when
    /// the file cannot be read or is neither kind.
    static uint32_t ReadSize(const char* path, uint32_t* width, uint32_t* height);
};
