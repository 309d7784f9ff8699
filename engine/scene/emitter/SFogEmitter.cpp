/*
 * Defaults to a single oversized particle and hands each update to the base simulation unless
 * disabled.
 */
#include "engine/scene/emitter/SFogEmitter.h"

S_IMPLEMENT_CLASS(SFogEmitter, SParticleEmitter);

SFogEmitter::SFogEmitter()
{
    MaxParticleCount = 1;
    SizeRange = SRangeVector{2000.0f, 2000.0f, 10000.0f, 10000.0f, 0.0f, 0.0f};
}

void SFogEmitter::Update(float dt)
{
    if (Disabled != 0)
        return;
    SParticleEmitter::Update(dt);
}
