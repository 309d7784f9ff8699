#include "engine/scene/particle/SRangeVector.h"

#include "engine/base/system/SRandom.h"

namespace
{
// u in [0, 1): the generator's range is 0 to 2^31 - 1.
float DrawUnit()
{
    return static_cast<float>(static_cast<double>(SRand()) * (1.0 / 2147483648.0));
}

float Between(float first, float second)
{
    return second + (first - second) * DrawUnit();
}
} // namespace

SVector3 SRangeVector::GetRand() const
{
    // Three separate statements: the draws must happen in axis order, which the
    // evaluation order of one braced initialiser list would also give, but a reader
    // should not have to know that.
    const float x = Between(xFirst, xSecond);
    const float y = Between(yFirst, ySecond);
    const float z = Between(zFirst, zSecond);
    return {x, y, z};
}
