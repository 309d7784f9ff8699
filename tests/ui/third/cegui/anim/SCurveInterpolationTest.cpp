/*
 * Checks the curve stepper for floats and vectors: `Init` sets start, end, duration and curve
 * type, and each `Interpolation` call adds a time step and updates `d_current`. The return value
 * tells whether the step produced a value, while `d_running` tells whether more steps will follow,
 * so the two differ on the last step.
 */
#include "ui/third/cegui/anim/SCurveInterpolation.h"

#include <gtest/gtest.h>

namespace
{
using CEGUI::CurveType;
using CEGUI::SCurveInterpolation;
using CEGUI::Vector2;
using CEGUI::Vector3;

TEST(SCurveInterpolationTest, LinearAndUnknownTypesStepToTheEndAndThenStop)
{
    // All three type numbers must give the same straight line from 0 to 10.
    for (unsigned type : {0u, 42u, 99u})
    {
        SCOPED_TRACE(type);
        SCurveInterpolation<float> curve;
        curve.Init(0.0f, 10.0f, 1.0f, static_cast<CurveType>(type));
        EXPECT_TRUE(curve.d_running);
        EXPECT_EQ(curve.d_current, 0.0f);
        // The fourth step would reach 1.2 s; it is held at the duration of 1 s and gives 10, not
        // 12.
        const float expected[4] = {3.0f, 6.0f, 9.0f, 10.0f};
        for (float value : expected)
        {
            ASSERT_TRUE(curve.Interpolation(0.3f));
            EXPECT_NEAR(curve.d_current, value, 1e-5);
        }
        // The step past the duration lands on t = 1 exactly.
        EXPECT_EQ(curve.d_current, 10.0f);
        // The last step itself returned true, so a caller still applies the end value; the call
        // after it returns false and leaves the value alone.
        EXPECT_FALSE(curve.d_running);
        EXPECT_FALSE(curve.Interpolation(0.3f));
        EXPECT_EQ(curve.d_current, 10.0f);
    }
}

TEST(SCurveInterpolationTest, SineCurveEndsAtTheStartValue)
{
    SCurveInterpolation<float> curve;
    curve.Init(0.0f, 10.0f, 1.0f, CEGUI::CURVE_SinEaseIn);
    ASSERT_TRUE(curve.Interpolation(0.5f));
    // Half way the curve stands at twice the change of 10, and at the end it is back at the start
    // value, not at 10.
    EXPECT_NEAR(curve.d_current, 20.0f, 1e-4);
    ASSERT_TRUE(curve.Interpolation(0.75f));
    EXPECT_NEAR(curve.d_current, 0.0f, 1e-5);
    EXPECT_FALSE(curve.d_running);
}

TEST(SCurveInterpolationTest, VectorComponentsInterpolateIndependently)
{
    SCurveInterpolation<Vector3> curve3;
    curve3.Init(Vector3(0.0f, 10.0f, -5.0f), Vector3(10.0f, 10.0f, 5.0f), 2.0f,
                CEGUI::CURVE_QuadEaseIn);
    // Half the duration gives t = 0.5, which this curve turns into 0.25: x is 10 x 0.25 and z is
    // -5 + 10 x 0.25. The y component has no change and stays.
    ASSERT_TRUE(curve3.Interpolation(1.0f));
    EXPECT_FLOAT_EQ(curve3.d_current.d_x, 2.5f);
    EXPECT_FLOAT_EQ(curve3.d_current.d_y, 10.0f);
    EXPECT_FLOAT_EQ(curve3.d_current.d_z, -2.5f);

    SCurveInterpolation<Vector2> curve2;
    curve2.Init(Vector2(100.0f, 0.0f), Vector2(0.0f, 40.0f), 1.0f, CEGUI::CURVE_LINEAR);
    ASSERT_TRUE(curve2.Interpolation(0.25f));
    EXPECT_FLOAT_EQ(curve2.d_current.d_x, 75.0f);
    EXPECT_FLOAT_EQ(curve2.d_current.d_y, 10.0f);
    ASSERT_TRUE(curve2.Interpolation(5.0f));
    EXPECT_EQ(curve2.d_current.d_x, 0.0f);
    EXPECT_EQ(curve2.d_current.d_y, 40.0f);
}

TEST(SCurveInterpolationTest, ZeroDurationStopsAtTheStartOnTheFirstStep)
{
    SCurveInterpolation<float> curve;
    curve.Init(3.0f, 7.0f, 0.0f, CEGUI::CURVE_LINEAR);
    // Zero duration is no jump to the target: the call returns false, and the value stays at 3,
    // not 7.
    EXPECT_FALSE(curve.Interpolation(0.1f));
    EXPECT_EQ(curve.d_current, 3.0f);
    EXPECT_FALSE(curve.d_running);
}

TEST(SCurveInterpolationTest, NewObjectIsIdleAndInitStartsOver)
{
    SCurveInterpolation<float> curve;
    EXPECT_FALSE(curve.d_running);
    EXPECT_FALSE(curve.Interpolation(0.1f));

    curve.Init(0.0f, 1.0f, 1.0f, CEGUI::CURVE_LINEAR);
    ASSERT_TRUE(curve.Interpolation(2.0f));
    // Restarting a finished curve has to reset the elapsed time, or the next step would already
    // lie past the end.
    curve.Init(5.0f, 6.0f, 1.0f, CEGUI::CURVE_LINEAR);
    EXPECT_EQ(curve.d_elapsed, 0.0f);
    EXPECT_EQ(curve.d_current, 5.0f);
    ASSERT_TRUE(curve.Interpolation(0.5f));
    EXPECT_FLOAT_EQ(curve.d_current, 5.5f);
}

TEST(SCurveInterpolationTest, InvertedBackCurveRunsFromTheEndToTheStart)
{
    SCurveInterpolation<float> curve;
    curve.Init(0.0f, 10.0f, 1.0f, CEGUI::CURVE_BackEaseInvIn);
    // A step of zero time still evaluates the curve, which shows its value at t = 0: the end value
    // 10.
    ASSERT_TRUE(curve.Interpolation(0.0f));
    EXPECT_FLOAT_EQ(curve.d_current, 10.0f);
    ASSERT_TRUE(curve.Interpolation(1.0f));
    EXPECT_NEAR(curve.d_current, 0.0f, 1e-6);
}
} // namespace
