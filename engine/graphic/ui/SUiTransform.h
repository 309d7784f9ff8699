#pragma once

#include <cstdint>

#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SVector3.h"

/// The transform of a UI geometry buffer (72 bytes, in this order): an
/// optional second rotation about its own pivot, and the main pivot, rotation
/// (Euler degrees x, y, z), translation and scale. Zero vectors and scale
/// (1, 1, 1) leave vertices where they are.
struct SUiTransform
{
    SVector3 secondPivot{0.0f, 0.0f, 0.0f};
    SVector3 secondRotation{0.0f, 0.0f, 0.0f};
    SVector3 pivot{0.0f, 0.0f, 0.0f};
    SVector3 rotation{0.0f, 0.0f, 0.0f};
    SVector3 translation{0.0f, 0.0f, 0.0f};
    SVector3 scale{1.0f, 1.0f, 1.0f};

    /// 1 when the second rotation is not nearly zero, so that it takes part.
    int32_t HasSecondRotation() const { return secondRotation.IsNearlyZero() ? 0 : 1; }
    /// The row-vector matrix: translate by -pivot, scale, rotate, translate by
    /// translation + pivot; then, with a second rotation, translate by
    /// -secondPivot, rotate by it and translate back.
    SMatrix4 GetMatrix() const;

    /// The rotation matrix of Euler angles in degrees: z first, then x, then y
    /// (the quaternion qY * qX * qZ of half angles), for row vectors.
    static SMatrix4 EulerRotationMatrix(const SVector3& degrees);
    /// The matrix of the main part alone (no second rotation).
    static SMatrix4 MainMatrix(const SVector3& translation, const SVector3& rotation,
                               const SVector3& pivot, const SVector3& scale);
};

static_assert(sizeof(SUiTransform) == 72, "a UI transform is six float triples");

/// Writes `count` UI vertices (24-byte stride) from `source` to `destination`
/// with their positions transformed as points by `transform`; colour and
/// texture coordinates are copied unchanged. `destination` may be `source`.
void TransformUiVertices(void* destination, const void* source, int32_t count,
                         const SUiTransform& transform);
