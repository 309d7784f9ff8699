#include "client/logic/world/SPathFollower.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientModules.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/world/SMapNavCache.h"
#include "client/logic/world/SMapSet.h"
#include "engine/base/math/SLogicMath.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/core/TLogicGraphicRecorder.h"
#include "tests/client/logic/world/TLMapFixture.h"
#include "tests/client/logic/world/TNavigationRecorder.h"

namespace
{
std::string Key(const SLogicVectorBase& pos)
{
    return std::to_string(pos.x) + "," + std::to_string(pos.y) + "," + std::to_string(pos.z);
}

// A navigation that finds the paths the test gives it, by start and end, and
// for any other query a path that stays at its start (so it reaches only a
// target close by). Every path query is recorded as "start>end".
class TRouteNavigation : public TNavigationRecorder
{
public:
    // The path found from its first point to its last one, or to `to` when given.
    void Add(const std::vector<SLogicVectorBase>& path, const SLogicVectorBase* to = nullptr)
    {
        routes[{Key(path.front()), Key(to ? *to : path.back())}] = path;
    }

    int32_t FindPath(const SLogicVectorBase& from, const SLogicVectorBase& to,
                     SLogicVectorBase* points, int32_t maxPoints, int32_t* count, int32_t,
                     SNavQuery* query, int32_t, int32_t value, int32_t, int32_t) override
    {
        queries.push_back(Key(from) + ">" + Key(to));
        lastQuery = *query;
        lastValue = value;
        lastRoom = maxPoints;
        auto found = routes.find({Key(from), Key(to)});
        const std::vector<SLogicVectorBase> path =
            found != routes.end() ? found->second : std::vector<SLogicVectorBase>{from};
        const size_t n = std::min(path.size(), size_t(maxPoints));
        std::copy(path.begin(), path.begin() + long(n), points);
        *count = int32_t(path.size());
        return 1;
    }

    std::map<std::pair<std::string, std::string>, std::vector<SLogicVectorBase>> routes;
    std::vector<std::string> queries;
    SNavQuery lastQuery;
    int32_t lastValue = 0;
    int32_t lastRoom = 0;
};

// A trap of the planner: its entry position, the map it leads to and the point it leads to.
struct TRouteTrap
{
    int32_t x = 0, y = 0, z = 0;
    int32_t mapId = 0;
    int32_t toPoint = 0;
};

constexpr int32_t OWNER = 7;

class SPathFollowerTest : public TLMapFixture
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
        TLMapFixture::SetUp();
        SSetMathUtil(s_math);
        SMapNavCache::SetInstance(&m_cache);
        m_graphic.Navigation = &m_nav;
        SLogicEnv::Get().logicGraphic = &m_graphic;
        SSetClientModules(&m_modules);
        STimeSetTestMilliSecondes(1000);
    }

    void TearDown() override
    {
        STimeClearTestClock();
        SSetClientModules(nullptr);
        TLMapFixture::TearDown();
        m_cache.ReleaseAll();
        SMapNavCache::SetInstance(nullptr);
        SLogicEnv::Get().logicGraphic = nullptr;
    }

    // The trap table of map 1.
    void WriteRouteTraps(const std::vector<TRouteTrap>& traps)
    {
        std::vector<std::vector<std::string>> rows;
        int32_t id = 0;
        for (const TRouteTrap& t : traps)
        {
            ++id;
            rows.push_back({Num(id), Num(t.x), Num(t.y), Num(t.z), Num(t.mapId), Num(t.toPoint)});
        }
        WriteTable("settings/map/trap/1.txt",
                   {"map_trap_id", "map_trap_x", "map_trap_y", "map_trap_z", "map_trap_map_id",
                    "map_trap_torevive_id"},
                   rows);
    }

    // Map 1 with the tables written before, loaded with the navigation; the owner stands in
    // it and the follower is reset to it.
    void LoadWorld()
    {
        TMapRow row;
        row.width = 4 * SLMap::CELL_SIZE;
        row.height = 4 * SLMap::CELL_SIZE;
        LoadTemplates({row});
        SLMap* map = LoadMap(1);
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(map->GetGeometry().GetNavigation(), &m_nav);
        m_npcs.Add(OWNER).mapIndex = map->GetIndex();
        m_follower.Reset(OWNER);
    }

    // The planned points as texts.
    std::vector<std::string> Route() const
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < m_follower.GetCount(); ++i)
            texts.push_back(Key(*m_follower.GetPoint(i)));
        return texts;
    }

    static SLogicMath* s_math;
    SMapNavCache m_cache;
    TLogicGraphicRecorder m_graphic;
    TRouteNavigation m_nav;
    SClientModules m_modules;
    SPathFollower m_follower;
};

SLogicMath* SPathFollowerTest::s_math = nullptr;

TEST_F(SPathFollowerTest, EndsNearestToOnePointGiveThatPointAlone)
{
    WritePoints(1, {{1000, 1000, 0}, {9000, 9000, 0}});
    LoadWorld();
    ASSERT_EQ(m_follower.Prepare({900, 900, 0}, {1100, 1300, 0}), 1);
    EXPECT_EQ(Route(), (std::vector<std::string>{"1000,1000,0"}));
    EXPECT_TRUE(m_nav.queries.empty());
    EXPECT_STREQ(m_follower.GetLinkName(), "");
}

TEST_F(SPathFollowerTest, DirectPathCountsOnlyWhenItEndsCloserThan300ToTheTarget)
{
    // No point table: the planner starts with the direct path.
    LoadWorld();
    const SLogicVectorBase to{5000, 5000, 0};
    const std::pair<SLogicVectorBase, int32_t> cases[] = {
        {{4700, 5000, 0}, 0}, {{4701, 5000, 0}, 2}, {{4820, 4760, 0}, 0}, {{4821, 4760, 0}, 2}};
    for (const auto& [last, count] : cases)
    {
        m_nav.routes.clear();
        m_nav.Add({{0, 0, 0}, last}, &to);
        EXPECT_EQ(m_follower.Prepare({0, 0, 0}, to), count ? 1 : 0) << Key(last);
        EXPECT_EQ(m_follower.GetCount(), count) << Key(last);
    }
    // The query carries the owner's path-query record, mark state and function mask, with
    // room for every point.
    SNavContext context;
    TFakeNpc& owner = m_npcs.npcs[OWNER];
    owner.navContext = &context;
    owner.markState = 5;
    owner.funcMask = 9;
    m_follower.Prepare({0, 0, 0}, to);
    EXPECT_EQ(m_nav.lastQuery.context, &context);
    EXPECT_EQ(m_nav.lastQuery.checkValue, 5);
    EXPECT_EQ(m_nav.lastValue, 9);
    EXPECT_EQ(m_nav.lastRoom, SPathFollower::MAX_POINTS);
}

TEST_F(SPathFollowerTest, SameMapTrapsCarryTheRouteAndOtherMapsTrapsAreNeverUsed)
{
    // Points: 1 near the start, 2 near the target, 3 out of the way.
    WritePoints(1, {{0, 0, 0}, {9000, 0, 0}, {3000, 6000, 0}});
    // Trap 1 leads to point 3 of another map, trap 2 to point 2 of this map.
    WriteRouteTraps({{4000, 0, 0, 2, 3}, {6000, 0, 0, 1, 2}});
    LoadWorld();
    const SLogicVectorBase from{100, 0, 0};
    const SLogicVectorBase to{9500, 0, 0};
    m_nav.Add({{3000, 6000, 0}, to});
    m_nav.Add({{9000, 0, 0}, to});
    m_nav.Add({from, {6000, 0, 0}});
    ASSERT_EQ(m_follower.Prepare(from, to), 1);
    EXPECT_EQ(Route(), (std::vector<std::string>{"100,0,0", "6000,0,0", "9000,0,0", "9500,0,0"}));
    EXPECT_EQ(m_nav.queries, (std::vector<std::string>{"100,0,0>9500,0,0", "9000,0,0>9500,0,0",
                                                       "100,0,0>6000,0,0"}));
    EXPECT_STREQ(m_follower.GetLinkName(), "");

    // Each plan has its own visited set: a second one finds the same route.
    m_nav.queries.clear();
    ASSERT_EQ(m_follower.Prepare(from, to), 1);
    EXPECT_EQ(m_follower.GetCount(), 4);
    EXPECT_EQ(m_nav.queries.size(), 3u);
}

TEST_F(SPathFollowerTest, TrapsLeadingIntoEachOtherAreEachTriedOnce)
{
    WritePoints(1, {{0, 0, 0}, {9000, 0, 0}, {5000, 5200, 0}});
    // Trap 1 (at 5000,5000) leads near the target; trap 2 (at 0,9000) leads back beside trap 1.
    WriteRouteTraps({{5000, 5000, 0, 1, 2}, {0, 9000, 0, 1, 3}});
    LoadWorld();
    const SLogicVectorBase from{0, 0, 0};
    const SLogicVectorBase to{10000, 0, 0};
    m_nav.Add({{9000, 0, 0}, to});
    m_nav.Add({{5000, 5200, 0}, {5000, 5000, 0}});
    EXPECT_EQ(m_follower.Prepare(from, to), 0);
    EXPECT_EQ(m_follower.GetCount(), 0);
    EXPECT_EQ(m_nav.queries, (std::vector<std::string>{
                                 "0,0,0>10000,0,0", "9000,0,0>10000,0,0", "0,0,0>5000,5000,0",
                                 "5000,5200,0>5000,5000,0", "0,0,0>0,9000,0"}));
}

TEST_F(SPathFollowerTest, OnlyTheLastHopStoresTheNameOfTheLinkItCrosses)
{
    // Trap 1 leads to point 2 of this map; traps 2 to 5 lead nowhere by themselves.
    WritePoints(1, {{0, 0, 0}, {9000, 0, 0}});
    WriteRouteTraps(
        {{6000, 0, 0, 1, 2}, {4600, 0, 0}, {5000, 3000, 0}, {5000, 0, 0}, {5500, 3000, 0}});
    LoadWorld();
    SMapSet& mapSet = m_modules.GetMapSet();
    const SLogicVectorBase from{0, 0, 0};
    const SLogicVectorBase to{9500, 0, 0};

    // The last hop crosses the link from trap 2 to trap 3.
    mapSet.AddExtraTrapData(1, 2, 3, "gate");
    m_nav.Add({{5000, 3000, 0}, to});
    m_nav.Add({from, {4600, 0, 0}});
    ASSERT_EQ(m_follower.Prepare(from, to), 1);
    EXPECT_EQ(Route(), (std::vector<std::string>{"0,0,0", "4600,0,0", "5000,3000,0", "9500,0,0"}));
    EXPECT_STREQ(m_follower.GetLinkName(), "gate");

    // Now the last hop goes through trap 1 and an inner hop crosses the link from trap 4 to
    // trap 5: no name. A link naming a trap past the table is skipped.
    m_nav.routes.clear();
    m_nav.Add({{9000, 0, 0}, to});
    m_nav.Add({{5500, 3000, 0}, {6000, 0, 0}});
    m_nav.Add({from, {5000, 0, 0}});
    mapSet.AddExtraTrapData(1, 4, 6, "past");
    mapSet.AddExtraTrapData(1, 4, 5, "inner");
    ASSERT_EQ(m_follower.Prepare(from, to), 1);
    EXPECT_EQ(Route(), (std::vector<std::string>{"0,0,0", "5000,0,0", "5500,3000,0", "6000,0,0",
                                                 "9000,0,0", "9500,0,0"}));
    EXPECT_STREQ(m_follower.GetLinkName(), "");
}

TEST_F(SPathFollowerTest, NoRouteForAnOwnerOutOfUseOrOutsideAMap)
{
    LoadWorld();
    m_nav.Add({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
    ASSERT_EQ(m_follower.Prepare({0, 0, 0}, {200, 0, 0}), 1);
    SLogicVectorBase out;
    ASSERT_EQ(m_follower.NextPoint(&out), 1);
    EXPECT_EQ(m_follower.IsTargetValid(), 1);

    m_npcs.npcs[OWNER].mapIndex = -1;
    EXPECT_EQ(m_follower.Prepare({0, 0, 0}, {200, 0, 0}), 0);
    EXPECT_EQ(m_follower.GetCount(), 0);
    EXPECT_EQ(m_follower.GetCursor(), 0);

    m_npcs.npcs[OWNER].valid = false;
    EXPECT_EQ(m_follower.IsTargetValid(), 0);
    EXPECT_EQ(m_follower.Prepare({0, 0, 0}, {200, 0, 0}), 0);
    SPathFollower unowned;
    EXPECT_EQ(unowned.IsTargetValid(), 0);
    EXPECT_EQ(unowned.Prepare({0, 0, 0}, {200, 0, 0}), 0);
}

TEST_F(SPathFollowerTest, CursorHandsOutThePointsAndStopsAtTheEnd)
{
    LoadWorld();
    EXPECT_EQ(m_follower.GetStampTime(), 1000u);
    m_nav.Add({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
    m_nav.Add({{0, 0, 0}, {50, 0, 0}});
    ASSERT_EQ(m_follower.Prepare({0, 0, 0}, {200, 0, 0}), 1);
    ASSERT_EQ(m_follower.Prepare({0, 0, 0}, {50, 0, 0}), 1);
    EXPECT_EQ(Key(*m_follower.GetLastPoint()), "50,0,0");
    EXPECT_EQ(m_follower.GetPoint(2), nullptr);
    EXPECT_EQ(m_follower.GetPoint(-1), nullptr);

    SLogicVectorBase out;
    STimeAdvanceTestMilliSecondes(5);
    ASSERT_EQ(m_follower.NextPoint(&out), 1);
    EXPECT_EQ(Key(out), "0,0,0");
    EXPECT_EQ(m_follower.GetStampTime(), 1005u);
    ASSERT_EQ(m_follower.NextPoint(&out), 1);
    EXPECT_EQ(Key(out), "50,0,0");
    STimeAdvanceTestMilliSecondes(5);
    EXPECT_EQ(m_follower.NextPoint(&out), 0);
    EXPECT_EQ(m_follower.GetCursor(), 2);
    EXPECT_EQ(m_follower.GetStampTime(), 1005u);
    // Past the count the stored point of the earlier route is still there.
    ASSERT_EQ(m_follower.PeekPoint(&out), 1);
    EXPECT_EQ(Key(out), "200,0,0");
    m_follower.Touch();
    EXPECT_EQ(m_follower.GetStampTime(), 1010u);

    m_follower.Clear();
    EXPECT_EQ(m_follower.GetCount(), 0);
    EXPECT_EQ(m_follower.GetCursor(), 2);
    EXPECT_EQ(m_follower.GetLastPoint(), nullptr);
    m_follower.Stop();
    EXPECT_EQ(m_follower.GetCursor(), 0);
}

TEST_F(SPathFollowerTest, PeekWorksUpToTheLastSlot)
{
    LoadWorld();
    std::vector<SLogicVectorBase> path;
    for (int32_t i = 0; i < SPathFollower::MAX_POINTS + 10; ++i)
        path.push_back({i * 10, 0, 0});
    m_nav.Add(path);
    ASSERT_EQ(m_follower.Prepare(path.front(), path.back()), 1);
    // The navigation's longer path is cut to the room of the list.
    ASSERT_EQ(m_follower.GetCount(), SPathFollower::MAX_POINTS);
    SLogicVectorBase out;
    for (int32_t i = 0; i < SPathFollower::MAX_POINTS - 1; ++i)
        ASSERT_EQ(m_follower.NextPoint(&out), 1);
    ASSERT_EQ(m_follower.PeekPoint(&out), 1);
    EXPECT_EQ(Key(out), "2550,0,0");
    EXPECT_EQ(m_follower.GetCursor(), 255);
    ASSERT_EQ(m_follower.NextPoint(&out), 1);
    EXPECT_EQ(m_follower.PeekPoint(&out), 0);
    EXPECT_EQ(m_follower.NextPoint(&out), 0);
    EXPECT_EQ(m_follower.GetCursor(), 256);
}

TEST_F(SPathFollowerTest, AutoPathTimeSumsEveryLegFromTheOwner)
{
    LoadWorld();
    EXPECT_EQ(m_follower.CalcCurAutoPathTime({0, 0, 0}, 250), 0);
    m_nav.Add({{300, 400, 0}, {300, 1000, 0}});
    ASSERT_EQ(m_follower.Prepare({300, 400, 0}, {300, 1000, 0}), 1);
    SLogicVectorBase out;
    // The cursor does not count: the time runs from the owner through every point.
    m_follower.NextPoint(&out);
    EXPECT_EQ(m_follower.CalcCurAutoPathTime({0, 0, 999}, 250), 100 + 120);
    EXPECT_EQ(m_follower.CalcCurAutoPathTime({0, 0, 0}, 0), 0);
    // Each leg is divided on its own: 500 * 1000 / 7 / 20 = 3571, 600 * 1000 / 7 / 20 = 4285.
    EXPECT_EQ(m_follower.CalcCurAutoPathTime({0, 0, 0}, 7), 3571 + 4285);
}
} // namespace
