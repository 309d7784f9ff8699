/*
 * Pins down the easing function SGetCurvePercent and the starting state of two blend records. The
 * curve tests check both ends of each type from 0 to 36, then chosen values in between, then that
 * types 1 to 3 keep rising. The blend tests compare a fresh SAutoMoveBlend with one that was
 * changed and cleared, and read the defaults of SClientRotBlend.
 */
#include "engine/graphic/world/SMotionCurve.h"

#include <gtest/gtest.h>

#include "engine/graphic/world/SAutoMoveBlend.h"

namespace
{
TEST(SMotionCurveTest, EndPointsOfEveryCurve)
{
    // Every curve but the exponential in (0.999 at its end) runs from 0 to 1.
    for (SMotionCurveType type = 0; type <= 36; ++type)
    {
        EXPECT_NEAR(0.0f, SGetCurvePercent(0.0f, type), 1e-3f) << type;
        EXPECT_NEAR(type == 16 ? 0.999f : 1.0f, SGetCurvePercent(1.0f, type), 1e-3f) << type;
    }
}

TEST(SMotionCurveTest, ValuesOfTheTable)
{
    struct Case
    {
        SMotionCurveType type;
        float t;
        float expected;
    };
    // Some entries can be worked out by hand: type 4 at 0.5 is 0.5 squared, 0.25, and type 5
    // mirrors it to 0.75. Type 6 joins two halves, 2 * 0.25 * 0.25 = 0.125 at 0.25 and 1 - 0.125 =
    // 0.875 at 0.75. Types 0, 37 and 1000 give the input back, and type 0 does not clamp, as 1.5
    // stays 1.5.
    const Case cases[] = {
        {16, 0.0f, 0.0f},      {16, 1.0f, 0.999f},     {22, 0.0f, 0.0f},        {22, 1.0f, 1.0f},
        {23, 0.0f, 0.0f},      {29, 1.0f, 1.0f},       {30, 0.25f, 0.1171875f}, {4, 0.5f, 0.25f},
        {5, 0.5f, 0.75f},      {6, 0.25f, 0.125f},     {6, 0.75f, 0.875f},      {9, 0.25f, 0.0625f},
        {12, 0.75f, 0.96875f}, {15, 0.75f, 0.984375f}, {31, 0.25f, 0.5f},       {33, 0.125f, 0.25f},
        {36, 0.25f, 0.125f},   {1, 1.0f / 3.0f, 0.5f}, {2, 2.0f / 3.0f, 0.5f},  {3, 0.5f, 0.5f},
        {37, 0.3f, 0.3f},      {1000, 0.7f, 0.7f},     {0, 1.5f, 1.5f},         {17, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, SGetCurvePercent(c.t, c.type), 1e-5f)
            << "type " << c.type << " at " << c.t;
    // Exactly, not nearly.
    EXPECT_EQ(0.0f, SGetCurvePercent(0.0f, 22));
    EXPECT_EQ(1.0f, SGetCurvePercent(1.0f, 22));
}

TEST(SMotionCurveTest, TheSineCurvesRiseThroughout)
{
    for (SMotionCurveType type = 1; type <= 3; ++type)
    {
        float previous = SGetCurvePercent(0.0f, type);
        for (int32_t step = 1; step <= 20; ++step)
        {
            // Twenty steps of 0.05 are compared strictly, so a flat stretch between two samples
            // fails as well as a drop.
            const float value = SGetCurvePercent(static_cast<float>(step) / 20.0f, type);
            EXPECT_GT(value, previous) << type << " " << step;
            previous = value;
        }
    }
}

TEST(SAutoMoveBlendTest, DefaultsComeBackWithClear)
{
    SAutoMoveBlend blend;
    // One lambda serves the fresh and the cleared record, so a changed default needs an edit in
    // one place only.
    auto expectDefaults = [](const SAutoMoveBlend& b)
    {
        EXPECT_EQ(0u, b.mode);
        EXPECT_EQ(1u, b.hasTargetNode);
        EXPECT_EQ(-1, b.targetNodeId);
        EXPECT_TRUE(b.targetPoint.empty());
        EXPECT_EQ(1u, b.faceMovement);
        EXPECT_EQ(1u, b.targetPointCode);
        EXPECT_EQ(-1, b.linkedNodeId);
        EXPECT_EQ(0.0f, b.time);
        EXPECT_EQ(0u, b.curveType);
        EXPECT_EQ(0.0f, b.arc);
        EXPECT_EQ(0.0f, b.control0.x);
        EXPECT_EQ(0.0f, b.control3.z);
        EXPECT_EQ(1.0f, b.relativeOrientation.w);
        EXPECT_EQ(0.0f, b.relativeOrientation.x);
    };
    expectDefaults(blend);
    // Values away from the defaults go in first: a Clear that skipped mode would leave 3 where
    // expectDefaults wants 0.
    blend.mode = 3;
    blend.hasTargetNode = 0;
    blend.targetNodeId = 9;
    blend.targetPoint = "head";
    blend.faceMovement = 0;
    blend.targetPointCode = 2;
    blend.linkedNodeId = 4;
    blend.time = 2.0f;
    blend.curveType = 7;
    blend.arc = 5.0f;
    blend.control0.x = 5.0f;
    blend.control3.z = 5.0f;
    blend.relativeOrientation = {0.0f, 1.0f, 0.0f, 0.0f};
    blend.Clear();
    expectDefaults(blend);

    SClientRotBlend rotation;
    // A new rotation blend already counts as done, with no duration.
    EXPECT_EQ(1u, rotation.done);
    EXPECT_EQ(1.0f, rotation.target.w);
    EXPECT_EQ(0.0f, rotation.duration);
}
} // namespace
