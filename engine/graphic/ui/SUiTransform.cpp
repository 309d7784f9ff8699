/*
 * Builds one row-vector matrix from the parts of a UI transform and applies it to vertex
 * positions. Euler angles become one quaternion per axis, whose product is turned into a matrix;
 * MainMatrix composes the main part and GetMatrix appends the second rotation. In the matrix
 * products the left factor acts first, in the quaternion products the right one, so the two kinds
 * of chain read in opposite directions.
 */
#include "engine/graphic/ui/SUiTransform.h"

#include <cmath>
#include <cstring>

#include "engine/base/math/SMath.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/graphic/ui/SUiVertex.h"

namespace
{
constexpr float DEGREES_TO_HALF_RADIANS = 3.14159265358979323846f / 360.0f;

// An axis other than 0 or 1 means z. For 90 degrees about y, y and w are both about 0.7071.
SQuaternion AxisQuaternion(float degrees, int32_t axis)
{
    const float half = degrees * DEGREES_TO_HALF_RADIANS;
    SQuaternion q{0.0f, 0.0f, 0.0f, std::cos(half)};
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = std::sin(half);
    return q;
}

// Hamilton product: the rotation of b, then that of a.
SQuaternion Multiply(const SQuaternion& a, const SQuaternion& b)
{
    return SQuaternion{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                       a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                       a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                       a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Row-vector form: the transpose of the usual column-vector matrix.
SMatrix4 ToMatrix(const SQuaternion& q)
{
    // The quaternion must have unit length, as products of AxisQuaternion do, because nothing here
    // divides by it.
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    SMatrix4 m = SMatrix4::IDENTITY;
    m.m[0] = 1.0f - 2.0f * (yy + zz);
    m.m[1] = 2.0f * (xy + wz);
    m.m[2] = 2.0f * (xz - wy);
    m.m[4] = 2.0f * (xy - wz);
    m.m[5] = 1.0f - 2.0f * (xx + zz);
    m.m[6] = 2.0f * (yz + wx);
    m.m[8] = 2.0f * (xz + wy);
    m.m[9] = 2.0f * (yz - wx);
    m.m[10] = 1.0f - 2.0f * (xx + yy);
    return m;
}

SMatrix4 Translation(float x, float y, float z)
{
    SMatrix4 m = SMatrix4::IDENTITY;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}
} // namespace

SMatrix4 SUiTransform::EulerRotationMatrix(const SVector3& degrees)
{
    const SQuaternion q =
        Multiply(Multiply(AxisQuaternion(degrees.y, 1), AxisQuaternion(degrees.x, 0)),
                 AxisQuaternion(degrees.z, 2));
    return ToMatrix(q);
}

SMatrix4 SUiTransform::MainMatrix(const SVector3& translation, const SVector3& rotation,
                                  const SVector3& pivot, const SVector3& scale)
{
    SMatrix4 scaling = SMatrix4::IDENTITY;
    scaling.m[0] = scale.x;
    scaling.m[5] = scale.y;
    scaling.m[10] = scale.z;
    SMatrix4 m = SMatrixMultiply(Translation(-pivot.x, -pivot.y, -pivot.z), scaling);
    m = SMatrixMultiply(m, EulerRotationMatrix(rotation));
    // With pivot x 10, scale 2 and translation 5, x 10 goes to 15 and x 12 to (12 - 10) * 2 + 15 =
    // 19.
    return SMatrixMultiply(
        m, Translation(translation.x + pivot.x, translation.y + pivot.y, translation.z + pivot.z));
}

SMatrix4 SUiTransform::GetMatrix() const
{
    SMatrix4 m = MainMatrix(translation, rotation, pivot, scale);
    if (!HasSecondRotation())
        return m;
    // secondPivot is a point in the space the main part leads to, its translation included.
    m = SMatrixMultiply(m, Translation(-secondPivot.x, -secondPivot.y, -secondPivot.z));
    m = SMatrixMultiply(m, EulerRotationMatrix(secondRotation));
    return SMatrixMultiply(m, Translation(secondPivot.x, secondPivot.y, secondPivot.z));
}

void TransformUiVertices(void* destination, const void* source, int32_t count,
                         const SUiTransform& transform)
{
    if (destination == nullptr || source == nullptr || count <= 0)
        return;
    // Whole vertices are copied first so that colour and texture coordinates arrive too; the
    // positions are then transformed in place. Buffers that overlap only in part are not allowed,
    // since memcpy does the copying.
    if (destination != source)
        std::memcpy(destination, source, static_cast<size_t>(count) * sizeof(_SUiVertex));
    STransformPoints(transform.GetMatrix(), destination, sizeof(_SUiVertex), destination,
                     sizeof(_SUiVertex), count);
}
