/*
 * Checks two timed moves, one of a position along a line and one of an orientation along an arc.
 * Both are set up by filling in start, target, duration and active, then advanced with
 * Interpolation, which returns 1 when it has produced a new current value and 0 when idle or
 * paused. Both must land exactly on the target.
 */
#include "engine/scene/core/SVLinearInterpolation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/core/SQuaternionInterpolation.h"

TEST(SVLinearInterpolationTest, MovesAtConstantSpeedAndEndsOnTheTarget)
{
    SVLinearInterpolation move;
    move.start = {0.0f, 0.0f, 0.0f};
    move.target = {10.0f, -20.0f, 4.0f};
    move.duration = 2.0;
    move.active = 1;
    // A quarter of the 2 s has passed: 10 * 0.25 = 2.5 and -20 * 0.25 = -5.
    ASSERT_EQ(1, move.Interpolation(0.5f));
    EXPECT_FLOAT_EQ(2.5f, move.current.x);
    EXPECT_FLOAT_EQ(-5.0f, move.current.y);
    // The time would reach 2.5 s and is held at 2. The target is then copied, not computed, which
    // is why the comparison is exact.
    ASSERT_EQ(1, move.Interpolation(2.0f));
    EXPECT_EQ(10.0f, move.current.x);
    EXPECT_EQ(0, move.active);
    EXPECT_DOUBLE_EQ(2.0, move.elapsed);
    EXPECT_EQ(0, move.Interpolation(0.5f));
}

TEST(SVLinearInterpolationTest, PausedMoveKeepsItsState)
{
    SVLinearInterpolation move;
    move.target = {1.0f, 0.0f, 0.0f};
    move.duration = 1.0;
    move.active = 1;
    move.paused = 1;
    // A pause keeps the elapsed time but leaves active set, so clearing the flag is enough to go
    // on.
    EXPECT_EQ(0, move.Interpolation(0.5f));
    EXPECT_DOUBLE_EQ(0.0, move.elapsed);
    move.paused = 0;
    EXPECT_EQ(1, move.Interpolation(0.5f));
}

TEST(SVLinearInterpolationTest, ZeroDurationEndsOnTheTargetInsteadOfNaN)
{
    // A script's time 0 advanced by a paused scene's step of 0.
    SVLinearInterpolation move;
    move.target = {3.0f, 4.0f, 5.0f};
    move.active = 1;
    // Progress would be 0 / 0 here. The move has to count as ended before that division is used.
    ASSERT_EQ(1, move.Interpolation(0.0f));
    EXPECT_EQ(3.0f, move.current.x);
    EXPECT_EQ(5.0f, move.current.z);
    EXPECT_EQ(0, move.active);
}

namespace
{
SQuaternion AboutY(float angle)
{
    // A unit quaternion holds half the angle, which is in radians.
    return {0.0f, std::sin(angle * 0.5f), 0.0f, std::cos(angle * 0.5f)};
}
} // namespace

TEST(SQuaternionInterpolationTest, TurnsHalfWayAlongTheArc)
{
    SQuaternionInterpolation turn;
    turn.start = AboutY(0.0f);
    turn.target = AboutY(1.0f);
    turn.duration = 2.0f;
    turn.active = 1;
    ASSERT_EQ(1, turn.Interpolation(1.0f));
    const SQuaternion half = AboutY(0.5f);
    EXPECT_NEAR(half.y, turn.current.y, 2e-4f);
    EXPECT_NEAR(half.w, turn.current.w, 2e-4f);
    ASSERT_EQ(1, turn.Interpolation(1.5f));
    EXPECT_EQ(turn.target.y, turn.current.y);
    EXPECT_EQ(0, turn.active);
    EXPECT_EQ(0, turn.Interpolation(0.1f));
}

TEST(SQuaternionInterpolationTest, OppositeSignsTurnAlongTheShorterArc)
{
    SQuaternionInterpolation turn;
    turn.start = AboutY(0.2f);
    // The same orientation as 1.0 about y, written with the opposite sign: dot below 0.
    turn.target = -AboutY(1.0f);
    turn.duration = 1.0f;
    turn.active = 1;
    // The dot product is -cos(0.4), about -0.92. Interpolating without flipping a sign would go
    // the long way round.
    ASSERT_LT(turn.start.Dot(turn.target), 0.0f);
    ASSERT_EQ(1, turn.Interpolation(0.5f));
    // Half way between 0.2 and 1.0, not the long way round.
    const SQuaternion expected = AboutY(0.6f);
    EXPECT_NEAR(expected.y, turn.current.y, 2e-4f);
    EXPECT_NEAR(expected.w, turn.current.w, 2e-4f);
}

TEST(SQuaternionInterpolationTest, CloseOrientationsBlendLinearlyAndNormalise)
{
    SQuaternionInterpolation turn;
    turn.start = AboutY(0.0f);
    turn.target = AboutY(0.02f);
    turn.duration = 1.0f;
    turn.active = 1;
    // This guards the set-up: the dot product is cos(0.01), about 0.99995, which is close enough
    // for the linear branch. On the arc branch the sine of such a small angle would be a poor
    // divisor.
    ASSERT_GE(turn.start.Dot(turn.target), 0.999f);
    ASSERT_EQ(1, turn.Interpolation(0.5f));
    const SQuaternion blend = (turn.start * 0.5f + turn.target * 0.5f).Normalised();
    EXPECT_FLOAT_EQ(blend.y, turn.current.y);
    EXPECT_FLOAT_EQ(blend.w, turn.current.w);
    // A linear mix of two unit quaternions is shorter than 1, so it must be normalised to remain a
    // rotation.
    EXPECT_NEAR(1.0f, turn.current.Length(), 1e-6f);
}

TEST(SQuaternionInterpolationTest, PausedOrZeroDuration)
{
    SQuaternionInterpolation turn;
    turn.target = AboutY(1.0f);
    turn.active = 1;
    turn.paused = 1;
    // The pause is tested before the duration, so even a move of zero length waits.
    EXPECT_EQ(0, turn.Interpolation(0.0f));
    turn.paused = 0;
    ASSERT_EQ(1, turn.Interpolation(0.0f));
    EXPECT_FALSE(std::isnan(turn.current.w));
    EXPECT_EQ(turn.target.w, turn.current.w);
}
