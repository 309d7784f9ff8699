#pragma once

#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"

/// A 4x4 float matrix stored row by row for row vectors: a point p maps to
/// p * M, the translation sits in elements 12, 13, 14 and the projective
/// column in elements 3, 7, 11, 15.
struct SMatrix4
{
    float m[16];

    /// The rotation matrix of a unit quaternion: its rows are the x, y and z axes turned by it.
    static SMatrix4 FromRotation(const SQuaternion& rotation);
    /// Fills the matrix with the inverse of scaling by `scale`, then turning by `rotation`, then
    /// moving to `position`. A rotation of length 0 stands for none.
    void MakeInverseAffine(const SVector3& position, const SVector3& scale,
                           const SQuaternion& rotation);
    /// Splits an affine matrix into its translation (the last row), the scale (the lengths of
    /// the first three rows) and the rotation of the rows divided by their scale.
    void Decompose(SVector3* translation, SQuaternion* rotation, SVector3* scale) const;
    /// (p, 1) times the matrix, divided by the resulting w; kept as is when w is 0 or 1.
    SVector3 TransformPoint(const SVector3& p) const;

    static const SMatrix4 IDENTITY;
};

// Constant-initialised: valid before any static initialiser runs.
// clang-format off
inline constexpr SMatrix4 SMatrix4::IDENTITY{{1.0f, 0.0f, 0.0f, 0.0f,
                                              0.0f, 1.0f, 0.0f, 0.0f,
                                              0.0f, 0.0f, 1.0f, 0.0f,
                                              0.0f, 0.0f, 0.0f, 1.0f}};
// clang-format on

/// The product a * b: with row vectors, a point maps through a first, then b.
SMatrix4 operator*(const SMatrix4& a, const SMatrix4& b);

/// The general inverse of `in` into `out` (which may be `in`), by cofactors: the determinant
/// goes to `det` when it is given; a determinant of 0 leaves `out` untouched.
void SM4Inverse(SMatrix4* out, float* det, const SMatrix4* in);
