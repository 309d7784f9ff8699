#pragma once

#include "engine/scene/particle/SParticleStreams.h"

/// The vertex stream of a beam emitter: beams x strands x render points x 2 particle vertices,
/// written by the emitter's fill. Render thread only.
class SBeamEmitterVertexStream : public SParticleVertexStream
{
};

/// The index stream of a beam emitter: one strip of (render points - 1) quads per beam and
/// strand. Render thread only.
class SBeamIndexStream : public SParticleIndexStream
{
};
