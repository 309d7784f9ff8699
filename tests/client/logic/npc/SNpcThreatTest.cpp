/*
 * Checks how a threat table ages its records: Add stamps a record with the current step, Tick
 * advances the step and prunes, and Sum totals the values. Pruning needs more records than the
 * size limit, an age above the keep steps and a step that is not a multiple of three.
 */
#include "client/logic/npc/SNpcThreat.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace
{
constexpr int32_t kSizeLimit = 25;
constexpr int32_t kKeepSteps = 360;

void Fill(SNpcThreat& threat, uint32_t count)
{
    for (uint32_t key = 1; key <= count; ++key)
        threat.Add(key, 1);
}

void TickTo(SNpcThreat& threat, uint64_t step)
{
    while (threat.GetStep() < step)
        threat.Tick();
}

TEST(SNpcThreatTest, RecordsBeyondTheSizeLimitGoOnceOlderThanTheKeepSteps)
{
    SNpcThreat threat;
    threat.Init(kSizeLimit, kKeepSteps);
    Fill(threat, 26);
    // Stamped at step 0, the records are exactly 360 steps old here, which does not exceed the
    // keep steps; at 361 it does.
    TickTo(threat, 360);
    EXPECT_EQ(threat.GetCount(), 26);
    threat.Tick();
    EXPECT_EQ(threat.GetStep(), 361u);
    // Pruning does not stop at the size limit.
    EXPECT_EQ(threat.GetCount(), 0);
}

TEST(SNpcThreatTest, NothingIsPrunedAtOrBelowTheSizeLimit)
{
    SNpcThreat threat;
    threat.Init(kSizeLimit, kKeepSteps);
    Fill(threat, 25);
    TickTo(threat, 2000);
    EXPECT_EQ(threat.GetCount(), 25);
    EXPECT_EQ(threat.Sum(), 25);
}

TEST(SNpcThreatTest, StepsThatAreMultiplesOfThreePruneNothing)
{
    SNpcThreat threat;
    threat.Init(2, 0);
    for (uint64_t step : {3u, 6u, 9u})
    {
        // For step 3 the records are stamped at 2, so at 3 their age of 1 already exceeds 0.
        TickTo(threat, step - 1);
        Fill(threat, 3);
        // Older than the keep steps at `step`, yet only the next step prunes them.
        threat.Tick();
        EXPECT_EQ(threat.GetCount(), 3) << step;
        threat.Tick();
        EXPECT_EQ(threat.GetCount(), 0) << step;
    }
}

TEST(SNpcThreatTest, AddRefreshesTheStampAndSumWraps)
{
    SNpcThreat threat;
    threat.Init(0, 1);
    threat.Add(7, 2147483647);
    threat.Add(8, 1);
    EXPECT_EQ(threat.Sum(), -2147483647 - 1);
    TickTo(threat, 1);
    threat.Add(7, 5);
    ASSERT_NE(threat.Find(7), nullptr);
    // 2147483647 + 5 wraps to -2147483644, and the fresh stamp carries key 7 past step 2.
    EXPECT_EQ(threat.Find(7)->value, -2147483647 - 1 + 4);
    EXPECT_EQ(threat.Find(7)->lastStep, 1u);
    TickTo(threat, 2);
    // Key 8 (stamped at 0) is older than one step; key 7 is not.
    EXPECT_EQ(threat.Find(8), nullptr);
    EXPECT_NE(threat.Find(7), nullptr);
    threat.Clear();
    EXPECT_EQ(threat.Sum(), 0);
    EXPECT_EQ(threat.GetStep(), 2u);
    threat.Init(0, 1);
    EXPECT_EQ(threat.GetStep(), 0u);
}
} // namespace
