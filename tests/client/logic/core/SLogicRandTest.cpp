/*
 * Pins the exact number sequence of the logic's random generator, which has to be the same on
 * every client. The values fit the step seed * 214013 + 2531011 modulo 2^32, with r taken from
 * bits 16 and up of the new seed and scaled to r * n / 32768. A draw steps the shared seed, a seed
 * owned by the caller, or one slot of a seed table, and falls back to the shared seed when the
 * chosen one does not exist.
 */
#include "client/logic/core/SLogicRand.h"

#include <gtest/gtest.h>

#include "client/logic/core/SClientCoreValues.h"

namespace
{
class SLogicRandTest : public ::testing::Test
{
protected:
    void SetUp() override { SSetCurSeed(0); }
    void TearDown() override
    {
        // Destroying the table keeps its count, so the next line resets pointer and count for the
        // following test.
        SDestroyRandomSeed();
        SSetRandomSeeds(nullptr, 0);
    }
};

TEST_F(SLogicRandTest, SharedSeedStepsLikeEveryClient)
{
    EXPECT_EQ(SLogicRand(100), 0); // r = 38
    EXPECT_EQ(SGetCurSeed(), 2531011u);
    EXPECT_EQ(SLogicRand(100), 23); // r = 7719
    EXPECT_EQ(SGetCurSeed(), 505908858u);
    // n = 0 takes no step.
    EXPECT_EQ(SLogicRand(0), 0);
    EXPECT_EQ(SGetCurSeed(), 505908858u);
    SSetCurSeed(0);
    // The rewound seed repeats r = 38 and r = 7719: -100 * 7719 / 32768 is -23.56, which becomes
    // -23 and not -24.
    EXPECT_EQ(SLogicRand(-100), 0);
    EXPECT_EQ(SLogicRand(-100), -23); // truncated toward zero
}

TEST_F(SLogicRandTest, ResultsStayInTheirRange)
{
    bool sawLow = false;
    bool sawHigh = false;
    for (int32_t i = 0; i < 2000; ++i)
    {
        int32_t value = SLogicRand(-10);
        ASSERT_GE(value, -9);
        ASSERT_LE(value, 0);
        // For n = -10 the ends are -9, from r = 29492 up, and 0, up to r = 3276; -10 itself is out
        // of reach.
        sawLow = sawLow || value == -9;
        sawHigh = sawHigh || value == 0;
        value = SLogicRand(7);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 6);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
    // A product beyond 32 bits still scales: r * n / 32768 < n.
    for (int32_t i = 0; i < 100; ++i)
    {
        int32_t value = SLogicRand(INT32_MAX);
        ASSERT_GE(value, 0);
    }
}

TEST_F(SLogicRandTest, PercentChecks)
{
    // At 100 the raw check answers without drawing, while the plain one below draws anyway, so
    // swapping them would shift all later numbers.
    EXPECT_EQ(SLogicRandPercentRaw(100), 1);
    EXPECT_EQ(SGetCurSeed(), 0u); // no step
    EXPECT_EQ(SLogicRandPercent(100), 1);
    EXPECT_EQ(SGetCurSeed(), 2531011u);
    // r = 7719 next: 7719 * 100 >> 15 = 23.
    SSetCurSeed(2531011);
    // The check passes when the roll is below the percentage: 23 < 24 passes, 23 < 23 does not.
    EXPECT_EQ(SLogicRandPercent(24), 1);
    SSetCurSeed(2531011);
    EXPECT_EQ(SLogicRandPercent(23), 0);
    SSetCurSeed(2531011);
    EXPECT_EQ(SLogicRandPercentRaw(24), 1);
    EXPECT_EQ(SGetCurSeed(), 505908858u);
    for (int32_t i = 0; i < 200; ++i)
    {
        const uint32_t before = SGetCurSeed();
        // The smallest roll is 0, which is not below 0, so such a chance never passes.
        ASSERT_EQ(SLogicRandPercent(0), 0);
        ASSERT_EQ(SLogicRandPercentRaw(-5), 0);
        ASSERT_NE(SGetCurSeed(), before);
        ASSERT_EQ(SLogicRandPercent(100), 1);
    }
}

TEST_F(SLogicRandTest, CallersSeedStepsAloneAndNullMeansShared)
{
    int32_t seed = 0;
    EXPECT_EQ(SLogicRandBySeed(100, &seed), 0);
    EXPECT_EQ(seed, 2531011);
    EXPECT_EQ(SGetCurSeed(), 0u);
    EXPECT_EQ(SLogicRandBySeed(100, nullptr), 0);
    EXPECT_EQ(SGetCurSeed(), 2531011u);
    // A seed whose bits are negative as i32 steps the same way.
    int32_t negative = -1;
    uint32_t shared = 0xFFFFFFFFu;
    SSetCurSeed(shared);
    // The two calls step different seeds, so their order of evaluation does not matter. Both seeds
    // become 2316998, r is 35 and the result 1.
    EXPECT_EQ(SLogicRandBySeed(1000, &negative), SLogicRand(1000));
    EXPECT_EQ(static_cast<uint32_t>(negative), SGetCurSeed());
}

TEST_F(SLogicRandTest, ScriptOwnedSeeds)
{
    SCreateRandomSeed(3);
    ASSERT_NE(SGetRandomSeeds(), nullptr);
    EXPECT_EQ(SGetRandomSeedCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(SGetRandomSeeds()[i], 0);

    // A recognisable value that must survive draws from the table.
    SSetCurSeed(77);
    EXPECT_EQ(SLogicRandBySeedIdx(100, 1), 0);
    EXPECT_EQ(SGetRandomSeeds()[1], 2531011);
    EXPECT_EQ(SGetCurSeed(), 77u);
    SSetRandomSeed(2, 2531011);
    EXPECT_EQ(SLogicRandBySeedIdx(100, 2), 23);
    // Out of range: the shared seed.
    SSetCurSeed(0);
    // Index 3 equals the count and is already outside. The call with -1 then continues the same
    // shared seed, hence 23.
    EXPECT_EQ(SLogicRandBySeedIdx(100, 3), 0);
    EXPECT_EQ(SGetCurSeed(), 2531011u);
    EXPECT_EQ(SLogicRandBySeedIdx(100, -1), 23);
    SSetRandomSeed(3, 9);
    SSetRandomSeed(-1, 9);
    EXPECT_EQ(SGetRandomSeeds()[0], 0);

    // A new table starts at 0; a count no table can have leaves none at all.
    for (int32_t refused : {-1, MAX_RANDOM_SEED_NUM + 1})
    {
        // A valid table exists before each refused count, which shows that the refusal also drops
        // the old table.
        SCreateRandomSeed(2);
        EXPECT_EQ(SGetRandomSeedCount(), 2);
        EXPECT_EQ(SGetRandomSeeds()[1], 0);
        SCreateRandomSeed(refused);
        EXPECT_EQ(SGetRandomSeedCount(), 0) << refused;
        EXPECT_EQ(SGetRandomSeeds(), nullptr) << refused;
    }
    SCreateRandomSeed(MAX_RANDOM_SEED_NUM);
    EXPECT_EQ(SGetRandomSeedCount(), MAX_RANDOM_SEED_NUM);
    SCreateRandomSeed(2);

    // After destruction the count stays but the shared seed serves.
    SDestroyRandomSeed();
    EXPECT_EQ(SGetRandomSeeds(), nullptr);
    EXPECT_EQ(SGetRandomSeedCount(), 2);
    SSetCurSeed(0);
    // Index 1 is still below the kept count, so the missing table itself must lead to the shared
    // seed.
    EXPECT_EQ(SLogicRandBySeedIdx(100, 1), 0);
    EXPECT_EQ(SGetCurSeed(), 2531011u);
    SSetRandomSeed(1, 5); // ignored

    SCreateRandomSeed(0);
    // A count of 0 gives a table without slots, unlike a refused count, which gives none; index 0
    // is out of range either way.
    EXPECT_NE(SGetRandomSeeds(), nullptr);
    EXPECT_EQ(SGetRandomSeedCount(), 0);
    SSetCurSeed(0);
    EXPECT_EQ(SLogicRandBySeedIdx(100, 0), 0);
    EXPECT_EQ(SGetCurSeed(), 2531011u);
}
} // namespace
