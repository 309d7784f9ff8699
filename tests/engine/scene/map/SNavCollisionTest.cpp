/*
 * Exercises the collider and boundary side of SNavigation: registering shapes by id, placing them
 * in the octree, testing segments against them with CheckVertical, and finding ground or rim hits
 * with CheckGround. The fixture turns a file layout into a loaded navigation; shapes are added
 * after that, because a shape is measured against the box the file gave. Answers come back as a
 * linked list of results whose head the returned list object holds, so that object has to outlive
 * the reads through it. The default box has its side faces at 1000 and -1000; LoadDefault also
 * sets a circle radius of 800, which takes effect in boundary mode 1.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/map/SNavOctreeNode.h"
#include "engine/scene/octree/SOctreePlacement.h"
#include "tests/engine/scene/map/TNavFixture.h"

namespace
{
constexpr uint32_t NEAREST = SNavLineQuery::NEAREST_ONLY;
constexpr uint32_t NORMALS = SNavLineQuery::NORMALS;

// The tolerance is absolute, which suits these tests: their coordinates stay near 1000 or below,
// where neighbouring floats lie about 0.00006 apart.
void ExpectVector(const SVector3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-3f);
    EXPECT_NEAR(v.y, y, 1e-3f);
    EXPECT_NEAR(v.z, z, 1e-3f);
}

// Walks the raw next links without taking ownership; a null head gives 0, so a query without hits
// can be counted too.
size_t ListLength(const SNavCheckResult* hit)
{
    size_t length = 0;
    for (; hit != nullptr; hit = hit->next)
        ++length;
    return length;
}

class SNavCollisionTest : public TNavFixture
{
protected:
    // Uses EXPECT rather than ASSERT because a fatal gtest assertion returns without a value and
    // so compiles only in a void function. A failed read is therefore reported, but the test still
    // goes on with the pointer.
    SNavigation* LoadDefault(uint32_t boundaryMode = 0)
    {
        TNavFileLayout layout;
        layout.boundaryMode = boundaryMode;
        layout.circleRadius = 800.0f;
        SNavigation* nav = Load(layout);
        EXPECT_EQ(m_readResult, 1);
        return nav;
    }
};

// A shape has to meet both the world limits and the navigation's box. The return value is 1 when
// it was registered and 0 when it was refused, and a refusal leaves the count alone.
TEST_F(SNavCollisionTest, ShapesOutsideTheWorldOrTheNavigationAreNotRegistered)
{
    SNavigation* nav = LoadDefault();
    struct Case
    {
        const char* what;
        int32_t id;
        SMeshCollisionShape shape;
        int32_t registered;
    };
    // The box test is inclusive: a shape starting at x = 1000 touches the face and gets in, one
    // starting at 1001 does not. The id -1 is refused because queries use it to mean that no shape
    // is ignored.
    const Case cases[] = {
        {"inside", 1, Box(0, 0, 0, 10, 10, 10), 1},
        {"touching the box face", 2, Box(1000, 0, 0, 1010, 10, 10), 1},
        {"id -1", -1, Box(0, 0, 0, 10, 10, 10), 0},
        {"beyond the world", 3, Box(262145, 0, 0, 262150, 10, 10), 0},
        {"below the world", 4, Box(0, -262200, 0, 10, -262150, 10), 0},
        {"outside the navigation", 5, Box(1001, 0, 0, 1010, 10, 10), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nav->AddCollision(c.id, c.shape, 0), c.registered) << c.what;
    // Two of the six rows are accepted, ids 1 and 2.
    EXPECT_EQ(nav->GetCollisionCount(), 2u);

    // The checks go on through nav after the reload, so they rely on Load reading into the same
    // navigation object. An empty box refuses even a shape at the origin, while an infinite one
    // accepts x = 5000, far past the default face.
    TNavFileLayout empty;
    empty.boxState = 0;
    Load(empty);
    EXPECT_EQ(nav->AddCollision(9, Box(0, 0, 0, 10, 10, 10), 0), 0);
    TNavFileLayout infinite;
    infinite.boxState = 2;
    Load(infinite);
    EXPECT_EQ(nav->AddCollision(9, Box(5000, 0, 0, 5010, 10, 10), 0), 1);
}

// An id names at most one shape. Adding it again has to take the old shape out of the octree as
// well, or the root would count 2 and the old place would still collide.
TEST_F(SNavCollisionTest, ASecondShapeUnderAnIdReplacesTheFirst)
{
    SNavigation* nav = LoadDefault();
    ASSERT_EQ(nav->AddCollision(4, Box(0, 0, 0, 10, 10, 10), 0), 1);
    ASSERT_EQ(nav->AddCollision(4, Box(100, 0, 0, 110, 10, 10), 0), 1);
    EXPECT_EQ(nav->GetCollisionCount(), 1u);
    EXPECT_EQ(nav->GetRoot()->GetCount(), 1u);
    EXPECT_EQ(nav->PointCollides(SVector3{5, 5, 5}, -1), 0);
    EXPECT_EQ(nav->PointCollides(SVector3{105, 5, 5}, -1), 1);
    // The second argument is the id to ignore, so the shape at this point is skipped and nothing
    // else is there.
    EXPECT_EQ(nav->PointCollides(SVector3{105, 5, 5}, 4), 0);
    nav->RemoveCollision(4);
    EXPECT_EQ(nav->GetRoot()->GetCount(), 0u);
    EXPECT_EQ(nav->PointCollides(SVector3{105, 5, 5}, -1), 0);
}

TEST_F(SNavCollisionTest, TheOctreeSplitsAtTheFifthShapeAndKeepsStraddlersInTheRoot)
{
    SNavigation* nav = LoadDefault();
    // Four shapes each in another octant of the root, above its centre (y -1000).
    const float x[4] = {-300, 300, -300, 300};
    // Paired with x by index, this gives the quadrants (-,-), (+,-), (-,+), (+,+) in x and z, so
    // shape i lands in child 2, 6, 3 and 7 in turn.
    const float z[4] = {-300, -300, 300, 300};
    for (int32_t i = 0; i < 4; ++i)
        ASSERT_EQ(nav->AddCollision(i, Box(x[i], 0, z[i], x[i] + 10, 10, z[i] + 10), 0), 1);
    SNavOctreeNode* root = nav->GetRoot();
    // Four shapes still fit in the root, and children are not created before they are needed.
    EXPECT_EQ(root->GetNodes().size(), 4u);
    EXPECT_EQ(root->GetChild(0), nullptr);
    // Straddling the root's x centre: it stays in the root whatever the split.
    ASSERT_EQ(nav->AddCollision(10, Box(-5, 0, 0, 5, 10, 10), 0), 1);
    // GetCount covers the whole subtree, whereas GetNodes lists what the node itself holds: 5
    // against 1 after the split.
    EXPECT_EQ(root->GetCount(), 5u);
    ASSERT_NE(root->GetChild(0), nullptr);
    ASSERT_EQ(root->GetNodes().size(), 1u);
    EXPECT_EQ(root->GetNodes()[0]->ownerId, 10);
    // Child index: +x bit 4, +y bit 2, +z bit 1.
    EXPECT_EQ(root->GetChild(2)->GetCount(), 1u);
    EXPECT_EQ(root->GetChild(6)->GetCount(), 1u);
    EXPECT_EQ(root->GetChild(3)->GetCount(), 1u);
    EXPECT_EQ(root->GetChild(7)->GetCount(), 1u);
    nav->RemoveCollision(3);
    EXPECT_EQ(root->GetCount(), 4u);
    // Removal empties the child but does not delete it: child 7 can still be asked for its count
    // after its only shape has gone.
    EXPECT_EQ(root->GetChild(7)->GetCount(), 0u);
    // Clear drops the root together with the shapes, so the root pointer taken above is not used
    // from here on. A query without a root has to answer no hit instead of following null.
    nav->Clear();
    EXPECT_EQ(nav->GetRoot(), nullptr);
    EXPECT_EQ(nav->GetCollisionCount(), 0u);
    EXPECT_FALSE(nav->CheckVertical(SVector3{0, 50, 0}, SVector3{0, -50, 0}, NEAREST, -1, 0));
}

// Insert is called directly to choose the cell size. All six boxes lie in the same octant, so by
// count alone the fifth would force a split; the size of 200 prevents it.
TEST_F(SNavCollisionTest, ACrowdedSmallCellNeverSplits)
{
    SNavOctreeNode cell;
    // Sized up front because the tree works with pointers to these elements; growing the vector
    // later would move them.
    std::vector<SCollisionNode> nodes(6);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        nodes[i].desc.box = SBox{SVector3{1, 1, 1}, SVector3{2, 2, 2}, SBox::FINITE};
        SNavOctreeNode::Insert(&cell, &nodes[i], SVector3::ZERO, 200.0f);
    }
    EXPECT_EQ(cell.GetChild(0), nullptr);
    EXPECT_EQ(cell.GetNodes().size(), 6u);
    EXPECT_EQ(nodes[5].cell, &cell);
}

// The last argument of CheckVertical switches the pre-check on. Each refused segment is paired
// with one that gets through, so a refusal cannot be mistaken for a plain miss.
TEST_F(SNavCollisionTest, TheBoundaryPreCheckRefusesShortAndOutsideSegments)
{
    SNavigation* nav = LoadDefault();
    ASSERT_EQ(nav->AddCollision(1, Box(-10, 0, -10, 10, 100, 10), 0), 1);
    // 0.3 long: refused with the pre-check only.
    EXPECT_FALSE(nav->CheckVertical(SVector3{0, 50.3f, 0}, SVector3{0, 50, 0}, NEAREST, -1, 1));
    EXPECT_TRUE(nav->CheckVertical(SVector3{0, 150.3f, 0}, SVector3{0, 50, 0}, NEAREST, -1, 0));
    // From outside the rectangle into it.
    EXPECT_FALSE(nav->CheckVertical(SVector3{-1200, 50, 0}, SVector3{0, 50, 0}, NEAREST, -1, 1));
    EXPECT_TRUE(nav->CheckVertical(SVector3{-1200, 50, 0}, SVector3{0, 50, 0}, NEAREST, -1, 0));

    // The box is not added again, so the hit below relies on colliders surviving a reload. With
    // radius 800 a start at -900 is refused and one at -700 passes, although both segments end
    // outside at 900: an outside end alone does not refuse.
    SNavigation* round = LoadDefault(1);
    EXPECT_FALSE(round->CheckVertical(SVector3{-900, 50, 0}, SVector3{900, 50, 0}, NEAREST, -1, 1));
    EXPECT_TRUE(round->CheckVertical(SVector3{-700, 50, 0}, SVector3{900, 50, 0}, NEAREST, -1, 1));
}

TEST_F(SNavCollisionTest, ACylinderEnteredFromInsideStopsAtTheStart)
{
    SNavigation* nav = LoadDefault();
    ASSERT_EQ(nav->AddCollision(1, Cylinder(0, 0, 0, 50, 100), 0), 1);
    const SNavCheckResultList hit =
        nav->CheckVertical(SVector3{10, 40, 0}, SVector3{-10, 40, 20}, NEAREST | NORMALS, -1, 0);
    ASSERT_TRUE(hit);
    ExpectVector(hit->point, 10, 40, 0);
    EXPECT_FLOAT_EQ(hit->distance, 0.0f);
    // The normal is the reversed direction of travel, not the radial one. The segment runs by
    // (-20, 0, 20), which normalises to (-k, 0, k), so the answer is (k, 0, -k); a radial normal
    // at the start would be (1, 0, 0).
    const float k = 1.0f / std::sqrt(2.0f);
    ExpectVector(hit->normal, k, 0, -k);
    EXPECT_EQ(hit->ownerId, 1);
}

TEST_F(SNavCollisionTest, ACrossingSegmentStopsFiveUnitsBeforeTheCylinder)
{
    SNavigation* nav = LoadDefault();
    ASSERT_EQ(nav->AddCollision(1, Cylinder(0, 0, 0, 20, 100), 0), 1);
    struct Case
    {
        float startX;
        float hitX;
        float distance;
    };
    // Entry at x = -20: 5 before it, never before the start.
    const Case cases[] = {{-100, -25, 75}, {-23, -23, 0}, {-25, -25, 0}};
    for (const Case& c : cases)
    {
        const SNavCheckResultList hit = nav->CheckVertical(
            SVector3{c.startX, 50, 0}, SVector3{100, 50, 0}, NEAREST | NORMALS, -1, 0);
        ASSERT_TRUE(hit) << c.startX;
        ExpectVector(hit->point, c.hitX, 50, 0);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        ExpectVector(hit->normal, -1, 0, 0);
    }
    // Passing beside it, or ending before it.
    EXPECT_FALSE(nav->CheckVertical(SVector3{-100, 50, 30}, SVector3{100, 50, 30}, NEAREST, -1, 0));
    EXPECT_FALSE(nav->CheckVertical(SVector3{-100, 50, 0}, SVector3{-30, 50, 0}, NEAREST, -1, 0));
}

// Boxes and spheres have no five unit gap: the points lie on the surface, at x = 100 for the box
// and at 300 - 20 = 280 for the sphere.
TEST_F(SNavCollisionTest, BoxesAndSpheresAreHitWhereTheSegmentEnters)
{
    SNavigation* nav = LoadDefault();
    ASSERT_EQ(nav->AddCollision(1, Box(100, 0, -10, 120, 100, 10), 0), 1);
    ASSERT_EQ(nav->AddCollision(2, Sphere(300, 50, 0, 20), 0), 1);
    const SVector3 start{0, 50, 0};
    SNavCheckResultList box =
        nav->CheckVertical(start, SVector3{400, 50, 0}, NEAREST | NORMALS, -1, 0);
    ASSERT_TRUE(box);
    ExpectVector(box->point, 100, 50, 0);
    ExpectVector(box->normal, -1, 0, 0);
    EXPECT_EQ(box->next, nullptr);
    // Ignoring id 1 removes the box from the query, which lets the farther sphere answer.
    SNavCheckResultList sphere =
        nav->CheckVertical(start, SVector3{400, 50, 0}, NEAREST | NORMALS, 1, 0);
    ASSERT_TRUE(sphere);
    ExpectVector(sphere->point, 280, 50, 0);
    ExpectVector(sphere->normal, -1, 0, 0);
    EXPECT_FLOAT_EQ(sphere->distance, 280.0f);
    // Without flag 4 no normal; behind the start nothing.
    sphere = nav->CheckVertical(start, SVector3{400, 50, 0}, NEAREST, 1, 0);
    ExpectVector(sphere->normal, 0, 0, 0);
    // Going from 200 back to 150, the segment has the sphere behind it and ends before the box
    // face at 120.
    EXPECT_FALSE(nav->CheckVertical(SVector3{200, 50, 0}, SVector3{150, 50, 0}, NEAREST, -1, 0));
}

// The farther box is added first, so the nearest hit cannot be right merely through insertion
// order. For FIRST_HIT just the number of hits is fixed, not which box answers.
TEST_F(SNavCollisionTest, TheFlagsChooseBetweenAllHitsTheNearestAndTheFirst)
{
    SNavigation* nav = LoadDefault();
    ASSERT_EQ(nav->AddCollision(1, Box(300, 0, -10, 320, 100, 10), 0), 1);
    ASSERT_EQ(nav->AddCollision(2, Box(100, 0, -10, 120, 100, 10), 0), 1);
    const SVector3 start{0, 50, 0};
    const SVector3 end{400, 50, 0};
    const SNavCheckResultList all = nav->CheckVertical(start, end, 0, -1, 0);
    EXPECT_EQ(ListLength(all.get()), 2u);
    const SNavCheckResultList nearest = nav->CheckVertical(start, end, NEAREST, -1, 0);
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->ownerId, 2);
    EXPECT_EQ(nearest->next, nullptr);
    const SNavCheckResultList first =
        nav->CheckVertical(start, end, SNavLineQuery::FIRST_HIT, -1, 0);
    EXPECT_EQ(ListLength(first.get()), 1u);
    EXPECT_FALSE(nav->CheckVertical(start, end, SNavLineQuery::NO_COLLIDERS, -1, 0));
}

TEST_F(SNavCollisionTest, TheRectangleClampsTheGroundHit)
{
    SNavigation* nav = LoadDefault();
    struct Case
    {
        const char* what;
        SVector3 start;
        SVector3 end;
        bool hit;
        SVector3 point;
    };
    // A segment through the plane has its crossing clamped: the second row meets y = 0 at x = 1500
    // and is pulled back to 1000. A segment that stays above has its end clamped per axis, keeping
    // the end's height: the third row gives y = 20, not the 30 the line has at x = 1000.
    const Case cases[] = {
        {"through the plane", {0, 50, 0}, {100, -50, 0}, true, {50, 0, 0}},
        {"through the plane outside", {500, 50, 0}, {2500, -50, 0}, true, {1000, 0, 0}},
        {"ending outside above", {0, 50, 0}, {1500, 20, 0}, true, {1000, 20, 0}},
        {"ending outside in z", {0, 50, 0}, {0, 60, -1200}, true, {0, 60, -1000}},
        {"above the plane inside", {0, 50, 0}, {100, 20, 0}, false, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const SNavCheckResultList hit = nav->CheckGround(c.start, c.end, NORMALS);
        ASSERT_EQ(static_cast<bool>(hit), c.hit) << c.what;
        if (!hit)
            continue;
        ExpectVector(hit->point, c.point.x, c.point.y, c.point.z);
        EXPECT_EQ(hit->ground, 1) << c.what;
        // A ground hit belongs to no collider, so ground has to be looked at before node is
        // followed.
        EXPECT_EQ(hit->node, nullptr);
        ExpectVector(hit->normal, 0, 1, 0);
        EXPECT_NEAR(hit->distance, (c.point - c.start).Length(), 1e-2f) << c.what;
    }
}

TEST_F(SNavCollisionTest, TheCircleStopsSegmentsAtItsRim)
{
    SNavigation* nav = LoadDefault(1);
    struct Case
    {
        const char* what;
        SVector3 start;
        SVector3 end;
        bool hit;
        SVector3 point;
        SVector3 normal;
    };
    // Leaving the circle stops at the rim with a normal pointing inwards: the second row reaches x
    // = 800 at 0.4 of its length, where y = 100 - 0.4 * 200 = 20. A start already outside is held
    // at its own x and z with an upward normal, dropped to y = 0 if the segment crosses the plane.
    const Case cases[] = {
        {"leaving above the plane", {0, 50, 0}, {1000, 50, 0}, true, {800, 50, 0}, {-1, 0, 0}},
        {"crossing the plane outside",
         {0, 100, 0},
         {2000, -100, 0},
         true,
         {800, 20, 0},
         {-1, 0, 0}},
        {"from outside through the plane",
         {900, 100, 0},
         {1100, -100, 0},
         true,
         {900, 0, 0},
         {0, 1, 0}},
        {"from outside above", {900, 50, 0}, {1000, 50, 0}, true, {900, 50, 0}, {0, 1, 0}},
        {"above the plane inside", {0, 50, 0}, {100, 60, 0}, false, {}, {}},
        {"below the plane inside", {0, -50, 0}, {100, -60, 0}, false, {}, {}},
    };
    for (const Case& c : cases)
    {
        const SNavCheckResultList hit = nav->CheckGround(c.start, c.end, NORMALS);
        ASSERT_EQ(static_cast<bool>(hit), c.hit) << c.what;
        if (!hit)
            continue;
        ExpectVector(hit->point, c.point.x, c.point.y, c.point.z);
        ExpectVector(hit->normal, c.normal.x, c.normal.y, c.normal.z);
        EXPECT_NEAR(hit->distance, (c.point - c.start).Length(), 1e-2f) << c.what;
    }
    // Flag 8 leaves the plane hit where it is.
    const SNavCheckResultList plain =
        nav->CheckGround(SVector3{0, 100, 0}, SVector3{2000, -100, 0}, SNavLineQuery::NO_COLLIDERS);
    // The plane is crossed halfway, at x = 1000, which is 200 past the rim.
    ASSERT_TRUE(plain);
    ExpectVector(plain->point, 1000, 0, 0);
}
} // namespace
