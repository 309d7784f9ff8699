/*
 * Checks the geometric queries between rays, segments, planes, boxes and spheres, and how boxes
 * change under a matrix. The queries return 1 or 0 and store distances through pointers, measured
 * in multiples of the direction vector, which need not have length 1. Boxes carry a state that
 * overrides their corners, so each box query is also tried with an empty and an infinite box.
 */
#include "engine/base/math/SIntersection.h"

#include <gtest/gtest.h>

#include "engine/base/math/SMath.h"
#include "engine/base/math/SMatrix4.h"

namespace
{
const SBox UNIT_BOX{{-1, -1, -1}, {1, 1, 1}, SBox::FINITE};

TEST(SIntersectionTest, RayAgainstPlane)
{
    // A plane is a normal and an offset d, with normal . point + d = 0 on it. The ray from y = 5
    // downwards meets it at -(5 + 0) / -1 = 5.
    SPlane ground{{0, 1, 0}, 0}; // y = 0
    float distance = -1.0f;
    EXPECT_EQ(SRayIntersectPlane({{0, 5, 0}, {0, -1, 0}}, ground, &distance), 1);
    EXPECT_FLOAT_EQ(distance, 5.0f);
    // Parallel: 0 and distance 0.
    distance = -1.0f;
    EXPECT_EQ(SRayIntersectPlane({{0, 5, 0}, {1, 0, 0}}, ground, &distance), 0);
    EXPECT_EQ(distance, 0.0f);
    // Plane behind the origin: the negative distance is stored, result 0.
    EXPECT_EQ(SRayIntersectPlane({{0, 5, 0}, {0, 1, 0}}, ground, &distance), 0);
    EXPECT_FLOAT_EQ(distance, -5.0f);
}

TEST(SIntersectionTest, PlaneDistanceAndBoxSide)
{
    SPlane plane{{0, 0, 1}, -2}; // z = 2
    EXPECT_FLOAT_EQ(plane.DistanceToPoint({0, 0, 5}), 3.0f);
    const SVector3 half{1, 1, 1};
    EXPECT_EQ(plane.BoxSide({0, 0, 5}, half), SPlane::FRONT);
    EXPECT_EQ(plane.BoxSide({0, 0, -5}, half), SPlane::BEHIND);
    // The centre is 2.5 - 2 = 0.5 in front of the plane, less than the box's reach of 1 along the
    // normal. At z = 3 the distance equals the reach, which still counts as straddling.
    EXPECT_EQ(plane.BoxSide({0, 0, 2.5f}, half), SPlane::STRADDLING);
    EXPECT_EQ(plane.BoxSide({0, 0, 3}, half), SPlane::STRADDLING); // touching counts
}

TEST(SIntersectionTest, RayAgainstBox)
{
    float distance = -1.0f;
    EXPECT_EQ(SRayIntersectBox({{-5, 0, 0}, {1, 0, 0}}, UNIT_BOX, &distance), 1);
    EXPECT_FLOAT_EQ(distance, 4.0f);
    // The nearest of several facing faces.
    EXPECT_EQ(SRayIntersectBox({{-3, -5, 0}, {1, 2, 0}}, UNIT_BOX, &distance), 1);
    EXPECT_FLOAT_EQ(distance, 2.0f);
    // A ray starting inside the box hits at once, with distance 0.
    EXPECT_EQ(SRayIntersectBox({{0, 0, 0}, {1, 0, 0}}, UNIT_BOX, &distance), 1);
    EXPECT_EQ(distance, 0.0f);
    distance = -1.0f;
    EXPECT_EQ(SRayIntersectBox({{-5, 3, 0}, {1, 0, 0}}, UNIT_BOX, &distance), 0);
    EXPECT_EQ(distance, 0.0f);
    EXPECT_EQ(SRayIntersectBox({{-5, 0, 0}, {-1, 0, 0}}, UNIT_BOX, &distance), 0);
    // A hit on the face's border counts.
    EXPECT_EQ(SRayIntersectBox({{-5, 1, 1}, {1, 0, 0}}, UNIT_BOX, &distance), 1);

    // The corners stay those of the unit box and the ray starts inside them, so only the state can
    // cause the miss.
    SBox empty = UNIT_BOX;
    empty.state = SBox::EMPTY;
    distance = -1.0f;
    EXPECT_EQ(SRayIntersectBox({{0, 0, 0}, {1, 0, 0}}, empty, &distance), 0);
    EXPECT_EQ(distance, 0.0f);
    SBox infinite = UNIT_BOX;
    infinite.state = SBox::INFINITE;
    EXPECT_EQ(SRayIntersectBox({{50, 50, 50}, {1, 0, 0}}, infinite, &distance), 1);
    EXPECT_EQ(distance, 0.0f);
}

TEST(SIntersectionTest, SegmentAgainstBoxClipsTheInterval)
{
    float entry = -1.0f;
    float exit = -1.0f;
    // Along x the box spans (-1 + 5) / 1 = 4 to (1 + 5) / 1 = 6.
    EXPECT_EQ(SSegmentIntersectBox({{-5, 0, 0}, {1, 0, 0}}, UNIT_BOX, &entry, &exit), 1);
    EXPECT_FLOAT_EQ(entry, 4.0f);
    EXPECT_FLOAT_EQ(exit, 6.0f);
    // From inside: entry stays 0.
    EXPECT_EQ(SSegmentIntersectBox({{0, 0, 0}, {0, 2, 0}}, UNIT_BOX, &entry, &exit), 1);
    EXPECT_EQ(entry, 0.0f);
    // The direction has length 2, so the face at y = 1 is reached after 0.5 of it.
    EXPECT_FLOAT_EQ(exit, 0.5f);
    // Nearly parallel to an axis: only the slab test on it.
    EXPECT_EQ(SSegmentIntersectBox({{-5, 2, 0}, {1, 0.00005f, 0}}, UNIT_BOX, nullptr, nullptr), 0);
    EXPECT_EQ(SSegmentIntersectBox({{-5, 0.5f, 0}, {1, 0.00005f, 0}}, UNIT_BOX, nullptr, nullptr),
              1);
    // Box behind the start.
    EXPECT_EQ(SSegmentIntersectBox({{5, 0, 0}, {1, 0, 0}}, UNIT_BOX, &entry, &exit), 0);

    SBox infinite = UNIT_BOX;
    infinite.state = SBox::INFINITE;
    // The same start and direction missed the finite box just above. An infinite box holds the
    // whole line, so the interval runs from 0 to infinity.
    EXPECT_EQ(SSegmentIntersectBox({{5, 0, 0}, {1, 0, 0}}, infinite, &entry, &exit), 1);
    EXPECT_EQ(entry, 0.0f);
    EXPECT_EQ(exit, SMATH_POS_INFINITY);
    SBox empty = UNIT_BOX;
    empty.state = SBox::EMPTY;
    EXPECT_EQ(SSegmentIntersectBox({{0, 0, 0}, {1, 0, 0}}, empty, &entry, &exit), 0);
}

TEST(SIntersectionTest, LinesAndSegmentsAgainstSpheres)
{
    // The radius comes first, then the centre. The near surface is therefore at x = 4 and the far
    // one at x = 6.
    const SSphere sphere{1.0f, {5, 0, 0}};
    float distance = -1.0f;
    EXPECT_EQ(SLineCheckSphere({{0, 0, 0}, {1, 0, 0}}, sphere, &distance, 0), 1);
    EXPECT_FLOAT_EQ(distance, 4.0f);
    // From inside: with the flag 1 and distance 0; without it the far hit.
    EXPECT_EQ(SLineCheckSphere({{5, 0, 0}, {1, 0, 0}}, sphere, &distance, 1), 1);
    EXPECT_EQ(distance, 0.0f);
    EXPECT_EQ(SLineCheckSphere({{5, 0, 0}, {1, 0, 0}}, sphere, &distance, 0), 1);
    EXPECT_FLOAT_EQ(distance, 1.0f);
    distance = -1.0f;
    EXPECT_EQ(SLineCheckSphere({{0, 3, 0}, {1, 0, 0}}, sphere, &distance, 0), 0);
    EXPECT_EQ(distance, 0.0f);

    EXPECT_EQ(SSegmentTouchesSphere({{0, 0, 0}, {1, 0, 0}}, sphere, 10.0f), 1);
    // The near surface is 4 away, beyond the segment's length of 3.
    EXPECT_EQ(SSegmentTouchesSphere({{0, 0, 0}, {1, 0, 0}}, sphere, 3.0f), 0); // ends short
    EXPECT_EQ(SSegmentTouchesSphere({{0, 2, 0}, {1, 0, 0}}, sphere, 10.0f), 0);
}

TEST(SIntersectionTest, BoxTransformKeepsItAxisAligned)
{
    // A quarter turn about z, then a move by (10, 0, 0).
    SMatrix4 m = SMatrix4::IDENTITY;
    // Points are multiplied as rows, so x' = 10 - y and y' = x. The box with x from 0 to 2 and y
    // from 0 to 1 becomes x from 9 to 10 and y from 0 to 2. Turning swaps minimum and maximum on
    // one axis, so they have to be sorted out again.
    m.m[0] = 0.0f;
    m.m[1] = 1.0f;
    m.m[4] = -1.0f;
    m.m[5] = 0.0f;
    m.m[12] = 10.0f;
    SBox box{{0, 0, 0}, {2, 1, 1}, SBox::FINITE};
    box.Transform(m);
    EXPECT_FLOAT_EQ(box.minimum.x, 9.0f);
    EXPECT_FLOAT_EQ(box.maximum.x, 10.0f);
    EXPECT_FLOAT_EQ(box.minimum.y, 0.0f);
    EXPECT_FLOAT_EQ(box.maximum.y, 2.0f);
    EXPECT_FLOAT_EQ(box.maximum.z, 1.0f);

    SBox empty{{0, 0, 0}, {1, 1, 1}, SBox::EMPTY};
    empty.Transform(m);
    // Without a finite state the corners are left alone. The matrix would have moved this one to x
    // = 10.
    EXPECT_EQ(empty.maximum.x, 1.0f);
}
TEST(SIntersectionTest, BoxTransByMatrixDividesTheCornersByW)
{
    SBox box{{-1, -2, -3}, {1, 2, 3}, SBox::FINITE};
    box.TransByMatrix(SMatrix4::IDENTITY);
    EXPECT_EQ(box.minimum.x, -1.0f);
    EXPECT_EQ(box.minimum.y, -2.0f);
    EXPECT_EQ(box.minimum.z, -3.0f);
    EXPECT_EQ(box.maximum.x, 1.0f);
    EXPECT_EQ(box.maximum.y, 2.0f);
    EXPECT_EQ(box.maximum.z, 3.0f);
    EXPECT_EQ(box.state, SBox::FINITE);

    // w = z + 2: the corners at z = 2 are halved, those at z = 0 keep their size over 2.
    SMatrix4 perspective = SMatrix4::IDENTITY;
    // Element 11 carries z into w and element 15 adds the constant 2.
    perspective.m[11] = 1.0f;
    perspective.m[15] = 2.0f;
    SBox near{{-4, -4, 0}, {4, 4, 2}, SBox::FINITE};
    near.TransByMatrix(perspective);
    // At z = 0 the corner -4 is divided by 2 and at z = 2 by 4, giving -2 and -1. The new box must
    // hold all transformed corners, so the wider value stays.
    EXPECT_FLOAT_EQ(near.minimum.x, -2.0f);
    EXPECT_FLOAT_EQ(near.maximum.x, 2.0f);
    EXPECT_FLOAT_EQ(near.minimum.y, -2.0f);
    EXPECT_FLOAT_EQ(near.minimum.z, 0.0f);
    // At z = 2 the depth becomes 2 / 4 = 0.5.
    EXPECT_FLOAT_EQ(near.maximum.z, 0.5f);

    SBox empty{{0, 0, 0}, {1, 1, 1}, SBox::EMPTY};
    empty.TransByMatrix(perspective);
    EXPECT_EQ(empty.maximum.x, 1.0f);
    EXPECT_EQ(empty.state, SBox::EMPTY);
    SBox all{{0, 0, 0}, {1, 1, 1}, SBox::INFINITE};
    // An infinite box keeps its corners and state, just like the empty one before it.
    all.TransByMatrix(perspective);
    EXPECT_EQ(all.maximum.z, 1.0f);
    EXPECT_EQ(all.state, SBox::INFINITE);
}

} // namespace
