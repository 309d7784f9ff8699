#pragma once

#include <cstdint>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"

struct SMeshBoneInfo;

/// The upper-body aim of one pose evaluation: the three angles (about Y, X and Z) of the turn
/// from the node's facing to the upper body's yaw and pitch.
struct SPoseAim
{
    float yawAngle = 0.0f;   ///< about Y
    float pitchAngle = 0.0f; ///< about X
    float rollAngle = 0.0f;  ///< about Z
};

/// The arithmetic every pose blend shares: slerp with the cheap linear weights for close
/// rotations, normalisation, the accumulation of local bone values into model space (local w
/// negated, as the animation data stores it), the bone matrix and the bone box growth. Pure
/// functions on caller-owned arrays: nothing is allocated, nothing is kept.
struct SPoseMath
{
    /// Below this |dot| the slerp uses sine weights, from it the linear ones.
    static constexpr float SLERP_LINEAR_DOT = 0.55f;
    /// Squared lengths below this normalise to the identity.
    static constexpr float MIN_SQUARED_LENGTH = 0.00001f;

    /// The blend of `p` towards `q` by `t` on the shorter arc, normalised.
    static SQuaternion Slerp(const SQuaternion& p, const SQuaternion& q, float t);
    /// `r` of unit length, or the identity when too short to have a direction.
    static SQuaternion Normalise(const SQuaternion& r);
    static SVector3 Lerp(const SVector3& a, const SVector3& b, float t)
    {
        return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
    }
    /// v turned by q: v + 2w (u x v) + 2 u x (u x v), u the vector part (q need not be unit).
    static SVector3 Rotate(const SQuaternion& q, const SVector3& v)
    {
        const SVector3 u{q.x, q.y, q.z};
        const SVector3 uv = u.Cross(v);
        const SVector3 uuv = u.Cross(uv);
        return {v.x + 2.0f * (q.w * uv.x + uuv.x), v.y + 2.0f * (q.w * uv.y + uuv.y),
                v.z + 2.0f * (q.w * uv.z + uuv.z)};
    }
    /// Bones 1 to `count` - 1 into model space, in place: each local rotation with its w
    /// negated (written back), then parent * local and parent position + the turned local
    /// position. Parents precede their children.
    static void Accumulate(const SMeshBoneInfo* bones, uint32_t count, SQuaternion* rotations,
                           SVector3* positions);
    /// The same relative to the root: children of the root keep their (w-negated) local values,
    /// so the root's own rotation and position are left out of every bone.
    static void AccumulateRootRelative(const SMeshBoneInfo* bones, uint32_t count,
                                       SQuaternion* rotations, SVector3* positions);
    /// The row-vector matrix of a model rotation and position (translation in the last row).
    static void BoneMatrix(const SQuaternion& q, const SVector3& p, SMatrix4* out);
    /// Grows a box by a point: an empty box becomes the point, an infinite one stays.
    static void GrowBox(SBox& box, const SVector3& p)
    {
        if (box.state == SBox::EMPTY)
        {
            box.minimum = p;
            box.maximum = p;
            box.state = SBox::FINITE;
        }
        else if (box.state == SBox::FINITE)
        {
            box.minimum = {p.x < box.minimum.x ? p.x : box.minimum.x,
                           p.y < box.minimum.y ? p.y : box.minimum.y,
                           p.z < box.minimum.z ? p.z : box.minimum.z};
            box.maximum = {p.x > box.maximum.x ? p.x : box.maximum.x,
                           p.y > box.maximum.y ? p.y : box.maximum.y,
                           p.z > box.maximum.z ? p.z : box.maximum.z};
        }
    }
    /// The aim angles from the node's rotation and the upper body's yaw and pitch (radians).
    static SPoseAim ComputeAim(const SQuaternion& nodeRotation, float upYaw, float upPitch);
    /// The rotation about Y by `a1`, then X by `a2`, then Z by `a3` (qY * qX * qZ), from the
    /// sine table.
    static SQuaternion AimRotation(float a1, float a2, float a3);
};
