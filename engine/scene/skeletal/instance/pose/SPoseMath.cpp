/*
 * Turns local bone rotations and positions into model-space matrices and works out the upper-body
 * aim angles. Local values go through one of the two accumulation passes, which rewrite the
 * caller's arrays in place, and BoneMatrix then converts a resulting rotation and position. Slerp
 * relies on Normalise to bring its weighted sum back to unit length. ComputeAim splits a turn into
 * three angles in the same axis order in which AimRotation puts them together.
 */
#include "engine/scene/skeletal/instance/pose/SPoseMath.h"

#include <cmath>

#include "engine/base/math/SMath.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"

namespace
{
// The arcsine of the pitch saturates here.
constexpr float AIM_HALF_PI = 1.5707964f;
// Plane directions and aim products shorter than this have no direction.
constexpr float AIM_MIN_LENGTH = 1e-8f;

// (x, y) of `v` of unit length with z 0; the zero vector when too short.
SVector3 PlaneDirection(SVector3 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length < AIM_MIN_LENGTH)
        return SVector3::ZERO;
    return {v.x / length, v.y / length, 0.0f};
}
} // namespace

SQuaternion SPoseMath::Normalise(const SQuaternion& r)
{
    const float squared = r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w;
    if (squared < MIN_SQUARED_LENGTH)
        return SQuaternion::IDENTITY;
    const double inverse = 1.0 / std::sqrt(static_cast<double>(squared));
    return {static_cast<float>(r.x * inverse), static_cast<float>(r.y * inverse),
            static_cast<float>(r.z * inverse), static_cast<float>(r.w * inverse)};
}

SQuaternion SPoseMath::Slerp(const SQuaternion& p, const SQuaternion& q, float t)
{
    const float d = p.Dot(q);
    const float m = std::fabs(d);
    float kp = 1.0f - t;
    float kq = t;
    // Besides the saving, this keeps the sine divisor well away from 0: at a dot of 0.55 it is
    // still about 0.84, while equal rotations would give 0 / 0.
    if (m < SLERP_LINEAR_DOT)
    {
        // Far apart only: close rotations take the linear weights and skip the arccosine.
        const float angle = static_cast<float>(std::acos(static_cast<double>(m)));
        const float s = SFastSin(angle);
        kp = SFastSin((1.0f - t) * angle) / s;
        kq = SFastSin(t * angle) / s;
    }
    // A quaternion and its negative are the same rotation, so flipping the weight takes the
    // shorter arc: a dot of -0.8 with t 0.25 gives weights 0.75 and -0.25.
    if (d < 0.0f)
        kq = -kq;
    // Linear weights cut the corner of the arc: a dot of 0.6 at t 0.5 gives a length of about 0.89
    // before normalising.
    return Normalise(
        {kp * p.x + kq * q.x, kp * p.y + kq * q.y, kp * p.z + kq * q.z, kp * p.w + kq * q.w});
}

void SPoseMath::Accumulate(const SMeshBoneInfo* bones, uint32_t count, SQuaternion* rotations,
                           SVector3* positions)
{
    // The root is left as the caller prepared it, its w not negated. A parent must have a lower
    // index than its child, since its model values are read here, and a second pass over the same
    // arrays would negate w again.
    for (uint32_t i = 1; i < count; ++i)
    {
        const uint32_t parent = static_cast<uint32_t>(bones[i].parent);
        rotations[i].w = -rotations[i].w;
        const SQuaternion& parentRotation = rotations[parent];
        positions[i] = positions[parent] + Rotate(parentRotation, positions[i]);
        rotations[i] = parentRotation * rotations[i];
    }
}

void SPoseMath::AccumulateRootRelative(const SMeshBoneInfo* bones, uint32_t count,
                                       SQuaternion* rotations, SVector3* positions)
{
    for (uint32_t i = 1; i < count; ++i)
    {
        const uint32_t parent = static_cast<uint32_t>(bones[i].parent);
        rotations[i].w = -rotations[i].w;
        // The w is negated before this skip because deeper bones multiply by it. In a chain 0, 1,
        // 2, bone 1 keeps its local values and bone 2 becomes bone 1 * local 2.
        if (parent == 0)
            continue;
        const SQuaternion& parentRotation = rotations[parent];
        positions[i] = positions[parent] + Rotate(parentRotation, positions[i]);
        rotations[i] = parentRotation * rotations[i];
    }
}

void SPoseMath::BoneMatrix(const SQuaternion& q, const SVector3& p, SMatrix4* out)
{
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    const float w = q.w;
    float* m = out->m;
    // Holds for a unit quaternion only. Each row is the image of one axis: a quarter turn about Z
    // (z and w about 0.707) makes the first row 0, 1, 0.
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[1] = 2.0f * (x * y + z * w);
    m[2] = 2.0f * (x * z - y * w);
    m[3] = 0.0f;
    m[4] = 2.0f * (x * y - z * w);
    m[5] = 1.0f - 2.0f * (x * x + z * z);
    m[6] = 2.0f * (y * z + x * w);
    m[7] = 0.0f;
    m[8] = 2.0f * (x * z + y * w);
    m[9] = 2.0f * (y * z - x * w);
    m[10] = 1.0f - 2.0f * (x * x + y * y);
    m[11] = 0.0f;
    m[12] = p.x;
    m[13] = p.y;
    m[14] = p.z;
    m[15] = 1.0f;
}

SPoseAim SPoseMath::ComputeAim(const SQuaternion& nodeRotation, float upYaw, float upPitch)
{
    // Both facings are flattened onto the XY plane, so a tilt of the node does not enter the turn
    // between them.
    const SVector3 d1 = PlaneDirection(Rotate(nodeRotation, SVector3::UNIT_Y));
    float sine = 0.0f;
    float cosine = 1.0f;
    SFastSinCos(upYaw * 0.5f, &sine, &cosine);
    const SVector3 d2 =
        PlaneDirection(Rotate(SQuaternion{0.0f, 0.0f, sine, cosine}, SVector3::UNIT_Y));
    const SQuaternion g = d1.GetQuaternionTo(d2, SVector3::ZERO);
    SFastSinCos(upPitch * 0.5f, &sine, &cosine);
    SQuaternion e = g * SQuaternion{sine, 0.0f, 0.0f, cosine};
    const float length = e.Length();
    // A zero quaternion makes all three angles come out as 0.
    e = length < AIM_MIN_LENGTH ? SQuaternion::ZERO : e * (1.0f / length);
    SPoseAim aim;
    aim.yawAngle =
        static_cast<float>(std::atan2(static_cast<double>(e.x * e.z + e.w * e.y),
                                      static_cast<double>(0.5f - e.x * e.x - e.y * e.y)));
    // Rounding can carry this slightly past 1 in size, where the arcsine is not a number. With no
    // yaw difference, an upPitch of a quarter turn gives 2 * 0.707 * 0.707, about 1, hence half
    // pi.
    const float arg = 2.0f * (e.w * e.x - e.y * e.z);
    if (arg <= -1.0f)
        aim.pitchAngle = -AIM_HALF_PI;
    else if (arg >= 1.0f)
        aim.pitchAngle = AIM_HALF_PI;
    else
        aim.pitchAngle = static_cast<float>(std::asin(static_cast<double>(arg)));
    aim.rollAngle =
        static_cast<float>(std::atan2(static_cast<double>(e.x * e.y + e.w * e.z),
                                      static_cast<double>(0.5f - e.x * e.x - e.z * e.z)));
    return aim;
}

SQuaternion SPoseMath::AimRotation(float a1, float a2, float a3)
{
    return SQuaternion::FromYawPitchRoll(a1, a2, a3);
}
