/*
 * Supplies vector length, normalising and the rotation between two directions, which normalises
 * both inputs and then treats equal, opposite and general directions separately.
 */
#include "engine/base/math/SVector3.h"

#include <cmath>

#include "engine/base/math/SMath.h"
#include "engine/base/math/SQuaternion.h"

namespace
{
constexpr float VECTOR_ZERO_LENGTH = 1e-8f;
// Just under 1 / sqrt(3), about 0.577, so a unit vector exceeds it in at least one component.
// GetNonParallel relies on that unit length.
constexpr float VECTOR_NON_PARALLEL = 0.57f;
// Below this dot product two directions count as opposite.
constexpr float VECTOR_OPPOSITE_DOT = -0.999999f;
constexpr float VECTOR_ZERO_AXIS_SQUARED = 1e-12f;
constexpr float VECTOR_HALF_PI = 1.5707964f;
} // namespace

float SVector3::Length() const
{
    return std::sqrt(LengthSquared());
}

SVector3 SVector3::Normalised() const
{
    const float length = Length();
    if (length < VECTOR_ZERO_LENGTH)
        return ZERO;
    return {x / length, y / length, z / length};
}

SVector3 SVector3::GetNonParallel() const
{
    if (std::fabs(x) > VECTOR_NON_PARALLEL)
        return UNIT_Y;
    if (std::fabs(y) > VECTOR_NON_PARALLEL)
        return UNIT_Z;
    return UNIT_X;
}

SQuaternion SVector3::GetQuaternionTo(const SVector3& dest, const SVector3& fallbackAxis) const
{
    const SVector3 from = Normalised();
    const SVector3 to = dest.Normalised();
    const float d = from.Dot(to);
    if (d >= 1.0f)
        return SQuaternion::IDENTITY;
    if (d < VECTOR_OPPOSITE_DOT)
    {
        SVector3 axis = fallbackAxis;
        if (fallbackAxis.x == 0.0f && fallbackAxis.y == 0.0f && fallbackAxis.z == 0.0f)
        {
            axis = UNIT_X.Cross(from);
            // The first cross product vanishes when this direction lies along x; y is then
            // perpendicular enough.
            if (axis.LengthSquared() < VECTOR_ZERO_AXIS_SQUARED)
                axis = UNIT_Y.Cross(from);
            axis = axis.Normalised();
        }
        float sine = 0.0f;
        float cosine = 0.0f;
        // Half of a half turn: sine 1, cosine nearly 0.
        SFastSinCos(VECTOR_HALF_PI, &sine, &cosine);
        return {axis.x * sine, axis.y * sine, axis.z * sine, cosine};
    }
    // r is twice the cosine of the half angle: at a right angle d = 0, r = 1.4142 and w = 0.7071.
    // A zero input also gives d = 0, and normalising (0, 0, 0, 0.7071) yields no rotation.
    const float r = std::sqrt(2.0f * (1.0f + d));
    const SVector3 c = from.Cross(to) * (1.0f / r);
    return SQuaternion{c.x, c.y, c.z, r * 0.5f}.Normalised();
}
