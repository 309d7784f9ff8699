#include "engine/script/SToluaSupport.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace
{
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();
} // namespace

TEST(ToluaSupport, ThirtyTwoBitConversionsTruncateAndClamp)
{
    struct Case
    {
        double in;
        int32_t asInt;
        uint32_t asUInt;
    };
    const Case cases[] = {
        {3.7, 3, 3},
        {-3.7, -3, 0},
        {1e12, INT32_MAX, UINT32_MAX},
        {-1e12, INT32_MIN, 0},
        {NaN, 0, 0},
        {Inf, INT32_MAX, UINT32_MAX},
        {-Inf, INT32_MIN, 0},
        {2147483647.9, INT32_MAX, 2147483647u},
        {-2147483648.9, INT32_MIN, 0},
        {4294967295.5, INT32_MAX, UINT32_MAX},
        {4294967296.0, INT32_MAX, UINT32_MAX},
        {-1.0, -1, 0},
        {-0.5, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SToluaToInt32(c.in), c.asInt) << c.in;
        EXPECT_EQ(SToluaToUInt32(c.in), c.asUInt) << c.in;
    }
}

TEST(ToluaSupport, NarrowTypesKeepTheLowBitsOfTheThirtyTwoBitValue)
{
    EXPECT_EQ(SToluaToUInt8(300), 44);
    EXPECT_EQ(SToluaToUInt8(256), 0);
    EXPECT_EQ(SToluaToUInt8(-1), 0);
    EXPECT_EQ(SToluaToUInt8(1e12), 255);
    EXPECT_EQ(SToluaToInt8(200), -56);
    EXPECT_EQ(SToluaToInt8(-129.9), 127);
    EXPECT_EQ(SToluaToInt8(NaN), 0);
    EXPECT_EQ(SToluaToUInt16(70000), 4464);
    EXPECT_EQ(SToluaToInt16(40000), -25536);
    EXPECT_EQ(SToluaToInt16(-1e12), 0);
}

TEST(ToluaSupport, SixtyFourBitAndFloatConversions)
{
    EXPECT_EQ(SToluaToInt64(1e30), INT64_MAX);
    EXPECT_EQ(SToluaToInt64(-1e30), INT64_MIN);
    EXPECT_EQ(SToluaToInt64(NaN), 0);
    EXPECT_EQ(SToluaToInt64(-12345678901.9), -12345678901LL);
    EXPECT_EQ(SToluaToUInt64(-3), 0u);
    EXPECT_EQ(SToluaToUInt64(1e30), UINT64_MAX);
    EXPECT_EQ(SToluaToUInt64(9007199254740993.0), 9007199254740992u);
    EXPECT_EQ(SToluaToFloat(0.1), 0.1f);
    EXPECT_EQ(SToluaToFloat(1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ(SToluaToFloat(-1e300), -std::numeric_limits<float>::infinity());
    // Just above the largest float but nearer to it than to the infinity.
    EXPECT_EQ(SToluaToFloat(3.40282350e38), std::numeric_limits<float>::max());
    EXPECT_TRUE(std::isnan(SToluaToFloat(NaN)));
    EXPECT_EQ(SToluaToDouble(1e300), 1e300);
}
