#include "engine/scene/particle/SRangeVector.h"

#include "engine/scene/particle/SParticleRandom.h"

SVector3 SRangeVector::GetRand() const
{
    // Three separate statements: the draws must happen in axis order, which the
    // evaluation order of one braced initialiser list would also give, but a reader
    // should not have to know that.
    const float x = SParticleDrawBetween(xFirst, xSecond);
    const float y = SParticleDrawBetween(yFirst, ySecond);
    const float z = SParticleDrawBetween(zFirst, zSecond);
    return {x, y, z};
}
