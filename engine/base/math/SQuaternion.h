#pragma once

#include "engine/base/math/SVector3.h"

struct SMatrix4;

/// A rotation quaternion, w last. Products are Hamilton products: p * q turns by q first, then
/// by p; a vector v turns as q v q^-1.
struct SQuaternion
{
    float x;
    float y;
    float z;
    float w;

    constexpr float Dot(const SQuaternion& other) const
    {
        return x * other.x + y * other.y + z * other.z + w * other.w;
    }
    float Length() const;
    /// The quaternion of unit length; the zero quaternion when shorter than 1e-8.
    SQuaternion Normalised() const;
    constexpr SQuaternion Conjugate() const { return {-x, -y, -z, w}; }
    /// The conjugate divided by the squared length; the identity for the zero quaternion, which
    /// stands for no rotation.
    SQuaternion Inverse() const;
    /// v turned by this quaternion (q v q^-1 of a unit quaternion).
    SVector3 Rotate(const SVector3& v) const;
    /// Yaw, pitch and roll (radians) of a unit quaternion: yaw = atan2(xz + wy, 1/2 - x^2 - y^2),
    /// pitch = asin(-2 (yz - wx)) (an argument at or beyond +-1 gives +-1.5707964), roll =
    /// atan2(xy + wz, 1/2 - x^2 - z^2).
    void GetYawPitchRoll(float* yaw, float* pitch, float* roll) const;

    /// The orientation Ry(yaw) * Rx(pitch) * Rz(roll), from the engine's sine table.
    static SQuaternion FromYawPitchRoll(float yaw, float pitch, float roll);
    /// The rotation of the upper 3x3 of a matrix whose rows are the turned axes (the trace
    /// method); the matrix should be a pure rotation.
    static SQuaternion FromRotationMatrix(const SMatrix4& matrix);

    static const SQuaternion ZERO;
    /// (0, 0, 0, 1), no rotation.
    static const SQuaternion IDENTITY;
};

// Constant-initialised: valid before any static initialiser runs.
inline constexpr SQuaternion SQuaternion::ZERO{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr SQuaternion SQuaternion::IDENTITY{0.0f, 0.0f, 0.0f, 1.0f};

/// The Hamilton product: a * b turns by b, then by a.
constexpr SQuaternion operator*(const SQuaternion& a, const SQuaternion& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
constexpr SQuaternion operator+(const SQuaternion& a, const SQuaternion& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr SQuaternion operator-(const SQuaternion& a)
{
    return {-a.x, -a.y, -a.z, -a.w};
}
constexpr SQuaternion operator*(const SQuaternion& a, float k)
{
    return {a.x * k, a.y * k, a.z * k, a.w * k};
}
