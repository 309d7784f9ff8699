#include "ui/gameui/widgets/container/SQuadraticInterpolation.h"

#include <gtest/gtest.h>

// The motion record: the physics advance with and without the turn at half, the curve advance,
// the eased fractions of the three curve modes, and the end of a motion.
namespace
{
using Motion = CEGUI::SQuadraticInterpolation<float>;

Motion Physics(float speed, float acceleration, double duration, bool turnAtHalf)
{
    Motion motion;
    motion.m_Speed = speed;
    motion.m_Acceleration = acceleration;
    motion.m_Duration = duration;
    motion.m_TurnAtHalf = turnAtHalf ? 1 : 0;
    motion.m_Active = 1;
    return motion;
}

TEST(SQuadraticInterpolationTest, PhysicsTurningAtHalfCoversTheDistanceAndEndsAtRest)
{
    // From rest with acceleration 4 over 1 s: braking from 0.5 s on, 1 pixel in all.
    Motion motion = Physics(0.0f, 4.0f, 1.0, true);
    struct TStep
    {
        float step;
        float speed;
        float acceleration;
        float travelled;
    };
    // 0.25 s: 0.5 x 4 x 0.25^2; the second step reaches the half and turns there.
    const TStep steps[] = {{0.125f, 1.0f, 4.0f, 0.125f},
                           {0.375f, 2.0f, -4.0f, 0.5f},
                           {0.375f, 1.0f, -4.0f, 0.875f},
                           {0.125f, 0.0f, -4.0f, 1.0f}};
    for (const TStep& s : steps)
    {
        ASSERT_EQ(motion.Interpolation(0.25f), 1);
        EXPECT_NEAR(motion.m_Step, s.step, 1e-5f);
        EXPECT_NEAR(motion.m_Speed, s.speed, 1e-5f);
        EXPECT_NEAR(motion.m_Acceleration, s.acceleration, 1e-5f);
        EXPECT_NEAR(motion.m_Travelled, s.travelled, 1e-5f);
    }
    EXPECT_EQ(motion.m_Active, 0);
    EXPECT_EQ(motion.m_Elapsed, 1.0);
    EXPECT_EQ(motion.Interpolation(0.25f), 0);
    EXPECT_NEAR(motion.m_Travelled, 1.0f, 1e-5f);
}

TEST(SQuadraticInterpolationTest, PhysicsTurnsWithinTheStepThatCrossesTheHalf)
{
    // Steps of 0.4 s: the second runs 0.1 s accelerating, then 0.3 s braking.
    Motion motion = Physics(0.0f, 4.0f, 1.0, true);
    ASSERT_EQ(motion.Interpolation(0.4f), 1);
    EXPECT_NEAR(motion.m_Step, 0.32f, 1e-5f);
    EXPECT_NEAR(motion.m_Speed, 1.6f, 1e-5f);
    ASSERT_EQ(motion.Interpolation(0.4f), 1);
    // p = 0.1, q = 0.3, w = 2: 0.16 + 0.02 + 0.6 - 0.18.
    EXPECT_NEAR(motion.m_Step, 0.6f, 1e-5f);
    EXPECT_NEAR(motion.m_Speed, 0.8f, 1e-5f);
    EXPECT_NEAR(motion.m_Acceleration, -4.0f, 1e-5f);
    // The last step is cut to the 0.2 s left.
    ASSERT_EQ(motion.Interpolation(0.4f), 1);
    EXPECT_NEAR(motion.m_Step, 0.08f, 1e-5f);
    EXPECT_NEAR(motion.m_Speed, 0.0f, 1e-6f);
    EXPECT_NEAR(motion.m_Travelled, 1.0f, 1e-5f);
    EXPECT_EQ(motion.m_Active, 0);
}

TEST(SQuadraticInterpolationTest, PhysicsWithoutTheTurnKeepsItsAcceleration)
{
    Motion motion = Physics(10.0f, -2.0f, 1.0, false);
    ASSERT_EQ(motion.Interpolation(0.5f), 1);
    EXPECT_NEAR(motion.m_Step, 4.75f, 1e-5f);
    EXPECT_NEAR(motion.m_Speed, 9.0f, 1e-5f);
    ASSERT_EQ(motion.Interpolation(0.5f), 1);
    EXPECT_NEAR(motion.m_Acceleration, -2.0f, 1e-5f);
    EXPECT_NEAR(motion.m_Travelled, 9.0f, 1e-5f);
}

TEST(SQuadraticInterpolationTest, InactiveOrFinishedMotionsDoNotAdvance)
{
    Motion idle = Physics(10.0f, 0.0f, 1.0, false);
    idle.m_Active = 0;
    EXPECT_EQ(idle.Interpolation(0.1f), 0);
    EXPECT_EQ(idle.m_Travelled, 0.0f);

    Motion spent = Physics(10.0f, 0.0f, 1.0, false);
    spent.m_Elapsed = 1.0;
    EXPECT_EQ(spent.Interpolation(0.1f), 0);
    EXPECT_EQ(spent.m_Active, 0);

    // A curve without duration ends at once, without dividing by it.
    Motion empty;
    empty.m_Mode = Motion::MODE_EASE_OUT;
    empty.m_Active = 1;
    empty.m_Target = 5.0f;
    EXPECT_EQ(empty.Interpolation(0.1f), 0);
    EXPECT_EQ(empty.m_Travelled, 0.0f);
}

TEST(SQuadraticInterpolationTest, CurvePercentsOfTheThreeModes)
{
    struct TCase
    {
        int32_t mode;
        double t;
        double percent;
    };
    // Mode 3 with the overshoot 2: b^2 (2 + 3 b) + 1.
    const TCase cases[] = {{1, 0.25, 0.125}, {1, 0.5, 0.5},       {1, 0.75, 0.875},
                           {1, 1.0, 1.0},    {2, 0.25, 0.578125}, {2, 0.5, 0.875},
                           {2, 1.0, 1.0},    {3, 0.25, 0.859375}, {3, 0.5, 1.125},
                           {3, 1.0, 1.0},    {0, 0.25, 0.125},    {7, 0.75, 0.875}};
    for (const TCase& c : cases)
    {
        Motion motion;
        motion.m_Mode = c.mode;
        motion.m_CurveParam = 2.0f;
        EXPECT_DOUBLE_EQ(motion.GetCurvePercent(c.t), c.percent) << c.mode << " " << c.t;
    }
}

TEST(SQuadraticInterpolationTest, CurveStepsAreTheEasedShareOfTheTarget)
{
    Motion motion;
    motion.m_Mode = Motion::MODE_EASE_OUT;
    motion.m_Target = 100.0f;
    motion.m_Duration = 1.0;
    motion.m_Active = 1;
    const float steps[] = {87.5f, 12.5f};
    for (float step : steps)
    {
        ASSERT_EQ(motion.Interpolation(0.5f), 1);
        EXPECT_NEAR(motion.m_Step, step, 1e-5f);
    }
    EXPECT_NEAR(motion.m_Travelled, 100.0f, 1e-5f);
    EXPECT_DOUBLE_EQ(motion.m_CurveValue, 1.0);
    EXPECT_EQ(motion.m_Active, 0);
    EXPECT_EQ(motion.Interpolation(0.5f), 0);

    // The overshoot goes past the target and comes back.
    Motion back;
    back.m_Mode = Motion::MODE_EASE_OUT_BACK;
    back.m_CurveParam = 2.0f;
    back.m_Target = 8.0f;
    back.m_Duration = 1.0;
    back.m_Active = 1;
    ASSERT_EQ(back.Interpolation(0.5f), 1);
    EXPECT_NEAR(back.m_Travelled, 9.0f, 1e-5f);
    ASSERT_EQ(back.Interpolation(0.75f), 1);
    EXPECT_NEAR(back.m_Step, -1.0f, 1e-5f);
    EXPECT_NEAR(back.m_Travelled, 8.0f, 1e-5f);
}

} // namespace
