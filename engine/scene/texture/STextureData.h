#pragma once

#include <cstdint>
#include <vector>

/// One mip level of a texture: its encoded bytes (empty when the file held
/// none) and its size in pixels.
struct STextureData
{
    std::vector<uint8_t> Data;
    uint32_t Width = 0;
    uint32_t Height = 0;
};
