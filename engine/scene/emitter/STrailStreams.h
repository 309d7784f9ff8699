#pragma once

#include "engine/scene/particle/SParticleStreams.h"

/// The vertex stream of a trail emitter: two vertices per recorded point of every drawn strip.
/// Render thread only.
class STrailEmitterVertexStream : public SParticleVertexStream
{
};

/// The index stream of a trail emitter: (points - 1) quads per strip, strips joined end to end
/// (the trail pattern). Render thread only.
class STrailIndexStream : public SParticleIndexStream
{
public:
    /// The trail pattern into `destination`; the data size, 0 when nothing was written.
    int32_t GetData(void* destination) override
    {
        return SParticleIndexStream::GetData(destination) != 0 ? GetDataSize() : 0;
    }
};
