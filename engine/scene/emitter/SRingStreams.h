#pragma once

#include "engine/scene/particle/SParticleStreams.h"

/// The vertex stream of a ring emitter: (segments + 1) vertex pairs per strip, its strips in
/// order, rings in slot order. Render thread only.
class SRingVertexStream : public SParticleVertexStream
{
};

/// The index stream of a ring emitter: one quad per segment of every strip (the ring pattern).
/// Render thread only.
class SRingIndexStream : public SParticleIndexStream
{
};
