#pragma once

#include <cstdint>
#include <limits>

#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SVector3.h"

// Fast trigonometry by table lookup and small vector helpers. The tables
// (65,536 sines and tangents over one turn) are built by a static
// initialiser before the program's entry point and only read afterwards, so
// any thread may call these functions.

/// Entries of the sine and tangent tables (one full turn).
constexpr int32_t SMATH_TABLE_SIZE = 65536;
constexpr float SMATH_POS_INFINITY = std::numeric_limits<float>::infinity();
constexpr float SMATH_NEG_INFINITY = -std::numeric_limits<float>::infinity();

/// The table index of an angle in radians (see SFastSin).
int32_t SFastAngleIndex(float angle);
/// The sine-table entry of the angle's index.
float SFastSin(float angle);
/// The sine and cosine (entry of the index + a quarter turn) of the angle.
void SFastSinCos(float angle, float* sine, float* cosine);
/// The tangent-table entry of the angle's index.
float SFastTan(float angle);
/// An angle in radians less its whole turns, into [0, 2 pi): a negative rest gains a turn.
/// A negative angle within rounding of a whole turn comes out as exactly 2 pi.
float SWrapAngle(float angle);

/// The unit normal of (p2 - p1) x (p3 - p1); the zero vector when that cross
/// product is shorter than 1e-8.
SVector3 SPlaneNormalFrom3Points(const SVector3& p1, const SVector3& p2, const SVector3& p3);
/// Writes (p * M) divided by its fourth component for count packed points.
void STransformPointsProjected(const SMatrix4& matrix, SVector3* out, const SVector3* in,
                               int32_t count);
/// The product a * b: with row vectors, a point maps through a first, then b.
SMatrix4 SMatrixMultiply(const SMatrix4& a, const SMatrix4& b);
/// The turn by `degrees` about the z axis, by the sine table: with row vectors, x goes to
/// (cos, sin) and y to (-sin, cos).
SMatrix4 SMatrixTurnZ(float degrees);
/// d * M of a direction: the upper 3x3 only, no translation, not normalised.
SVector3 STransformDirection(const SMatrix4& matrix, const SVector3& direction);
/// Writes p * M (translation included, no divide) for count points read and
/// written at the given strides in bytes.
void STransformPoints(const SMatrix4& matrix, void* out, int32_t outStride, const void* in,
                      int32_t inStride, int32_t count);
/// Writes the inverse of `matrix` into `out` (which may be `matrix`); 1, or 0 with `out`
/// unchanged when the matrix is singular.
int32_t SMatrixInverse(const SMatrix4& matrix, SMatrix4* out);
