#pragma once

#include <cstdint>

/// The facade's viewport record: the area a frame renders into, in pixels,
/// and its depth range.
struct SGraphicViewport
{
    uint32_t X = 0;
    uint32_t Y = 0;
    uint32_t Width = 0;
    uint32_t Height = 0;
    float MinZ = 0.0f;
    float MaxZ = 1.0f;
};
