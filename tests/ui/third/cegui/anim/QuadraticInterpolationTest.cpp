/*
 * Checks the stepping of a single motion state: each `Output` call reads one state and writes the
 * state one time step later. Most tests pass the same object as input and output, so repeated
 * calls walk the motion forward in place. Covered are the switch to braking at half the duration,
 * the shortened last step, calls after the end and null states.
 */
#include "ui/third/cegui/anim/QuadraticInterpolation.h"
#include "tests/ui/third/cegui/TRecordingLogRoute.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using CEGUI::PhysicParam;
using CEGUI::QuadraticInterpolation;

// From rest over distance 1 in 1 s, accelerating to the middle and braking after it.
PhysicParam symmetricMotion(double timeStep)
{
    // The numbers fit together: acceleration 4 for 0.5 s gives velocity 2 and distance 4 x 0.25 /
    // 2 = 0.5, and braking at -4 covers the other half.
    PhysicParam motion;
    motion.d_acceleration = 4.0;
    motion.d_distance = 1.0;
    motion.d_duration = 1.0;
    motion.d_timeStep = timeStep;
    motion.d_symmetric = true;
    return motion;
}

void step(PhysicParam& motion)
{
    // Input and output are the same object, so `Output` has to work in place.
    QuadraticInterpolation::getInstance().Output(&motion, &motion);
}

TEST(QuadraticInterpolationTest, SymmetricMotionCoversItsDistanceAndEndsAtRest)
{
    PhysicParam motion = symmetricMotion(0.1);
    for (int i = 0; i < 5; ++i)
        step(motion);
    EXPECT_NEAR(motion.d_elapsed, 0.5, 1e-12);
    EXPECT_NEAR(motion.d_position, 0.5, 1e-12);
    EXPECT_NEAR(motion.d_velocity, 2.0, 1e-12);

    // The limit of 100 steps turns a motion that never finishes into a failed assertion instead of
    // an endless loop.
    int steps = 5;
    while (!motion.d_finished && steps < 100)
    {
        step(motion);
        ++steps;
    }
    ASSERT_TRUE(motion.d_finished);
    // Compared exactly on purpose: ten additions of 0.1 in double give slightly less than 1, so
    // the end time must be set to the duration and not merely summed.
    EXPECT_EQ(motion.d_elapsed, 1.0);
    EXPECT_NEAR(motion.d_position, 1.0, 1e-12);
    EXPECT_NEAR(motion.d_velocity, 0.0, 1e-12);
    // The state keeps the braking sign after the end; it is not turned back to the initial 4.
    EXPECT_EQ(motion.d_acceleration, -4.0);
    EXPECT_EQ(motion.d_distance, 1.0);
}

TEST(QuadraticInterpolationTest, StepAcrossTheMiddleIsSplitThere)
{
    // At 0.4 s: velocity 1.6. The step of 0.3 s accelerates 0.1 s to the middle (velocity 2)
    // and brakes 0.2 s after it: 0.16 + 0.02 + 0.4 - 0.08.
    PhysicParam motion = symmetricMotion(0.3);
    motion.d_elapsed = 0.4;
    motion.d_velocity = 1.6;
    motion.d_position = 0.32;
    PhysicParam out;
    QuadraticInterpolation::getInstance().Output(&motion, &out);
    EXPECT_NEAR(out.d_displacement, 0.5, 1e-12);
    EXPECT_NEAR(out.d_position, 0.82, 1e-12);
    // Braking for 0.2 s from the middle: 2 - 4 x 0.2 = 1.2.
    EXPECT_NEAR(out.d_velocity, 1.2, 1e-12);
    EXPECT_EQ(out.d_acceleration, -4.0);
    EXPECT_NEAR(out.d_elapsed, 0.7, 1e-12);
    EXPECT_FALSE(out.d_finished);
    // The input is left as it was.
    EXPECT_EQ(motion.d_elapsed, 0.4);
    EXPECT_EQ(motion.d_acceleration, 4.0);
}

TEST(QuadraticInterpolationTest, StepPastTheEndIsShortenedAndLaterCallsOnlyFinish)
{
    PhysicParam motion;
    motion.d_velocity = 2.0;
    motion.d_duration = 1.0;
    motion.d_elapsed = 0.75;
    motion.d_position = 1.5;
    motion.d_timeStep = 0.5;
    step(motion);
    EXPECT_TRUE(motion.d_finished);
    EXPECT_EQ(motion.d_elapsed, 1.0);
    // Just 0.25 s of the 0.5 s step is left before the end, so the motion covers 2 x 0.25 = 0.5
    // and not 1.
    EXPECT_DOUBLE_EQ(motion.d_displacement, 0.5);
    EXPECT_DOUBLE_EQ(motion.d_position, 2.0);

    // With the elapsed time already at the duration, a further call has to set the flag again and
    // change nothing else. Even the displacement keeps the 0.5 of the last real step.
    motion.d_finished = false;
    const PhysicParam before = motion;
    step(motion);
    EXPECT_TRUE(motion.d_finished);
    EXPECT_EQ(motion.d_elapsed, before.d_elapsed);
    EXPECT_EQ(motion.d_position, before.d_position);
    EXPECT_EQ(motion.d_displacement, before.d_displacement);
    EXPECT_EQ(motion.d_velocity, before.d_velocity);
}

TEST(QuadraticInterpolationTest, NonSymmetricMotionWithoutAccelerationKeepsItsVelocity)
{
    PhysicParam motion;
    motion.d_velocity = 3.0;
    motion.d_duration = 2.0;
    motion.d_timeStep = 0.25;
    // Six steps reach 1.5 s of 2 s, well past the middle at 1 s, where a symmetric motion would
    // have begun to brake.
    for (int i = 1; i <= 6; ++i)
    {
        step(motion);
        EXPECT_DOUBLE_EQ(motion.d_displacement, 0.75);
        EXPECT_DOUBLE_EQ(motion.d_position, 0.75 * i);
        EXPECT_EQ(motion.d_velocity, 3.0);
    }
    // Past the middle without the symmetric flag: no braking.
    EXPECT_EQ(motion.d_acceleration, 0.0);
}

TEST(QuadraticInterpolationTest, NonSymmetricMotionKeepsAcceleratingPastTheMiddle)
{
    PhysicParam motion;
    motion.d_acceleration = 2.0;
    motion.d_duration = 1.0;
    // One step spans the whole duration and crosses the middle, yet is not split: 2 x 1 x 1 / 2 =
    // 1 for the position.
    motion.d_timeStep = 1.0;
    step(motion);
    EXPECT_TRUE(motion.d_finished);
    EXPECT_DOUBLE_EQ(motion.d_position, 1.0);
    EXPECT_DOUBLE_EQ(motion.d_velocity, 2.0);
    EXPECT_EQ(motion.d_acceleration, 2.0);
}

TEST(QuadraticInterpolationTest, NullStatesAreLoggedAndIgnored)
{
    TRecordingLogRoute log;
    PhysicParam motion = symmetricMotion(0.1);
    QuadraticInterpolation::getInstance().Output(nullptr, &motion);
    QuadraticInterpolation::getInstance().Output(&motion, nullptr);
    EXPECT_EQ(motion.d_elapsed, 0.0);
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{
                  "Null point of in param whitch used in QuadraticInterpolation::Output.",
                  "Null point of out param whitch used in QuadraticInterpolation::Output."}));
}
} // namespace
