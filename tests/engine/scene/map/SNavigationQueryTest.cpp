/*
 * Checks the queries that SNavigation answers in logic coordinates: moves, lines, heights, point
 * tests, path finding and named point ranges. Most tests load a layout, put one wall between a
 * fixed start and end, and compare the returned code and the output point with values worked out
 * from the wall's faces. With the default box a world point (x, y, z) becomes logic (x + 1000,
 * 1000 - z, y + 1000), so the ground at world height 0 has logic height 1000 and the start is
 * (500, 1000, 1000). What a return code means differs between the methods, so each has to be read
 * on its own.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/codec/SCrc32.h"
#include "tests/engine/scene/map/TNavFixture.h"

namespace
{
// Marks a pair of nodes with no direct step in the cost tables below.
constexpr uint32_t NO = SNavigationData::NO_STEP;

uint32_t QueryCrc(const char* name)
{
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}

void ExpectPoint(const SLogicVectorBase& point, const SLogicVectorBase& expected)
{
    EXPECT_EQ(point.x, expected.x);
    EXPECT_EQ(point.y, expected.y);
    EXPECT_EQ(point.z, expected.z);
}

// A wall across x = 0 (z from -300 to 300) between a start at x = -500 and an end at
// x = 500; path nodes beside it at z = 500: 0 near the start, 1 near the end, 2 between
// them above the wall's end.
class SNavigationQueryTest : public TNavFixture
{
protected:
    // costs holds one row per node, indexed [from][to]. It is passed in freely so that a test can
    // also give a table that does not match the three nodes.
    static TNavFileLayout PathSpec(std::vector<std::vector<uint32_t>> costs)
    {
        TNavFileLayout layout;
        layout.nodes = {{-500.0f, 0.0f, 500.0f}, {500.0f, 0.0f, 500.0f}, {0.0f, 0.0f, 600.0f}};
        layout.costs = std::move(costs);
        return layout;
    }
    // The wall can be added only once the box is loaded. Under the fixed id 7 a repeated call
    // replaces the wall instead of adding a second one.
    SNavigation* LoadWithWall(const TNavFileLayout& layout)
    {
        SNavigation* nav = Load(layout);
        EXPECT_EQ(m_readResult, 1);
        EXPECT_EQ(nav->AddCollision(7, Box(-50.0f, -10.0f, -300.0f, 50.0f, 500.0f, 300.0f), 0), 1);
        return nav;
    }

    const SLogicVectorBase m_start = Logic(-500.0f, 0.0f, 0.0f);
    const SLogicVectorBase m_end = Logic(500.0f, 0.0f, 0.0f);
};

// A move of no length succeeds without looking for ground: flags is reset from the stale 5 to 0
// and the start comes back as it was.
TEST_F(SNavigationQueryTest, CheckMoveOfCoincidentPointsAnswersTheStart)
{
    SNavigation* nav = LoadWithWall(TNavFileLayout());
    SNavHit hit;
    hit.flags = 5;
    EXPECT_EQ(nav->CheckMove(m_start, m_start, nullptr, 100, &hit, 0, 3, 0, 0), 1);
    EXPECT_EQ(hit.flags, 0);
    ExpectPoint(hit.point, m_start);
}

// The result is 0 because the wall was met, yet the output is filled: the wall's near face is at x
// = -50, and the point is set on the ground there.
TEST_F(SNavigationQueryTest, CheckMoveStopsAtAWallOnTheGroundBelowTheHit)
{
    SNavigation* nav = LoadWithWall(TNavFileLayout());
    SNavHit hit;
    EXPECT_EQ(nav->CheckMove(m_start, m_end, nullptr, 5000, &hit, 0, 3, 0, 0), 0);
    EXPECT_EQ(hit.flags, 1);
    EXPECT_NE(hit.kind, SNavHit::KIND_OBJECT);
    EXPECT_EQ(hit.object, nullptr);
    ExpectPoint(hit.point, Logic(-50.0f, 0.0f, 0.0f));
}

TEST_F(SNavigationQueryTest, AFreeCheckMoveReachesTheTargetOnTheGroundWithinItsDistance)
{
    SNavigation* nav = LoadWithWall(TNavFileLayout());
    SNavHit hit;
    const SLogicVectorBase from = Logic(-500.0f, 40.0f, 500.0f);
    const SLogicVectorBase to = Logic(500.0f, 40.0f, 500.0f);
    EXPECT_EQ(nav->CheckMove(from, to, nullptr, 5000, &hit, 0, 3, 0, 0), 1);
    EXPECT_EQ(hit.flags, 1);
    // The target is 40 above the ground and the answer is at 0, so a free move is dropped onto the
    // ground as well.
    ExpectPoint(hit.point, Logic(500.0f, 0.0f, 500.0f));
    // The distance cuts the move short.
    EXPECT_EQ(nav->CheckMove(from, to, nullptr, 300, &hit, 0, 3, 0, 0), 1);
    ExpectPoint(hit.point, Logic(-200.0f, 0.0f, 500.0f));
}

TEST_F(SNavigationQueryTest, LineSlotsReportTheWall)
{
    SNavigation* nav = LoadWithWall(TNavFileLayout());
    SNavHit hit;
    EXPECT_EQ(nav->CheckLogicLine(m_start, m_end, nullptr, &hit, 14, 0, 3), 0);
    EXPECT_EQ(hit.flags, 1);
    // CheckLogicLine tests its line raised, so the hit lies 32 above the height 0 of both ends. A
    // free line hands back the target itself, not raised.
    ExpectPoint(hit.point, Logic(-50.0f, 32.0f, 0.0f));
    const SLogicVectorBase aside = Logic(500.0f, 0.0f, 500.0f);
    EXPECT_EQ(nav->CheckLogicLine(Logic(-500.0f, 0.0f, 500.0f), aside, nullptr, &hit, 14, 0, 3), 1);
    EXPECT_EQ(hit.flags, 0);
    ExpectPoint(hit.point, aside);

    const SLogicVectorBase high = Logic(-500.0f, 100.0f, 0.0f);
    EXPECT_EQ(nav->CheckLine(high, Logic(500.0f, 100.0f, 0.0f), nullptr, &hit, 0, 3), 0);
    ExpectPoint(hit.point, Logic(-50.0f, 100.0f, 0.0f));
    // This line climbs from 100 to 600 and is at 100 + 0.45 * 500 = 325 when it reaches the wall
    // face, below the top at 500, so it is blocked. Kept at 600 throughout, it passes over.
    EXPECT_EQ(nav->CheckLine(high, Logic(500.0f, 600.0f, 0.0f), nullptr, &hit, 0, 3), 0);
    EXPECT_EQ(nav->CheckLine(Logic(-500.0f, 600.0f, 0.0f), Logic(500.0f, 600.0f, 0.0f), nullptr,
                             &hit, 0, 3),
              1);
}

TEST_F(SNavigationQueryTest, GetLogicHeightFindsTheFloorOrTheWallTop)
{
    SNavigation* nav = LoadWithWall(TNavFileLayout());
    SNavHit hit;
    int32_t height = -1;
    const SLogicVectorBase open = Logic(-500.0f, 0.0f, 0.0f);
    EXPECT_EQ(nav->GetLogicHeight(open.x, open.y, nullptr, &hit, &height, 1200, 0, 3), 1);
    // The open ground is at world height 0, which is 0 + 1000 in logic units.
    EXPECT_EQ(height, 1000);
    EXPECT_EQ(hit.flags, 1);
    // Over the wall the downward segment starts at most at the box top and lands on it.
    const SLogicVectorBase wall = Logic(0.0f, 0.0f, 0.0f);
    // The 5000 lies above the box, which is 2000 high, so the start is brought down to its top.
    // The wall's top at world height 500 gives 1500.
    EXPECT_EQ(nav->GetLogicHeight(wall.x, wall.y, nullptr, &hit, &height, 5000, 0, 3), 1);
    EXPECT_EQ(height, 1500);
}

// GetGroundPoint and GetGroundHeights both answer 1 when stopped by the wall, so the point and not
// the return value shows how far the move got.
TEST_F(SNavigationQueryTest, FloatMovesStopAtTheWallAndDropToTheGround)
{
    SNavigation* nav = LoadWithWall(TNavFileLayout());
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    const SLogicVectorBase s = m_start;
    const SLogicVectorBase e = m_end;
    EXPECT_EQ(nav->GetGroundPoint(&x, &y, &z, static_cast<float>(s.x), static_cast<float>(s.y),
                                  1000.0f, static_cast<float>(e.x), static_cast<float>(e.y),
                                  1000.0f, 0.0f, 0.0f, nullptr, 14, 0, 3),
              1);
    // The wall face at -50 is 950 in logic x. The height keeps the raise of 32 used for the line,
    // while GetGroundHeights below drops the same stop to the ground at 1000.
    EXPECT_FLOAT_EQ(x, 950.0f);
    EXPECT_FLOAT_EQ(z, 1032.0f);
    EXPECT_EQ(nav->GetGroundHeights(&x, &y, &z, static_cast<float>(s.x), static_cast<float>(s.y),
                                    1000.0f, static_cast<float>(e.x), static_cast<float>(e.y), 0.0f,
                                    0.0f, nullptr, 0, 3, 3),
              1);
    EXPECT_FLOAT_EQ(x, 950.0f);
    EXPECT_FLOAT_EQ(z, 1000.0f);
    // Free: the target on the ground.
    EXPECT_EQ(nav->GetGroundHeights(&x, &y, &z, 500.0f, 500.0f, 1100.0f, 600.0f, 500.0f, 0.0f, 0.0f,
                                    nullptr, 0, 3, 3),
              1);
    EXPECT_FLOAT_EQ(x, 600.0f);
    EXPECT_FLOAT_EQ(z, 1000.0f);
}

// The answer is 2 inside a collider, 1 near the ground and 0 in free air. A point 20 above the
// ground still counts as near, one 300 above does not.
TEST_F(SNavigationQueryTest, CheckPointTellsCollidersFloorsAndTheGround)
{
    TNavFileLayout layout;
    // The circle matters for the point below the ground: inside it a segment that stays under the
    // plane gives no ground hit, so the ground level has to answer instead.
    layout.boundaryMode = 1;
    layout.circleRadius = 900.0f;
    SNavigation* nav = LoadWithWall(layout);
    SNavHit hit;
    // A stale value, to show that CheckPoint resets the field.
    hit.extra = 9;
    const SLogicVectorBase inside = Logic(0.0f, 100.0f, 0.0f);
    EXPECT_EQ(nav->CheckPoint(inside, nullptr, &hit, 0, 3), 2);
    EXPECT_EQ(hit.extra, 0);
    ExpectPoint(hit.point, inside);
    const SLogicVectorBase above = Logic(-500.0f, 20.0f, 0.0f);
    EXPECT_EQ(nav->CheckPoint(above, nullptr, &hit, 0, 3), 1);
    ExpectPoint(hit.point, above);
    // Below the ground inside the circle: no segment hit, the ground level answers.
    const SLogicVectorBase below = Logic(-500.0f, -20.0f, 0.0f);
    EXPECT_EQ(nav->CheckPoint(below, nullptr, &hit, 0, 3), 1);
    // A point under the ground is lifted onto it, whereas the point 20 above was returned
    // unchanged.
    ExpectPoint(hit.point, Logic(-500.0f, 0.0f, 0.0f));
    EXPECT_EQ(nav->CheckPoint(Logic(-500.0f, 300.0f, 0.0f), nullptr, &hit, 0, 3), 0);
}

TEST_F(SNavigationQueryTest, FindPathTakesAFreeDirectLineEvenWithPathNodes)
{
    // No wall is added here. The line between the ends is free, so the nodes and their table must
    // not add a detour.
    SNavigation* nav = Load(PathSpec({{0, 1000, NO}, {1000, 0, NO}, {NO, NO, 0}}));
    SLogicVectorBase points[8];
    int32_t count = 0;
    EXPECT_EQ(nav->FindPath(m_start, m_end, points, 8, &count, 0, nullptr, 0xFFFF, 0, 0, 3), 1);
    EXPECT_EQ(count, 2);
    ExpectPoint(points[0], m_start);
    ExpectPoint(points[1], m_end);
}

TEST_F(SNavigationQueryTest, FindPathLeadsThroughTheChainOfNodes)
{
    // Nodes 0 and 1 have no direct step, so the route goes 0, 2, 1. Node 0 is the entry at 500
    // from the start, and node 1 the exit at 500 from the end. Both ends are added, which makes
    // five points.
    SNavigation* nav = LoadWithWall(PathSpec({{0, NO, 500}, {NO, 0, 500}, {500, 500, 0}}));
    SLogicVectorBase points[8];
    int32_t count = 0;
    EXPECT_EQ(nav->FindPath(m_start, m_end, points, 8, &count, 0, nullptr, 0xFFFF, 0, 0, 3), 1);
    ASSERT_EQ(count, 5);
    ExpectPoint(points[0], m_start);
    ExpectPoint(points[1], Logic(-500.0f, 0.0f, 500.0f));
    ExpectPoint(points[2], Logic(0.0f, 0.0f, 600.0f));
    ExpectPoint(points[3], Logic(500.0f, 0.0f, 500.0f));
    ExpectPoint(points[4], m_end);
    // Four points cannot hold it: no path, the caller falls back.
    count = 0;
    // A route that does not fit is refused whole; a shortened one would end at a node and not at
    // the target.
    EXPECT_EQ(nav->FindPath(m_start, m_end, points, 4, &count, 0, nullptr, 0xFFFF, 0, 0, 3), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(SNavigationQueryTest, FindPathAnswersNoPathWhenTheExitCannotBeReached)
{
    // Only the diagonal is set, so entry node 0 has no step leading anywhere. The nodes existing
    // is not enough for a path.
    SNavigation* nav = LoadWithWall(PathSpec({{0, NO, NO}, {NO, 0, NO}, {NO, NO, 0}}));
    SLogicVectorBase points[8];
    int32_t count = 0;
    EXPECT_EQ(nav->FindPath(m_start, m_end, points, 8, &count, 0, nullptr, 0xFFFF, 0, 0, 3), 0);
}

TEST_F(SNavigationQueryTest, FindPathSumsCostsWithoutWrapping)
{
    // 0 -> 1 directly costs 1000; through 2 the two steps would wrap to 4 in 32 bits.
    const uint32_t big = 0xFFFFFFFAu;
    // 10 + 0xFFFFFFFA is 0x100000004, which 32 bits would cut to 4 and so prefer over 1000. With a
    // wider sum the direct step wins, giving four points and not five.
    SNavigation* nav = LoadWithWall(PathSpec({{0, 1000, 10}, {1000, 0, big}, {10, big, 0}}));
    SLogicVectorBase points[8];
    int32_t count = 0;
    EXPECT_EQ(nav->FindPath(m_start, m_end, points, 8, &count, 0, nullptr, 0xFFFF, 0, 0, 3), 1);
    ASSERT_EQ(count, 4);
    ExpectPoint(points[1], Logic(-500.0f, 0.0f, 500.0f));
    ExpectPoint(points[2], Logic(500.0f, 0.0f, 500.0f));
}

TEST_F(SNavigationQueryTest, FindPathWithoutAUsableTableAnswersNoPath)
{
    // Three nodes with a table of two rows: the table is dropped when the file is read, and with
    // the direct line blocked no route is left.
    SNavigation* nav = LoadWithWall(PathSpec({{0, 1000}, {1000, 0}}));
    SLogicVectorBase points[8];
    int32_t count = 0;
    EXPECT_EQ(nav->FindPath(m_start, m_end, points, 8, &count, 0, nullptr, 0xFFFF, 0, 0, 3), 0);
}

TEST_F(SNavigationQueryTest, FindPathEntersAtTheFirstOfTheNearestNodes)
{
    // Nodes 0 and 1 lie at the same distance from the start; node 2 near the end.
    TNavFileLayout layout;
    layout.nodes = {{-500.0f, 0.0f, -500.0f}, {-500.0f, 0.0f, 500.0f}, {500.0f, 0.0f, 500.0f}};
    // Entering at node 1 would show: from there 10 + 700 through node 0 beats 800, so the path
    // would have five points starting at (-500, 500). From node 0 the direct 700 beats 10 + 800.
    layout.costs = {{0, 10, 700}, {10, 0, 800}, {700, 800, 0}};
    SNavigation* nav = LoadWithWall(layout);
    SLogicVectorBase points[8];
    int32_t count = 0;
    EXPECT_EQ(nav->FindPath(m_start, m_end, points, 8, &count, 0, nullptr, 0xFFFF, 0, 0, 3), 1);
    ASSERT_EQ(count, 4);
    ExpectPoint(points[1], Logic(-500.0f, 0.0f, -500.0f));
    ExpectPoint(points[2], Logic(500.0f, 0.0f, 500.0f));
}

TEST_F(SNavigationQueryTest, GetLogicVectorsCopiesARangeOfAGroup)
{
    TNavFileLayout layout;
    // The x of a point equals its index in the group, so the first and last x of a result show
    // which range was copied.
    layout.groups = {{QueryCrc("cam"),
                      {{0, 0, 0, QueryCrc("a")},
                       {1, 1, 1, QueryCrc("b")},
                       {2, 2, 2, QueryCrc("c")},
                       {3, 3, 3, QueryCrc("d")},
                       {4, 4, 4, 0}}},
                     {QueryCrc("empty"), {}}};
    SNavigation* nav = Load(layout);
    SLogicVectorBase points[8];
    struct Case
    {
        const char* from;
        const char* to;
        int32_t capacity;
        int32_t count;
        int32_t first;
    };
    // Both ends are included and may come in either order. A null name leaves that side open: "c"
    // to null gives points 2, 3 and 4. When neither name is known the whole group is returned, and
    // the capacity cuts the result from its end.
    const Case cases[] = {
        {"b", "d", 8, 3, 1},     {"d", "b", 8, 3, 1},         {"b", "d", 2, 2, 1},
        {"x", "y", 8, 5, 0},     {nullptr, nullptr, 3, 3, 0}, {"c", nullptr, 8, 3, 2},
        {nullptr, "b", 8, 2, 0}, {"c", "c", 8, 1, 2},
    };
    for (const Case& c : cases)
    {
        int32_t count = -1;
        ASSERT_EQ(nav->GetLogicVectors("cam", points, &count, c.capacity, c.from, c.to), 1);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(points[0].x, c.first);
        EXPECT_EQ(points[count - 1].x, c.first + c.count - 1);
    }
    // These calls have nothing to copy: an empty or unknown group, no room, or no name. They
    // answer 0 and leave count at its marker.
    int32_t count = -1;
    EXPECT_EQ(nav->GetLogicVectors("empty", points, &count, 8, nullptr, nullptr), 0);
    EXPECT_EQ(nav->GetLogicVectors("none", points, &count, 8, nullptr, nullptr), 0);
    EXPECT_EQ(nav->GetLogicVectors("cam", points, &count, 0, nullptr, nullptr), 0);
    EXPECT_EQ(nav->GetLogicVectors(nullptr, points, &count, 8, nullptr, nullptr), 0);
    EXPECT_EQ(count, -1);
}

// A navigation can be unusable in two ways, not loaded or without an octree root, and both passes
// expect the same answers. The value 42 marks the outputs, so a write before the check would be
// seen.
TEST_F(SNavigationQueryTest, EverySlotFailsWithoutTouchingItsOutputsWhenNotLoaded)
{
    for (int32_t withoutRoot = 0; withoutRoot < 2; ++withoutRoot)
    {
        SNavigation* nav = LoadWithWall(PathSpec({{0, NO, 500}, {NO, 0, 500}, {500, 500, 0}}));
        if (withoutRoot != 0)
            nav->Clear();
        else
            nav->SetLoaded(0);
        SNavHit hit;
        hit.flags = 42;
        int32_t height = 42;
        SLogicVectorBase points[8];
        int32_t count = 42;
        float x = 42.0f;
        float point[3] = {42.0f, 42.0f, 42.0f};
        const float from[3] = {500.0f, 1000.0f, 1000.0f};
        const float to[3] = {1500.0f, 1000.0f, 1000.0f};
        SLogicVectorBase size{42, 42, 42};
        EXPECT_EQ(nav->GetLogicHeight(100, 100, nullptr, &hit, &height, 0, 0, 3), 0);
        EXPECT_EQ(nav->FindPath(m_start, m_end, points, 8, &count, 0, nullptr, 0xFFFF, 0, 0, 3), 0);
        EXPECT_EQ(nav->GetGroundHeights(&x, &x, &x, 0, 0, 0, 9, 9, 0, 0, nullptr, 0, 3, 3), 0);
        EXPECT_EQ(nav->CheckMove(m_start, m_end, nullptr, 100, &hit, 0, 3, 0, 0), 0);
        EXPECT_EQ(nav->CheckLogicLine(m_start, m_end, nullptr, &hit, 14, 0, 3), 0);
        EXPECT_EQ(nav->GetGroundPoint(&x, &x, &x, 0, 0, 0, 9, 9, 9, 0, 0, nullptr, 14, 0, 3), 0);
        // CheckLine is the exception: it answers 1, as for a free line, where the other queries
        // answer 0.
        EXPECT_EQ(nav->CheckLine(m_start, m_end, nullptr, &hit, 0, 3), 1);
        EXPECT_EQ(nav->CheckPoint(m_start, nullptr, &hit, 0, 3), 0);
        EXPECT_EQ(nav->GetLogicSize(&size), 0);
        EXPECT_EQ(nav->CheckMoveF(from, to, point), 0);
        EXPECT_EQ(nav->MoveToGroundF(from, to, point, nullptr, nullptr, 1), 0);
        EXPECT_EQ(hit.flags, 42);
        EXPECT_EQ(height, 42);
        EXPECT_EQ(count, 42);
        EXPECT_FLOAT_EQ(x, 42.0f);
        EXPECT_FLOAT_EQ(point[0], 42.0f);
        EXPECT_EQ(size.x, 42);
    }
}

// Here 1 means that something was hit and 0 that the way is free, the reverse of CheckMove. The
// output point is still in logic units, as floats.
TEST_F(SNavigationQueryTest, RenderSideMovesReportTheWallAndTheGroundBelowIt)
{
    SNavigation* nav = LoadWithWall(TNavFileLayout());
    const float from[3] = {500.0f, 1000.0f, 1000.0f};
    const float to[3] = {1500.0f, 1000.0f, 1000.0f};
    float point[3] = {0.0f, 0.0f, 0.0f};
    SVector3 normal = SVector3::ZERO;
    int32_t ground = -1;
    EXPECT_EQ(nav->CheckMoveF(from, to, point, &normal, &ground, 1), 1);
    EXPECT_FLOAT_EQ(point[0], 950.0f);
    // The line is tested 1 above the given height of 1000; MoveToGroundF then sets the same stop
    // onto the ground at 1000.
    EXPECT_FLOAT_EQ(point[2], 1001.0f);
    EXPECT_FLOAT_EQ(normal.x, -1.0f);
    EXPECT_EQ(ground, 0);
    EXPECT_EQ(nav->MoveToGroundF(from, to, point, &normal, &ground, 1), 1);
    EXPECT_FLOAT_EQ(point[0], 950.0f);
    EXPECT_FLOAT_EQ(point[2], 1000.0f);
    // Logic y = 500 is world z = 500, past the wall's end at 300, so both moves are free.
    const float aside[3] = {500.0f, 500.0f, 1000.0f};
    const float beyond[3] = {1500.0f, 500.0f, 1000.0f};
    EXPECT_EQ(nav->CheckMoveF(aside, beyond, point), 0);
    EXPECT_EQ(nav->MoveToGroundF(aside, beyond, point, nullptr, nullptr, 0), 0);

    SLogicVectorBase size;
    EXPECT_EQ(nav->GetLogicSize(&size), 1);
    ExpectPoint(size, SLogicVectorBase{2000, 2000, 2000});
    // Measured from the ground plane at height 0, not from the box floor at -1000; the logic
    // height of this point would be 1075.
    EXPECT_FLOAT_EQ(nav->GetHeightAboveBase(SVector3{0.0f, 75.0f, 0.0f}), 75.0f);
    EXPECT_EQ(nav->GetExtraFlag(), 0);
    EXPECT_EQ(nav->GetExtraData(), nullptr);
}
} // namespace
