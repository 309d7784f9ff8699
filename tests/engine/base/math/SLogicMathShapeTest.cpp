/*
 * Checks which points PointIntersetShape counts as inside each kind of navigation shape. One
 * SLogicMath, its tables filled once by Init, serves the whole suite, and the tests only read from
 * it. Each test builds a shape, may then move or turn it, and compares the answers for points on
 * and just past its limits with 1 or 0. Angles are in steps of 65,536 to a turn, so 16,384 is a
 * quarter turn.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "engine/base/math/SLogicMath.h"
#include "engine/base/math/SNavBaseShape.h"

namespace
{
// The host's tables: 65,535 square roots, 65,536 angle steps, scale 65,536.
class SLogicMathShapeTest : public ::testing::Test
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

    // What p0 to p3 mean depends on the type: a cylinder takes height then radius, a sector inner
    // radius, outer radius, height and opening. Position and angles keep their defaults, which the
    // expectations take to be the origin and no turn.
    static SNavBaseShape Shape(int32_t type, int32_t p0, int32_t p1 = 0, int32_t p2 = 0,
                               int32_t p3 = 0)
    {
        SNavBaseShape shape;
        shape.type = type;
        shape.param0 = p0;
        shape.param1 = p1;
        shape.param2 = p2;
        shape.param3 = p3;
        return shape;
    }

    static int32_t Inside(const SNavBaseShape& shape, int32_t x, int32_t y, int32_t z)
    {
        return s_math->PointIntersetShape(SLogicVectorBase{x, y, z}, shape);
    }

    // Static because GoogleTest makes a new fixture object for each test, while the tables must
    // outlive them until TearDownTestSuite.
    static SLogicMath* s_math;
};

SLogicMath* SLogicMathShapeTest::s_math = nullptr;

struct ShapePoint
{
    int32_t x, y, z;
    int32_t inside;
};

// A free function cannot reach the fixture's protected s_math, so the caller passes it in.
void ExpectPoints(const SNavBaseShape& shape, std::initializer_list<ShapePoint> points,
                  SLogicMath* math)
{
    for (const ShapePoint& p : points)
    {
        EXPECT_EQ(math->PointIntersetShape(SLogicVectorBase{p.x, p.y, p.z}, shape), p.inside)
            << "type " << shape.type << " at (" << p.x << ", " << p.y << ", " << p.z << ")";
    }
}

TEST_F(SLogicMathShapeTest, SphereRadiusCountsAsAtLeastTwenty)
{
    // 12² + 16² = 400 = 20², so that point lies exactly on the surface; one unit of z makes 401
    // and puts it outside.
    ExpectPoints(Shape(SNavBaseShape::TYPE_SPHERE, 0),
                 {{20, 0, 0, 1}, {21, 0, 0, 0}, {12, 16, 0, 1}, {0, 0, -20, 1}, {12, 16, 1, 0}},
                 s_math);
    ExpectPoints(Shape(SNavBaseShape::TYPE_SPHERE, -500), {{20, 0, 0, 1}, {21, 0, 0, 0}}, s_math);
    SNavBaseShape moved = Shape(SNavBaseShape::TYPE_SPHERE, 100);
    moved.x = 1000;
    moved.y = -1000;
    moved.z = 5;
    // The last point is 60 and 80 away from the centre in x and y, exactly the radius of 100.
    ExpectPoints(moved, {{1000, -900, 5, 1}, {1000, -899, 5, 0}, {1060, -920, 5, 1}}, s_math);
}

TEST_F(SLogicMathShapeTest, BoxHalfSizesCountAsAtLeastTwentyAndFacesAreInside)
{
    ExpectPoints(Shape(SNavBaseShape::TYPE_BOX, 0, 0, 0),
                 {{20, 0, 0, 1}, {21, 0, 0, 0}, {-20, 20, -20, 1}, {0, -21, 0, 0}, {0, 0, 21, 0}},
                 s_math);
    ExpectPoints(
        Shape(SNavBaseShape::TYPE_BOX, 100, 30, 40),
        {{100, 30, 40, 1}, {-100, -30, -40, 1}, {101, 0, 0, 0}, {0, 31, 0, 0}, {0, 0, -41, 0}},
        s_math);
}

TEST_F(SLogicMathShapeTest, ForwardBoxReachesTwiceTheHalfLengthAheadOnly)
{
    // The fourth parameter moves the box forward: x runs from 0 to 2 * 100 = 200 instead of -100
    // to 100, while y and z stay centred.
    ExpectPoints(Shape(SNavBaseShape::TYPE_BOX, 100, 30, 30, 1),
                 {{-1, 0, 0, 0}, {0, 0, 0, 1}, {200, 0, 0, 1}, {201, 0, 0, 0}, {150, 30, -30, 1}},
                 s_math);
}

TEST_F(SLogicMathShapeTest, BoxTurnsIntoItsFrameByYawPitchAndRoll)
{
    SNavBaseShape yawed = Shape(SNavBaseShape::TYPE_BOX, 200, 20, 20);
    yawed.yaw = 16384;
    ExpectPoints(yawed, {{0, 150, 0, 1}, {150, 0, 0, 0}, {0, -200, 0, 1}, {0, 201, 0, 0}}, s_math);

    // A negative yaw reads the tables at its positive remainder: a quarter
    // turn the other way gives the same long axis.
    yawed.yaw = -16384;
    ExpectPoints(yawed, {{0, 150, 0, 1}, {150, 0, 0, 0}}, s_math);
    // 81,920 steps is a full turn too many and must be reduced to 16,384 before the tables are
    // read.
    yawed.yaw = 16384 + 65536;
    ExpectPoints(yawed, {{0, 150, 0, 1}, {150, 0, 0, 0}}, s_math);

    // A yaw of 1 reads the entry of -1 reduced into the turn (sine -6), not the one before it
    // (sine -12, which would turn this point 36 units off the axis).
    SNavBaseShape slight = Shape(SNavBaseShape::TYPE_BOX, 300000, 20, 20);
    slight.yaw = 1;
    // 200,000 * 6 / 65,536 is about 18 units off the axis, still within the half-width of 20.
    ExpectPoints(slight, {{200000, 0, 0, 1}, {200000, -40, 0, 0}}, s_math);

    SNavBaseShape pitched = Shape(SNavBaseShape::TYPE_BOX, 200, 20, 20);
    pitched.pitch = 16384;
    ExpectPoints(pitched, {{0, 0, 150, 1}, {0, 0, -150, 1}, {150, 0, 0, 0}}, s_math);

    SNavBaseShape rolled = Shape(SNavBaseShape::TYPE_BOX, 20, 200, 20);
    rolled.roll = 16384;
    ExpectPoints(rolled, {{0, 0, 150, 1}, {0, 150, 0, 0}}, s_math);

    // Half a turn of yaw makes a forward box reach backward.
    SNavBaseShape back = Shape(SNavBaseShape::TYPE_BOX, 100, 30, 30, 1);
    back.yaw = 32768;
    ExpectPoints(back, {{-150, 0, 0, 1}, {150, 0, 0, 0}}, s_math);
}

TEST_F(SLogicMathShapeTest, CylinderStandsOnItsBase)
{
    // The height of 100 counts upward from the shape's z, so with z = 10 the solid spans 10 to
    // 110, both ends included.
    SNavBaseShape cylinder = Shape(SNavBaseShape::TYPE_CYLINDER, 100, 30);
    cylinder.z = 10;
    ExpectPoints(cylinder,
                 {{30, 0, 10, 1},
                  {0, 30, 110, 1},
                  {0, 0, 9, 0},
                  {0, 0, 111, 0},
                  {31, 0, 50, 0},
                  {18, 24, 50, 1},
                  {50000, 0, 50, 0}},
                 s_math);
    ExpectPoints(Shape(SNavBaseShape::TYPE_CYLINDER, 100, 0), {{20, 0, 0, 1}, {21, 0, 0, 0}},
                 s_math);
}

TEST_F(SLogicMathShapeTest, CapsuleAddsARoundEndAtTopAndBottom)
{
    // The end spheres are centred at z = 0 and z = 100. At (20, 0, 120) the squared distance to
    // the upper centre is 800, within 30² = 900; at (22, 0, 122) it is 968.
    ExpectPoints(Shape(SNavBaseShape::TYPE_CAPSULE, 100, 30),
                 {{0, 0, 50, 1},
                  {0, 0, 130, 1},
                  {0, 0, 131, 0},
                  {0, 0, -30, 1},
                  {0, 0, -31, 0},
                  {20, 0, 120, 1},
                  {22, 0, 122, 0},
                  {30, 0, 100, 1}},
                 s_math);
}

TEST_F(SLogicMathShapeTest, SectorChecksHeightRingAndOpening)
{
    // The opening is centred on the yaw direction, so 16,384 allows 8,192 steps to either side.
    // The point (50, 50) lies at exactly 8,192 and is inside.
    SNavBaseShape sector = Shape(SNavBaseShape::TYPE_SECTOR, 10, 100, 50, 16384);
    ExpectPoints(sector,
                 {{50, 0, 0, 1},
                  {50, 0, 50, 1},
                  {50, 0, 51, 0},
                  {50, 0, -1, 0},
                  {10, 0, 0, 1},
                  {9, 0, 0, 0},
                  {100, 0, 0, 1},
                  {101, 0, 0, 0},
                  {50, 50, 0, 1},
                  // Below the axis directions count from 65,535: one unit more than half
                  // the opening.
                  {50, -50, 0, 0},
                  {0, 50, 0, 0}},
                 s_math);

    // No minimum sizes: a ring of 0 to 0 holds the centre only.
    ExpectPoints(Shape(SNavBaseShape::TYPE_SECTOR, 0, 0, 0, 65536), {{0, 0, 0, 1}, {1, 0, 0, 0}},
                 s_math);

    sector.yaw = -16384;
    ExpectPoints(sector, {{0, -50, 0, 1}, {50, 0, 0, 0}, {0, 50, 0, 0}}, s_math);
    sector.yaw = 32768;
    ExpectPoints(sector, {{-50, 0, 0, 1}, {50, 0, 0, 0}}, s_math);
}

TEST_F(SLogicMathShapeTest, OtherKindsHoldNothing)
{
    // The sizes are large enough that a sphere or box would hold the origin, so a 0 here comes
    // from the type alone.
    for (int32_t type : {0, 1, 7, -1})
        EXPECT_EQ(Inside(Shape(type, 1000, 1000, 1000, 1000), 0, 0, 0), 0) << type;
}

TEST_F(SLogicMathShapeTest, FarPointsAreOutsideWithoutOverflow)
{
    // Squares beyond 46,340 units would overflow 32 bits; these must simply be outside.
    const int32_t far = 2147483647;
    // The heights of far leave only the radius to reject points in the cylinder, capsule and
    // sector.
    const SNavBaseShape shapes[] = {
        Shape(SNavBaseShape::TYPE_SPHERE, 100),
        Shape(SNavBaseShape::TYPE_BOX, 100, 100, 100),
        Shape(SNavBaseShape::TYPE_BOX, 100, 100, 100, 1),
        Shape(SNavBaseShape::TYPE_CYLINDER, far, 100),
        Shape(SNavBaseShape::TYPE_CAPSULE, far, 100),
        Shape(SNavBaseShape::TYPE_SECTOR, 0, 100, far, 65536),
    };
    // Taken by value, because the array is const and the yaw is set on the copy.
    for (SNavBaseShape shape : shapes)
    {
        shape.yaw = 1000;
        ExpectPoints(shape,
                     {{50000, 0, 0, 0},
                      {far, far, far, 0},
                      {-far, far, 0, 0},
                      {0, -far - 1, far, 0},
                      {far, 0, 0, 0}},
                     s_math);
    }
    // 50,000² = 2,500,000,000 would wrap to -1,794,967,296 in signed 32 bits and pass as less than
    // 100².
    EXPECT_EQ(Inside(Shape(SNavBaseShape::TYPE_CYLINDER, 100, 100), 50000, 0, 0), 0);
}
} // namespace
