#pragma once

#include "engine/base/system/SRandom.h"

// The particle code's random values: one draw of the engine's random source each.

/// u in [0, 1): the generator's range is 0 to 2^31 - 1.
inline float SParticleDrawUnit()
{
    return static_cast<float>(static_cast<double>(SRand()) * (1.0 / 2147483648.0));
}

/// A value between bounds `a` and `b`: b + (a - b) * u.
inline float SParticleDrawBetween(float a, float b)
{
    return b + (a - b) * SParticleDrawUnit();
}
