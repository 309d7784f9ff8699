#pragma once

#include <cstdint>

/// One UI vertex as the toolkit writes it: screen position in pixels (z 0 for
/// flat UI), the colour as the toolkit packs it, and the texture coordinates.
struct _SUiVertex
{
    float x;
    float y;
    float z;
    uint32_t colour;
    float u;
    float v;
};

static_assert(sizeof(_SUiVertex) == 24, "the UI vertex stride is 24 bytes");
