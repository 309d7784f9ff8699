/*
 * Checks integer vectors whose directions are scaled so that 65536 means 1 and whose angles count
 * 65536 units to a full turn. The vector methods reach sines, cosines and roots through a globally
 * installed SLogicMath, so each test installs it first and removes it afterwards. The expected
 * numbers fix the rounding: angle steps floor, while length scaling truncates.
 */
#include "client/logic/core/SLogicVector.h"

#include <gtest/gtest.h>

#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/math/SLogicMath.h"

namespace
{
class SLogicVectorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // One instance serves the whole suite; only the global pointer to it changes per test.
        s_math = new SLogicMath();
        ASSERT_EQ(s_math->Init(65535, 65536, 65536), 1);
    }
    static void TearDownTestSuite()
    {
        delete s_math;
        s_math = nullptr;
    }
    void SetUp() override { SSetMathUtil(s_math); }
    void TearDown() override { SSetMathUtil(nullptr); }

    static SLogicMath* s_math;
};

SLogicMath* SLogicVectorTest::s_math = nullptr;

void ExpectVector(const SLogicVector& v, int32_t x, int32_t y, int32_t z)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

TEST_F(SLogicVectorTest, ExtendByAngleFloorsEachStep)
{
    // One unit past the quarter turn of 16384, which gives a small negative cosine to test the
    // flooring with.
    ASSERT_EQ(s_math->Cos(16385), -6);
    SLogicVector v(10, 20, 30);
    ASSERT_EQ(s_math->Sin(16385), 65536);
    // (-6 * 1) >> 16 is -1, not 0.
    v.ExtendByAngle(16385, 1);
    ExpectVector(v, 9, 21, 30);
    v.ExtendByAngle(0, 100);
    ExpectVector(v, 109, 21, 30);
    v.ExtendByAngle(16384, -50);
    ExpectVector(v, 109, -29, 30);
    // (-6 * 100,000) >> 16 is -9.16, floored to -10.
    v.ExtendByAngle(16385, 100000);
    // The y step is 65536 * 100000 >> 16 = 100000, a product that needs more than 32 bits.
    ExpectVector(v, 99, 99971, 30);
}

TEST_F(SLogicVectorTest, NormalizeAndExtend)
{
    SLogicVector v(3, 4, 0);
    // Returns the length from before the scaling; a zero vector returns 0 and stays as it is.
    EXPECT_EQ(v.Normalize(), 5);
    ExpectVector(v, 39321, 52428, 0); // 3 * 65536 / 5 truncated
    SLogicVector zero;
    EXPECT_EQ(zero.Normalize(), 0);
    ExpectVector(zero, 0, 0, 0);

    SLogicVector p(1, 1, 1);
    // Returns the length of the direction, not the distance moved: x gains 3 * 10 / 5 = 6 and y
    // gains 4 * 10 / 5 = 8.
    EXPECT_EQ(p.Extend(SLogicVectorBase{3, 4, 0}, 10), 5);
    ExpectVector(p, 7, 9, 1);
    EXPECT_EQ(p.Extend(SLogicVectorBase{0, 0, -2}, 7), 2);
    ExpectVector(p, 7, 9, -6);
    EXPECT_EQ(p.Extend(SLogicVectorBase{}, 7), 0);
    ExpectVector(p, 7, 9, -6);
    // Along itself.
    SLogicVector q(3, 4, 0);
    EXPECT_EQ(q.Extend(q, 5), 5);
    ExpectVector(q, 6, 8, 0);
}

TEST_F(SLogicVectorTest, FarVectorsWrapTheirSumOfSquares)
{
    // 3 * (2e9)^2 passes 2^63 and wraps negative: no length, nothing moves.
    SLogicVector far(2000000000, 2000000000, 2000000000);
    // The sum 1.2e19 stays below 2^64, so the wrapped value has its sign bit set and counts as no
    // length.
    EXPECT_EQ(far.Normalize(), 0);
    ExpectVector(far, 2000000000, 2000000000, 2000000000);
    SLogicVector p(1, 2, 3);
    EXPECT_EQ(p.Extend(far, 10), 0);
    ExpectVector(p, 1, 2, 3);
}

TEST_F(SLogicVectorTest, FrameTurnsKeepZ)
{
    SLogicVector v(65536, 0, 7);
    v.TransLocalToWorld(16384);
    ExpectVector(v, 0, 65536, 7);
    v.TransWorldToLocal(16384);
    ExpectVector(v, 65536, 0, 7);
    // Both vectors are taken as directions from the origin. The results lie one unit below the
    // exact 16384 and 32768.
    EXPECT_EQ(v.AngleTo(SLogicVectorBase{0, 5, 0}), 16383);
    EXPECT_EQ(v.AngleTo(SLogicVectorBase{-1, 0, 0}), 32767);
    EXPECT_EQ(v.AngleTo(SLogicVectorBase{}), 0);
}

TEST_F(SLogicVectorTest, WithoutMathNothingChanges)
{
    SSetMathUtil(nullptr);
    SLogicVector v(3, 4, 5);
    EXPECT_EQ(v.Normalize(), 0);
    // With the math installed this call and the next would each move x by 9.
    EXPECT_EQ(v.Extend(SLogicVectorBase{1, 0, 0}, 9), 0);
    v.ExtendByAngle(0, 9);
    v.TransLocalToWorld(16384);
    v.TransWorldToLocal(16384);
    EXPECT_EQ(v.AngleTo(SLogicVectorBase{0, 1, 0}), 0);
    ExpectVector(v, 3, 4, 5);
}
} // namespace
