// The instance scale on its own: set at once, changed along the eased curve step by step, and
// the limits below which a change is made at once or not at all.
#include <gtest/gtest.h>

#include "engine/scene/skeletal/instance/pose/SSkelScaleChange.h"

namespace
{
TEST(SSkelScaleChangeTest, StartsAtOneAndSetsAtOnce)
{
    SSkelScaleChange scale;
    EXPECT_EQ(1.0f, scale.Value());
    EXPECT_EQ(0, scale.IsChanging());
    scale.Set(2.5f);
    EXPECT_EQ(2.5f, scale.Value());
    scale.Step(1.0f);
    EXPECT_EQ(2.5f, scale.Value());
}

// From 1 to 2 in 1 s: acceleration 4, then -4 from the half; each value after the step.
TEST(SSkelScaleChangeTest, TheChangeFollowsTheEasedCurve)
{
    struct TRow
    {
        float step;
        float value;
        int32_t changing;
    };
    const TRow rows[] = {
        {0.25f, 1.125f, 1}, // 4 * 0.25^2 / 2
        {0.5f, 1.875f, 1},  // across the half: 0.375 speeding up, 0.375 slowing down
        {1.0f, 2.0f, 0},    // only the 0.25 s left: 0.125, ending on the target
        {0.5f, 2.0f, 0},
    };
    SSkelScaleChange scale;
    scale.Change(2.0f, 1.0f);
    ASSERT_EQ(1, scale.IsChanging());
    EXPECT_EQ(1.0f, scale.Value()) << "nothing before the first step";
    float elapsed = 0.0f;
    for (const TRow& row : rows)
    {
        scale.Step(row.step);
        elapsed += row.step;
        EXPECT_EQ(row.value, scale.Value()) << elapsed;
        EXPECT_EQ(row.changing, scale.IsChanging()) << elapsed;
    }
}

TEST(SSkelScaleChangeTest, ShrinkingFollowsTheSameCurveDownwards)
{
    SSkelScaleChange scale;
    scale.Set(3.0f);
    scale.Change(1.0f, 2.0f); // acceleration -2
    scale.Step(0.5f);
    EXPECT_EQ(2.75f, scale.Value());
    scale.Step(1.0f);
    EXPECT_EQ(1.25f, scale.Value());
    scale.Step(0.5f);
    EXPECT_EQ(1.0f, scale.Value());
    EXPECT_EQ(0, scale.IsChanging());
}

TEST(SSkelScaleChangeTest, SettingStopsTheChange)
{
    SSkelScaleChange scale;
    scale.Change(2.0f, 1.0f);
    scale.Set(1.25f);
    EXPECT_EQ(0, scale.IsChanging());
    scale.Step(0.25f);
    EXPECT_EQ(1.25f, scale.Value());

    scale.Change(2.25f, 1.0f); // the same curve as from 1 to 2, 0.25 higher
    scale.Step(0.25f);
    EXPECT_EQ(1.375f, scale.Value());
    scale.Set(1.0f);
    EXPECT_EQ(1.0f, scale.Value());
    EXPECT_EQ(0, scale.IsChanging());
    scale.Step(0.5f);
    EXPECT_EQ(1.0f, scale.Value()) << "no change goes on from 1";
}

// Below 0.00001 s the target is taken at once; a distance below 0.00001 starts nothing and
// stops a running change where it is.
TEST(SSkelScaleChangeTest, TheAtOnceLimits)
{
    struct TRow
    {
        float target;
        float seconds;
        float value;
        int32_t changing;
    };
    const TRow rows[] = {
        {2.0f, 0.0f, 2.0f, 0},      {2.0f, 0.000009f, 2.0f, 0}, {2.0f, 0.00001f, 1.0f, 1},
        {1.000009f, 1.0f, 1.0f, 0}, {0.999991f, 1.0f, 1.0f, 0}, {1.0f, 0.0f, 1.0f, 0},
    };
    for (const TRow& row : rows)
    {
        SSkelScaleChange scale;
        scale.Change(row.target, row.seconds);
        EXPECT_EQ(row.value, scale.Value()) << row.target << " in " << row.seconds;
        EXPECT_EQ(row.changing, scale.IsChanging()) << row.target << " in " << row.seconds;
    }

    // From 1 to 2 in 1 s, at 1.125 after 0.25 s, asked for what it has: it stays there.
    const float sameRequests[][2] = {{1.125f, 0.0f}, {1.125f, 1.0f}, {1.125009f, 1.0f}};
    for (const auto& request : sameRequests)
    {
        SSkelScaleChange running;
        running.Change(2.0f, 1.0f);
        running.Step(0.25f);
        ASSERT_EQ(1.125f, running.Value());
        running.Change(request[0], request[1]);
        EXPECT_EQ(0, running.IsChanging()) << request[0] << " in " << request[1];
        running.Step(0.5f);
        EXPECT_EQ(1.125f, running.Value()) << request[0] << " in " << request[1];
    }
}
} // namespace
