/*
 * Checks the timed change that eases a value, and the list that sums several such changes. An
 * entry is advanced with Interpolation, which leaves the latest amount in step, adds it to
 * travelled and returns 0 once there is nothing more to do. SChangeList advances its entries
 * together and later drops those that have ended.
 */
#include "engine/scene/core/SQuadraticInterpolation.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/core/SChangeList.h"

namespace
{
// An eased entry from rest: total, duration, the acceleration that covers it.
SQuadraticInterpolation<float> Eased(float total, float duration)
{
    SQuadraticInterpolation<float> entry;
    entry.speed = 0.0f;
    // The first half of the time must cover half of the total: a * (d / 2)^2 / 2 = total / 2,
    // hence a = 4 * total / d^2. A total of 10 over 2 s gives 10.
    entry.acceleration = 4.0f * total / (duration * duration);
    entry.total = total;
    entry.duration = duration;
    entry.active = 1;
    entry.name = "zoom";
    return entry;
}
} // namespace

TEST(SQuadraticInterpolationTest, EasedEntryReversesAtHalfTimeInHalfSecondSteps)
{
    SQuadraticInterpolation<float> entry = Eased(10.0f, 2.0f);
    // At acceleration 10 the distance is 1.25 after 0.5 s and 5 after 1 s. The second half mirrors
    // the first because the acceleration changes sign.
    const float expected[] = {1.25f, 3.75f, 3.75f, 1.25f};
    for (float step : expected)
    {
        ASSERT_EQ(1, entry.Interpolation(0.5f));
        EXPECT_FLOAT_EQ(step, entry.step);
    }
    EXPECT_FLOAT_EQ(10.0f, entry.travelled);
    // The last advance ended it: the name goes, the next advance reports nothing.
    EXPECT_EQ(0, entry.active);
    EXPECT_TRUE(entry.name.empty());
    EXPECT_EQ(0, entry.Interpolation(0.5f));
}

TEST(SQuadraticInterpolationTest, OneLongStepCoversTheWholeTotal)
{
    SQuadraticInterpolation<float> entry = Eased(10.0f, 2.0f);
    // The step is cut to the 2 s that exist and is split at half time inside one call, so the size
    // of the step does not alter the result.
    ASSERT_EQ(1, entry.Interpolation(3.0f));
    EXPECT_FLOAT_EQ(10.0f, entry.step);
    EXPECT_DOUBLE_EQ(2.0, entry.elapsed);
    EXPECT_EQ(0, entry.Interpolation(0.1f));
}

TEST(SQuadraticInterpolationTest, DecelerationProfileIsReversedAtHalfTimeToo)
{
    SQuadraticInterpolation<float> entry;
    entry.speed = 2.0f;
    entry.acceleration = -2.0f;
    entry.duration = 1.0;
    entry.active = 1;
    ASSERT_EQ(1, entry.Interpolation(1.0f));
    // The first half covers 2 * 0.5 - 0.25 = 0.75. The speed is then 1 and the acceleration +2, so
    // the second half covers 0.5 + 0.25. Without the reversal it would be 1.
    EXPECT_FLOAT_EQ(1.5f, entry.travelled);
}

TEST(SQuadraticInterpolationTest, ZeroDurationOrInactiveReportsNoProgress)
{
    SQuadraticInterpolation<float> entry = Eased(10.0f, 0.0f);
    // Eased divides by the squared duration, which gives infinity here, so the acceleration is set
    // by hand.
    entry.acceleration = 0.0f;
    EXPECT_EQ(0, entry.Interpolation(0.0f));
    EXPECT_EQ(0, entry.active);
    SQuadraticInterpolation<float> idle;
    EXPECT_EQ(0, idle.Interpolation(1.0f));
}

TEST(SQuadraticInterpolationTest, ConstantSpeedWhenThereIsNoAcceleration)
{
    SQuadraticInterpolation<float> entry;
    entry.speed = 3.0f;
    entry.duration = 2.0;
    entry.active = 1;
    entry.Interpolation(0.5f);
    entry.Interpolation(1.0f);
    EXPECT_FLOAT_EQ(3.0f, entry.step);
    EXPECT_FLOAT_EQ(4.5f, entry.travelled);
}

TEST(SQuadraticInterpolationTest, ValueByTimeLooksAheadWithoutChangingTheEntry)
{
    const SQuadraticInterpolation<float> entry = Eased(10.0f, 2.0f);
    // Half a second before the end, 10 * 0.25 / 2 = 1.25 is still to come.
    EXPECT_FLOAT_EQ(8.75f, entry.GetValueByTime(1.5f));
    EXPECT_FLOAT_EQ(1.25f, entry.GetValueByTime(0.5f));
    EXPECT_FLOAT_EQ(10.0f, entry.GetValueByTime(2.0f));
    EXPECT_FLOAT_EQ(0.0f, entry.travelled);
}

TEST(SQuadraticInterpolationTest, VectorModelCoversItsDistancePerComponent)
{
    SQuadraticInterpolation<SVector3> entry;
    entry.InitAccModel({4.0f, -8.0f, 0.0f}, 2.0f);
    EXPECT_FLOAT_EQ(4.0f, entry.acceleration.x);
    EXPECT_FLOAT_EQ(-8.0f, entry.acceleration.y);
    EXPECT_EQ(1, entry.active);
    EXPECT_EQ(1, entry.eased);
    // Steps of 0.3 do not divide 2 s evenly, so the last one is shortened. The loop ends because a
    // finished entry returns 0.
    while (entry.Interpolation(0.3f) != 0)
    {
    }
    EXPECT_NEAR(4.0f, entry.travelled.x, 1e-5f);
    EXPECT_NEAR(-8.0f, entry.travelled.y, 1e-5f);
    EXPECT_EQ(0.0f, entry.travelled.z);

    SQuadraticInterpolation<SVector2> flat;
    flat.InitAccModel({1.0f, 2.0f}, 1.0f);
    ASSERT_EQ(1, flat.Interpolation(1.0f));
    EXPECT_FLOAT_EQ(1.0f, flat.step.x);
    EXPECT_FLOAT_EQ(2.0f, flat.step.y);
}

TEST(SChangeListTest, AdvanceSumsStepsAndDropsFinishedEntries)
{
    SChangeList<float> list;
    ASSERT_EQ(1, list.Append(Eased(10.0f, 2.0f)));
    ASSERT_EQ(1, list.Append(Eased(4.0f, 1.0f)));
    // 1.25 + (4 * 4 / 1) * 0.25 / 2 = 1.25 + 2.
    EXPECT_FLOAT_EQ(3.25f, list.Advance(0.5f));
    EXPECT_FLOAT_EQ(10.0f - 1.25f + 4.0f - 2.0f, list.GetPending(0));
    // The second ends in the next advance (its last step still counts), then leaves.
    EXPECT_FLOAT_EQ(3.75f + 2.0f, list.Advance(0.5f));
    // An entry that ended during an advance stays in the list until the next one.
    EXPECT_EQ(2u, list.GetCount());
    EXPECT_FLOAT_EQ(10.0f - 5.0f, list.GetPending(1));
    list.Advance(0.5f);
    EXPECT_EQ(1u, list.GetCount());
}

TEST(SChangeListTest, AppendedEntriesAreEasedAndTheListHoldsFortyEight)
{
    SChangeList<float> list;
    SQuadraticInterpolation<float> linear = Eased(1.0f, 1.0f);
    // Append turns easing on whatever the entry says, as the check on the first entry shows.
    linear.eased = 0;
    for (size_t i = 0; i < SChangeList<float>::MAX_ENTRIES; ++i)
        ASSERT_EQ(1, list.Append(linear));
    // A full list refuses the entry with 0 and keeps its 48.
    EXPECT_EQ(0, list.Append(linear));
    EXPECT_EQ(48u, list.GetCount());
    EXPECT_EQ(1, list.GetEntries().front().eased);
    list.Clear();
    EXPECT_EQ(0u, list.GetCount());
}
