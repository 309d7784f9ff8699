#pragma once

#include "engine/scene/particle/SParticleEmitter.h"

/// An emitter that only simulates: one very large particle by default, nothing submitted or
/// drawn. Render thread.
class SFogEmitter : public SParticleEmitter
{
    S_DECLARE_CLASS(SFogEmitter)

public:
    /// One particle, sized 2000 on x, 10000 on y and 0 on z.
    SFogEmitter();

    uint32_t GetMemorySize() override { return static_cast<uint32_t>(sizeof(SFogEmitter)); }
    /// Nothing while disabled; else the base simulation.
    void Update(float dt) override;

protected:
    ~SFogEmitter() override = default;
};
