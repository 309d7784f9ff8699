/*
 * Drives SRangeVector::GetRand with scripted draws and checks both the blend between the two ends
 * of each axis and the number of draws taken. The script is set up before GetRand runs, since the
 * expected values follow from it.
 */
#include "engine/scene/particle/SRangeVector.h"

#include <gtest/gtest.h>

#include "tests/engine/scene/TSceneHost.h"

namespace
{
constexpr double TWO_TO_31 = 2147483648.0;

float Expected(float first, float second, int32_t draw)
{
    // The quotient is formed in double and narrowed once, so the largest draw, 2147483647, rounds
    // up to exactly 1.0f.
    const float u = static_cast<float>(static_cast<double>(draw) / TWO_TO_31);
    return second + (first - second) * u;
}
} // namespace

TEST(SRangeVectorTest, GetRandDrawsOnceForEachAxisInTheOrderXYZ)
{
    const SRangeVector range{10.0f, 2.0f, -4.0f, 4.0f, 100.0f, 0.0f};
    // Different draws per axis: a swapped order gives other values.
    TScriptedRandom random({1 << 30, 3 << 29, 1 << 28, 77});
    const SVector3 value = range.GetRand();
    EXPECT_EQ(3u, TScriptedRandom::Drawn());
    EXPECT_EQ(Expected(10.0f, 2.0f, 1 << 30), value.x);
    EXPECT_EQ(Expected(-4.0f, 4.0f, 3 << 29), value.y);
    EXPECT_EQ(Expected(100.0f, 0.0f, 1 << 28), value.z);
    // The same results by hand: 1 << 30 gives u = 0.5, so x = 2 + 8 * 0.5 = 6; 3 << 29 gives 0.75,
    // so y = 4 - 8 * 0.75 = -2; 1 << 28 gives 0.125, so z = 100 * 0.125 = 12.5.
    EXPECT_EQ(6.0f, value.x);
    EXPECT_EQ(-2.0f, value.y);
    EXPECT_EQ(12.5f, value.z);
}

TEST(SRangeVectorTest, EqualEndsGiveThatValueAndStillTakeThreeDraws)
{
    TScriptedRandom random({2147483647, 0, 123456789});
    const SVector3 value = SRangeVector::Uniform(7.25f).GetRand();
    EXPECT_EQ(3u, TScriptedRandom::Drawn());
    EXPECT_EQ(7.25f, value.x);
    EXPECT_EQ(7.25f, value.y);
    EXPECT_EQ(7.25f, value.z);
}

TEST(SRangeVectorTest, ADrawOfZeroGivesTheSecondEnd)
{
    TScriptedRandom random({0});
    const SVector3 value = SRangeVector{1.0f, -1.0f, 5.0f, 3.0f, 0.0f, 9.0f}.GetRand();
    EXPECT_EQ(-1.0f, value.x);
    EXPECT_EQ(3.0f, value.y);
    EXPECT_EQ(9.0f, value.z);
}
