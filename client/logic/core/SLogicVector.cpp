/*
 * Scales, moves and turns integer vectors in fixed point, taking roots, sines and turns from the
 * shared math object. Each operation fetches that object anew and leaves the vector alone when
 * there is none. Products are formed in 64 bits before the division or shift, so small components
 * keep their precision, and the results then go back into the 32-bit fields.
 */
#include "client/logic/core/SLogicVector.h"

#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/math/SLogicArith.h"
#include "engine/base/math/SLogicMath.h"

namespace
{
// The fixed-point 1.0 of a normalised vector.
constexpr int64_t UNIT_LENGTH = 65536;

// Far vectors overflow the sum of squares: it wraps (see SLogicArith).
int64_t LengthSquared(const SLogicVectorBase& v)
{
    return SLogicArith::LengthSquared(v.x, v.y, v.z);
}
} // namespace

int32_t SLogicVector::Normalize()
{
    const SLogicMath* math = SGetMathUtil();
    if (!math)
        return 0;
    const int32_t length = math->Sqrt(LengthSquared(*this));
    if (length != 0)
    {
        // The quotients truncate toward zero: (3, 4, 0) has length 5 and becomes (39321, 52428,
        // 0), a little short of 65,536.
        x = SLogicArith::Low32(x * UNIT_LENGTH / length);
        y = SLogicArith::Low32(y * UNIT_LENGTH / length);
        z = SLogicArith::Low32(z * UNIT_LENGTH / length);
    }
    return length;
}

int32_t SLogicVector::Extend(const SLogicVectorBase& direction, int32_t distance)
{
    const SLogicMath* math = SGetMathUtil();
    if (!math)
        return 0;
    const SLogicVectorBase along = direction; // the direction may be this vector
    const int32_t length = math->Sqrt(LengthSquared(along));
    if (length != 0)
    {
        // Multiplies before dividing: along (3, 4, 0) a distance of 10 adds 6 and 8, while 3 / 5
        // taken first would add 0.
        x = SLogicArith::Low32(x + static_cast<int64_t>(along.x) * distance / length);
        y = SLogicArith::Low32(y + static_cast<int64_t>(along.y) * distance / length);
        z = SLogicArith::Low32(z + static_cast<int64_t>(along.z) * distance / length);
    }
    return length;
}

void SLogicVector::ExtendByAngle(int32_t angle, int32_t distance)
{
    const SLogicMath* math = SGetMathUtil();
    if (!math)
        return;
    // The arithmetic shift floors: a step of -1/65,536 still moves by -1.
    x = SLogicArith::Low32(x + ((static_cast<int64_t>(math->Cos(angle)) * distance) >> 16));
    y = SLogicArith::Low32(y + ((static_cast<int64_t>(math->Sin(angle)) * distance) >> 16));
}

void SLogicVector::TransLocalToWorld(int32_t angle)
{
    if (const SLogicMath* math = SGetMathUtil())
        math->TransDeltaLocalToWorld(x, y, angle, &x, &y);
}

void SLogicVector::TransWorldToLocal(int32_t angle)
{
    if (const SLogicMath* math = SGetMathUtil())
        math->TransDeltaWorldToLocal(x, y, angle, &x, &y);
}

int32_t SLogicVector::AngleTo(const SLogicVectorBase& other) const
{
    const SLogicMath* math = SGetMathUtil();
    // The 0 given without a math object reads the same as the angle between two vectors that point
    // one way.
    return math ? math->AngleBetweenLine(*this, other) : 0;
}
