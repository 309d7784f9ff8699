/*
 * Checks the map geometry's own work around the navigation: how it loads and shares one, which
 * values it passes on, and how it turns the answers into results. Most tests script a recording
 * navigation, make a query, then compare the recorded call and the outputs. The geometry gets that
 * navigation through the logic facade on the first load of a template and from the cache on later
 * ones. Math helper, cache and facade are globals that point into the fixture, so they are
 * installed and cleared around each test.
 */
#include "client/logic/world/SMapGeometry.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/world/SMapNavCache.h"
#include "engine/base/math/SLogicMath.h"
#include "tests/client/logic/core/TLogicGraphicRecorder.h"
#include "tests/client/logic/world/TNavigationRecorder.h"
#include "tests/client/logic/world/TWorldCfgFixture.h"

namespace
{
// Tests that need a navigation call LoadWithNavigation first; the others install their own
// templates or work on a geometry that was not loaded.
class SMapGeometryTest : public TWorldCfgFixture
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

    void SetUp() override
    {
        TWorldCfgFixture::SetUp();
        SSetMathUtil(s_math);
        SMapNavCache::SetInstance(&m_cache);
    }
    // The cache gives back its reference while the recording navigation still exists. The globals
    // are cleared here because they point at fixture members that are destroyed with the test.
    void TearDown() override
    {
        m_cache.ReleaseAll();
        SMapNavCache::SetInstance(nullptr);
        SLogicEnv::Get().logicGraphic = nullptr;
        SSetMathUtil(nullptr);
        TWorldCfgFixture::TearDown();
    }

    // Templates 1 (flags as given) and 2 (full check), both 6400 x 3201; a facade that hands
    // out the recording navigation; `m_geometry` loaded with template 1.
    void LoadWithNavigation(int32_t flags = 0)
    {
        InstallTemplates({{6400, 3201, flags}, {6400, 3201, 0x2000}});
        m_graphic.Navigation = &m_nav;
        SLogicEnv::Get().logicGraphic = &m_graphic;
        ASSERT_TRUE(m_geometry.Load(1, "scene1"));
        ASSERT_EQ(m_geometry.GetNavigation(), &m_nav);
    }

    // Needs at least one recorded call. The reference points into the recorder's list, so read it
    // before the next query adds a call.
    const TNavigationRecorder::Call& LastCall() const { return m_nav.calls.back(); }

    static SLogicMath* s_math;
    SMapNavCache m_cache;
    TLogicGraphicRecorder m_graphic;
    TNavigationRecorder m_nav;
    SMapGeometry m_geometry;
};

SLogicMath* SMapGeometryTest::s_math = nullptr;

TEST_F(SMapGeometryTest, MapWithoutNavigationLetsEverythingPass)
{
    InstallTemplates({{6400, 3201, 0}});
    // No facade: the map takes the no-navigation path.
    ASSERT_TRUE(m_geometry.Load(1, "scene1"));
    // Load succeeds without a navigation, but the template id then stays 0 although row 1 was
    // used.
    EXPECT_EQ(m_geometry.GetNavigation(), nullptr);
    EXPECT_EQ(m_geometry.GetTemplateId(), 0);
    // Widths of 6400 and 3201 both give 2, which fits cells of 3200 units with a partly covered
    // cell counted as a whole one.
    EXPECT_EQ(m_geometry.GetGridWidth(), 2);
    EXPECT_EQ(m_geometry.GetGridHeight(), 2);

    const SLogicVectorBase pos{10, 20, 30};
    int32_t z = 0;
    // A preset that must survive: without a navigation the floor query returns the height passed
    // in and leaves the hit object alone.
    void* hitObj = &z;
    EXPECT_EQ(m_geometry.GetFloorHeight(pos, &z, nullptr, 0, &hitObj, 0), 0);
    EXPECT_EQ(z, 30);
    EXPECT_EQ(hitObj, &z);
    EXPECT_EQ(m_geometry.SegmentQuery(pos, {1, 2, 3}, 0, nullptr, nullptr, nullptr, nullptr), 1);
    // The 2 here and from QueryNpcBody is the answer of a map without navigation; with one loaded,
    // QueryNpcBody gives 0.
    EXPECT_EQ(m_geometry.PointQuery(pos, nullptr, 0, nullptr, 0), 2);
    SLogicVectorBase points[4];
    EXPECT_EQ(m_geometry.FindPath(pos, {1, 2, 3}, points, 4, 0, nullptr, 0, 0), 0);
    EXPECT_EQ(m_geometry.QueryNpcBody(0), 2);

    int32_t out[3] = {7, 7, 7};
    int32_t flags = 9;
    int32_t blocked = 9;
    // Unlike the flat move below, this one writes -1 to the whole position, so a caller cannot use
    // it as the place reached. The flags and the blocked value are reset from 9 to 0.
    EXPECT_EQ(m_geometry.MoveTest3D(1, 2, 3, 4, 5, 6, &out[0], &out[1], &out[2], &flags, nullptr, 0,
                                    0, &blocked, 0),
              0);
    EXPECT_EQ(out[0], -1);
    EXPECT_EQ(out[1], -1);
    EXPECT_EQ(out[2], -1);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(blocked, 0);

    // The move tests reach their target.
    EXPECT_EQ(m_geometry.MoveTest(1, 2, 3, 10, 0, &out[0], &out[1], &out[2], nullptr, 0, 0,
                                  &blocked, 0, 0, 0),
              0);
    // The step is added to x, 1 + 10 = 11, while the height comes back as 0 and not as the start
    // height 3.
    EXPECT_EQ(out[0], 11);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], 0);
    float f[3] = {0, 0, 0};
    // The float form returns its start values: x stays 1.5 and does not become 11.5.
    EXPECT_EQ(m_geometry.MoveTest2D(&f[0], &f[1], &f[2], 1.5f, 2.5f, 3.5f, 10, 10, 0, 0), 0);
    EXPECT_FLOAT_EQ(f[0], 1.5f);
    EXPECT_FLOAT_EQ(f[2], 3.5f);
}

TEST_F(SMapGeometryTest, LoadFailsForAMissingRowOrAnEmptyMap)
{
    // Template ids count rows from 1, so ids 0 and 4 have no row here. Row 2 has no width and row
    // 3 a negative height.
    InstallTemplates({{6400, 3201, 0}, {0, 3200, 0}, {3200, -5, 0}});
    m_graphic.Navigation = &m_nav;
    SLogicEnv::Get().logicGraphic = &m_graphic;
    EXPECT_FALSE(m_geometry.Load(0, "scene0"));
    EXPECT_FALSE(m_geometry.Load(4, "scene4"));
    EXPECT_FALSE(m_geometry.Load(2, "scene2"));
    EXPECT_FALSE(m_geometry.Load(3, "scene3"));
    // The size is checked before the facade is asked, so a refused map loads no navigation. The
    // same geometry can still load a valid template afterwards.
    EXPECT_TRUE(m_graphic.NavigationLoads.empty());
    EXPECT_TRUE(m_geometry.Load(1, "scene1"));
}

TEST_F(SMapGeometryTest, NavigationIsLoadedOncePerTemplateAndKeptByTheCache)
{
    LoadWithNavigation();
    ASSERT_EQ(m_graphic.NavigationLoads.size(), 1u);
    EXPECT_EQ(m_graphic.NavigationLoads[0].name, "scene1");
    EXPECT_EQ(m_graphic.NavigationLoads[0].out, 0);
    // One 64-bit value carries both sizes, the width in the low 32 bits and the height in the high
    // 32 bits.
    EXPECT_EQ(m_graphic.NavigationLoads[0].size, 6400u | (uint64_t{3201} << 32));
    EXPECT_EQ(m_graphic.NavigationLoads[0].flags, 0);
    // The geometry adds no reference of its own, so its pointer relies on the cache keeping the
    // navigation alive.
    EXPECT_EQ(m_nav.refCount, 2); // the test's and the cache's
    EXPECT_EQ(m_geometry.GetTemplateId(), 1);
    EXPECT_EQ(m_geometry.QueryNpcBody(0), 0);

    SMapGeometry second;
    // The cache goes by template id: another scene name with id 1 gives the same navigation and no
    // second load.
    ASSERT_TRUE(second.Load(1, "other"));
    EXPECT_EQ(second.GetNavigation(), &m_nav);
    EXPECT_EQ(m_graphic.NavigationLoads.size(), 1u);

    // Releasing the last reference drops the pointer; the cache keeps the navigation.
    m_geometry.AddRef();
    // One AddRef and one Release reach 0, so Load itself does not count as a reference.
    EXPECT_EQ(m_geometry.Release(), 0u);
    EXPECT_EQ(m_geometry.GetNavigation(), nullptr);
    EXPECT_EQ(m_geometry.GetTemplateId(), 0);
    EXPECT_EQ(m_geometry.GetQueryTag(), -1);
    EXPECT_EQ(m_cache.Get(1), &m_nav);
    EXPECT_EQ(m_nav.refCount, 2);
    // Below 0 the count stays 0.
    EXPECT_EQ(m_geometry.Release(), 0u);
    // A released geometry can be loaded again and is served from the cache, so the load count
    // stays at 1.
    ASSERT_TRUE(m_geometry.Load(1, "scene1"));
    EXPECT_EQ(m_geometry.GetNavigation(), &m_nav);
    EXPECT_EQ(m_graphic.NavigationLoads.size(), 1u);

    // Detach drops the navigation at once, without going through Release.
    second.Detach();
    EXPECT_EQ(second.GetNavigation(), nullptr);
    EXPECT_EQ(second.GetRefCount(), 0u);

    m_cache.ReleaseAll();
    // Only the cache's reference goes, 2 - 1 = 1; the test's own remains.
    EXPECT_EQ(m_nav.refCount, 1);
    EXPECT_EQ(m_cache.Get(1), nullptr);
}

// The cache covers ids 1 to 1024. Id 1025 has a valid row and loads, but gets no navigation and
// the facade is not even asked; id 1024 is the last one that gets it.
TEST_F(SMapGeometryTest, TemplatesOutsideTheCacheGetNoNavigation)
{
    std::vector<TemplateRow> templates(1025, TemplateRow{3200, 3200, 0});
    InstallTemplates(templates);
    m_graphic.Navigation = &m_nav;
    SLogicEnv::Get().logicGraphic = &m_graphic;
    EXPECT_FALSE(m_geometry.Load(0, "scene0"));
    EXPECT_TRUE(m_geometry.Load(1025, "scene1025"));
    EXPECT_EQ(m_geometry.GetNavigation(), nullptr);
    EXPECT_TRUE(m_graphic.NavigationLoads.empty());
    EXPECT_TRUE(m_geometry.Load(1024, "scene1024"));
    EXPECT_EQ(m_geometry.GetNavigation(), &m_nav);
}

// The facade has no navigation to give here. That miss is not remembered, so the second load asks
// again and the count reaches 2.
TEST_F(SMapGeometryTest, TemplateWithoutNavigationIsAskedAgainAtItsNextLoad)
{
    InstallTemplates({{3200, 3200, 0}});
    SLogicEnv::Get().logicGraphic = &m_graphic;
    ASSERT_TRUE(m_geometry.Load(1, "scene1"));
    EXPECT_EQ(m_geometry.GetNavigation(), nullptr);
    ASSERT_TRUE(m_geometry.Load(1, "scene1"));
    EXPECT_EQ(m_graphic.NavigationLoads.size(), 2u);
}

// A step of (0, 0) is answered before the navigation is reached: it counts as free, returns the
// start including its height 7, and clears the blocked value.
TEST_F(SMapGeometryTest, MoveTestWithoutMovementAsksNothing)
{
    LoadWithNavigation();
    int32_t out[3] = {0, 0, 0};
    int32_t blocked = 7;
    EXPECT_EQ(m_geometry.MoveTest(5, 6, 7, 0, 0, &out[0], &out[1], &out[2], nullptr, 0, 0, &blocked,
                                  0, 0, 0),
              1);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[1], 6);
    EXPECT_EQ(out[2], 7);
    EXPECT_EQ(blocked, 0);
    EXPECT_TRUE(m_nav.calls.empty());
}

TEST_F(SMapGeometryTest, MoveTestPassesItsValuesToCheckMove)
{
    LoadWithNavigation();
    int dummyNode = 0;
    // The context carries a navigation node from one query to the next; the test follows whether
    // it is passed on, kept or dropped.
    SNavContext ctx;
    ctx.cachedNode = &dummyNode;
    m_nav.result = 0;
    m_nav.hit.kind = SNavHit::KIND_OBJECT;
    m_nav.hit.point = {40, 50, 60};
    int32_t out[3] = {0, 0, 0};
    int32_t blocked = 0;
    EXPECT_EQ(m_geometry.MoveTest(10, 20, 30, 30, 40, &out[0], &out[1], &out[2], &ctx, 11, 12,
                                  &blocked, 13, 14, 15),
              0);
    ASSERT_EQ(m_nav.calls.size(), 1u);
    const auto& call = LastCall();
    EXPECT_EQ(call.name, "CheckMove");
    EXPECT_EQ(call.start.x, 10);
    EXPECT_EQ(call.start.z, 30);
    // The end is start plus step: 10 + 30 = 40 and 20 + 40 = 60. The height handed over for the
    // end is 0, not the start's 30.
    EXPECT_EQ(call.end.x, 40);
    EXPECT_EQ(call.end.y, 60);
    EXPECT_EQ(call.end.z, 0);
    // Distance 50, the navigation value, mode 3 and the two extra values.
    EXPECT_EQ(call.ints, (std::vector<int32_t>{50, 12, 3, 14, 15}));
    EXPECT_EQ(call.query.context, &ctx);
    EXPECT_EQ(call.query.cachedNode, &dummyNode);
    EXPECT_EQ(call.query.cached, 1);
    EXPECT_EQ(call.query.checkValue, 11);
    // The tag of a loaded geometry, the same -1 that GetQueryTag gives.
    EXPECT_EQ(call.query.tag, -1);
    EXPECT_EQ(call.query.mode, 3);
    EXPECT_EQ(call.query.extra, 13);
    EXPECT_EQ(call.query.start.y, 20);
    EXPECT_EQ(out[0], 40);
    EXPECT_EQ(out[2], 60);
    // Set because the hit is of the object kind. The return value of 0 alone does not set it, as
    // the 3D test below shows.
    EXPECT_EQ(blocked, 1);
    // A failed move drops the cached node.
    EXPECT_EQ(ctx.cachedNode, nullptr);

    // A free move keeps it; without a context nothing is cached.
    ctx.cachedNode = &dummyNode;
    m_nav.result = 1;
    m_nav.hit = SNavHit{};
    EXPECT_EQ(m_geometry.MoveTest(10, 20, 30, 30, 40, &out[0], &out[1], &out[2], &ctx, 11, 12,
                                  &blocked, 13, 14, 15),
              1);
    EXPECT_EQ(ctx.cachedNode, &dummyNode);
    EXPECT_EQ(blocked, 0);
    // A caller may leave out the outputs and the context. Negative steps count by length: (-3, 4)
    // gives the distance 5.
    EXPECT_EQ(m_geometry.MoveTest(1, 1, 1, -3, 4, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr,
                                  0, 0, 0),
              1);
    EXPECT_EQ(LastCall().query.context, nullptr);
    EXPECT_EQ(LastCall().query.cached, 0);
    EXPECT_EQ(LastCall().ints[0], 5);
}

TEST_F(SMapGeometryTest, MoveTest3DReportsHitFlagsAndStopsAtTheStartHeight)
{
    LoadWithNavigation();
    int dummyNode = 0;
    SNavContext ctx;
    ctx.cachedNode = &dummyNode;
    m_nav.result = 0;
    m_nav.hit.flags = 2;
    m_nav.hit.point = {15, 25, 100};
    int32_t out[3] = {0, 0, 0};
    int32_t flags = 0;
    int32_t blocked = 5;
    // A rising segment stopped at its start height.
    EXPECT_EQ(m_geometry.MoveTest3D(10, 20, 100, 10, 10, 50, &out[0], &out[1], &out[2], &flags,
                                    &ctx, 21, 22, &blocked, 23),
              0);
    // Navigation flag 2 comes back as 1, and the hit at height 100, the start height of a rising
    // segment, adds 4: 1 + 4 = 5.
    EXPECT_EQ(flags, 5);
    EXPECT_EQ(blocked, 0);
    EXPECT_EQ(out[0], 15);
    EXPECT_EQ(out[2], 100);
    EXPECT_EQ(ctx.cachedNode, nullptr);
    const auto& call = LastCall();
    EXPECT_EQ(call.name, "CheckLogicLine");
    EXPECT_EQ(call.end.x, 20);
    EXPECT_EQ(call.end.z, 150);
    // This form asks with the fixed query kind 14, followed by the navigation value 22 and the
    // check mode 3.
    EXPECT_EQ(call.ints, (std::vector<int32_t>{14, 22, 3}));
    EXPECT_EQ(call.query.kind, 14);
    EXPECT_EQ(call.query.checkValue, 21);
    EXPECT_EQ(call.query.extra, 23);

    // A level segment never sets the start-height flag; flags 6 give bits 1-2.
    m_nav.result = 1;
    m_nav.hit.flags = 6;
    m_nav.hit.kind = SNavHit::KIND_OBJECT;
    // The hit point still lies at height 100, equal to the start, yet with a height step of 0 the
    // 4 is not added: flags 6 give just 3. The object hit sets the blocked value even though the
    // move returns 1.
    EXPECT_EQ(m_geometry.MoveTest3D(10, 20, 100, 10, 10, 0, &out[0], &out[1], &out[2], &flags,
                                    nullptr, 0, 0, &blocked, 0),
              1);
    EXPECT_EQ(flags, 3);
    EXPECT_EQ(blocked, 1);

    // The explicit form takes the query kind and collects into the caller's flags.
    int32_t hitFlags = 16;
    SLogicVectorBase reached;
    // Here the second vector is the end point itself, not a step. The navigation's flags are added
    // unshifted to those already there, 16 | 6 = 22, so a caller who wants only this query's flags
    // must clear the variable first.
    EXPECT_EQ(m_geometry.MoveTest3DTo({0, 0, 0}, {0, 0, 9}, 7, &reached, &hitFlags, nullptr, 0, 0,
                                      nullptr, 0),
              1);
    EXPECT_EQ(LastCall().ints[0], 7);
    EXPECT_EQ(LastCall().query.kind, 7);
    EXPECT_EQ(hitFlags, 16 | 6);
    // The position comes from the navigation's hit, not from the requested end height 9, also when
    // the move returns 1.
    EXPECT_EQ(reached.z, 100);
}

TEST_F(SMapGeometryTest, FloorHeightAndPointQuery)
{
    LoadWithNavigation();
    int body = 0;
    m_nav.floorHeight = 44;
    m_nav.hit.kind = SNavHit::KIND_OBJECT;
    m_nav.hit.object = &body;
    int32_t z = 0;
    void* hitObj = nullptr;
    // Returns 0 when a floor was found and 1 when not, the reverse of the move tests, where 1
    // means free.
    EXPECT_EQ(m_geometry.GetFloorHeight({1, 2, 3}, &z, nullptr, 31, &hitObj, 32), 0);
    EXPECT_EQ(z, 44);
    EXPECT_EQ(hitObj, &body);
    const auto& floor = LastCall();
    EXPECT_EQ(floor.name, "GetLogicHeight");
    EXPECT_EQ(floor.start.x, 1);
    EXPECT_EQ(floor.start.z, 3); // the height handed in
    EXPECT_EQ(floor.ints, (std::vector<int32_t>{3, 32, 3}));
    EXPECT_EQ(floor.query.checkValue, 31);

    // No floor: 1 and the given height; a hit of another kind clears the object.
    m_nav.floorFound = 0;
    // The recorder still holds the object pointer, so it is the kind alone that decides whether
    // the caller gets it.
    m_nav.hit.kind = 1;
    EXPECT_EQ(m_geometry.GetFloorHeight({1, 2, 3}, &z, nullptr, 0, &hitObj, 0), 1);
    EXPECT_EQ(z, 3);
    EXPECT_EQ(hitObj, nullptr);

    m_nav.result = 1;
    m_nav.hit.kind = SNavHit::KIND_OBJECT;
    // The navigation's result is passed through unchanged, and the object output follows the same
    // rule as for the floor.
    EXPECT_EQ(m_geometry.PointQuery({4, 5, 6}, nullptr, 41, &hitObj, 42), 1);
    EXPECT_EQ(hitObj, &body);
    EXPECT_EQ(LastCall().name, "CheckPoint");
    EXPECT_EQ(LastCall().ints, (std::vector<int32_t>{42, 3}));
    EXPECT_EQ(LastCall().query.checkValue, 41);
}

TEST_F(SMapGeometryTest, SegmentQueryReportsWhereItIsBlocked)
{
    LoadWithNavigation();
    // Each of the four outputs may be null. The query takes no context or check value from the
    // caller, so it asks with a null context and -1.
    EXPECT_EQ(m_geometry.SegmentQuery({1, 2, 3}, {4, 5, 6}, 51, nullptr, nullptr, nullptr, nullptr),
              1);
    const auto& call = LastCall();
    EXPECT_EQ(call.name, "CheckLine");
    EXPECT_EQ(call.ints, (std::vector<int32_t>{51, 3}));
    EXPECT_EQ(call.query.kind, 0);
    EXPECT_EQ(call.query.checkValue, -1);
    EXPECT_EQ(call.query.context, nullptr);
    EXPECT_EQ(call.query.start.z, 3);

    m_nav.result = 0;
    m_nav.hit = SNavHit{};
    m_nav.hit.kind = 2;
    m_nav.hit.point = {7, 8, 9};
    m_nav.hit.flags = 10;
    m_nav.hit.extra = 11;
    SLogicVectorBase pos;
    int32_t flags = 0;
    int32_t kind = 0;
    int32_t extra = 0;
    EXPECT_EQ(m_geometry.SegmentQuery({1, 2, 3}, {4, 5, 6}, 51, &pos, &flags, &kind, &extra), 0);
    EXPECT_EQ(pos.y, 8);
    // The flags arrive as the navigation gave them, 10, without the conversion that MoveTest3D
    // makes.
    EXPECT_EQ(flags, 10);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(extra, 11);
}

TEST_F(SMapGeometryTest, FindPathSnapsTheTargetAndFallsBackToTwoPoints)
{
    LoadWithNavigation();
    m_nav.floorHeight = 777;
    m_nav.path = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    SLogicVectorBase points[8];
    const SLogicVectorBase from{10, 20, 30};
    const SLogicVectorBase to{40, 50, 60};
    EXPECT_EQ(m_geometry.FindPath(from, to, points, 8, 99, nullptr, 61, 62), 3);
    // Two calls in a fixed order: the floor under the target is looked up first, and its height
    // 777 replaces the target's 60 in the path query.
    ASSERT_EQ(m_nav.calls.size(), 2u);
    EXPECT_EQ(m_nav.calls[0].name, "GetLogicHeight");
    EXPECT_EQ(m_nav.calls[0].start.x, 40);
    EXPECT_EQ(m_nav.calls[0].ints, (std::vector<int32_t>{60, 3, 3}));
    EXPECT_EQ(m_nav.calls[1].name, "FindPath");
    EXPECT_EQ(m_nav.calls[1].end.z, 777);
    // The room for points comes first, the last argument 62 is fourth and the check mode ends the
    // list. The 99 passed by the caller does not appear among these values.
    EXPECT_EQ(m_nav.calls[1].ints, (std::vector<int32_t>{8, 0, 0xFFFF, 62, 0, 3}));
    EXPECT_EQ(m_nav.calls[1].query.checkValue, 61);
    EXPECT_EQ(points[2].x, 3);

    // No way found: the start and the target as passed in.
    m_nav.result = 0;
    EXPECT_EQ(m_geometry.FindPath(from, to, points, 8, 0, nullptr, 0, 0), 2);
    EXPECT_EQ(points[0].z, 30);
    EXPECT_EQ(points[1].x, 40);
    // The fallback keeps the caller's height 60 and not the floor height 777 used for the search.
    EXPECT_EQ(points[1].z, 60);

    // No room for two points: nothing is asked or written.
    m_nav.calls.clear();
    SLogicVectorBase one[1] = {{5, 5, 5}};
    EXPECT_EQ(m_geometry.FindPath(from, to, one, 1, 0, nullptr, 0, 0), 0);
    EXPECT_EQ(one[0].x, 5);
    EXPECT_TRUE(m_nav.calls.empty());

    // No floor under the target: no path.
    m_nav.floorFound = 0;
    EXPECT_EQ(m_geometry.FindPath(from, to, points, 8, 0, nullptr, 0, 0), 0);
    // Only the floor lookup is recorded; the search is not started and the two-point fallback does
    // not apply.
    EXPECT_EQ(m_nav.calls.size(), 1u);

    // A count beyond the room is cut to the room.
    m_nav.floorFound = 1;
    m_nav.result = 1;
    // The recorder offers three points, but the array may be filled only up to the room given, so
    // the result is 2.
    EXPECT_EQ(m_geometry.FindPath(from, to, points, 2, 0, nullptr, 0, 0), 2);
}

TEST_F(SMapGeometryTest, FloatMoveTestsAskWithQueryKindFive)
{
    LoadWithNavigation();
    m_nav.reached[0] = 7.5f;
    m_nav.reached[1] = 8.5f;
    m_nav.reached[2] = 9.5f;
    float out[3] = {0, 0, 0};
    EXPECT_EQ(
        m_geometry.MoveTest2D(&out[0], &out[1], &out[2], 1.5f, -2.25f, 3.5f, 10, 20, 0.25f, 0.5f),
        1);
    EXPECT_FLOAT_EQ(out[0], 7.5f);
    EXPECT_FLOAT_EQ(out[2], 9.5f);
    const auto& flat = LastCall();
    EXPECT_EQ(flat.name, "GetGroundHeights");
    EXPECT_EQ(flat.query.kind, 5);
    // The integer start is cut toward zero: 1.5 gives 1 and -2.25 gives -2, where rounding down
    // would give -3.
    EXPECT_EQ(flat.query.start.x, 1);
    EXPECT_EQ(flat.query.start.y, -2);
    EXPECT_EQ(flat.query.context, nullptr);
    EXPECT_EQ(flat.ints, (std::vector<int32_t>{0, 3, 3}));
    // The navigation receives the unrounded start and end: 1.5 + 10 = 11.5 and -2.25 + 20 = 17.75.
    // The height 3.5 is passed once, as the flat form has no height step.
    EXPECT_EQ(flat.floats, (std::vector<float>{1.5f, -2.25f, 3.5f, 11.5f, 17.75f, 0.25f, 0.5f}));

    EXPECT_EQ(m_geometry.MoveTest3DEx(&out[0], &out[1], &out[2], 1, 2, 3, 4, 5, 6, 0, 0), 1);
    EXPECT_EQ(LastCall().name, "GetGroundPoint");
    EXPECT_EQ(LastCall().ints, (std::vector<int32_t>{14, 0, 3}));
    // The 3D form also has a height step, so the end height is 3 + 6 = 9.
    EXPECT_FLOAT_EQ(LastCall().floats[5], 9.0f);
    // Start points beyond the integer range do not overflow.
    EXPECT_EQ(m_geometry.MoveTest2D(&out[0], &out[1], &out[2], 1e20f, -1e20f, 0, 0, 0, 0, 0), 1);
    // Converting a float outside the integer range is undefined in C++, so the values are limited
    // to the ends of the range first.
    EXPECT_EQ(LastCall().query.start.x, INT32_MAX);
    EXPECT_EQ(LastCall().query.start.y, INT32_MIN);
}

TEST_F(SMapGeometryTest, FullCheckFlagMakesEveryQueryUseModeOne)
{
    // Bit 0x2000 selects check mode 1 instead of 3; the additional bit 0x1 must not disturb it.
    LoadWithNavigation(0x2000 | 0x1);
    SLogicVectorBase points[4];
    int32_t out[3];
    int32_t z = 0;
    float f[3];
    const std::vector<std::function<void()>> queries = {
        [&] {
            // The step must not be zero, since a move without movement would record no call.
            m_geometry.MoveTest(0, 0, 0, 5, 5, &out[0], &out[1], &out[2], nullptr, 0, 0, nullptr, 0,
                                0, 0);
        },
        [&]
        {
            m_geometry.MoveTest3D(0, 0, 0, 5, 5, 5, &out[0], &out[1], &out[2], nullptr, nullptr, 0,
                                  0, nullptr, 0);
        },
        [&] {
            m_geometry.GetFloorHeight({0, 0, 0}, &z, nullptr, 0, nullptr, 0);
        },
        [&] {
            m_geometry.PointQuery({0, 0, 0}, nullptr, 0, nullptr, 0);
        },
        [&] {
            m_geometry.SegmentQuery({0, 0, 0}, {1, 1, 1}, 0, nullptr, nullptr, nullptr, nullptr);
        },
        [&] {
            m_geometry.FindPath({0, 0, 0}, {1, 1, 1}, points, 4, 0, nullptr, 0, 0);
        },
        [&] { m_geometry.MoveTest2D(&f[0], &f[1], &f[2], 0, 0, 0, 1, 1, 0, 0); },
        [&] { m_geometry.MoveTest3DEx(&f[0], &f[1], &f[2], 0, 0, 0, 1, 1, 1, 0, 0); },
    };
    for (const auto& query : queries)
        query();
    // Guards the loop below, which would pass on an empty list. The path query records two calls,
    // its floor lookup and the search, so the count may exceed the number of queries.
    ASSERT_GE(m_nav.calls.size(), queries.size());
    for (const auto& call : m_nav.calls)
        EXPECT_EQ(call.query.mode, 1) << call.name;
    // The mode argument follows the query where the navigation takes it from the map.
    EXPECT_EQ(m_nav.calls[0].ints[2], 1);

    // Template 2 has the flag too; a map whose template row is gone uses it as well.
    SMapGeometry other;
    ASSERT_TRUE(other.Load(2, "scene2"));
    EXPECT_EQ(other.GetCheckMode(), 1);
    EXPECT_EQ(m_geometry.GetCheckMode(), 1);
    SMapGeometry detached;
    // A geometry that was never loaded has no template row and falls back to the full check.
    EXPECT_EQ(detached.GetCheckMode(), 1);
}

TEST_F(SMapGeometryTest, LockIsTakenOnceUntilUnlocked)
{
    int32_t out = 5;
    // Returns 0 when the lock was taken and 1 when it was already held. The output is set to 0 in
    // both cases, so only the return value tells them apart.
    EXPECT_EQ(m_geometry.Lock(&out), 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(m_geometry.IsLocked(), 1);
    out = 5;
    EXPECT_EQ(m_geometry.Lock(&out), 1);
    EXPECT_EQ(out, 0);
    m_geometry.Unlock();
    EXPECT_EQ(m_geometry.IsLocked(), 0);
    // The output may be null, and an unlocked geometry can be locked again.
    EXPECT_EQ(m_geometry.Lock(nullptr), 0);
    m_geometry.Unlock();

    // Ticks lock nothing while the shared flag is clear.
    m_geometry.Tick100();
    m_geometry.Tick20();
    EXPECT_EQ(m_geometry.IsLocked(), 0);
}

// No template is loaded here: these answers do not depend on a map or a navigation.
TEST_F(SMapGeometryTest, SmallQueriesAnswerTheirFixedValues)
{
    SNavContext ctx;
    EXPECT_EQ(m_geometry.FlagNpc(nullptr), 0);
    EXPECT_EQ(m_geometry.FlagNpc(&ctx), 1);
    EXPECT_EQ(m_geometry.PassThrough(-17), -17);
    SLogicVectorBase out{3, 3, 3};
    // Returns 1 but leaves the output at its preset 3, so a caller must not take the result as a
    // sign that a position was written.
    EXPECT_EQ(m_geometry.ResolveBodyHit({1, 1, 1}, &out, nullptr), 1);
    EXPECT_EQ(out.x, 3);
    EXPECT_EQ(m_geometry.GetQueryTag(), -1);
}
} // namespace
