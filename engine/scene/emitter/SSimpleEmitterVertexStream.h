#pragma once

#include <cstdint>

#include "engine/scene/particle/SParticleStreams.h"

/// One vertex of a simple emitter's quad: the corner in the particles' own space, the four rows
/// of the drawing transform the vertex shader applies, the packed colour and two texture
/// coordinate sets (the frame and the next frame or the whole texture).
struct SSimpleVertex
{
    float position[3];
    float transform[16];
    uint32_t color;
    float uv0[2];
    float uv1[2];
};

static_assert(sizeof(SSimpleVertex) == 96, "a simple emitter vertex is 96 bytes");

/// The vertex stream of a simple emitter: 96-byte vertices (vertex format 10), with the particle
/// and extra-quad counts of the current submission. Render thread only.
class SSimpleEmitterVertexStream : public SParticleVertexStream
{
public:
    SSimpleEmitterVertexStream() : SParticleVertexStream(sizeof(SSimpleVertex)) {}

    /// The eight-element layout; 8.
    int32_t GetVertexDecl(SVertexElement* destination) override;
    /// Writes the eight-element layout; its count, 8.
    static int32_t WriteSimpleDecl(SVertexElement* destination);

    uint32_t Particles = 0;
    uint32_t ExtraQuads = 0;
};

/// The index stream of a simple emitter: 16-bit quad (or fan) indices for the particle and
/// extra-quad counts of the current submission. Render thread only.
class SSimpleIndexStream : public SParticleIndexStream
{
public:
    uint32_t Particles = 0;
    uint32_t ExtraQuads = 0;
};
