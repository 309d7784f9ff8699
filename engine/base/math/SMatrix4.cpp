/*
 * Builds, applies, splits and inverts 4x4 matrices for row vectors. FromRotation writes the turned
 * axes as rows, and MakeInverseAffine builds on it to undo a scale, turn and move without a
 * general inverse. Decompose goes the other way: it strips the row lengths and hands the unit rows
 * to SplitRotation. SM4Inverse handles arbitrary matrices in single precision, while the product
 * is left to SMatrixMultiply.
 */
#include "engine/base/math/SMatrix4.h"

#include <cmath>

#include "engine/base/math/SMath.h"

SMatrix4 operator*(const SMatrix4& a, const SMatrix4& b)
{
    return SMatrixMultiply(a, b);
}

SVector3 SMatrix4::TransformPoint(const SVector3& p) const
{
    // An affine matrix has 0, 0, 0, 1 in its last column, so w comes out as exactly 1 for a finite
    // point and the divide is skipped.
    const float x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
    const float y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
    const float z = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
    const float w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
    // A w of 0 has no meaningful divide; 1 needs none.
    if (w == 0.0f || w == 1.0f)
        return {x, y, z};
    return {x / w, y / w, z / w};
}

// The formula holds for unit length only; other lengths distort the axes, except that the zero
// quaternion gives the identity. A quarter turn about z, (0, 0, 0.7071, 0.7071), has the first row
// (0, 1, 0): x goes to y.
SMatrix4 SMatrix4::FromRotation(const SQuaternion& q)
{
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    const float w = q.w;
    // clang-format off
    return {{1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y + 2.0f * z * w, 2.0f * x * z - 2.0f * y * w, 0.0f,
             2.0f * x * y - 2.0f * z * w, 1.0f - 2.0f * x * x - 2.0f * z * z, 2.0f * y * z + 2.0f * x * w, 0.0f,
             2.0f * x * z + 2.0f * y * w, 2.0f * y * z - 2.0f * x * w, 1.0f - 2.0f * x * x - 2.0f * y * y, 0.0f,
             0.0f, 0.0f, 0.0f, 1.0f}};
    // clang-format on
}

void SMatrix4::MakeInverseAffine(const SVector3& position, const SVector3& scale,
                                 const SQuaternion& rotation)
{
    // Undoing the steps in reverse order means moving by -position, turning back, then dividing by
    // the scale. The rotation must be of unit length or zero, as FromRotation needs, and no scale
    // component may be 0.
    const SMatrix4 inverse = FromRotation(rotation.Inverse());
    const float s[3] = {scale.x, scale.y, scale.z};
    const SVector3 p = -position;
    for (int row = 0; row < 3; ++row)
    {
        // The scale is undone last, so it divides columns, not rows.
        for (int column = 0; column < 3; ++column)
            m[row * 4 + column] = inverse.m[row * 4 + column] / s[column];
        m[row * 4 + 3] = 0.0f;
    }
    for (int column = 0; column < 3; ++column)
    {
        const float turned =
            p.x * inverse.m[column] + p.y * inverse.m[4 + column] + p.z * inverse.m[8 + column];
        // The move comes first, so it has to pass through the inverse turn and scale too. With
        // position (10, 0, 0), scale 2 and no turn, m[12] = -10 / 2 = -5, and x = 12 maps to 12 *
        // 0.5 - 5 = 1.
        m[12 + column] = turned / s[column];
    }
    m[15] = 1.0f;
}

namespace
{
// The rotation of normalised rows by the trace method. Off the positive-trace path the largest
// diagonal element decides, ties keeping the earlier axis: zero rows thus give (0.5, 0, 0, 0).
SQuaternion SplitRotation(const SMatrix4& rows)
{
    const float* m = rows.m;
    const float trace = m[0] + m[5] + m[10];
    if (trace > 0.0f)
    {
        // For a pure rotation trace + 1 is 4w^2, so r is 2w and the differences, each 4w times a
        // component, are divided by 4w.
        const float r = std::sqrt(trace + 1.0f);
        const float k = 0.5f / r;
        return {(m[6] - m[9]) * k, (m[8] - m[2]) * k, (m[1] - m[4]) * k, r * 0.5f};
    }
    // Diagonal elements sit at i * 5, that is 0, 5 and 10. Starting from the largest keeps r well
    // away from 0.
    int i = m[5] > m[0] ? 1 : 0;
    if (m[10] > m[i * 5])
        i = 2;
    // j and k follow i cyclically (1 gives 2 and 0), which keeps the sign of w right for each
    // axis.
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    // A half turn about y has the diagonal (-1, 1, -1): i = 1, r = sqrt(4) = 2, so q[1] = 1 and w
    // = 0.
    const float r = std::sqrt(m[i * 5] - m[j * 5] - m[k * 5] + 1.0f);
    const float half = 0.5f / r;
    float q[3];
    q[i] = r * 0.5f;
    q[j] = (m[i * 4 + j] + m[j * 4 + i]) * half;
    q[k] = (m[i * 4 + k] + m[k * 4 + i]) * half;
    return {q[0], q[1], q[2], (m[j * 4 + k] - m[k * 4 + j]) * half};
}
} // namespace

void SMatrix4::Decompose(SVector3* translation, SQuaternion* rotation, SVector3* scale) const
{
    *translation = {m[12], m[13], m[14]};
    // Only the upper 3x3 is replaced and read by SplitRotation.
    SMatrix4 rows = IDENTITY;
    float lengths[3];
    for (int row = 0; row < 3; ++row)
    {
        const SVector3 axis{m[row * 4], m[row * 4 + 1], m[row * 4 + 2]};
        // Lengths are never negative, so a mirroring matrix has no exact split into these three
        // parts. A row (0, 2, 0) gives the scale 2 and the unit row (0, 1, 0).
        lengths[row] = axis.Length();
        // A row of no length has no direction to keep; it stays zero.
        const float k = lengths[row] > 0.0f ? 1.0f / lengths[row] : 0.0f;
        rows.m[row * 4] = axis.x * k;
        rows.m[row * 4 + 1] = axis.y * k;
        rows.m[row * 4 + 2] = axis.z * k;
    }
    *scale = {lengths[0], lengths[1], lengths[2]};
    *rotation = SplitRotation(rows);
}

void SM4Inverse(SMatrix4* out, float* det, const SMatrix4* in)
{
    const float* a = in->m;
    // 2 x 2 minors of the upper and the lower two rows.
    const float s0 = a[0] * a[5] - a[4] * a[1];
    const float s1 = a[0] * a[6] - a[4] * a[2];
    const float s2 = a[0] * a[7] - a[4] * a[3];
    const float s3 = a[1] * a[6] - a[5] * a[2];
    const float s4 = a[1] * a[7] - a[5] * a[3];
    const float s5 = a[2] * a[7] - a[6] * a[3];
    const float c5 = a[10] * a[15] - a[14] * a[11];
    const float c4 = a[9] * a[15] - a[13] * a[11];
    const float c3 = a[9] * a[14] - a[13] * a[10];
    const float c2 = a[8] * a[15] - a[12] * a[11];
    const float c1 = a[8] * a[14] - a[12] * a[10];
    const float c0 = a[8] * a[13] - a[12] * a[9];
    // The cofactors of the first row; the determinant is their expansion along it.
    const float k00 = a[5] * c5 - a[6] * c4 + a[7] * c3;
    // The signs alternate along the row, hence the negation here and in k03.
    const float k01 = -(a[4] * c5 - a[6] * c2 + a[7] * c1);
    const float k02 = a[4] * c4 - a[5] * c2 + a[7] * c0;
    const float k03 = -(a[4] * c3 - a[5] * c1 + a[6] * c0);
    const float determinant = a[0] * k00 + a[1] * k01 + a[2] * k02 + a[3] * k03;
    // Stored before the test, so a caller that passes det can recognise a singular matrix by the
    // 0.
    if (det != nullptr)
        *det = determinant;
    // Only an exact 0 stops here; unlike in SMatrixInverse, a NaN or infinite determinant carries
    // on into out.
    if (determinant == 0.0f)
        return;
    const float k = 1.0f / determinant;
    // Cofactors go in transposed: those of the first row fill the first column. The local array
    // lets out be in, since a still points at the input.
    const float r[16] = {
        k00 * k,
        (-a[1] * c5 + a[2] * c4 - a[3] * c3) * k,
        (a[13] * s5 - a[14] * s4 + a[15] * s3) * k,
        (-a[9] * s5 + a[10] * s4 - a[11] * s3) * k,
        k01 * k,
        (a[0] * c5 - a[2] * c2 + a[3] * c1) * k,
        (-a[12] * s5 + a[14] * s2 - a[15] * s1) * k,
        (a[8] * s5 - a[10] * s2 + a[11] * s1) * k,
        k02 * k,
        (-a[0] * c4 + a[1] * c2 - a[3] * c0) * k,
        (a[12] * s4 - a[13] * s2 + a[15] * s0) * k,
        (-a[8] * s4 + a[9] * s2 - a[11] * s0) * k,
        k03 * k,
        (a[0] * c3 - a[1] * c1 + a[2] * c0) * k,
        (-a[12] * s3 + a[13] * s1 - a[14] * s0) * k,
        (a[8] * s3 - a[9] * s1 + a[10] * s0) * k,
    };
    for (int i = 0; i < 16; ++i)
        out->m[i] = r[i];
}
