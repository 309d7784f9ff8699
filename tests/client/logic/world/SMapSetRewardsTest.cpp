/*
 * Checks how drop rows turn into player rewards and how the drop masks of random rounds are drawn.
 * A test writes its drop rows through Load, which also writes two map templates and hands the
 * tables to the readers, and then calls the fillers on a rewarder of its own. Randomness comes
 * from a seed that the caller passes by pointer and the draws advance, so an unchanged seed shows
 * that nothing was drawn and an exact end value pins the draws made. The instance rewarder inside
 * m_mapSet is shared state that its getter clears.
 */
#include "client/logic/world/SMapSet.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/creature/SNpcDropSet.h"
#include "tests/client/logic/world/TLMapFixture.h"

namespace
{
using TCells = std::map<std::string, std::string>;

std::string RewardNum(int32_t value)
{
    return std::to_string(value);
}

// A drop row: method, experience, creature experience, money and five gifts (id, count, rate).
struct TDropRow
{
    // The tests feed rows of method 0 to GenItemJurgeRwd, 1 to GenItemMultiRwd and 2 to
    // GenItemAllRwd. FillNpcDrop picks the filler from this value, and 7 stands for a method it
    // does not know.
    int32_t method = 0;
    int32_t exp = 100;
    int32_t creatureExp = 200;
    int32_t money = 50;
    // Load reads the first five entries and pads a shorter list with zeros, so a row may name just
    // the gifts its test needs.
    std::vector<std::vector<int32_t>> gifts;
};

// The gifts of a rewarder as "id:count" texts.
std::vector<std::string> Items(const SDefPlayerRwder& r)
{
    std::vector<std::string> items;
    // The second bound keeps the loop inside the array when ItemCount is too large; a count of -1
    // yields an empty list.
    for (int32_t i = 0; i < r.ItemCount && i < SDefPlayerRwder::MAX_ITEMS; ++i)
        items.push_back(RewardNum(r.Items[i][0]) + ":" + RewardNum(r.Items[i][1]));
    return items;
}

class SMapSetRewardsTest : public TLMapFixture
{
protected:
    // The drop rows (drop id n is row n - 1) and the random rounds of templates 1 and 2.
    void Load(const std::vector<TDropRow>& drops)
    {
        std::vector<TCells> rows;
        for (size_t n = 0; n < drops.size(); ++n)
        {
            const TDropRow& d = drops[n];
            TCells row{{"npc_drop_id", RewardNum(int32_t(n) + 1)},
                       {"npc_drop_desc", "drop"},
                       {"npc_drop_methord", RewardNum(d.method)},
                       {"npc_drop_exp", RewardNum(d.exp)},
                       {"npc_drop_creature_exp", RewardNum(d.creatureExp)},
                       {"npc_drop_money", RewardNum(d.money)}};
            for (size_t k = 0; k < 5; ++k)
            {
                // A missing gift gets id 0, which ends a filler's walk at that slot.
                const std::vector<int32_t> g =
                    k < d.gifts.size() ? d.gifts[k] : std::vector<int32_t>{0, 0, 0};
                row["npc_drop_gift_id" + RewardNum(int32_t(k))] = RewardNum(g[0]);
                row["npc_drop_gift_count" + RewardNum(int32_t(k))] = RewardNum(g[1]);
                row["npc_drop_gift_rate" + RewardNum(int32_t(k))] = RewardNum(g[2]);
            }
            rows.push_back(row);
        }
        WriteNamedTable("settings/npc/npcdrop.txt", rows);
        // Template 1: normal rounds (4 of which 2 drop), (40, 2), (40, 32); hero rounds (3, 1).
        // Template 2: (5, 0), (0, 3).
        WriteNamedTable("settings/map/maptemplate.txt",
                        {{{"map_id", "1"},
                          {"map_instance_random_roundnum0", "4"},
                          {"map_instance_random_dropnum0", "2"},
                          {"map_instance_random_roundnum1", "40"},
                          {"map_instance_random_dropnum1", "2"},
                          {"map_instance_random_roundnum2", "40"},
                          {"map_instance_random_dropnum2", "32"},
                          {"map_instance_hero_random_roundnum0", "3"},
                          {"map_instance_hero_random_dropnum0", "1"}},
                         {{"map_id", "2"},
                          {"map_instance_random_roundnum0", "5"},
                          {"map_instance_random_dropnum0", "0"},
                          {"map_instance_random_roundnum1", "0"},
                          {"map_instance_random_dropnum1", "3"}}});
        // The drop table is registered before LoadTables reads the files, and its reader is taken
        // afterwards, when there are rows to serve.
        ASSERT_EQ(m_registry->Register("NpcDrop", SNpcDropSetCreator::GetInstance(), 0), 1);
        LoadTables();
        ASSERT_EQ(STakeClientCfgReader("NpcDrop", &SGetClientCfgReaders()->npcDrop), 1);
    }

    // A rewarder holding `count` items (ids 900 on).
    static SDefPlayerRwder Holding(int32_t count)
    {
        // The count must not exceed MAX_ITEMS, since the loop writes straight into the fixed
        // array; the tests use 11 and 0.
        SDefPlayerRwder r;
        for (int32_t i = 0; i < count; ++i)
        {
            r.Items[i][0] = 900 + i;
            r.Items[i][1] = 1;
        }
        r.ItemCount = count;
        return r;
    }

    SMapSet m_mapSet;
};

// With 6000 drawn, gift 11 brings the running rate to 5000 and is passed over, and gift 12 brings
// it to 10000 and is taken. Gifts 13 to 15 add 0, so the total still exceeds the draw and they are
// taken as well.
TEST_F(SMapSetRewardsTest, JurgeSelectsEveryGiftFromTheFirstWhoseRunningRateExceedsTheDraw)
{
    Load({{0, 100, 200, 50, {{11, 1, 5000}, {12, 2, 5000}, {13, 3, 0}, {14, 4, 0}, {15, 5, 0}}}});
    SDefPlayerRwder r;
    // The first draw from this seed is 6000.
    int32_t seed = 413398593;
    m_mapSet.GenItemJurgeRwd(1, &r, &seed);
    EXPECT_EQ(Items(r), (std::vector<std::string>{"12:2", "13:3", "14:4", "15:5"}));
    EXPECT_EQ(seed, 644284416);
}

// Both calls start from seed 0 and end on the same seed, though the first row gives nothing and
// the second gives two gifts. The number of draws therefore depends neither on the rates nor on a
// count of 0.
TEST_F(SMapSetRewardsTest, MultiDrawsForEveryGift)
{
    Load({{1, 0, 0, 0, {{21, 1, 0}, {22, 1, 0}, {23, 1, 0}, {24, 1, 0}, {25, 1, 0}}},
          {1, 0, 0, 0, {{21, 1, 20000}, {22, 1, 0}, {23, 1, 20000}, {24, 0, 20000}, {25, 2, 1}}}});
    SDefPlayerRwder r;
    int32_t seed = 0;
    m_mapSet.GenItemMultiRwd(1, &r, &seed);
    EXPECT_EQ(r.ItemCount, 0);
    // The value lies above 2147483647, the largest int32_t, hence the unsigned comparison.
    EXPECT_EQ(uint32_t(seed), 2727824503u);
    // Rates of 20000 always, 0 never; a gift of count 0 is skipped and the walk goes on.
    seed = 0;
    m_mapSet.GenItemMultiRwd(2, &r, &seed);
    EXPECT_EQ(Items(r), (std::vector<std::string>{"21:1", "23:1"}));
    EXPECT_EQ(uint32_t(seed), 2727824503u);
}

// The second slot has id 0, so gifts 33 to 35 stay out even at a rate of 20000. Drop ids 1 to 3
// hold the same gifts under methods 0, 1 and 2, which takes the rule through the three fillers.
TEST_F(SMapSetRewardsTest, GiftWithoutIdEndsEveryFiller)
{
    const std::vector<std::vector<int32_t>> gifts{
        {31, 1, 20000}, {0, 1, 20000}, {33, 1, 20000}, {34, 1, 20000}, {35, 1, 20000}};
    Load({{0, 0, 0, 0, gifts},
          {1, 0, 0, 0, gifts},
          {2, 0, 0, 0, gifts},
          {2, 0, 0, 0, {{41, 0, 0}, {42, 3, 0}, {43, 1, 0}, {44, 1, 0}, {45, 1, 0}}}});
    for (int32_t dropId : {1, 2, 3})
    {
        SDefPlayerRwder r;
        int32_t seed = 0;
        m_mapSet.FillNpcDrop(dropId, &r, &seed, 1);
        EXPECT_EQ(Items(r), (std::vector<std::string>{"31:1"})) << dropId;
    }
    // The all filler draws nothing and skips gifts of count 0.
    SDefPlayerRwder r;
    int32_t seed = 5;
    m_mapSet.GenItemAllRwd(4, &r);
    m_mapSet.FillNpcDrop(4, &r, &seed, 0);
    // The same four gifts appear twice because both calls append; equal ids are not merged into
    // one entry.
    EXPECT_EQ(Items(r), (std::vector<std::string>{"42:3", "43:1", "44:1", "45:1", "42:3", "43:1",
                                                  "44:1", "45:1"}));
    EXPECT_EQ(seed, 5);
}

TEST_F(SMapSetRewardsTest, FillAssignsExperienceAddsMoneyAndStopsAtTwelveItems)
{
    Load({{2, 100, 200, 50, {{31, 1, 0}, {32, 1, 0}}}, {7, 10, 20, 30, {{51, 1, 20000}}}});
    // Eleven items leave one free place under the limit of 12. The start values 7, 8 and 9 tell
    // assigning from adding: experience ends at 100 and 200, money at 9 + 50 = 59.
    SDefPlayerRwder r = Holding(11);
    r.Exp = 7;
    r.CreatureExp = 8;
    r.Money = 9;
    int32_t seed = 0;
    m_mapSet.GetNpcCommonRwd(1, &seed, &r);
    EXPECT_EQ(r.Exp, 100);
    EXPECT_EQ(r.CreatureExp, 200);
    EXPECT_EQ(r.Money, 59);
    // The twelfth item fits, the next finds the rewarder full.
    EXPECT_EQ(r.ItemCount, 12);
    EXPECT_EQ(Items(r).back(), "31:1");
    // A full rewarder is noticed before the money is added, so 59 does not become 109.
    m_mapSet.FillNpcDrop(1, &r, &seed, 0);
    EXPECT_EQ(r.Money, 59);
    EXPECT_EQ(r.ItemCount, 12);

    // A count the scripts left out of range counts as full.
    SDefPlayerRwder odd = Holding(0);
    odd.ItemCount = -1;
    m_mapSet.GenItemAllRwd(1, &odd);
    EXPECT_EQ(odd.ItemCount, -1);

    // An unknown method gives no gift and no draw.
    SDefPlayerRwder plain;
    // Gift 51 has a rate of 20000, so its absence comes from method 7; experience and money are
    // credited all the same.
    m_mapSet.FillNpcDrop(2, &plain, &seed, 1);
    EXPECT_EQ(plain.Exp, 10);
    EXPECT_EQ(plain.Money, 30);
    EXPECT_EQ(plain.ItemCount, 0);
    EXPECT_EQ(seed, 0);

    // Drop ids outside the rows and a null rewarder change nothing.
    for (int32_t dropId : {0, 3, -1})
    {
        // Two rows were loaded, so 0 and 3 are the ids just below and just above the range.
        SDefPlayerRwder none;
        m_mapSet.FillNpcDrop(dropId, &none, &seed, 1);
        EXPECT_EQ(none.Exp, 0) << dropId;
        EXPECT_EQ(none.Money, 0) << dropId;
    }
    m_mapSet.FillNpcDrop(1, nullptr, &seed, 1);
    EXPECT_EQ(seed, 0);
}

TEST_F(SMapSetRewardsTest, RewardersAreZeroedAndMergedIntoTheInstanceRewarder)
{
    // The pointer stays the same over both calls, but the call itself clears the rewarder. Values
    // must therefore be written after fetching it, and fetching it again loses them.
    SDefPlayerRwder* inst = m_mapSet.GetInstRwder();
    inst->Exp = 5;
    inst->ItemCount = 2;
    EXPECT_EQ(m_mapSet.GetInstRwder(), inst);
    EXPECT_EQ(inst->Exp, 0);
    EXPECT_EQ(inst->ItemCount, 0);
    m_mapSet.GetNpcRwder()->Exp = 3;
    m_mapSet.GetResultRwder()->Exp = 4;
    m_mapSet.CombineNpcRwd();
    m_mapSet.CombineResultRwd();
    EXPECT_EQ(m_journal, (std::vector<std::string>{"Merge 3", "Merge 4"}));
    // Read through the saved pointer, as another GetInstRwder call would clear the sum 3 + 4.
    EXPECT_EQ(inst->Exp, 7);
}

// A cycle begins where the round number divided by the cycle length leaves 0. The arguments are
// the template, normal (0) or hero (1) rounds, the index of the round and drop pair, the round
// number and the seed. The mask covers the rounds of one cycle and has as many bits set as the
// pair has drops.
TEST_F(SMapSetRewardsTest, RandomRoundsAreDrawnAtTheStartOfEachCycle)
{
    Load({});
    int32_t seed = 0;
    ASSERT_TRUE(m_mapSet.ChkRandomResult(1, 0, 0, 0, &seed));
    EXPECT_EQ(m_mapSet.GetRandomRes(), 0x3u);
    EXPECT_EQ(seed, 505908858);
    // Inside the cycle: false, mask and seed kept.
    EXPECT_FALSE(m_mapSet.ChkRandomResult(1, 0, 0, 2, &seed));
    EXPECT_EQ(m_mapSet.GetRandomRes(), 0x3u);
    EXPECT_EQ(seed, 505908858);

    // 40 rounds make cycles of 32.
    seed = 0;
    EXPECT_TRUE(m_mapSet.ChkRandomResult(1, 0, 1, 32, &seed));
    const uint32_t mask = m_mapSet.GetRandomRes();
    // Round 32 would lie inside a cycle of 40 but starts the second cycle of 32. Round 40 is 8
    // rounds into that cycle and so draws nothing.
    EXPECT_EQ(__builtin_popcount(mask), 2);
    for (int32_t round : {33, 40})
        EXPECT_FALSE(m_mapSet.ChkRandomResult(1, 0, 1, round, &seed)) << round;
    EXPECT_EQ(m_mapSet.GetRandomRes(), mask);

    // Drops reaching the cycle: every bit, no draw.
    seed = 0;
    EXPECT_TRUE(m_mapSet.ChkRandomResult(1, 0, 2, 0, &seed));
    EXPECT_EQ(m_mapSet.GetRandomRes(), 0xFFFFFFFFu);
    EXPECT_EQ(seed, 0);

    // Hero rounds: one drop among three rounds.
    EXPECT_TRUE(m_mapSet.ChkRandomResult(1, 1, 0, 3, &seed));
    EXPECT_EQ(__builtin_popcount(m_mapSet.GetRandomRes()), 1);
    // Three rounds use bits 0 to 2, so the mask stays below 8.
    EXPECT_LT(m_mapSet.GetRandomRes(), 8u);

    // No drops: an empty mask.
    EXPECT_TRUE(m_mapSet.ChkRandomResult(2, 0, 0, 5, &seed));
    EXPECT_EQ(m_mapSet.GetRandomRes(), 0u);

    // No rounds, level 2, indexes out of range and a missing row: false, mask kept.
    m_mapSet.ChkRandomResult(1, 0, 2, 0, &seed);
    const std::vector<std::vector<int32_t>> refused{{2, 0, 1, 0},  {1, 2, 0, 0}, {1, 3, 0, 0},
                                                    {1, -1, 0, 0}, {1, 0, 3, 0}, {9, 0, 0, 0}};
    for (const auto& c : refused)
        EXPECT_FALSE(m_mapSet.ChkRandomResult(c[0], c[1], c[2], c[3], &seed)) << c[0] << c[1];
    // The full mask set before the loop differs from the empty one of the step above, so a refused
    // call that wrote 0 would show.
    EXPECT_EQ(m_mapSet.GetRandomRes(), 0xFFFFFFFFu);
}

TEST_F(SMapSetRewardsTest, ModuleSeedServesTheDraws)
{
    Load({});
    m_mapSet.SetRandSeed(0);
    // Round 4 opens the second cycle of 4. Seed and mask end as they did with a local seed of 0,
    // so the module's pointer feeds the same draws.
    ASSERT_TRUE(m_mapSet.ChkRandomResult(1, 0, 0, 4, m_mapSet.GetRandPSeed()));
    EXPECT_EQ(m_mapSet.GetRandSeed(), 505908858u);
    EXPECT_EQ(m_mapSet.GetRandomRes(), 0x3u);
}
} // namespace
