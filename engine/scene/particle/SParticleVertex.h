#pragma once

#include <cstdint>

#include "engine/graphic/device/SVertexStream.h"

/// The vertex of every strip, line and ring the particle emitters draw: a position, a packed
/// colour and one texture coordinate pair (vertex format 1).
struct SParticleVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t color = 0; ///< red in bits 0-7, green 8-15, blue 16-23, alpha 24-31
    float u = 0.0f;
    float v = 0.0f;
};

static_assert(sizeof(SParticleVertex) == 24, "the particle vertex is 24 bytes");

/// One colour channel as a byte: clamped to [0, 1] first (NaN counts as 0), then times 255,
/// truncated. A channel above 1 would otherwise carry into the next channel's byte.
uint32_t SPackParticleChannel(float channel);
/// Red, green, blue and alpha packed as the particle vertex holds them.
uint32_t SPackParticleColor(const float rgba[4]);
/// Writes the particle vertex layout (position, colour, texture coordinate); its count, 3.
int32_t SParticleVertexDecl(SVertexElement* destination);
