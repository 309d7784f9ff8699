#include "engine/base/SLogicMath.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace
{
TEST(SLogicMathTest, HostTablesHaveTheSinglePrecisionValues)
{
    SLogicMath math;
    ASSERT_EQ(math.Init(65535, 65536, 65536), 1);
    EXPECT_EQ(math.GetSqrtCount(), 65535);
    EXPECT_EQ(math.GetAngleSteps(), 65536);
    EXPECT_EQ(math.GetHalfSteps(), 32768);
    EXPECT_EQ(math.GetScale(), 65536);

    EXPECT_EQ(math.GetSqrtTable()[0], 0);
    EXPECT_EQ(math.GetSqrtTable()[65534], 255);
    EXPECT_EQ(math.GetSqrtTable()[4095], 63);

    EXPECT_EQ(math.GetSinTable()[0], 0);
    EXPECT_EQ(math.GetSinTable()[16384], 65536); // a double product gives 65,535
    EXPECT_EQ(math.GetCosTable()[0], 65536);
    EXPECT_EQ(math.GetSinTable()[49152], -65536);
    // Near a quarter turn the tangent leaves the 32-bit range.
    EXPECT_EQ(math.GetTanTable()[16384], INT32_MIN);
    EXPECT_EQ(math.GetTanTable()[8192], 65536);

    const int32_t* halfTurn = math.GetHalfTurnTanTable();
    EXPECT_EQ(halfTurn[0], INT32_MIN);          // the angle lies just short of -pi/2
    EXPECT_NEAR(halfTurn[1], -684087872, 1000); // a double angle gives about -683,909,120
    EXPECT_NEAR(halfTurn[32767], 684087872, 1000);
    EXPECT_EQ(halfTurn[16384], 0);
    for (int j = 2; j < 32768; ++j)
        ASSERT_LE(halfTurn[j - 1], halfTurn[j]) << j;

    EXPECT_EQ(math.GetASinTable()[0], -16383);
    EXPECT_EQ(math.GetASinTable()[65536], 0);
    EXPECT_EQ(math.GetACosTable()[65536], 16383);
    EXPECT_EQ(math.GetACosTable()[0], 32767);
}

TEST(SLogicMathTest, ZeroScaleStoresTheFieldsOnly)
{
    SLogicMath math;
    ASSERT_EQ(math.Init(100, 360, 1000), 1);
    EXPECT_EQ(math.GetSinTable()[90], 1000);
    EXPECT_EQ(math.Init(10, 20, 0), 0);
    EXPECT_EQ(math.GetSqrtCount(), 10);
    EXPECT_EQ(math.GetAngleSteps(), 20);
    EXPECT_EQ(math.GetHalfSteps(), 10);
    EXPECT_EQ(math.GetScale(), 0);
    // No table of the earlier Init is left to disagree with the new counts.
    EXPECT_EQ(math.GetSqrtTable(), nullptr);
    EXPECT_EQ(math.GetSinTable(), nullptr);
    EXPECT_EQ(math.GetHalfTurnTanTable(), nullptr);
}

TEST(SLogicMathTest, SecondInitReplacesTheTables)
{
    SLogicMath math;
    ASSERT_EQ(math.Init(16, 8, 100), 1);
    ASSERT_EQ(math.Init(4, 5, 10), 1); // an odd step count
    EXPECT_EQ(math.GetSqrtTable()[3], 1);
    EXPECT_EQ(math.GetHalfSteps(), 2);
    EXPECT_EQ(math.GetSinTable()[0], 0);
    EXPECT_EQ(math.GetASinTable()[19], 0); // (5 - 1) / 2pi * asin(0.9) truncated
    // Entries for step pairs (0, 1) and (2, 3); step 4 has no half entry.
    EXPECT_EQ(math.GetHalfTurnTanTable()[1], 0);
}
} // namespace
