/*
 * Checks the links between maps that SMapSet builds out of trap and group tables, and the searches
 * that run over them. A test writes its traps and groups first and then calls Build, which writes
 * the templates, loads the world and builds the links. Queries then read those links forwards
 * (destinations, reachability, exits) and backwards (which map enters another). Extra traps and
 * position parsing do without Build, and the parser needs no fixture at all.
 */
#include "client/logic/world/SMapSet.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/client/logic/world/TMapSetFixture.h"

namespace
{
class SMapSetLinksTest : public TMapSetFixture
{
protected:
    // `count` templates of `map_type` 0 but those given in `types` (template id -> type), then
    // the links built.
    void Build(int32_t count, const std::map<int32_t, int32_t>& types = {})
    {
        // Row k holds template k + 1, so the ids in `types` must lie in 1..count: id 3 sets
        // rows[2].
        std::vector<TMapRow> rows(static_cast<size_t>(count));
        for (const auto& [id, type] : types)
            rows[size_t(id - 1)].type = type;
        WriteTemplates(rows);
        LoadWorld();
        m_mapSet.BuildAllMapLinks();
    }

    // The links of `mapId` as "dest:x,y,z" texts.
    std::vector<std::string> Links(int32_t mapId)
    {
        std::vector<std::string> texts;
        const SMapSet::SMapLinks* links = m_mapSet.GetMapLinks(mapId);
        // A map without a link table and one with an empty table both give an empty list here, so
        // tests that must tell them apart ask GetMapLinks for nullptr.
        if (!links)
            return texts;
        for (const auto& [dest, pos] : *links)
            texts.push_back(std::to_string(dest) + ":" + std::to_string(pos.x) + "," +
                            std::to_string(pos.y) + "," + std::to_string(pos.z));
        return texts;
    }

    static std::string Text(const SLogicVectorBase& pos) { return TPosText(pos); }
};

TEST_F(SMapSetLinksTest, TrapsLinkTheirMapToWhereTheyLead)
{
    WriteTraps(1, {{1, 1, 1, 1}, {10, 20, 30, 2}, {40, 50, 60, 0, 1}, {70, 80, 90, 0, 9}});
    // The declared count is 3 with a 0 in the middle. The 0 links nothing but keeps its place, so
    // map 6 stays entry 2 and is described by "d1_2".
    WriteGroups({{1, 0, 3, {4, 0, 6}}});
    Build(6);
    // The count is one table per template, not the three links that map 1 ends up with.
    ASSERT_EQ(m_mapSet.GetMapLinkCount(), 6);
    // The trap into its own map and the one into a group without a row link nothing.
    EXPECT_EQ(Links(1), (std::vector<std::string>{"2:10,20,30", "4:40,50,60", "6:40,50,60"}));
    EXPECT_TRUE(Links(2).empty());
    EXPECT_EQ(m_mapSet.GetMapLinks(0), nullptr);
    EXPECT_EQ(m_mapSet.GetMapLinks(7), nullptr);

    EXPECT_EQ(m_mapSet.GetMapEnterMapId(2), 1);
    EXPECT_EQ(m_mapSet.GetMapEnterMapId(4), 1);
    EXPECT_EQ(m_mapSet.GetMapEnterMapId(6), 1);
    EXPECT_EQ(m_mapSet.GetMapEnterMapId(1), 0);
    EXPECT_EQ(m_mapSet.GetMapEnterMapId(5), 0);
    SMapTarget target;
    ASSERT_TRUE(m_mapSet.GetMapEnterInfo(6, &target));
    EXPECT_EQ(target.mapId, 1);
    EXPECT_EQ(target.x, 40);
    EXPECT_EQ(target.y, 50);
    EXPECT_EQ(target.z, 60);
    EXPECT_FALSE(m_mapSet.GetMapEnterInfo(5, &target));
    // The description is that of the entry the map is listed under.
    EXPECT_STREQ(m_mapSet.GetMapEnterDesc(4), "d1_0");
    EXPECT_STREQ(m_mapSet.GetMapEnterDesc(6), "d1_2");
    // Map 2 is entered by a direct trap, not through a group entry, so it has no description.
    EXPECT_STREQ(m_mapSet.GetMapEnterDesc(2), "");
    EXPECT_STREQ(m_mapSet.GetMapEnterDesc(5), "");
}

TEST_F(SMapSetLinksTest, TheHighestSourceEntersAMap)
{
    // Map 5 is written before map 3, so its win below cannot come from being written last.
    WriteTraps(5, {{5, 5, 5, 9}});
    WriteTraps(3, {{3, 3, 3, 9}, {4, 4, 4, 9}});
    Build(9);
    EXPECT_EQ(m_mapSet.GetMapEnterMapId(9), 5);
    // Within a map the later trap wins.
    EXPECT_EQ(Links(3), std::vector<std::string>{"9:4,4,4"});
}

TEST_F(SMapSetLinksTest, GroupMapCountStopsAtTheDeclaredEntries)
{
    std::vector<int32_t> subMaps;
    for (int32_t j = 0; j < SInstanceChoice::ENTRY_COUNT; ++j)
        subMaps.push_back(100 + j);
    // The group declares 25 maps but has only ENTRY_COUNT entries, and reading must end there.
    // Template 1 is the only one, so the destinations from 100 up are linked without templates of
    // their own.
    WriteGroups({{1, 0, 25, subMaps}});
    WriteTraps(1, {{1, 2, 3, 0, 1}});
    Build(1);
    const SMapSet::SMapLinks* links = m_mapSet.GetMapLinks(1);
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->size(), size_t(SInstanceChoice::ENTRY_COUNT));
    // 4294967295 is -1 as an unsigned key, which a link to map -1 would leave behind.
    EXPECT_EQ(links->count(4294967295u), 0u);
    EXPECT_EQ(m_mapSet.GetMapEnterMapId(-1), 0);
    EXPECT_STREQ(m_mapSet.GetMapEnterDesc(119), "d1_19");
}

TEST_F(SMapSetLinksTest, ReachabilityFollowsLinksAndEndsOnCycles)
{
    WriteTraps(1, {{0, 0, 0, 2}});
    WriteTraps(2, {{0, 0, 0, 1}, {0, 0, 0, 4}});
    WriteTraps(4, {{0, 0, 0, 5}});
    Build(5);
    std::set<uint32_t> visited;
    // Maps 1 and 2 lead to each other. The search still ends because it marks each map it enters,
    // and after a failure the set holds what it could reach. Marks carry over between calls, hence
    // the clearing.
    EXPECT_FALSE(m_mapSet.IsMapReachable(1, 3, &visited));
    EXPECT_EQ(visited, (std::set<uint32_t>{1, 2, 4, 5}));
    visited.clear();
    EXPECT_TRUE(m_mapSet.IsMapReachable(1, 5, &visited));
    visited.clear();
    EXPECT_TRUE(m_mapSet.IsMapReachable(3, 3, &visited));
    // A visited map is not passed again.
    visited = {2};
    EXPECT_FALSE(m_mapSet.IsMapReachable(1, 5, &visited));
    // Maps outside the link tables have no traps.
    visited.clear();
    EXPECT_FALSE(m_mapSet.IsMapReachable(77, 1, &visited));
    EXPECT_TRUE(m_mapSet.IsMapReachable(4, 5, nullptr));
}

TEST_F(SMapSetLinksTest, FieldExitIsTheLowestDestinationThatIsAFieldMap)
{
    WriteTraps(1, {{50, 0, 0, 5}, {30, 0, 0, 3}, {40, 0, 0, 4}, {20, 0, 0, 99}});
    WriteTraps(2, {{1, 1, 1, 3}});
    // Maps 4 and 5 keep type 0, map 3 gets type 1 and 99 has no template, so 4 is the lowest
    // destination that passes.
    Build(5, {{3, 1}, {1, 1}});
    uint32_t resolved = 0;
    SLogicVectorBase out{};
    // `resolved` is read as well as written: 0 starts a search, and the exit found is stored there
    // for the next call.
    EXPECT_TRUE(m_mapSet.FindFieldExit({1, 7, 8, 9}, &resolved, &out));
    EXPECT_EQ(resolved, 4u);
    EXPECT_EQ(Text(out), "40 0 0");
    // Asked again from the exit found: the same exit.
    EXPECT_TRUE(m_mapSet.FindFieldExit({1, 7, 8, 9}, &resolved, &out));
    EXPECT_EQ(Text(out), "40 0 0");
    // Resolved to the target's own map: the target itself.
    resolved = 1;
    EXPECT_TRUE(m_mapSet.FindFieldExit({1, 7, 8, 9}, &resolved, &out));
    EXPECT_EQ(Text(out), "7 8 9");
    // No field map behind the traps, or a map without link table.
    resolved = 8;
    EXPECT_FALSE(m_mapSet.FindFieldExit({2, 7, 8, 9}, &resolved, &out));
    EXPECT_EQ(resolved, 0u);
    // The stale 8 shows that a failed search resets `resolved` to 0.
    resolved = 8;
    EXPECT_FALSE(m_mapSet.FindFieldExit({6, 7, 8, 9}, &resolved, &out));
    EXPECT_EQ(resolved, 0u);
    m_mapSet.FreeMapLinks();
    EXPECT_FALSE(m_mapSet.FindFieldExit({1, 7, 8, 9}, &resolved, &out));
}

TEST_F(SMapSetLinksTest, EntryTowardsIsTheTrapOfTheTargetOnTheWayFromTheCurrentMap)
{
    // Map 2 (the target) leads to 1 (which leads on to 5), to 3 (which leads on to 4) and to 6
    // (which leads back to 2 only).
    WriteTraps(2, {{10, 0, 0, 1}, {30, 0, 0, 3}, {60, 0, 0, 6}});
    WriteTraps(3, {{0, 0, 0, 4}});
    WriteTraps(6, {{0, 0, 0, 2}});
    WriteTraps(1, {{0, 0, 0, 5}});
    Build(6);
    const SMapTarget target{2, 7, 8, 9};
    SLogicVectorBase out{};
    EXPECT_TRUE(m_mapSet.FindEntryTowards(target, 2, &out));
    EXPECT_EQ(Text(out), "7 8 9");
    EXPECT_TRUE(m_mapSet.FindEntryTowards(target, 1, &out));
    EXPECT_EQ(Text(out), "10 0 0");
    // The search runs from the target towards the current map: map 4 has no traps, yet is found
    // behind map 3, so the trap at 30 is chosen.
    EXPECT_TRUE(m_mapSet.FindEntryTowards(target, 4, &out));
    EXPECT_EQ(Text(out), "30 0 0");
    EXPECT_TRUE(m_mapSet.FindEntryTowards(target, 5, &out));
    EXPECT_EQ(Text(out), "10 0 0");
    // No row for the current map; a target without traps.
    EXPECT_FALSE(m_mapSet.FindEntryTowards(target, 9, &out));
    EXPECT_FALSE(m_mapSet.FindEntryTowards({4, 0, 0, 0}, 1, &out));
    // On the target's own map the target position is the answer, even without traps.
    EXPECT_TRUE(m_mapSet.FindEntryTowards({4, 1, 2, 3}, 4, &out));
    EXPECT_EQ(Text(out), "1 2 3");
}

TEST_F(SMapSetLinksTest, ExtraTrapsAreKeptPerMapInOrder)
{
    m_mapSet.AddExtraTrapData(3, 1, 2, "door");
    // A null name is kept as an empty string.
    m_mapSet.AddExtraTrapData(3, 4, 5, nullptr);
    const std::vector<SMapExtraTrap>* traps = m_mapSet.GetExtraTraps(3);
    ASSERT_NE(traps, nullptr);
    ASSERT_EQ(traps->size(), 2u);
    EXPECT_EQ((*traps)[0].fromTrapId, 1u);
    EXPECT_EQ((*traps)[0].toTrapId, 2u);
    EXPECT_EQ((*traps)[0].name, "door");
    EXPECT_EQ((*traps)[1].fromTrapId, 4u);
    EXPECT_EQ((*traps)[1].name, "");
    EXPECT_EQ(m_mapSet.GetExtraTraps(4), nullptr);
}

TEST(SMapSetParseTest, MapPositionNeedsFourNumbers)
{
    struct Case
    {
        const char* text;
        bool read;
        int32_t map, x, y, z;
    };
    // Blanks and a sign may precede a number, and text after the fourth is ignored. A blank before
    // a comma fails, as does a number beyond int32_t.
    const Case cases[] = {
        {"1,2,3,4", true, 1, 2, 3, 4},
        {" 5, -6,+7,8 and more", true, 5, -6, 7, 8},
        {"1,2,3,4,5", true, 1, 2, 3, 4},
        {"1,2,3", false, 0, 0, 0, 0},
        {"1 ,2,3,4", false, 0, 0, 0, 0},
        {"a,1,2,3", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
        {"1,2,3,99999999999", false, 0, 0, 0, 0},
        {"-2147483648,2147483647,0,0", true, INT32_MIN, INT32_MAX, 0, 0},
    };
    for (const Case& c : cases)
    {
        SMapTarget out{-9, -9, -9, -9};
        EXPECT_EQ(SMapSet::ParseMapPos(c.text, &out), c.read) << c.text;
        // The fields are compared only after a successful read, so this test does not fix what a
        // failed one leaves in `out`.
        if (c.read)
        {
            EXPECT_EQ(out.mapId, c.map) << c.text;
            EXPECT_EQ(out.x, c.x) << c.text;
            EXPECT_EQ(out.y, c.y) << c.text;
            EXPECT_EQ(out.z, c.z) << c.text;
        }
    }
    EXPECT_FALSE(SMapSet::ParseMapPos(nullptr, nullptr));
}
} // namespace
