#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"
#include "engine/scene/particle/SParticleStreams.h"

/// What a spark remembers of its particle's birth: the start of its ballistic path and the time
/// between two joints of its chain.
struct SParticleSparkData
{
    float spare = 0.0f; ///< drawn at birth, not drawn with
    float step = 0.0f;  ///< seconds between two joints
    SVector3 start{0.0f, 0.0f, 0.0f};
    SVector3 velocity{0.0f, 0.0f, 0.0f};
};

static_assert(sizeof(SParticleSparkData) == 32, "a spark record is 32 bytes");

/// The vertex stream of a spark emitter: two particle vertices per segment of every live spark
/// (a line list, no indices). Render thread only.
class SSparkVertexStream : public SParticleVertexStream
{
};
