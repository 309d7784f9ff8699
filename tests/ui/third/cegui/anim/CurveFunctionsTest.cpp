/*
 * Compares the easing curves with values computed apart from them, then looks closer where a table
 * of five points says too little: exact ends, branch thresholds, rounding, infinite or negative
 * input and unknown types. Each check fetches a function by curve type and calls it with t. The
 * CSV tests reuse the same table, reading the written lines back and finding the curve and step
 * from the line number, so rows and sample points must stay in step with the curve types.
 */
#include "ui/third/cegui/anim/CurveFunctions.h"
#include "ui/third/cegui/anim/CurveCsv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using CEGUI::CurveType;
using CEGUI::getCurveFunction;
using CEGUI::uint;
using CEGUI::writeCurveCsv;

// Quarters are exact in float and in short decimal text, so they add no rounding of their own and
// can be compared exactly after a trip through the CSV.
constexpr float TABLE_T[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};

// One curve with its expected values; f[i] belongs to TABLE_T[i]. The values are doubles so that
// the reference is not itself rounded to float before the comparison.
struct CurveRow
{
    CurveType type;
    double f[5];
};

// f at TABLE_T, evaluated apart from the toolkit in double precision by curve_reference.py
// (beside this file) and pasted here.
const CurveRow REFERENCE[] = {
    {CEGUI::CURVE_LINEAR, {0, 0.25, 0.5, 0.75, 1}},
    {CEGUI::CURVE_QUADRATIC, {0, 0.5, 0.833333333, 1, 1}},
    {CEGUI::CURVE_QUADRATIC2, {-0, -0.078125, -0.125, 0.140625, 1}},
    {CEGUI::CURVE_SinEaseIn, {0, 0.999999923, 2, 1.00000023, 4.71844785e-14}},
    {CEGUI::CURVE_SinEaseOut, {0, 1, 1.53589793e-07, -1, -3.07179587e-07}},
    {CEGUI::CURVE_SinEaseInOut, {-0, 0.499999962, 1, 0.500000115, 2.35922393e-14}},
    {CEGUI::CURVE_QuadEaseIn, {0, 0.0625, 0.25, 0.5625, 1}},
    {CEGUI::CURVE_QuadEaseOut, {0, 0.4375, 0.75, 0.9375, 1}},
    {CEGUI::CURVE_QuadEaseInOut, {0, 0.125, 0.5, 0.875, 1}},
    {CEGUI::CURVE_CubicEaseIn, {0, 0.015625, 0.125, 0.421875, 1}},
    {CEGUI::CURVE_CubicEaseOut, {0, 0.578125, 0.875, 0.984375, 1}},
    {CEGUI::CURVE_CubicEaseInOut, {0, 0.0625, 0.5, 0.9375, 1}},
    {CEGUI::CURVE_QuartEaseIn, {0, 0.00390625, 0.0625, 0.31640625, 1}},
    {CEGUI::CURVE_QuartEaseOut, {-0, 0.68359375, 0.9375, 0.99609375, 1}},
    {CEGUI::CURVE_QuartEaseInOut, {0, 0.03125, 0.5, 0.96875, 1}},
    {CEGUI::CURVE_QuintEaseIn, {0, 0.0009765625, 0.03125, 0.237304688, 1}},
    {CEGUI::CURVE_QuintEaseOut, {0, 0.762695312, 0.96875, 0.999023438, 1}},
    {CEGUI::CURVE_QuintEaseInOut, {0, 0.015625, 0.5, 0.984375, 1}},
    {CEGUI::CURVE_ExpoEaseIn, {0, 0.00452427173, 0.03025, 0.175776695, 0.999}},
    {CEGUI::CURVE_ExpoEaseOut, {0, 0.823223305, 0.96875, 0.994475728, 1}},
    {CEGUI::CURVE_ExpoEaseInOut, {0.00048828125, 0.015625, 0.5, 0.984375, 0.999511719}},
    {CEGUI::CURVE_CircEaseIn, {0, 0.0317541634, 0.133974596, 0.338562172, 1}},
    {CEGUI::CURVE_CircEaseOut, {0, 0.661437828, 0.866025404, 0.968245837, 1}},
    {CEGUI::CURVE_CircEaseInOut, {-0, 0.0669872981, 0.5, 0.933012702, 1}},
    {CEGUI::CURVE_ElasticEaseIn, {0, -0.00276213868, 0.0239388972, -0.166115771, 1}},
    {CEGUI::CURVE_ElasticEaseOut, {0, 1.16611576, 0.976061106, 1.00276214, 1}},
    {CEGUI::CURVE_ElasticEaseInOut, {0, 0.0119694486, 0.5, 0.988030553, 1}},
    {CEGUI::CURVE_BackEaseIn, {-0, -0.0641365625, -0.0876975, 0.182590312, 1}},
    {CEGUI::CURVE_BackEaseOut, {2.22044605e-16, 0.817409688, 1.0876975, 1.06413656, 1}},
    {CEGUI::CURVE_BackEaseInOut, {-0, -0.0996818375, 0.5, 1.09968184, 1}},
    {CEGUI::CURVE_BackEaseInvIn, {1, 0.182590312, -0.0876975, -0.0641365625, -0}},
    {CEGUI::CURVE_BackEaseInvOut, {1, 1.06413656, 1.0876975, 0.817409688, 2.22044605e-16}},
    {CEGUI::CURVE_BackEaseInvInOut, {1, 1.09968184, 0.5, -0.0996818375, -0}},
    {CEGUI::CURVE_BounceEaseIn, {0, 0.02734375, 0.234375, 0.52734375, 1}},
    {CEGUI::CURVE_BounceEaseOut, {0, 0.47265625, 0.765625, 0.97265625, 1}},
    {CEGUI::CURVE_BounceEaseInOut, {0, 0.1171875, 0.5, 0.8828125, 1}},
    {CEGUI::CURVE_ExpoEaseIn1, {0, 0.5, 0.707106781, 0.866025404, 1}},
    {CEGUI::CURVE_ExpoEaseOut1, {0, 0.0625, 0.25, 0.5625, 1}},
    {CEGUI::CURVE_ExpoEaseInOut1, {0, 0.353553391, 0.5, 0.646446609, 1}},
    {CEGUI::CURVE_QuadEaseIn1, {0, 0.0625, 0.25, 0.5625, 1}},
    {CEGUI::CURVE_QuadEaseOut1, {0, 0.4375, 0.75, 0.9375, 1}},
    {CEGUI::CURVE_QuadEaseInOut1, {0, 0.125, 0.5, 0.875, 1}},
};

float curveAt(CurveType type, float t)
{
    return getCurveFunction(type)(t);
}

TEST(CurveFunctionsTest, EveryCurveMatchesTheIndependentTable)
{
    // The loop indexes REFERENCE up to CURVE_COUNT, so a size mismatch must end the test first. A
    // new curve type needs a row here, at the position of its value.
    ASSERT_EQ(sizeof(REFERENCE) / sizeof(REFERENCE[0]), static_cast<size_t>(CEGUI::CURVE_COUNT));
    for (uint index = 0; index < CEGUI::CURVE_COUNT; ++index)
    {
        const CurveRow& row = REFERENCE[index];
        ASSERT_EQ(static_cast<uint>(row.type), index) << "the table follows the type order";
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(curveAt(row.type, TABLE_T[i]), row.f[i], 1e-5)
                << "type " << index << " t " << TABLE_T[i];
    }
}

TEST(CurveFunctionsTest, GuardedAndStatedEndValues)
{
    // The ends are compared exactly, not within a tolerance: an animation that finishes at 1 must
    // land on 1 and not a hair beside it.
    EXPECT_EQ(curveAt(CEGUI::CURVE_ElasticEaseOut, 0.0f), 0.0f);
    EXPECT_EQ(curveAt(CEGUI::CURVE_ElasticEaseOut, 1.0f), 1.0f);
    EXPECT_EQ(curveAt(CEGUI::CURVE_ElasticEaseIn, 1.0f), 1.0f);
    EXPECT_EQ(curveAt(CEGUI::CURVE_ElasticEaseInOut, 0.0f), 0.0f);
    EXPECT_NEAR(curveAt(CEGUI::CURVE_ElasticEaseOut, 0.5f), 0.97606, 1e-5);
    EXPECT_FLOAT_EQ(curveAt(CEGUI::CURVE_BounceEaseOut, 1.0f), 1.0f);
    // The table fits 2^(10(t-1)) - 0.001, which gives 1 - 0.001 = 0.999 at the end, so this curve
    // stops just short of 1. At t = 0 the same formula would give about -0.0000234, but the curve
    // returns exactly 0.
    EXPECT_FLOAT_EQ(curveAt(CEGUI::CURVE_ExpoEaseIn, 1.0f), 0.999f);
    EXPECT_EQ(curveAt(CEGUI::CURVE_ExpoEaseIn, 0.0f), 0.0f);
    EXPECT_EQ(curveAt(CEGUI::CURVE_ExpoEaseOut, 1.0f), 1.0f);
    // Unlike the two above, this curve reaches neither end exactly: it starts at 2^-11 = 0.000488
    // and stops the same distance below 1.
    EXPECT_NEAR(curveAt(CEGUI::CURVE_ExpoEaseInOut, 1.0f), 0.99951, 1e-5);
    // This curve comes back to its start: 1 - cos(2 pi t) is 0 at both ends and 2 in the middle.
    // The next one is half of it, so it peaks at 1.
    EXPECT_NEAR(curveAt(CEGUI::CURVE_SinEaseIn, 0.5f), 2.0, 1e-5);
    EXPECT_NEAR(curveAt(CEGUI::CURVE_SinEaseInOut, 0.5f), 1.0, 1e-5);
    // The inverted back curves run from 1 down to 0.
    EXPECT_FLOAT_EQ(curveAt(CEGUI::CURVE_BackEaseInvIn, 0.0f), 1.0f);
    EXPECT_NEAR(curveAt(CEGUI::CURVE_BackEaseInvInOut, 1.0f), 0.0, 1e-6);
}

// The table's points fit f = (7t - 4t^2) / 3. Its slope is zero at t = 7/8, where f = 49/48 =
// 1.0208333, and at t = 1 it is back to 3/3 = 1.
TEST(CurveFunctionsTest, QuadraticOvershootsNearSevenEighthsAndEndsAtOne)
{
    float peak = -1.0f;
    float peakT = -1.0f;
    for (int i = 0; i <= 1000; ++i)
    {
        const float t = static_cast<float>(i) / 1000.0f;
        const float f = curveAt(CEGUI::CURVE_QUADRATIC, t);
        if (f > peak)
        {
            peak = f;
            peakT = t;
        }
    }
    EXPECT_NEAR(peak, 1.0208333, 1e-4);
    // Near the top the curve is so flat that neighbouring steps of 0.001 differ by about a
    // millionth, so the position gets a tolerance of two steps.
    EXPECT_NEAR(peakT, 0.875f, 0.002f);
    EXPECT_NEAR(curveAt(CEGUI::CURVE_QUADRATIC, 1.0f), 1.0f, 1e-6);
}

TEST(CurveFunctionsTest, BounceBranchesFollowTheDoubleComparisonNextToTheThresholds)
{
    // The float nearest 4/11 lies above it, so it takes the second parabola; the float below
    // takes the first. Next to a threshold the two parabolas differ in the last bits only, so
    // the values are pinned to a fraction of a float step.
    const float nearFour = 4.0f / 11.0f;
    // The expectations below hold only if the rounded quotient lies above the true one, so this is
    // checked first.
    ASSERT_GT(static_cast<double>(nearFour), 4.0 / 11.0);
    const float below = std::nextafter(nearFour, 0.0f);
    const float above = std::nextafter(nearFour, 1.0f);
    // Floats just below 1 are about 6e-8 apart. The three results are two steps below 1, 1 itself
    // and one step below, so a tolerance of half a step tells them apart.
    EXPECT_NEAR(curveAt(CEGUI::CURVE_BounceEaseOut, below), 0.999999881, 3e-8);
    EXPECT_NEAR(curveAt(CEGUI::CURVE_BounceEaseOut, nearFour), 1.0, 3e-8);
    EXPECT_NEAR(curveAt(CEGUI::CURVE_BounceEaseOut, above), 0.99999994, 3e-8);

    // The second threshold works the same way: the second and third parabolas both reach 1 at
    // 8/11, and the float nearest to it already belongs to the third.
    const float nearEight = 8.0f / 11.0f;
    ASSERT_GT(static_cast<double>(nearEight), 8.0 / 11.0);
    EXPECT_NEAR(curveAt(CEGUI::CURVE_BounceEaseOut, std::nextafter(nearEight, 0.0f)), 0.999999881,
                3e-8);
    EXPECT_NEAR(curveAt(CEGUI::CURVE_BounceEaseOut, nearEight), 0.99999994, 3e-8);
}

TEST(CurveFunctionsTest, CircleRootsAreTakenInDoublePrecision)
{
    // 1 - t^2 in float for t = 0.999f, its root in double.
    EXPECT_NEAR(curveAt(CEGUI::CURVE_CircEaseIn, 0.999f), 0.955290259, 1e-7);
    EXPECT_NEAR(curveAt(CEGUI::CURVE_CircEaseInOut, 0.25f), 0.0669872981, 1e-7);
}

TEST(CurveFunctionsTest, SquareRootCurvesFollowThePowerFunction)
{
    const float infinity = std::numeric_limits<float>::infinity();
    // A power of 0.5 turns minus infinity into plus infinity, where a plain square root would give
    // NaN. For finite negative input both give NaN.
    EXPECT_EQ(curveAt(CEGUI::CURVE_ExpoEaseIn1, -infinity), infinity);
    EXPECT_TRUE(std::isnan(curveAt(CEGUI::CURVE_ExpoEaseIn1, -0.25f)));
}

TEST(CurveFunctionsTest, TypesOutsideTheTableAreLinear)
{
    // The types run from 0 to 41, so 42 is the first value past the end; the others lie far
    // outside.
    for (uint type : {42u, 99u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(type);
        EXPECT_EQ(curveAt(static_cast<CurveType>(type), 0.3f), 0.3f);
        // An input above 1 shows that the fallback passes t through without clamping it.
        EXPECT_EQ(curveAt(static_cast<CurveType>(type), 1.7f), 1.7f);
    }
}

TEST(CurveFunctionsTest, CurvesAreNotClampedOutsideZeroToOne)
{
    EXPECT_FLOAT_EQ(curveAt(CEGUI::CURVE_QuadEaseIn, 2.0f), 4.0f);
    EXPECT_FLOAT_EQ(curveAt(CEGUI::CURVE_LINEAR, -0.5f), -0.5f);
}

// A final line end adds no empty entry, so the number of entries equals the number of lines
// written.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(CurveCsvTest, WritesEveryCurveAtEveryStepAsTypeTAndValue)
{
    std::ostringstream out;
    writeCurveCsv(out, 4);
    const std::vector<std::string> lines = splitLines(out.str());
    // Four steps give five samples per curve, both ends included: a heading and 42 * 5 rows, 211
    // lines in all.
    ASSERT_EQ(lines.size(), 1u + CEGUI::CURVE_COUNT * 5u);
    EXPECT_EQ(lines[0], "type,t,f");
    EXPECT_EQ(lines[1], "0,0,0");
    EXPECT_EQ(lines[2], "0,0.25,0.25");
    EXPECT_EQ(lines[34], "6,0.75,0.5625");
    EXPECT_EQ(lines.back(), "41,1,1");

    // Every line reads back to the independent table.
    for (size_t n = 1; n < lines.size(); ++n)
    {
        unsigned type = 0;
        double t = 0;
        double f = 0;
        ASSERT_EQ(std::sscanf(lines[n].c_str(), "%u,%lf,%lf", &type, &t, &f), 3) << lines[n];
        const size_t index = (n - 1) % 5;
        EXPECT_EQ(type, (n - 1) / 5) << lines[n];
        EXPECT_EQ(t, TABLE_T[index]) << lines[n];
        EXPECT_NEAR(f, REFERENCE[type].f[index], 1e-5) << lines[n];
    }
}

TEST(CurveCsvTest, ZeroStepsWritesTheStartOfEachCurve)
{
    std::ostringstream out;
    writeCurveCsv(out, 0);
    const std::vector<std::string> lines = splitLines(out.str());
    ASSERT_EQ(lines.size(), 1u + CEGUI::CURVE_COUNT);
    EXPECT_EQ(lines[1], "0,0,0");
    EXPECT_EQ(lines[31], "30,0,1");
}
} // namespace
