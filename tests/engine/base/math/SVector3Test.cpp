/*
 * Checks how a vector picks an axis that is not parallel to it, how it finds the rotation onto
 * another direction, and how it normalises. The rotation tests cover the ordinary shortest arc,
 * equal directions and exactly opposite ones, where the arc has no unique axis and a fallback is
 * needed. Results are compared with hand-worked quaternions, in places also by turning a vector
 * with them.
 */
#include "engine/base/math/SVector3.h"

#include <gtest/gtest.h>

#include "engine/base/math/SQuaternion.h"

namespace
{
// An input vector and the unit axis it must select.
struct TNonParallelCase
{
    SVector3 input;
    SVector3 expected;
};

// Both tests are strict: 0.57 itself does not count as large.
const TNonParallelCase NON_PARALLEL_CASES[] = {
    {{0.57f, 0.57f, 0.59f}, {1.0f, 0.0f, 0.0f}}, {{0.58f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
    {{-0.9f, 0.9f, 0.0f}, {0.0f, 1.0f, 0.0f}},   {{0.1f, -0.58f, 0.2f}, {0.0f, 0.0f, 1.0f}},
    {{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}},
};

void ExpectQuaternion(const SQuaternion& expected, const SQuaternion& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
    EXPECT_NEAR(expected.w, actual.w, tolerance);
}
} // namespace

TEST(SVector3Test, GetNonParallelPicksByStrictComponentTests)
{
    // The magnitude of x is tested first: 0.58 or -0.9 selects +y. Otherwise a large y, such as
    // -0.58, selects +z, and +x is left for the rest.
    for (const TNonParallelCase& c : NON_PARALLEL_CASES)
    {
        const SVector3 result = c.input.GetNonParallel();
        EXPECT_EQ(c.expected.x, result.x) << c.input.x << " " << c.input.y << " " << c.input.z;
        EXPECT_EQ(c.expected.y, result.y);
        EXPECT_EQ(c.expected.z, result.z);
    }
}

TEST(SVector3Test, OppositeDirectionsWithoutFallbackTurnHalfAboutXCrossThis)
{
    const SQuaternion q =
        SVector3{0.0f, 0.0f, 1.0f}.GetQuaternionTo({0.0f, 0.0f, -1.0f}, SVector3::ZERO);
    // (+x) x (0, 0, 1) = (0, -1, 0); the half turn's cosine comes from the sine table.
    ExpectQuaternion({0.0f, -1.0f, 0.0f, 0.0f}, q, 1e-6f);
    const SVector3 turned = q.Rotate({0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(-1.0f, turned.z, 1e-5f);
}

TEST(SVector3Test, OppositeDirectionsTakeTheFallbackAxisAsGiven)
{
    // The fallback is not normalised.
    const SQuaternion q =
        SVector3{1.0f, 0.0f, 0.0f}.GetQuaternionTo({-2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f});
    // The axis goes straight into x, y and z with w = 0, so the result has length 2 and is not a
    // unit quaternion.
    ExpectQuaternion({0.0f, 0.0f, 2.0f, 0.0f}, q, 1e-6f);
}

TEST(SVector3Test, OppositeAlongXFallsBackToYCrossThis)
{
    const SQuaternion q =
        SVector3{1.0f, 0.0f, 0.0f}.GetQuaternionTo({-1.0f, 0.0f, 0.0f}, SVector3::ZERO);
    // (+x) x (+x) is zero: (+y) x (1, 0, 0) = (0, 0, -1).
    ExpectQuaternion({0.0f, 0.0f, -1.0f, 0.0f}, q, 1e-6f);
}

TEST(SVector3Test, ShortestArcTurnsThisOntoDest)
{
    const SVector3 from{3.0f, 0.0f, 0.0f};
    const SVector3 to{0.0f, 5.0f, 0.0f};
    // Lengths 3 and 5 play no part. The angle is 90 degrees, so z and w are the sine and cosine of
    // 45 degrees.
    const SQuaternion q = from.GetQuaternionTo(to, SVector3::ZERO);
    // A quarter turn about +z.
    ExpectQuaternion({0.0f, 0.0f, 0.70710677f, 0.70710677f}, q, 1e-6f);
    const SVector3 turned = q.Rotate({1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(0.0f, turned.x, 1e-6f);
    EXPECT_NEAR(1.0f, turned.y, 1e-6f);
}

TEST(SVector3Test, SameDirectionGivesIdentity)
{
    // The tolerance of 0 demands the exact identity even though the lengths, 2 and 7, differ.
    ExpectQuaternion(SQuaternion::IDENTITY,
                     SVector3{0.0f, 2.0f, 0.0f}.GetQuaternionTo({0.0f, 7.0f, 0.0f}, SVector3::ZERO),
                     0.0f);
}

TEST(SVector3Test, NormalisedOfATinyVectorIsZero)
{
    const SVector3 tiny = SVector3{1e-9f, 0.0f, 0.0f}.Normalised();
    EXPECT_EQ(0.0f, tiny.x);
    // The length is 5, so y = -4 / 5 and z = 3 / 5.
    const SVector3 unit = SVector3{0.0f, -4.0f, 3.0f}.Normalised();
    EXPECT_FLOAT_EQ(-0.8f, unit.y);
    EXPECT_FLOAT_EQ(0.6f, unit.z);
}
