#include "engine/base/math/SLogicMath.h"

#include <cstdint>

#include <gtest/gtest.h>

#include "engine/base/math/SLogicDistance.h"
#include "engine/base/math/SNavBaseShape.h"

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

// The host's math object, built once for the operation tests.
class SLogicMathOpsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_math = new SLogicMath();
        ASSERT_EQ(s_math->Init(65535, 65536, 65536), 1);
    }
    static void TearDownTestSuite()
    {
        delete s_math;
        s_math = nullptr;
    }

    static SLogicMath* s_math;
};

SLogicMath* SLogicMathOpsTest::s_math = nullptr;

TEST_F(SLogicMathOpsTest, SqrtUsesTheTableThenOneNewtonStep)
{
    const struct
    {
        int64_t value;
        int32_t root;
    } cases[] = {
        {0, 0},
        {-5, 0},
        {65534, 255},
        // Shift 4: guess 4 * table[4095] = 252, (65535 / 252 + 252) >> 1.
        {65535, 256},
        // Shift 24: guess 4096 * table[59604] = 999,424.
        {1000000000000LL, 1000000},
        // Beyond every shift the guess is the count itself; the low 32 bits stay.
        {1LL << 50, 163841},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s_math->Sqrt(c.value), c.root) << c.value;
}

// Positions from a server may lie anywhere in 32 bits: the squares of their differences are
// taken whole and their sums saturate, and the wide root keeps Sqrt's results where the table
// reaches and the exact root beyond, never negative and never falling.
TEST_F(SLogicMathOpsTest, WideDistancesSaturateAndTheirRootsRise)
{
    constexpr int64_t MAX_DELTA = int64_t{INT32_MAX} - INT32_MIN; // 2^32 - 1
    const struct
    {
        int64_t dx, dy, dz;
        uint64_t square;
        uint32_t root;
    } cases[] = {
        {0, 0, 0, 0, 0},
        {3, -4, 0, 25, 5},
        {-300, 0, 0, 90000, 300},
        // The largest plane distance of a map in the table's reach: Sqrt's result.
        {131071, 131071, 0, 34359214082ULL, 185362},
        // One difference beyond 31 bits: its square needs the 64th bit.
        {MAX_DELTA, 0, 0, 18446744065119617025ULL, UINT32_MAX},
        {-MAX_DELTA, 0, 0, 18446744065119617025ULL, UINT32_MAX},
        {3037000500LL, 0, 0, 9223372037000250000ULL, 3037000500U},
        // Sums past 64 bits saturate.
        {MAX_DELTA, MAX_DELTA, 0, UINT64_MAX, UINT32_MAX},
        {MAX_DELTA, -MAX_DELTA, MAX_DELTA, UINT64_MAX, UINT32_MAX},
        {int64_t{1} << 40, 0, 0, UINT64_MAX, UINT32_MAX},
    };
    uint64_t lastSquare = 0;
    uint32_t lastRoot = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dx);
        const uint64_t square = SLogicSquaredLength(c.dx, c.dy, c.dz);
        EXPECT_EQ(square, c.square);
        EXPECT_EQ(s_math->SqrtWide(square), c.root);
        EXPECT_EQ(SLogicMath::RootOf(nullptr, square), SLogicExactRoot(square));
        if (square >= lastSquare)
        {
            EXPECT_GE(s_math->SqrtWide(square), lastRoot);
        }
        lastSquare = square;
        lastRoot = s_math->SqrtWide(square);
    }
    // Inside the table's reach the wide root is Sqrt's.
    for (const int64_t value : {1LL, 65534LL, 65535LL, 1000000000000LL, 34359214082LL})
        EXPECT_EQ(static_cast<int64_t>(s_math->SqrtWide(static_cast<uint64_t>(value))),
                  s_math->Sqrt(value))
            << value;
    // Positions at the ends of the range, both ways.
    const SLogicVectorBase low{INT32_MIN, INT32_MIN, INT32_MIN};
    const SLogicVectorBase high{INT32_MAX, INT32_MAX, INT32_MAX};
    EXPECT_EQ(SLogicSquaredDistance(low, high), UINT64_MAX);
    EXPECT_EQ(SLogicSquaredDistance(high, low), UINT64_MAX);
    EXPECT_EQ(SLogicPlaneSquaredDistance({INT32_MIN, 0, INT32_MAX}, {INT32_MAX, 0, INT32_MIN}),
              18446744065119617025ULL);
    EXPECT_EQ(SLogicPlaneSquaredDistance({1, 2, 3}, {4, 6, 100}), 25u);
}

// The exact root: rounded down on both sides of every square, up to the largest value.
TEST(SLogicMathTest, ExactRootRoundsDown)
{
    for (const uint64_t root : {0ULL, 1ULL, 2ULL, 255ULL, 65536ULL, 3037000499ULL, 4294967295ULL})
    {
        SCOPED_TRACE(root);
        EXPECT_EQ(SLogicExactRoot(root * root), root);
        if (root > 0)
        {
            EXPECT_EQ(SLogicExactRoot(root * root - 1), root - 1);
        }
    }
    EXPECT_EQ(SLogicExactRoot(UINT64_MAX), UINT32_MAX);
    EXPECT_EQ(SLogicExactRoot(3), 1u);
}

TEST_F(SLogicMathOpsTest, NegativeAnglesIndexOneEntryFurther)
{
    const int32_t* sine = s_math->GetSinTable();
    const int32_t* cosine = s_math->GetCosTable();
    EXPECT_EQ(s_math->Sin(-1), sine[65534]);
    EXPECT_EQ(s_math->Sin(-65536), sine[65535]);
    EXPECT_EQ(s_math->Cos(-1), cosine[65534]);
    EXPECT_EQ(s_math->Sin(65536), sine[0]);
    EXPECT_EQ(s_math->Sin(65537 + 16383), sine[16384]);
    EXPECT_EQ(s_math->Sin(-65537), sine[65534]);
    // The two entries differ, so the rule is visible.
    EXPECT_NE(sine[65534], sine[65535]);
}

TEST_F(SLogicMathOpsTest, ArcFunctionsClampAndWrap)
{
    EXPECT_EQ(s_math->AngleACos(-65537), 32768);
    EXPECT_EQ(s_math->AngleACos(65536), 0);
    EXPECT_EQ(s_math->AngleACos(0), 16383);
    EXPECT_EQ(s_math->AngleACos(-65536), 32767);
    EXPECT_EQ(s_math->AngleASin(-65537), 49152);
    EXPECT_EQ(s_math->AngleASin(65536), 16384);
    EXPECT_EQ(s_math->AngleASin(0), 0);
    // asin(-0.5) is -5,461 steps, turned positive.
    EXPECT_EQ(s_math->AngleASin(-32768), 60075);
}

TEST_F(SLogicMathOpsTest, AtanOfSlopesAndVectors)
{
    // Slope 0 lies between the entries of -1 and 0 steps.
    EXPECT_EQ(s_math->AngleAtan(0), 65535);
    EXPECT_EQ(s_math->AngleAtan(65536), 8191);
    EXPECT_EQ(s_math->AngleAtan(-65536), 57343);
    EXPECT_EQ(s_math->AngleAtan(INT32_MAX), 16384);
    EXPECT_EQ(s_math->AngleAtan(INT32_MIN + 1), 49152);

    EXPECT_EQ(s_math->AngleAtan(0, 5), 16384);
    EXPECT_EQ(s_math->AngleAtan(0, 0), 49151);
    EXPECT_EQ(s_math->AngleAtan(0, -5), 49151);
    EXPECT_EQ(s_math->AngleAtan(1, 1), 8191);
    EXPECT_EQ(s_math->AngleAtan(1, -1), 57343);
    // The left half-plane adds half a turn (one step less below the axis),
    // without reducing the sum below a full turn.
    EXPECT_EQ(s_math->AngleAtan(-1, 0), s_math->AngleAtan(0) + 32767);
    EXPECT_EQ(s_math->AngleAtan(-1, 1), s_math->AngleAtan(-65536) + 32768);
    EXPECT_EQ(s_math->AngleAtan(-1, -1), s_math->AngleAtan(65536) + 32767);
}

TEST_F(SLogicMathOpsTest, SteepSlopesKeepTheirLow32Bits)
{
    // 65,536 * y / x past 32 bits keeps its low 32 bits, as the server's
    // arithmetic does: a steep vector may come out turned round.
    const struct
    {
        int32_t x;
        int32_t y;
        int32_t angle;
    } cases[] = {
        {1, 32767, 16384},           // 2,147,418,112 still fits: the steepest entry
        {1, 32768, 49152},           // 2^31 turns into the most negative slope
        {1, 40000, 49152},           // 2,621,440,000 turns into -1,673,527,296
        {1, -40000, 16384},          // and the mirror turns into +1,673,527,296
        {3, 100000, 49152},          // 2,184,533,333 turns into -2,110,433,963
        {-1, 40000, 16384 + 32768},  // left half-plane: half a turn on, unreduced
        {-1, -40000, 49152 + 32767}, // below the axis: one step less
    };
    for (const auto& c : cases)
        EXPECT_EQ(s_math->AngleAtan(c.x, c.y), c.angle) << c.x << "," << c.y;
    // 2^32 keeps no bit at all: the slope of a flat vector.
    EXPECT_EQ(s_math->AngleAtan(1, 65536), s_math->AngleAtan(0));
}

TEST_F(SLogicMathOpsTest, RotByZAxisGoesThroughTheArcCosine)
{
    EXPECT_EQ(s_math->RotByZAxis(-3, 0), 32768);
    EXPECT_EQ(s_math->RotByZAxis(5, 0), 0);
    EXPECT_EQ(s_math->RotByZAxis(0, 1), 16383);
    EXPECT_EQ(s_math->RotByZAxis(1, 1), 8192);
    // Below the axis: 65,535 minus the angle for |y|.
    EXPECT_EQ(s_math->RotByZAxis(0, -1), 65535 - 16383);
    EXPECT_EQ(s_math->RotByZAxis(1, -1), 65535 - s_math->RotByZAxis(1, 1));
    EXPECT_EQ(s_math->RotByZAxis(-7, -7), 65535 - s_math->RotByZAxis(-7, 7));
}

TEST_F(SLogicMathOpsTest, AngleBetweenLines)
{
    const SLogicVectorBase x{1, 0, 0};
    const SLogicVectorBase y{0, 1, 0};
    const SLogicVectorBase minusX{-1, 0, 0};
    const SLogicVectorBase zero{};
    EXPECT_EQ(s_math->AngleBetweenLine(x, y), 16383);
    EXPECT_EQ(s_math->AngleBetweenLine(x, x), 0);
    EXPECT_EQ(s_math->AngleBetweenLine(x, minusX), 32767);
    EXPECT_EQ(s_math->AngleBetweenLine(zero, x), 0);
    EXPECT_EQ(s_math->AngleBetweenLine(x, zero), 0);
}

// Far coordinates overflow the 64-bit products; they wrap the same way on
// every machine instead of being undefined (the sanitizer build aborts on
// undefined overflow), and give what the low bits give.
TEST_F(SLogicMathOpsTest, FarCoordinatesWrapTheirProducts)
{
    // 65,536 * 12,000,000^2 passes 2^63: the wrapped ratio is negative, its
    // square root 0, so the arc-cosine of 0.
    EXPECT_EQ(s_math->RotByZAxis(12000000, 1), s_math->AngleACos(0));
    EXPECT_EQ(s_math->RotByZAxis(-12000000, 5), s_math->AngleACos(0));
    // The sum of squares wraps to the most negative value.
    EXPECT_EQ(s_math->RotByZAxis(INT32_MIN, INT32_MIN), 65535 - s_math->AngleACos(0));
    // Just inside the range the result is exact: cos 45 degrees.
    EXPECT_EQ(s_math->RotByZAxis(11000000, 11000000), s_math->AngleACos(46340));

    const SLogicVectorBase far{12000000, 0, 0};
    // 65,536 * 1.44e14 wraps; divided by 12,000,000^2 it gives -7.
    EXPECT_EQ(s_math->AngleBetweenLine(far, far), s_math->AngleACos(-7));
    const SLogicVectorBase corner{INT32_MIN, INT32_MIN, INT32_MIN};
    // The sums of squares wrap negative: no length, no angle.
    EXPECT_EQ(s_math->AngleBetweenLine(corner, corner), 0);
    EXPECT_EQ(s_math->AngleBetweenLine(SLogicVectorBase{1, 0, 0}, corner), 0);

    SLogicVectorBase out{9, 9, 9};
    s_math->ProjectVector(far, far, &out);
    EXPECT_EQ(out.x, -41624); // 12,000,000 * 1.44e14 wrapped, over 1.44e14
    EXPECT_EQ(out.y, 0);
    EXPECT_EQ(out.z, 0);
    s_math->ProjectVector(corner, corner, &out);
    EXPECT_EQ(out.x, 0); // 2^93 keeps no low bit
    EXPECT_EQ(out.z, 0);
    const SLogicVectorBase big{2000000000, 2000000000, 0};
    s_math->ProjectVector(big, SLogicVectorBase{2000000000, -1, 5}, &out);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 0);

    EXPECT_EQ(s_math->CaluLastSpeed(SLogicVectorBase{INT32_MIN, INT32_MIN, 0},
                                    SLogicVectorBase{0, 0, 0}, 10, 20),
              0); // 2^62 + 2^62 wraps negative: no distance
}

TEST_F(SLogicMathOpsTest, PlaneRotationsUseTheTableEntries)
{
    int32_t x = 0;
    int32_t y = 0;
    s_math->TransDeltaLocalToWorld(65536, 0, 16384, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 65536);
    // Angle -1 reads entry 65,534: (65,536, -12), not entry 65,535's (65,536, -6).
    s_math->TransDeltaLocalToWorld(65536, 0, -1, &x, &y);
    EXPECT_EQ(x, s_math->GetCosTable()[65534]);
    EXPECT_EQ(y, s_math->GetSinTable()[65534]);
    EXPECT_EQ(y, -12);
    s_math->TransDeltaWorldToLocal(0, 65536, 16384, &x, &y);
    EXPECT_EQ(x, 65536);
    EXPECT_EQ(y, 0);
    // Division truncates toward zero: 3 * cos(8192) / 65536 = 2.12.
    s_math->TransDeltaLocalToWorld(3, 0, 8192, &x, &y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 2);
    s_math->TransDeltaLocalToWorld(-3, 0, 8192, &x, &y);
    EXPECT_EQ(x, -2);
    EXPECT_EQ(y, -2);

    SLogicVectorBase out;
    s_math->RotVectorByZAxis(SLogicVectorBase{65536, 0, 77}, 16384, &out);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 65536);
    EXPECT_EQ(out.z, 77);
    // The output may be the input.
    SLogicVectorBase same{65536, 0, 5};
    s_math->RotVectorByZAxis(same, 16384, &same);
    EXPECT_EQ(same.x, 0);
    EXPECT_EQ(same.y, 65536);
    EXPECT_EQ(same.z, 5);
}

TEST_F(SLogicMathOpsTest, SpatialRotationTurnsRollThenPitchThenYaw)
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    s_math->TransDeltaLocalToWorld(11, -22, 33, 0, 0, 0, &x, &y, &z);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, -22);
    EXPECT_EQ(z, 33);
    s_math->TransDeltaLocalToWorld(65536, 0, 0, 16384, 0, 0, &x, &y, &z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 65536);
    EXPECT_EQ(z, 0);
    s_math->TransDeltaLocalToWorld(65536, 0, 0, 0, 16384, 0, &x, &y, &z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(z, -65536);
    s_math->TransDeltaLocalToWorld(0, 65536, 0, 0, 0, 16384, &x, &y, &z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(z, 65536);
    // Roll first: y turns into z, pitch then turns that z into x, yaw leaves x on the x axis
    // of a half turn.
    s_math->TransDeltaLocalToWorld(0, 65536, 0, 32768, 16384, 16384, &x, &y, &z);
    EXPECT_EQ(x, -65536);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(z, 0);
}

TEST_F(SLogicMathOpsTest, ProjectionReflectionAndSpeed)
{
    SLogicVectorBase out{9, 9, 9};
    s_math->ProjectVector(SLogicVectorBase{}, SLogicVectorBase{5, 7, 9}, &out);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 0);
    EXPECT_EQ(out.z, 0);
    s_math->ProjectVector(SLogicVectorBase{2, 0, 0}, SLogicVectorBase{5, 7, 9}, &out);
    EXPECT_EQ(out.x, 5);
    EXPECT_EQ(out.y, 0);
    EXPECT_EQ(out.z, 0);
    s_math->ProjectVector(SLogicVectorBase{3, 3, 0}, SLogicVectorBase{-1, 0, 4}, &out);
    EXPECT_EQ(out.x, 0); // 3 * -3 / 18 truncates to 0
    EXPECT_EQ(out.y, 0);

    const SLogicVectorBase direction{3, -4, 5};
    SLogicVectorBase reflected = s_math->ReflectDir(direction, SLogicVectorBase{});
    EXPECT_EQ(reflected.x, 3);
    EXPECT_EQ(reflected.y, -4);
    EXPECT_EQ(reflected.z, 5);
    reflected = s_math->ReflectDir(direction, SLogicVectorBase{0, 2, 0});
    EXPECT_EQ(reflected.x, 3);
    EXPECT_EQ(reflected.y, 4);
    EXPECT_EQ(reflected.z, 5);

    const SLogicVectorBase from{0, 0, 0};
    const SLogicVectorBase to{300, 400, 1000};
    EXPECT_EQ(s_math->CaluLastSpeed(from, to, 0, 20), 0);
    EXPECT_EQ(s_math->CaluLastSpeed(from, SLogicVectorBase{0, 0, 50}, 10, 20), 0);
    // 1000 * 10 / 500 - 500 * 20 / 20.
    EXPECT_EQ(s_math->CaluLastSpeed(from, to, 10, 20), -480);
    // Each quotient truncates toward zero: 7 * 3 / 500 = 0, 500 * 1 / 6 = 83.
    EXPECT_EQ(s_math->CaluLastSpeed(from, SLogicVectorBase{300, 400, 7}, 3, 1), -83);
}

TEST_F(SLogicMathOpsTest, UnInitFreesTheTablesAndKeepsTheCounts)
{
    SLogicMath math;
    ASSERT_EQ(math.Init(16, 8, 100), 1);
    math.UnInit();
    EXPECT_EQ(math.GetSqrtTable(), nullptr);
    EXPECT_EQ(math.GetHalfTurnTanTable(), nullptr);
    EXPECT_EQ(math.GetAngleSteps(), 8);
    ASSERT_EQ(math.Init(16, 8, 100), 1);
    EXPECT_EQ(math.Sqrt(9), 3);
}
} // namespace

namespace
{
TEST(SLogicMathTest, WithoutTablesEveryLookupAnswersZero)
{
    SLogicMath math;
    ASSERT_EQ(math.Init(16, 8, 100), 1);
    math.UnInit();
    EXPECT_EQ(math.Sin(1), 0);
    EXPECT_EQ(math.Cos(0), 0);
    EXPECT_EQ(math.Sqrt(9), 0);
    EXPECT_EQ(math.Sqrt(1000000), 0);
    EXPECT_EQ(math.SqrtWide(9), 0u);
    EXPECT_EQ(math.AngleACos(5), 0);
    EXPECT_EQ(math.AngleASin(5), 0);
    EXPECT_EQ(math.AngleAtan(5), 0);
    EXPECT_EQ(math.AngleAtan(3, 4), 0);
    EXPECT_EQ(math.RotByZAxis(3, 4), 0);
    EXPECT_EQ(math.AngleBetweenLine(SLogicVectorBase{1, 0, 0}, SLogicVectorBase{0, 1, 0}), 0);
    int32_t x = 7;
    int32_t y = 7;
    math.TransDeltaLocalToWorld(100, 50, 2, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    SNavBaseShape box{};
    box.type = SNavBaseShape::TYPE_BOX;
    box.yaw = 1;
    EXPECT_EQ(math.PointIntersetShape(SLogicVectorBase{}, box), 0);

    // A table-less object that never had Init is just as quiet.
    SLogicMath fresh;
    EXPECT_EQ(fresh.Sin(3), 0);
    EXPECT_EQ(fresh.Sqrt(50), 0);
}
} // namespace
