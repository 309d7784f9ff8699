#pragma once

#include <cstdint>

#include "engine/scene/particle/SParticleStreams.h"

/// The vertex stream of a trace ribbon: points x planes x 2 particle vertices, written by the
/// emitter's fill. Render thread only.
class STraceRibbonVertexStream : public SParticleVertexStream
{
};

/// The index stream of a trace ribbon: one strip of (points - 1) quads per plane. Render thread
/// only.
class STraceRibbonIndexStream : public SParticleIndexStream
{
};
