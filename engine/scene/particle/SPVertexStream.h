#pragma once

#include "engine/graphic/device/SRawVertexStream.h"
#include "engine/scene/particle/SParticleVertex.h"

/// A vertex stream of particle vertices its owner fills itself (the scene's coronas draw through
/// it).
class SPVertexStream : public SRawVertexStream<SParticleVertex>
{
public:
    int32_t GetVertexDecl(SVertexElement* destination) override
    {
        return SParticleVertexDecl(destination);
    }
};
