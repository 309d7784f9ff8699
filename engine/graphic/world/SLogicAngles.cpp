/*
 * Converts logic angles to radians and quaternions and back. Angle vectors hold yaw, pitch and
 * roll in that order, unlike SRotParameter, which starts with pitch. ToRadians adds a quarter turn
 * to yaw and negates roll; FromRadians undoes both, and the orientation and direction conversions
 * both end in it, so the two must change together.
 */
#include "engine/graphic/world/SLogicAngles.h"

#include <cmath>

#include "engine/base/math/SMath.h"

namespace
{
constexpr double LOGIC_PI = 3.14159265358979323846;
constexpr float LOGIC_TWO_PI = static_cast<float>(2.0 * LOGIC_PI);
constexpr float LOGIC_HALF_PI = static_cast<float>(LOGIC_PI / 2.0);
} // namespace

const float SLogicAngles::UNIT = static_cast<float>(2.0 * LOGIC_PI / 65535.0);

float SLogicAngles::Wrap(float angle)
{
    return SWrapAngle(angle);
}

SVector3 SLogicAngles::ToRadians(const SRotParameter& rotation)
{
    return {Wrap(static_cast<float>(rotation.nYaw) * UNIT + LOGIC_HALF_PI),
            Wrap(static_cast<float>(rotation.nPitch) * UNIT),
            Wrap(-static_cast<float>(rotation.nRoll) * UNIT)};
}

SQuaternion SLogicAngles::ToOrientation(const SVector3& angles)
{
    // Quaternion terms use half angles, hence the factor 0.5 on each.
    float s0 = 0.0f, c0 = 0.0f, s1 = 0.0f, c1 = 0.0f, s2 = 0.0f, c2 = 0.0f;
    SFastSinCos(angles.x * 0.5f, &s0, &c0);
    SFastSinCos(angles.y * 0.5f, &s1, &c1);
    SFastSinCos(angles.z * 0.5f, &s2, &c2);
    return {c0 * s1 * c2 + s0 * c1 * s2, s0 * c1 * c2 - c0 * s1 * s2, c0 * c1 * s2 - s0 * s1 * c2,
            c0 * c1 * c2 + s0 * s1 * s2};
}

SQuaternion SLogicAngles::ToOrientation(const SRotParameter& rotation)
{
    return ToOrientation(ToRadians(rotation));
}

SRotParameter SLogicAngles::FromRadians(float yaw, float pitch, float roll)
{
    const float y = Wrap(yaw - LOGIC_HALF_PI);
    const float p = Wrap(pitch);
    const float r = Wrap(roll);
    SRotParameter out;
    out.nYaw = static_cast<int32_t>(y / LOGIC_TWO_PI * 65535.0f);
    out.nPitch = static_cast<int32_t>(p / LOGIC_TWO_PI * 65535.0f);
    // The wrapped roll is negated, giving zero or less, then lifted by a full turn. A roll of pi/2
    // gives -16383.75, is truncated to -16383 and becomes 49152.
    out.nRoll = static_cast<int32_t>(-r / LOGIC_TWO_PI * 65535.0f);
    if (out.nRoll < 0)
        out.nRoll += 65535;
    return out;
}

SRotParameter SLogicAngles::FromOrientation(const SQuaternion& orientation)
{
    SQuaternion q = orientation;
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Avoids dividing by a near-zero length.
    if (length < 1e-8f)
        q = SQuaternion::ZERO;
    else
        q = {q.x / length, q.y / length, q.z / length, q.w / length};
    // Both atan2 arguments are half the usual matrix terms; only their ratio matters, but the 0.5
    // requires a unit quaternion.
    const float yaw = std::atan2(q.x * q.z + q.w * q.y, 0.5f - q.x * q.x - q.y * q.y);
    const float sine = -2.0f * (q.y * q.z - q.w * q.x);
    float pitch = 0.0f;
    // Rounding can push the sine just past 1, where asin would return NaN, so the pitch is pinned
    // to a quarter turn.
    if (sine > -1.0f && sine < 1.0f)
        pitch = std::asin(sine);
    else
        pitch = sine >= 1.0f ? LOGIC_HALF_PI : -LOGIC_HALF_PI;
    const float roll = std::atan2(q.x * q.y + q.w * q.z, 0.5f - q.x * q.x - q.z * q.z);
    return FromRadians(yaw, pitch, roll);
}

SRotParameter SLogicAngles::FromDirection(const SVector3& direction)
{
    SVector3 d = direction;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length < 1e-8f)
        d = SVector3::ZERO;
    else
        d = {d.x / length, d.y / length, d.z / length};
    const float yaw = std::atan2(d.x, d.z);
    // Negated, so an upward direction has negative pitch: straight up is -pi/2, which wraps to
    // 49151 units.
    const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
    return FromRadians(yaw, pitch, 0.0f);
}
