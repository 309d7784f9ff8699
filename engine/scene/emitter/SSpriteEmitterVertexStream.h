#pragma once

#include <cstdint>

#include "engine/scene/particle/SParticleStreams.h"

/// One point of a sprite emitter: a position, a packed colour (red in the low byte) and the
/// point's size.
struct SSpritePoint
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t color = 0;
    float size = 0.0f;
};

static_assert(sizeof(SSpritePoint) == 20, "a sprite point is 20 bytes");

/// The vertex stream of a sprite emitter: one 20-byte point per live particle (vertex format 9).
/// Render thread only.
class SSpriteEmitterVertexStream : public SParticleVertexStream
{
public:
    SSpriteEmitterVertexStream() : SParticleVertexStream(sizeof(SSpritePoint)) {}

    /// Position, colour and point size; 3.
    int32_t GetVertexDecl(SVertexElement* destination) override;

    /// Writes the sprite point layout; its count, 3.
    static int32_t WritePointDecl(SVertexElement* destination);
};
