/*
 * Runs the map geometry's floor, move, segment and path queries against a navigation read from a
 * file, so the expected numbers also cover the change of coordinates between the two. SetUp writes
 * and reads that file, adds the wall, and hands the navigation to the geometry through the logic
 * facade. On this map a world point (x, y, z) appears as the logic point (x + 1000, 1000 - z, y +
 * 1000), so logic z is the height. TearDown takes the installed globals out again.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "client/logic/core/SLogicEnv.h"
#include "client/logic/world/SMapGeometry.h"
#include "client/logic/world/SMapNavCache.h"
#include "engine/base/math/SLogicMath.h"
#include "engine/scene/map/SNavigation.h"
#include "tests/client/logic/core/TLogicGraphicRecorder.h"
#include "tests/client/logic/world/TWorldCfgFixture.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/map/TNavFixture.h"

namespace
{
// The map geometry on the real navigation of a fixture ".Nav" file: a box of ±1000 with the
// ground at height 0, a wall across x = 0 (z from -300 to 300), and three path nodes round
// its end (costs 0 -> 2 -> 1).
class SMapGeometryNavigationTest : public TWorldCfgFixture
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

    // The math helper, cache and facade must be in place before Load, which picks up the
    // navigation through them. A failed ASSERT ends SetUp early and skips the test body, but
    // TearDown still runs.
    void SetUp() override
    {
        TWorldCfgFixture::SetUp();
        SSetMathUtil(s_math);
        SMapNavCache::SetInstance(&m_cache);
        m_host = std::make_unique<TSceneHost>();
        m_host->Map = &m_map;

        TNavFileLayout layout;
        layout.nodes = {{-500.0f, 0.0f, 500.0f}, {500.0f, 0.0f, 500.0f}, {0.0f, 0.0f, 600.0f}};
        const uint32_t no = SNavigationData::NO_STEP;
        // Nodes 0 and 1 have no direct step, so a way between them has to pass node 2.
        layout.costs = {{0, no, 500}, {no, 0, 500}, {500, 500, 0}};
        TWriteFileBytesIn("Map/scene1.Nav", TNavFileBytes(layout));
        m_navigation = SNavigation::LoadByMapName("Map/scene1.Nav");
        // As a map hands its parts to its slot's navigation.
        m_navigation->SetSceneHost(m_host->Parts());
        m_navigation->PrepareLoad();
        ASSERT_EQ(m_navigation->Read(), 1);
        m_navigation->SetLoaded(1);
        // The box is centred on the origin: x runs from -50 to 50, and the top lies at -10 + 510 =
        // 500. In logic units that is x 950 to 1050, y 700 to 1300 and a top at 1500.
        SMeshCollisionShape wall;
        wall.boxSizeX = 100.0f;
        wall.boxBaseY = -10.0f;
        wall.boxHeight = 510.0f;
        wall.boxSizeZ = 600.0f;
        ASSERT_EQ(m_navigation->AddCollision(7, wall, 0), 1);

        InstallTemplates({{2000, 2000, 0}});
        m_graphic.Navigation = m_navigation;
        SLogicEnv::Get().logicGraphic = &m_graphic;
        ASSERT_TRUE(m_geometry.Load(1, "scene1"));
        ASSERT_EQ(m_geometry.GetNavigation(), m_navigation);
    }
    void TearDown() override
    {
        m_cache.ReleaseAll();
        SMapNavCache::SetInstance(nullptr);
        SLogicEnv::Get().logicGraphic = nullptr;
        SSetMathUtil(nullptr);
        // Null when SetUp stopped before loading it. The reference is given back while the host,
        // whose parts the navigation was handed, still exists.
        if (m_navigation != nullptr)
            m_navigation->Release();
        m_host.reset();
        TWorldCfgFixture::TearDown();
    }

    static SLogicMath* s_math;
    SMapNavCache m_cache;
    TLogicGraphicRecorder m_graphic;
    std::unique_ptr<TSceneHost> m_host;
    TNavMap m_map;
    SNavigation* m_navigation = nullptr;
    SMapGeometry m_geometry;
    // Logic points west and east of the wall.
    const SLogicVectorBase m_west{500, 1000, 1000};
    const SLogicVectorBase m_east{1500, 1000, 1000};
};

SLogicMath* SMapGeometryNavigationTest::s_math = nullptr;

TEST_F(SMapGeometryNavigationTest, TheFloorLiesUnderAPointAndOnTheWall)
{
    int32_t z = 0;
    EXPECT_EQ(m_geometry.GetFloorHeight({500, 1000, 1300}, &z, nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(z, 1000);
    // The point at height 1600 is above the wall, so its floor is the wall's top, 500 + 1000 =
    // 1500.
    EXPECT_EQ(m_geometry.GetFloorHeight({1000, 1000, 1600}, &z, nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(z, 1500);
}

TEST_F(SMapGeometryNavigationTest, AMoveStopsAtTheWallAndAMoveBesideItArrives)
{
    int32_t out[3] = {0, 0, 0};
    int32_t blocked = 9;
    // The fourth and fifth values are a step, not a target: 500 + 1000 would end at x 1500, but
    // the wall's west face is at 950. The blocked output goes from 9 to 0 because the wall is not
    // an object hit.
    EXPECT_EQ(m_geometry.MoveTest(500, 1000, 1000, 1000, 0, &out[0], &out[1], &out[2], nullptr, 0,
                                  0, &blocked, 0, 0, 0),
              0);
    EXPECT_EQ(out[0], 950);
    EXPECT_EQ(out[1], 1000);
    EXPECT_EQ(out[2], 1000);
    EXPECT_EQ(blocked, 0);
    // At y 500 the line runs outside the wall's y range of 700 to 1300.
    EXPECT_EQ(m_geometry.MoveTest(500, 500, 1000, 1000, 0, &out[0], &out[1], &out[2], nullptr, 0, 0,
                                  &blocked, 0, 0, 0),
              1);
    EXPECT_EQ(out[0], 1500);
    EXPECT_EQ(out[1], 500);
    EXPECT_EQ(out[2], 1000);
}

TEST_F(SMapGeometryNavigationTest, ASegmentThroughTheWallIsBlockedWhereItMeetsIt)
{
    SLogicVectorBase hit;
    int32_t flags = -1;
    int32_t kind = -1;
    int32_t extra = -1;
    EXPECT_EQ(m_geometry.SegmentQuery({500, 1000, 1100}, {1500, 1000, 1100}, 0, &hit, &flags, &kind,
                                      &extra),
              0);
    EXPECT_EQ(hit.x, 950);
    EXPECT_EQ(hit.z, 1100);
    EXPECT_NE(kind, SNavHit::KIND_OBJECT);
    EXPECT_EQ(m_geometry.SegmentQuery({500, 500, 1100}, {1500, 500, 1100}, 0, &hit, &flags, &kind,
                                      &extra),
              1);
}

TEST_F(SMapGeometryNavigationTest, APathLeadsRoundTheWallThroughTheNodes)
{
    SLogicVectorBase points[8];
    // The five points are the start, nodes 0, 2 and 1, and the target. Node 2 at world (0, 0, 600)
    // becomes logic (1000, 400).
    ASSERT_EQ(m_geometry.FindPath(m_west, m_east, points, 8, 0, nullptr, 0, 0), 5);
    const int32_t xs[5] = {500, 500, 1000, 1500, 1500};
    const int32_t ys[5] = {1000, 500, 400, 500, 1000};
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(points[i].x, xs[i]) << i;
        EXPECT_EQ(points[i].y, ys[i]) << i;
    }
    // Too little room for the way round: the geometry falls back to the two points.
    ASSERT_EQ(m_geometry.FindPath(m_west, m_east, points, 4, 0, nullptr, 0, 0), 2);
    EXPECT_EQ(points[1].x, 1500);
}
} // namespace
