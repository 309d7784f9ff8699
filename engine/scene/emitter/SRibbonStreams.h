#pragma once

#include <cstdint>

#include "engine/scene/particle/SParticleStreams.h"

/// The vertex stream of a ribbon: points x 2 particle vertices, written by the emitter's fill.
/// Render thread only.
class SRibbonVertexStream : public SParticleVertexStream
{
};

/// The index stream of a ribbon: one strip of (points - 1) quads. Render thread only.
class SRibbonIndexStream : public SParticleIndexStream
{
};
