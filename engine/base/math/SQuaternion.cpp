/*
 * Measures, inverts and applies quaternions and converts them to and from angles and matrices.
 * Angles go in through the sine table of SFastSinCos but come out through the standard library, so
 * a round trip is only approximate.
 */
#include "engine/base/math/SQuaternion.h"

#include <cmath>

#include "engine/base/math/SMath.h"
#include "engine/base/math/SMatrix4.h"

namespace
{
constexpr float QUATERNION_ZERO_LENGTH = 1e-8f;
constexpr float QUATERNION_HALF_PI = 1.5707964f;
} // namespace

float SQuaternion::Length() const
{
    return std::sqrt(Dot(*this));
}

SQuaternion SQuaternion::Normalised() const
{
    const float length = Length();
    if (length < QUATERNION_ZERO_LENGTH)
        return ZERO;
    const float k = 1.0f / length;
    return {x * k, y * k, z * k, w * k};
}

SQuaternion SQuaternion::Inverse() const
{
    const float norm = Dot(*this);
    // Only an exact 0 is caught, unlike the 1e-8 threshold in Normalised.
    if (norm == 0.0f)
        return IDENTITY;
    return Conjugate() * (1.0f / norm);
}

SVector3 SQuaternion::Rotate(const SVector3& v) const
{
    // v + 2w (u x v) + 2 u x (u x v), u the vector part: q v q^-1 for a unit q.
    const SVector3 u{x, y, z};
    // A quarter turn about z applied to (1, 0, 0): t = (0, 1.4142, 0), t * w adds (0, 1, 0) and u
    // x t adds (-1, 0, 0), giving (0, 1, 0).
    const SVector3 t = u.Cross(v) * 2.0f;
    return v + t * w + u.Cross(t);
}

void SQuaternion::GetYawPitchRoll(float* yaw, float* pitch, float* roll) const
{
    *yaw = std::atan2(x * z + w * y, 0.5f - x * x - y * y);
    const float s = -2.0f * (y * z - w * x);
    // Rounding can push s just past 1, where asin would return NaN.
    if (s <= -1.0f)
        *pitch = -QUATERNION_HALF_PI;
    else if (s >= 1.0f)
        *pitch = QUATERNION_HALF_PI;
    else
        *pitch = std::asin(s);
    *roll = std::atan2(x * y + w * z, 0.5f - x * x - z * z);
}

SQuaternion SQuaternion::FromYawPitchRoll(float yaw, float pitch, float roll)
{
    float sy = 0.0f;
    float cy = 0.0f;
    float sp = 0.0f;
    float cp = 0.0f;
    float sr = 0.0f;
    float cr = 0.0f;
    // A quaternion holds half angles, so each angle is halved before the lookup.
    SFastSinCos(yaw * 0.5f, &sy, &cy);
    SFastSinCos(pitch * 0.5f, &sp, &cp);
    SFastSinCos(roll * 0.5f, &sr, &cr);
    return {cy * sp * cr + sy * cp * sr, sy * cp * cr - cy * sp * sr, cy * cp * sr - sy * sp * cr,
            cy * cp * cr + sy * sp * sr};
}

SQuaternion SQuaternion::FromRotationMatrix(const SMatrix4& matrix)
{
    const float* m = matrix.m;
    const float m00 = m[0];
    const float m11 = m[5];
    const float m22 = m[10];
    const float trace = m00 + m11 + m22;
    if (trace > 0.0f)
    {
        // s is four times w here and four times the leading component in the branches below, so
        // the divisor stays away from 0 for a rotation.
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        return {(m[6] - m[9]) / s, (m[8] - m[2]) / s, (m[1] - m[4]) / s, 0.25f * s};
    }
    if (m00 > m11 && m00 > m22)
    {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        return {0.25f * s, (m[1] + m[4]) / s, (m[2] + m[8]) / s, (m[6] - m[9]) / s};
    }
    if (m11 > m22)
    {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        return {(m[1] + m[4]) / s, 0.25f * s, (m[6] + m[9]) / s, (m[8] - m[2]) / s};
    }
    // Ties for the largest element that involve z end here: a zero matrix gives (0, 0, 0.5, 0),
    // where SplitRotation gives (0.5, 0, 0, 0).
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    return {(m[2] + m[8]) / s, (m[6] + m[9]) / s, 0.25f * s, (m[1] - m[4]) / s};
}
