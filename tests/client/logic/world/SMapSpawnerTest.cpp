/*
 * Checks when the spawner creates NPCs for its points, where it puts them and how it replaces
 * those that are gone. A test loads a map whose spawn rows become points, steps it with OnSecond
 * and looks at the NPCs the fake module received. Time is set by hand with SetNow and the random
 * draws come from a shared seed, so positions and due times can be compared exactly. The departure
 * of an NPC is reported back to its point, which lowers the alive count and sets the next due
 * time.
 */
#include "client/logic/world/SMapSpawner.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicRand.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/world/TLMapFixture.h"

namespace
{
// Map 1 with its spawn table; the frame's time at 1,000,000 s and a fixed
// random seed.
class SMapSpawnerTest : public TLMapFixture
{
protected:
    // The base SetUp runs first; time and seed then get fixed values, so the draws repeat from run
    // to run.
    void SetUp() override
    {
        TLMapFixture::SetUp();
        SetNow(1000000);
        SSetCurSeed(12345);
    }

    // The test time has to be set before the stamp is refreshed; in the other order the stamp
    // would keep the earlier second.
    void SetNow(int64_t seconds)
    {
        STimeSetTestTime(seconds);
        SRefreshUnixTimeStamp();
    }

    // The level is the instance level that the limits of the points are compared with. Tests check
    // the returned map for null before they use it.
    SLMap* Load(const std::vector<TSpawnRow>& spawns, int32_t level = 0)
    {
        TMapRow row;
        row.width = 3 * SLMap::CELL_SIZE;
        row.height = 3 * SLMap::CELL_SIZE;
        WriteTemplates({row});
        WriteSpawns(1, spawns);
        LoadTables();
        return LoadMap(1, level);
    }

    // The NPCs the fake NPC module created, in creation order.
    std::vector<int32_t> Created() const
    {
        std::vector<int32_t> created;
        for (const auto& [index, npc] : m_npcs.npcs)
        {
            // The fake module numbers the NPCs it creates from 100 on. Destroyed ones drop out of
            // the list, so after a replacement it holds just the living ones.
            if (index >= 100 && npc.valid)
                created.push_back(index);
        }
        return created;
    }

    // A character template of type `type` reviving after `frames`.
    void Template(int32_t id, int32_t type = 1, int32_t frames = 0, int32_t flags = 0)
    {
        // The fake's fields run type, flags, frames, while this helper takes the frames before the
        // flags.
        m_npcs.templates[id] = TFakeNpcTemplate{type, flags, frames, ""};
    }
};

TEST_F(SMapSpawnerTest, BuildMakesOnePointPerRow)
{
    TSpawnRow disabled;
    disabled.initDisable = 1;
    TSpawnRow counted;
    counted.count = 4;
    SLMap* map = Load({disabled, counted});
    ASSERT_NE(map, nullptr);
    const SMapSpawner& spawner = map->GetSpawner();
    EXPECT_EQ(spawner.GetMapIndex(), map->GetIndex());
    ASSERT_EQ(spawner.GetPointCount(), 2);
    // Rows count from 1 and points from 0, so point 0 holds row 1. A disabled row still gets its
    // point, which keeps this offset fixed.
    EXPECT_EQ(spawner.GetPoint(0)->row, 1u);
    EXPECT_EQ(spawner.GetPoint(0)->enabled, 0);
    EXPECT_EQ(spawner.GetPoint(1)->row, 2u);
    EXPECT_EQ(spawner.GetPoint(1)->enabled, 1);
    EXPECT_EQ(spawner.GetPoint(1)->maxCount, 4);
    EXPECT_EQ(spawner.GetPoint(1)->alive, 0);
    // Time 0 has long passed, so the point is due at the first pass.
    EXPECT_EQ(spawner.GetPoint(1)->nextTime, 0u);
    EXPECT_EQ(TPosText(spawner.GetPoint(1)->lastPos), "-1 -1 -1");
    EXPECT_EQ(spawner.GetPoint(2), nullptr);
    map->Unload();
    // The spawner reference stays usable after Unload, which empties the list of points.
    EXPECT_EQ(spawner.GetPointCount(), 0);
}

TEST_F(SMapSpawnerTest, APassCreatesTheMissingCharactersAtRandomOffsets)
{
    Template(7);
    TSpawnRow row;
    row.objId = 7;
    // Level 0 is raised to 1 at creation, and the flag of -5 set below arrives as 0.
    row.lv = 0;
    row.count = 3;
    row.range = 300;
    row.dir = 16384;
    row.name = "guards";
    row.camp = 2;
    row.flag = -5;
    SLMap* map = Load({row});
    ASSERT_NE(map, nullptr);

    // The offsets every client draws from the same seed.
    SSetCurSeed(777);
    std::vector<SLogicVectorBase> expected;
    for (int i = 0; i < 3; ++i)
    {
        // The order of these five draws matters: the bound for both offsets, y, x, the sign of y,
        // the sign of x. Swapping two of them in the spawner would move the characters even though
        // the number of draws stays the same.
        const int32_t o = SLogicRand(300);
        const int32_t t = SLogicRand(o);
        const int32_t u = SLogicRand(o);
        const int32_t c1 = SLogicRandPercent(50);
        const int32_t c2 = SLogicRandPercent(50);
        expected.push_back({1000 + (c2 ? -u : u), 2000 + (c1 ? -t : t), 0});
    }
    // The seed goes back to 777 so that the pass repeats the draws made above.
    SSetCurSeed(777);
    m_journal.clear();
    map->OnSecond();
    EXPECT_EQ(map->GetSeconds(), 1);

    const std::vector<int32_t> created = Created();
    ASSERT_EQ(created.size(), 3u);
    for (size_t i = 0; i < created.size(); ++i)
    {
        const TFakeNpc& npc = m_npcs.npcs[created[i]];
        EXPECT_EQ(TPosText(npc.pos), TPosText(expected[i])) << i;
        EXPECT_EQ(TPosText(npc.birth), TPosText(expected[i])) << i;
        EXPECT_EQ(npc.spawnState, 0);
        EXPECT_EQ(npc.group, "guards");
        EXPECT_EQ(npc.camp, 2);
        EXPECT_EQ(npc.direction, 16384);
        EXPECT_EQ(npc.createLevel, 1);
        EXPECT_EQ(npc.createFlag, 0);
        EXPECT_EQ(npc.createExtra, -1);
        EXPECT_EQ(npc.mapIndex, map->GetIndex());
    }
    // The check receives the centre of the point as well as the drawn position.
    EXPECT_EQ(m_journal[0], "CheckPlacement 7 1000 2000 0 " + TPosText(expected[0]));
    EXPECT_EQ(m_journal[2], "PlaceAtOnEnter 100 " + TPosText(expected[0]));
    EXPECT_EQ(m_journal[3], "Turn 100 16384 1 1 1 0");
    const SMapSpawner::SSpawnPointListInfo* point = map->GetSpawner().GetPoint(0);
    EXPECT_EQ(point->alive, 3);
    EXPECT_EQ(TPosText(point->lastPos), TPosText(expected[2]));
    // The template revives after 0 frames, but the delay is still 1 s.
    EXPECT_EQ(point->nextTime, 1000000u + 1);

    // Nothing is missing now.
    SetNow(1000005);
    // The point has been due since 1000001, so it is the alive count of 3 that holds back a fourth
    // creation.
    map->OnSecond();
    EXPECT_EQ(m_npcs.createCalls, 3);
}

TEST_F(SMapSpawnerTest, ServerStylesAndOtherObjectsCreateNothing)
{
    Template(7);
    TSpawnRow style0;
    style0.objId = 7;
    style0.style = 0;
    TSpawnRow style1 = style0;
    style1.style = 1;
    TSpawnRow object = style0;
    object.objType = 1;
    object.style = 0;
    object.range = 50;
    SLMap* map = Load({style0, style1, object});
    ASSERT_NE(map, nullptr);
    const uint32_t seed = SGetCurSeed();
    map->OnSecond();
    EXPECT_EQ(m_npcs.createCalls, 0);
    // The object point still runs its pass: its draws move the shared seed and it waits its
    // delay of 1 s.
    EXPECT_NE(SGetCurSeed(), seed);
    // Point 0 keeps its time of 0, so an NPC row of this style is passed over before its pass,
    // unlike the object point, which runs one and creates nothing.
    EXPECT_EQ(map->GetSpawner().GetPoint(0)->nextTime, 0u);
    EXPECT_EQ(map->GetSpawner().GetPoint(2)->nextTime, 1000001u);
}

TEST_F(SMapSpawnerTest, RangeZeroPlacesEveryCharacterOnThePoint)
{
    Template(7);
    TSpawnRow row;
    row.objId = 7;
    row.count = 2;
    // A range of 0 leaves no room for an offset, so both characters stand on the same spot.
    row.range = 0;
    row.x = 500;
    row.y = 600;
    row.z = 70;
    SLMap* map = Load({row});
    ASSERT_NE(map, nullptr);
    map->OnSecond();
    const std::vector<int32_t> created = Created();
    ASSERT_EQ(created.size(), 2u);
    for (int32_t npc : created)
        EXPECT_EQ(TPosText(m_npcs.npcs[npc].pos), "500 600 70");
}

// Template type 4 marks a priority point. spawnState holds the index of the point, so the order is
// 1, 0, 2: the priority point first, then the others in row order.
TEST_F(SMapSpawnerTest, PriorityPointsComeFirst)
{
    Template(7, 1);
    Template(8, 4);
    TSpawnRow plain;
    plain.objId = 7;
    TSpawnRow priority = plain;
    priority.objId = 8;
    SLMap* map = Load({plain, priority, plain});
    ASSERT_NE(map, nullptr);
    map->OnSecond();
    const std::vector<int32_t> created = Created();
    ASSERT_EQ(created.size(), 3u);
    EXPECT_EQ(m_npcs.npcs[created[0]].templateId, 8);
    EXPECT_EQ(m_npcs.npcs[created[0]].spawnState, 1);
    EXPECT_EQ(m_npcs.npcs[created[1]].spawnState, 0);
    EXPECT_EQ(m_npcs.npcs[created[2]].spawnState, 2);
}

TEST_F(SMapSpawnerTest, ReplacementsWaitForTheTemplatesReviveTime)
{
    Template(7, 1, 60);
    Template(8, 1, 10);
    TSpawnRow slow;
    slow.objId = 7;
    TSpawnRow fast = slow;
    fast.objId = 8;
    SLMap* map = Load({slow, fast});
    ASSERT_NE(map, nullptr);
    map->OnSecond();
    std::vector<int32_t> created = Created();
    ASSERT_EQ(created.size(), 2u);
    // 60 frames at 20 per second make 3 s. 10 frames are half a second, yet the delay is a whole
    // second.
    EXPECT_EQ(map->GetSpawner().GetPoint(0)->nextTime, 1000000u + 3);
    EXPECT_EQ(map->GetSpawner().GetPoint(1)->nextTime, 1000000u + 1);

    // The delay counts from the departure and not from the creation: 1000010 + 3 = 1000013 for the
    // slow point and 1000010 + 1 = 1000011 for the fast one.
    SetNow(1000010);
    for (int32_t npc : created)
        m_npcs.Destroy(npc);
    EXPECT_EQ(map->GetSpawner().GetPoint(0)->alive, 0);
    EXPECT_EQ(map->GetSpawner().GetPoint(0)->nextTime, 1000013u);
    EXPECT_EQ(map->GetSpawner().GetPoint(1)->nextTime, 1000011u);

    map->OnSecond();
    EXPECT_EQ(m_npcs.createCalls, 2);
    // A point is due as soon as the time equals its nextTime, so the fast one is served now and
    // the slow one is not.
    SetNow(1000011);
    map->OnSecond();
    EXPECT_EQ(m_npcs.createCalls, 3);
    SetNow(1000012);
    map->OnSecond();
    EXPECT_EQ(m_npcs.createCalls, 3);
    SetNow(1000013);
    map->RefreshSpawns();
    EXPECT_EQ(m_npcs.createCalls, 4);
    // OnSecond ran four times; RefreshSpawns made its pass at 1000013 without adding a second.
    EXPECT_EQ(map->GetSeconds(), 4);
}

TEST_F(SMapSpawnerTest, PointsWithoutRebirthStopAfterTheirPass)
{
    Template(7);
    TSpawnRow once;
    once.objId = 7;
    once.autoReborn = 0;
    once.name = "wave";
    once.count = 2;
    SLMap* map = Load({once});
    ASSERT_NE(map, nullptr);
    map->OnSecond();
    EXPECT_EQ(m_npcs.createCalls, 2);
    // The point switches itself off once its pass is done, so the departures below bring no
    // replacements.
    EXPECT_EQ(map->GetSpawner().GetPoint(0)->enabled, 0);
    for (int32_t npc : Created())
        m_npcs.Destroy(npc);
    SetNow(1000100);
    map->OnSecond();
    EXPECT_EQ(m_npcs.createCalls, 2);

    // Only a named group is switched on again, with its level and extra value.
    map->EnableSpawn("", 1, 9, 30);
    map->EnableSpawn(nullptr, 1, 9, 30);
    map->EnableSpawn("other", 1, 9, 30);
    EXPECT_EQ(m_npcs.createCalls, 2);
    // The creations happen within this call, with no OnSecond in between. The third argument, 9,
    // arrives as the extra value and the fourth, 30, as the level.
    map->EnableSpawn("wave", 1, 9, 30);
    EXPECT_EQ(m_npcs.createCalls, 4);
    const std::vector<int32_t> created = Created();
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(m_npcs.npcs[created[0]].createLevel, 30);
    EXPECT_EQ(m_npcs.npcs[created[0]].createExtra, 9);
}

// The instance level is 1. The point low ends at 0 and high begins at 2, so both are out; middle
// allows 1 to 1, which shows that the limits include their end values.
TEST_F(SMapSpawnerTest, InstanceLevelLimitsSelectThePoints)
{
    Template(7);
    TSpawnRow low;
    low.objId = 7;
    low.lvLimitMax = 0;
    TSpawnRow high = low;
    high.lvLimitMax = -1;
    high.lvLimit = 2;
    TSpawnRow middle = low;
    middle.lvLimit = 1;
    middle.lvLimitMax = 1;
    SLMap* map = Load({low, high, middle}, 1);
    ASSERT_NE(map, nullptr);
    map->OnSecond();
    const std::vector<int32_t> created = Created();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(m_npcs.npcs[created[0]].spawnState, 2);
}

TEST_F(SMapSpawnerTest, TemplateFlagsAndFailedChecksSkipCharacters)
{
    Template(7, 1, 0, 0x10000);
    Template(8, 1, 0, 0x2);
    TSpawnRow unique;
    unique.objId = 7;
    unique.count = 3;
    TSpawnRow noCheck;
    noCheck.objId = 8;
    TSpawnRow noTemplate;
    noTemplate.objId = 9;
    SLMap* map = Load({unique, noCheck, noTemplate});
    ASSERT_NE(map, nullptr);
    // The fake check moves a position by 5 in z, so z tells whether a character went through it: 5
    // for template 7, 0 for template 8.
    m_npcs.placementShift = 5;
    map->OnSecond();
    std::vector<int32_t> created = Created();
    // One character of the unique template; the flag-2 template without a placement check.
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(m_npcs.npcs[created[0]].templateId, 7);
    EXPECT_EQ(m_npcs.npcs[created[0]].pos.z, 5);
    EXPECT_EQ(m_npcs.npcs[created[1]].templateId, 8);
    EXPECT_EQ(m_npcs.npcs[created[1]].pos.z, 0);
    EXPECT_EQ(map->GetSpawner().GetPoint(0)->alive, 1);

    // A failed placement or creation leaves the counters.
    for (int32_t npc : created)
        m_npcs.Destroy(npc);
    // 100 s later the delays have run out, so what is missing below is due to the failures and not
    // to waiting.
    SetNow(1000100);
    m_npcs.placementFails = true;
    map->OnSecond();
    EXPECT_EQ(Created().size(), 1u); // flag 2 needs no check
    m_npcs.placementFails = false;
    m_npcs.failCreate = true;
    SetNow(1000200);
    const int32_t calls = m_npcs.createCalls;
    map->OnSecond();
    // The three tries come from the point of template 7: none succeeded, so its limit of one
    // character did not end the pass. The character of template 8 is still alive and needs no
    // replacement.
    EXPECT_EQ(m_npcs.createCalls, calls + 3);
    EXPECT_EQ(map->GetSpawner().GetPoint(0)->alive, 0);
}

TEST_F(SMapSpawnerTest, AHugeCountTriesAtMostFiveHundredCreations)
{
    Template(7);
    TSpawnRow huge;
    huge.objId = 7;
    huge.count = 2147483647;
    SLMap* map = Load({huge});
    ASSERT_NE(map, nullptr);
    // Failing creations keep the alive count at 0, which shows that the limit counts tries and not
    // successes.
    m_npcs.failCreate = true;
    map->OnSecond();
    EXPECT_EQ(m_npcs.createCalls, SMapSpawner::MAX_CREATIONS_PER_PASS);
}

TEST_F(SMapSpawnerTest, DepartureOutsideThePointsIsIgnored)
{
    Template(7);
    TSpawnRow row;
    row.objId = 7;
    SLMap* map = Load({row});
    ASSERT_NE(map, nullptr);
    SMapSpawner& spawner = map->GetSpawner();
    // The one point has index 0, so -1 and 1 are the nearest indexes outside. Had a call reached
    // point 0, its alive count or nextTime would have changed.
    spawner.OnNpcGone(-1);
    spawner.OnNpcGone(1);
    spawner.Spawn(1, 0, 0);
    spawner.Spawn(-1, 0, 0);
    EXPECT_EQ(spawner.GetPoint(0)->alive, 0);
    EXPECT_EQ(spawner.GetPoint(0)->nextTime, 0u);
    EXPECT_EQ(m_npcs.createCalls, 0);
}

} // namespace
