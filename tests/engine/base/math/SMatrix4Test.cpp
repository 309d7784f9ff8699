/*
 * Checks matrix inversion, decomposition and point transforms by multiplying results back together
 * or comparing them with hand-worked numbers. Matrices are flat arrays of 16 floats, four to a
 * row, and points are row vectors, so the translation sits in elements 12 to 14. Forward builds
 * the reference transform for several tests, and ExpectIdentity judges their products within a
 * tolerance the caller picks.
 */
#include "engine/base/math/SMatrix4.h"

#include <gtest/gtest.h>

namespace
{
void ExpectIdentity(const SMatrix4& m, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(SMatrix4::IDENTITY.m[i], m.m[i], tolerance) << "element " << i;
}

// Scaling by s, turning by q, then moving to p, with row vectors.
SMatrix4 Forward(const SVector3& p, const SVector3& s, const SQuaternion& q)
{
    // With row vectors the scale acts before the turn, so s.x multiplies the first row, s.y the
    // second and s.z the third. Scaling columns instead would stretch along the axes after the
    // turn.
    SMatrix4 m = SMatrix4::FromRotation(q);
    const float scale[3] = {s.x, s.y, s.z};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m.m[row * 4 + column] *= scale[row];
    m.m[12] = p.x;
    m.m[13] = p.y;
    m.m[14] = p.z;
    return m;
}
} // namespace

TEST(SMatrix4Test, InverseOfAGeneralMatrixGivesTheIdentityProduct)
{
    // clang-format off
    const SMatrix4 m = {{2.0f, 1.0f, 0.0f, 0.5f,
                         0.0f, 3.0f, 1.0f, 0.0f,
                         1.0f, 0.0f, 4.0f, 2.0f,
                         5.0f, -2.0f, 1.0f, 1.0f}};
    // clang-format on
    SMatrix4 inverse = SMatrix4::IDENTITY;
    float det = 0.0f;
    SM4Inverse(&inverse, &det, &m);
    EXPECT_NE(0.0f, det);
    // Matrix products depend on their order, so the inverse is checked from both sides.
    ExpectIdentity(m * inverse, 1e-5f);
    ExpectIdentity(inverse * m, 1e-5f);
}

TEST(SMatrix4Test, DeterminantIsTheFirstRowExpansion)
{
    // A diagonal matrix: the product of the diagonal.
    SMatrix4 m = SMatrix4::IDENTITY;
    // 2 * 3 * 4 * 0.5 = 12, and the inverse holds the reciprocals: 1 / 2 in element 0 and 1 / 0.5
    // = 2 in element 15.
    m.m[0] = 2.0f;
    m.m[5] = 3.0f;
    m.m[10] = 4.0f;
    m.m[15] = 0.5f;
    float det = 0.0f;
    SMatrix4 out = SMatrix4::IDENTITY;
    SM4Inverse(&out, &det, &m);
    EXPECT_FLOAT_EQ(12.0f, det);
    EXPECT_FLOAT_EQ(0.5f, out.m[0]);
    EXPECT_FLOAT_EQ(2.0f, out.m[15]);
}

TEST(SMatrix4Test, SingularInverseLeavesTheOutputAndReportsZero)
{
    SMatrix4 singular = SMatrix4::IDENTITY;
    // Zeroing this diagonal element empties the second row, so the determinant is exactly 0.
    singular.m[5] = 0.0f;
    SMatrix4 out;
    // The fill of 7 shows whether a refused inversion wrote anything to its output.
    for (int i = 0; i < 16; ++i)
        out.m[i] = 7.0f;
    float det = 1.0f;
    SM4Inverse(&out, &det, &singular);
    EXPECT_EQ(0.0f, det);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(7.0f, out.m[i]);
    // Without a determinant out.
    SM4Inverse(&out, nullptr, &singular);
    EXPECT_EQ(7.0f, out.m[0]);
}

TEST(SMatrix4Test, InverseMayWriteOverItsInput)
{
    SMatrix4 m = Forward({1.0f, 2.0f, 3.0f}, {2.0f, 2.0f, 2.0f}, SQuaternion::IDENTITY);
    // The call below overwrites m, so the product needs a copy taken before it.
    const SMatrix4 original = m;
    SM4Inverse(&m, nullptr, &m);
    ExpectIdentity(original * m, 1e-6f);
}

TEST(SMatrix4Test, InverseAffineUndoesScaleRotationAndTranslation)
{
    const SVector3 p{10.0f, -4.0f, 2.5f};
    // Unequal scales make the order of scaling and turning matter, so an inverse that swaps them
    // fails here.
    const SVector3 s{2.0f, 3.0f, 4.0f};
    const SQuaternion q = SQuaternion::FromYawPitchRoll(0.6f, -0.35f, 1.1f);
    SMatrix4 inverse = SMatrix4::IDENTITY;
    inverse.MakeInverseAffine(p, s, q);
    ExpectIdentity(inverse * Forward(p, s, q), 1e-5f);
    ExpectIdentity(Forward(p, s, q) * inverse, 1e-5f);
    EXPECT_EQ(0.0f, inverse.m[3]);
    EXPECT_EQ(1.0f, inverse.m[15]);
}

TEST(SMatrix4Test, InverseAffineOfAZeroRotationTurnsNothing)
{
    SMatrix4 inverse = SMatrix4::IDENTITY;
    inverse.MakeInverseAffine({1.0f, 2.0f, 3.0f}, {1.0f, 1.0f, 1.0f}, SQuaternion::ZERO);
    ExpectIdentity(
        inverse * Forward({1.0f, 2.0f, 3.0f}, SVector3::UNIT_SCALE, SQuaternion::IDENTITY), 0.0f);
}

TEST(SMatrix4Test, DecomposeSplitsTranslationRotationAndScale)
{
    const SQuaternion q = SQuaternion::FromYawPitchRoll(-0.4f, 0.2f, 0.9f);
    const SMatrix4 m = Forward({5.0f, 6.0f, -7.0f}, {2.0f, 0.5f, 3.0f}, q);
    SVector3 translation = SVector3::ZERO;
    SQuaternion rotation = SQuaternion::ZERO;
    SVector3 scale = SVector3::ZERO;
    m.Decompose(&translation, &rotation, &scale);
    EXPECT_FLOAT_EQ(5.0f, translation.x);
    EXPECT_FLOAT_EQ(-7.0f, translation.z);
    EXPECT_NEAR(2.0f, scale.x, 1e-5f);
    EXPECT_NEAR(0.5f, scale.y, 1e-5f);
    EXPECT_NEAR(3.0f, scale.z, 1e-5f);
    // q and -q describe the same rotation, so the result is flipped onto the side of q before the
    // components are compared.
    const float sign = rotation.Dot(q) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(q.x, sign * rotation.x, 1e-5f);
    EXPECT_NEAR(q.y, sign * rotation.y, 1e-5f);
    EXPECT_NEAR(q.z, sign * rotation.z, 1e-5f);
    EXPECT_NEAR(q.w, sign * rotation.w, 1e-5f);
}

TEST(SMatrix4Test, TransformPointDividesByWOnlyWhenItIsNeitherZeroNorOne)
{
    const SMatrix4 moved = Forward({1.0f, 2.0f, 3.0f}, {2.0f, 2.0f, 2.0f}, SQuaternion::IDENTITY);
    // Scale, then move: (1 * 2 + 1, -1 * 2 + 2, 0.5 * 2 + 3) = (3, 0, 4).
    const SVector3 p = moved.TransformPoint({1.0f, -1.0f, 0.5f});
    EXPECT_FLOAT_EQ(3.0f, p.x);
    EXPECT_FLOAT_EQ(0.0f, p.y);
    EXPECT_FLOAT_EQ(4.0f, p.z);

    SMatrix4 projective = SMatrix4::IDENTITY;
    projective.m[11] = 1.0f; // w = z
    projective.m[15] = 0.0f;
    // Here w = z = 2, so (2, 4, 2) is halved to (1, 2, 1).
    const SVector3 divided = projective.TransformPoint({2.0f, 4.0f, 2.0f});
    EXPECT_FLOAT_EQ(1.0f, divided.x);
    EXPECT_FLOAT_EQ(2.0f, divided.y);
    EXPECT_FLOAT_EQ(1.0f, divided.z);
    // On the w = 0 plane the point is left undivided rather than sent to infinity.
    const SVector3 flat = projective.TransformPoint({2.0f, 4.0f, 0.0f});
    EXPECT_FLOAT_EQ(2.0f, flat.x);
    EXPECT_FLOAT_EQ(4.0f, flat.y);
    EXPECT_FLOAT_EQ(0.0f, flat.z);
}
