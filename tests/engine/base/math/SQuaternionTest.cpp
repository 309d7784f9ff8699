/*
 * Checks that quaternions agree with yaw, pitch and roll angles, with rotation matrices and with
 * directly turned vectors. Most tests build a quaternion, convert or apply it, and compare the
 * outcome with the starting value or with a formula. Tolerances are wider where angles pass
 * through the sine table, and exact comparisons are kept for clamped and degenerate input.
 */
#include "engine/base/math/SQuaternion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/math/SMatrix4.h"

namespace
{
// One set of angles in radians; the field order matches the braces in the table below.
struct TAngles
{
    float yaw;
    float pitch;
    float roll;
};

// Pitch stays within a quarter turn and yaw and roll within a half turn. Outside those ranges
// another triple can describe the same orientation, and the way back could not return the original
// numbers.
const TAngles ANGLE_CASES[] = {
    {0.0f, 0.0f, 0.0f},   {0.5f, 0.0f, 0.0f},   {0.0f, 0.3f, 0.0f},  {0.0f, 0.0f, -0.7f},
    {1.2f, -0.4f, 0.25f}, {-2.5f, 1.1f, -1.5f}, {3.0f, -1.3f, 2.9f}, {-0.1f, 0.05f, 0.0f},
};
} // namespace

TEST(SQuaternionTest, AnglesSurviveTheOrientationAndBack)
{
    for (const TAngles& a : ANGLE_CASES)
    {
        const SQuaternion q = SQuaternion::FromYawPitchRoll(a.yaw, a.pitch, a.roll);
        EXPECT_NEAR(1.0f, q.Length(), 1e-5f);
        TAngles back{};
        q.GetYawPitchRoll(&back.yaw, &back.pitch, &back.roll);
        // The orientation is built from the sine table (one step is 2 pi / 65536).
        EXPECT_NEAR(a.yaw, back.yaw, 3e-4f) << a.yaw << " " << a.pitch << " " << a.roll;
        // One table step is about 9.6e-5 radians, so 3e-4 allows roughly three steps of error.
        EXPECT_NEAR(a.pitch, back.pitch, 3e-4f);
        EXPECT_NEAR(a.roll, back.roll, 3e-4f);
    }
}

TEST(SQuaternionTest, OrientationTurnsYawThenPitchThenRoll)
{
    // A positive pitch looks down: the forward axis gets a negative y.
    const SQuaternion q = SQuaternion::FromYawPitchRoll(0.5f, 0.25f, 0.0f);
    const SVector3 forward = q.Rotate(SVector3::UNIT_Z);
    EXPECT_NEAR(std::sin(0.5f) * std::cos(0.25f), forward.x, 2e-4f);
    EXPECT_NEAR(-std::sin(0.25f), forward.y, 2e-4f);
    EXPECT_NEAR(std::cos(0.5f) * std::cos(0.25f), forward.z, 2e-4f);
    // The same as the product Ry * Rx * Rz.
    const SQuaternion product = SQuaternion::FromYawPitchRoll(0.5f, 0.0f, 0.0f) *
                                SQuaternion::FromYawPitchRoll(0.0f, 0.25f, 0.0f);
    EXPECT_NEAR(product.x, q.x, 1e-6f);
    EXPECT_NEAR(product.y, q.y, 1e-6f);
    EXPECT_NEAR(product.z, q.z, 1e-6f);
    EXPECT_NEAR(product.w, q.w, 1e-6f);
}

TEST(SQuaternionTest, PitchArgumentAtTheLimitsIsClamped)
{
    // s = -2 (yz - wx) = 2 w x: a quarter turn about +x gives s = 1 (rounding may pass it).
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    // 2 * 0.8 * -0.8 = -1.28 lies outside the domain of the arcsine, so without clamping the pitch
    // would be NaN instead of minus a quarter turn.
    SQuaternion{0.8f, 0.0f, 0.0f, -0.8f}.GetYawPitchRoll(&yaw, &pitch, &roll);
    EXPECT_EQ(-1.5707964f, pitch);
    SQuaternion{0.8f, 0.0f, 0.0f, 0.8f}.GetYawPitchRoll(&yaw, &pitch, &roll);
    EXPECT_EQ(1.5707964f, pitch);
}

TEST(SQuaternionTest, ZeroQuaternionNormalisesToZero)
{
    // A length of 1e-9 counts as zero, so the result is all zeros and not a unit quaternion along
    // w.
    const SQuaternion zero = SQuaternion{0.0f, 0.0f, 0.0f, 1e-9f}.Normalised();
    EXPECT_EQ(0.0f, zero.x);
    EXPECT_EQ(0.0f, zero.y);
    EXPECT_EQ(0.0f, zero.z);
    EXPECT_EQ(0.0f, zero.w);
}

TEST(SQuaternionTest, RotationMatrixRoundTripsInEveryBranch)
{
    // Rotations whose matrix trace is positive, and ones that take each diagonal branch.
    const SQuaternion cases[] = {
        SQuaternion::FromYawPitchRoll(0.3f, 0.2f, 0.1f),
        SQuaternion{1.0f, 0.0f, 0.0f, 0.0f},
        SQuaternion{0.0f, 1.0f, 0.0f, 0.0f},
        SQuaternion{0.0f, 0.0f, 1.0f, 0.0f},
        SQuaternion{0.6f, 0.48f, 0.64f, 0.0f},
        SQuaternion::FromYawPitchRoll(2.9f, -0.2f, 3.0f),
    };
    for (const SQuaternion& original : cases)
    {
        // For a unit quaternion the matrix trace is 4 * w * w - 1, so the cases with w = 0 give -1
        // and need a diagonal branch.
        const SQuaternion q = original.Normalised();
        SQuaternion back = SQuaternion::FromRotationMatrix(SMatrix4::FromRotation(q));
        // A matrix cannot tell q from -q, so the sign is aligned before comparing.
        if (back.Dot(q) < 0.0f)
            back = -back;
        EXPECT_NEAR(q.x, back.x, 1e-5f);
        EXPECT_NEAR(q.y, back.y, 1e-5f);
        EXPECT_NEAR(q.z, back.z, 1e-5f);
        EXPECT_NEAR(q.w, back.w, 1e-5f);
    }
}

TEST(SQuaternionTest, MatrixRowsAreTheTurnedAxes)
{
    const SQuaternion q = SQuaternion::FromYawPitchRoll(0.7f, -0.3f, 0.4f);
    const SMatrix4 m = SMatrix4::FromRotation(q);
    const SVector3 axes[3] = {SVector3::UNIT_X, SVector3::UNIT_Y, SVector3::UNIT_Z};
    for (int row = 0; row < 3; ++row)
    {
        const SVector3 turned = q.Rotate(axes[row]);
        // Element row * 4 starts a row, and the row holds the image of that axis because vectors
        // multiply from the left.
        EXPECT_NEAR(turned.x, m.m[row * 4], 1e-6f);
        EXPECT_NEAR(turned.y, m.m[row * 4 + 1], 1e-6f);
        EXPECT_NEAR(turned.z, m.m[row * 4 + 2], 1e-6f);
    }
}

TEST(SQuaternionTest, InverseDividesTheConjugateByTheSquaredLength)
{
    // The squared length is 4 and the conjugate has z = -2, which gives -2 / 4 = -0.5.
    const SQuaternion inverse = SQuaternion{0.0f, 0.0f, 2.0f, 0.0f}.Inverse();
    EXPECT_FLOAT_EQ(-0.5f, inverse.z);
    EXPECT_FLOAT_EQ(0.0f, inverse.w);
    // A zero quaternion has no inverse; the call still returns w = 1 and does not divide by zero.
    const SQuaternion none = SQuaternion::ZERO.Inverse();
    EXPECT_EQ(1.0f, none.w);
}
