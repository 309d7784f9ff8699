/*
 * Covers the attribute side of an NPC: compound attributes, life, mana, buffs, death marks and the
 * values a template gives for a level. The first fixture works on one NPC initialised directly;
 * the second writes template files, loads the tables and creates NPCs by level and level group.
 * Setters change the stored value, mark dirty flags and, for the own player, raise script events
 * that the journal records. Tests therefore empty the journal before the step they measure, and
 * set the player index only where events are expected.
 */
#include "client/logic/npc/SNpc.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/config/SCfgColName.h"
#include "client/logic/npc/SCompoundVar.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/actor/TNpcSetFixture.h"

namespace
{
constexpr int32_t kCurrent = SCompoundVar::compound_current_idx;
constexpr int32_t kBase = SCompoundVar::compound_base_idx;
constexpr int32_t kPercent = SCompoundVar::compound_percent_idx;

// Attribute operations of one initialised NPC (life maximum 100, life 100).
class SNpcAttrTest : public TNpcSetFixture
{
protected:
    void SetUp() override
    {
        TNpcSetFixture::SetUp();
        uint32_t serial = 0;
        // AllocNpc hands out the slot together with its serial, and Init needs both. The journal
        // is cleared last so that nothing recorded during setup reaches a test.
        const int32_t index = SNpcSet::AllocNpc(0, &serial);
        m_npc = Pool().GetNpc(index);
        ASSERT_NE(m_npc, nullptr);
        m_npc->Init(index, serial);
        Journal().Clear();
    }
    // Life maximum `maximum` and life `life`, the journal emptied.
    void SetLifeAt(int32_t maximum, int32_t life)
    {
        m_npc->SetLifeUpLimit(kBase, maximum);
        m_npc->SetLife(life);
        Journal().Clear();
    }

    SNpc* m_npc = nullptr;
};

TEST_F(SNpcAttrTest, CompoundAttributesClampNegativeValuesWhileTheFlagIsSet)
{
    m_npc->SetCompoundAttr(3, kBase, 10);
    // The scale is 1000 - 1500 = -500, so base 10 would give -5; the clamp flag turns that into 0.
    m_npc->SetCompoundAttr(3, kPercent, -1500);
    EXPECT_EQ(m_npc->GetPhyDefense(), 0);
    m_npc->SetClampNegative(0);
    // Moves percent to -1501. The result is 10 * -501 / 1000 = -5.01, truncated to -5, and it now
    // shows as negative.
    m_npc->ModCompoundAttr(3, kPercent, -1);
    EXPECT_EQ(m_npc->GetPhyDefense(), -5);
    // Out-of-range indexes are ignored and read 0.
    m_npc->SetCompoundAttr(16, kBase, 5);
    m_npc->SetCompoundAttr(-1, kBase, 5);
    m_npc->SetCompoundAttr(1, 4, 5);
    m_npc->ModCompoundAttr(1, -1, 5);
    EXPECT_EQ(m_npc->GetCompoundAttr(16), 0);
    EXPECT_EQ(m_npc->GetCompoundAttr(1, 4), 0);
    EXPECT_EQ(m_npc->GetPhyDamage(), 0);
    // This NPC is not the own player, so changing its compound attributes leaves the flag unset.
    EXPECT_EQ(m_npc->GetDirtyFlags() & SNpc::DIRTY_ATTRS, 0u);
}

TEST_F(SNpcAttrTest, UICompoundAttributeReadsHalfTheIndex)
{
    m_npc->SetCompoundAttr(15, kBase, 40);
    EXPECT_EQ(m_npc->GetUICompoundAttr(31), 40);
    EXPECT_EQ(m_npc->GetUICompoundAttr(30), 40);
    EXPECT_EQ(m_npc->GetUICompoundAttr(0), 100);
    EXPECT_EQ(m_npc->GetUICompoundAttr(32), 0);
    // Plain integer division would turn -1 into 0 and return the life maximum of 100, so negative
    // indexes have to be refused before halving.
    EXPECT_EQ(m_npc->GetUICompoundAttr(-1), 0);
    EXPECT_EQ(m_npc->GetUICompoundAttr(-2147483647 - 1), 0);
    EXPECT_EQ(m_npc->GetDotDefense(13), 0);
    // Kind 12 reads attribute 15, three places further on; kind 13 would be attribute 16, which is
    // outside the table.
    EXPECT_EQ(m_npc->GetDotDefense(12), 40);
    EXPECT_EQ(m_npc->GetDotDamage(2), 0);
}

TEST_F(SNpcAttrTest, OwnPlayerCompoundChangesMarkAndReportTheLifeMaximum)
{
    m_npc->SetPlayerIndex(0);
    // The life maximum already is 100, so this write changes nothing and raises no event.
    m_npc->SetCompoundAttr(0, kBase, 100);
    EXPECT_TRUE(Journal().Take().empty());
    m_npc->SetCompoundAttr(0, kBase, 200);
    EXPECT_EQ(Journal().Take(), std::vector<std::string>{"OnPlayerEvent.LifeChged()"});
    EXPECT_EQ(m_npc->GetDirtyFlags(), SNpc::DIRTY_ATTRS);
    // The pending mark is what triggers the event. Raising it clears the mark, so the second call
    // stays silent.
    m_npc->NotifySelfAttrChged();
    EXPECT_EQ(Journal().Take(), std::vector<std::string>{"OnPlayerEvent.SelfAttrChged()"});
    EXPECT_EQ(m_npc->GetDirtyFlags(), 0u);
    m_npc->NotifySelfAttrChged();
    EXPECT_TRUE(Journal().Take().empty());
    // An attribute other than the life maximum only sets the mark; its event waits for
    // NotifySelfAttrChged.
    m_npc->ModCompoundAttr(5, kBase, 3);
    EXPECT_TRUE(Journal().Take().empty());
    EXPECT_EQ(m_npc->GetDirtyFlags(), SNpc::DIRTY_ATTRS);
}

TEST_F(SNpcAttrTest, SetLifeKeepsOneWhileNoDamageDeathIsForced)
{
    // An argument of 1 raises a counter and 0 lowers it. While the counter is not 0, SetLife
    // stores at least 1.
    m_npc->ForceNoDmgDead(1);
    m_npc->SetLife(0);
    EXPECT_EQ(m_npc->GetLife(), 1);
    m_npc->ForceNoDmgDead(0);
    m_npc->SetLife(0);
    EXPECT_EQ(m_npc->GetLife(), 0);
    // The count goes below 0 as well and holds the life again.
    m_npc->ForceNoDmgDead(0);
    EXPECT_EQ(m_npc->GetNoDmgDeadCount(), -1);
    m_npc->SetLife(50);
    m_npc->SetLife(-2);
    EXPECT_EQ(m_npc->GetLife(), 1);
    m_npc->ForceNoDmgDead(1);
    EXPECT_EQ(m_npc->GetNoDmgDeadCount(), 0);
    m_npc->SetLife(-5);
    EXPECT_EQ(m_npc->GetLifeValue(), 0);
    // The stored life may stand above the maximum; the getter shows the maximum.
    m_npc->SetLife(150);
    EXPECT_EQ(m_npc->GetLifeValue(), 150);
    EXPECT_EQ(m_npc->GetLife(), 100);
}

TEST_F(SNpcAttrTest, SetLifeMarksTheDisplayAndRaisesTheOwnPlayersEvents)
{
    STimeSetTestMilliSecondes(4242);
    // Unlike the compound setters, SetLife marks the attributes of an NPC that is not the own
    // player too, but it raises no event for it.
    m_npc->SetLife(50);
    EXPECT_TRUE(Journal().Take().empty());
    EXPECT_EQ(m_npc->GetDirtyFlags(), SNpc::DIRTY_ATTRS | SNpc::DIRTY_LIFE);
    EXPECT_EQ(m_npc->GetBloodShowTime(), 4242u);
    m_npc->SetPlayerIndex(0);
    m_npc->SetLife(40);
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{"OnPlayerEvent.SelfAttrChged()",
                                                          "OnPlayerEvent.LifeChged()"}));
    // Storing the same life again raises nothing.
    m_npc->SetLife(40);
    EXPECT_TRUE(Journal().Take().empty());
    m_npc->SetMana(30);
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{"OnPlayerEvent.SelfAttrChged()",
                                                          "OnPlayerEvent.ManaChged()"}));
    EXPECT_EQ(m_npc->GetDirtyFlags() & SNpc::DIRTY_MANA, SNpc::DIRTY_MANA);
}

struct LifeCase
{
    int32_t maximum;
    int32_t life;
    int32_t percent;
    int32_t expected;
};

TEST_F(SNpcAttrTest, ModLifePStaysWithinZeroAndTheMaximum)
{
    // The percentage is taken of the maximum, not of the current life: 500 with -10 loses 1000 *
    // 10 / 100 = 100 and ends at 400. The rows with 2147483647 need a product wider than 32 bits.
    const LifeCase cases[] = {
        {1000, 995, 10, 1000},           {1000, 995, -200, 0},
        {1000, 500, -10, 400},           {1000, 500, 0, 500},
        {2147483647, 5, -2147483647, 0}, {2147483647, 5, 2147483647, 2147483647},
    };
    for (const LifeCase& c : cases)
    {
        SetLifeAt(c.maximum, c.life);
        m_npc->ModLifeP(c.percent);
        EXPECT_EQ(m_npc->GetLifeValue(), c.expected)
            << c.maximum << " " << c.life << " " << c.percent;
    }
    // A maximum of 0 leaves the life as it is instead of cutting it to 0.
    SetLifeAt(0, 5);
    m_npc->ModLifeP(10);
    EXPECT_EQ(m_npc->GetLifeValue(), 5);
}

TEST_F(SNpcAttrTest, ModLifeIsIgnoredForTheCombatDead)
{
    SetLifeAt(1000, 500);
    m_npc->ModLife(-2147483647);
    EXPECT_EQ(m_npc->GetLifeValue(), 0);
    m_npc->ModLife(2147483647);
    EXPECT_EQ(m_npc->GetLifeValue(), 1000);
    // The dead flag alone blocks the change; the life is still 1000 here.
    m_npc->SetCombatUnitDead(1, 0);
    m_npc->ModLife(-10);
    EXPECT_EQ(m_npc->GetLifeValue(), 1000);
}

TEST_F(SNpcAttrTest, LifePercentUsesSixtyFourBitProducts)
{
    // 50000000 * 100 is 5000000000, which does not fit in 32 bits.
    SetLifeAt(100000000, 50000000);
    EXPECT_EQ(m_npc->GetLifePercent(), 50);
    SetLifeAt(1000, 2000);
    EXPECT_EQ(m_npc->GetLifePercent(), 100);
    // A zero maximum reads as 0 percent, so no division by it takes place.
    SetLifeAt(0, 10);
    EXPECT_EQ(m_npc->GetLifePercent(), 0);
    SetLifeAt(1000, 0);
    m_npc->SetLifePercent(25);
    EXPECT_EQ(m_npc->GetLifeValue(), 250);
    // A negative percentage is ignored, whereas 0 is accepted and empties the life.
    m_npc->SetLifePercent(-1);
    EXPECT_EQ(m_npc->GetLifeValue(), 250);
    m_npc->SetLifePercent(0);
    EXPECT_EQ(m_npc->GetLifeValue(), 0);
    SetLifeAt(2147483647, 0);
    m_npc->SetLifePercent(200);
    EXPECT_EQ(m_npc->GetLifeValue(), 2147483647);
}

TEST_F(SNpcAttrTest, CombatLifeMaximumCarriesTheLife)
{
    SetLifeAt(1000, 900);
    m_npc->CombatModLifeUpLimit(kBase, 200);
    EXPECT_EQ(m_npc->GetLifeValue(), 1100);
    SetLifeAt(1000, 900);
    // The loss is larger than the change of 200. The maximum drops to 800 first, the life of 900
    // is cut to it, and then 200 is taken off, which leaves 600; 900 - 200 alone would give 700.
    m_npc->CombatModLifeUpLimit(kBase, -200);
    EXPECT_EQ(m_npc->GetLifeValue(), 600);
    // Sums beyond 32 bits no longer wrap.
    SetLifeAt(2147483647, 2147483647);
    m_npc->CombatModLifeUpLimit(kBase, -2147483647);
    EXPECT_EQ(m_npc->GetLifeValue(), 0);
    SetLifeAt(1, 1);
    m_npc->CombatModLifeUpLimit(kBase, 2147483646);
    EXPECT_EQ(m_npc->GetLifeValue(), 2147483647);
}

TEST_F(SNpcAttrTest, ManaIsStoredButNeverShown)
{
    m_npc->SetMana(-5);
    EXPECT_EQ(m_npc->GetManaValue(), 0);
    m_npc->SetMana(70);
    EXPECT_EQ(m_npc->GetManaValue(), 70);
    EXPECT_EQ(m_npc->GetMana(), 0);
    EXPECT_EQ(m_npc->GetManaUpLimit(), 0);
    // With a mana maximum of 0 the percentage does not come from a division: it reads 100 for
    // other NPCs and 0 for the own player.
    EXPECT_EQ(m_npc->GetManaPercent(), 100);
    m_npc->SetPlayerIndex(0);
    EXPECT_EQ(m_npc->GetManaPercent(), 0);
}

TEST_F(SNpcAttrTest, BuffsAndTheValueBlockIgnoreIndexesOutOfRange)
{
    // The two buff arrays answer a bad index differently, -1 for the value buffs and 0 for the
    // others, so a caller cannot test both the same way.
    EXPECT_EQ(m_npc->GetValueBuffVal(3), -1);
    EXPECT_EQ(m_npc->GetValueBuffVal(-1), -1);
    EXPECT_EQ(m_npc->GetUnValueBuffVal(3), 0);
    m_npc->SetValueBuffVal(2, 7);
    m_npc->ModValueBuffVal(2, 5);
    m_npc->ModValueBuffVal(3, 5);
    m_npc->SetUnValueBuffVal(0, 9);
    m_npc->SetUnValueBuffVal(3, 9);
    EXPECT_EQ(m_npc->GetValueBuffVal(2), 12);
    EXPECT_EQ(m_npc->GetUnValueBuffVal(0), 9);
    // Without a value block nothing is stored.
    m_npc->SetAttrVal(0, 5);
    EXPECT_EQ(m_npc->GetAttrVal(0), 0);
}

TEST_F(SNpcAttrTest, AttributeValueBlockHoldsTheSetsCount)
{
    ASSERT_EQ(SNpcSet::AllocateAttr(2), 1);
    SNpcSet::InitNpcCompoundValNum(2);
    // The NPC was initialised in SetUp, before the set had attribute blocks. It has to be
    // initialised again to get its block of two values.
    m_npc->Init(m_npc->GetPoolIndex(), m_npc->GetSerial());
    m_npc->SetAttrVal(1, 5);
    m_npc->ModAttrVal(1, 3);
    m_npc->SetAttrVal(2, 9);
    m_npc->SetAttrVal(-1, 9);
    EXPECT_EQ(m_npc->GetAttrVal(1), 8);
    EXPECT_EQ(m_npc->GetAttrVal(2), 0);
    m_npc->SetExCompoundAttr(1, kBase, 10);
    // 10 * (1000 + 500) / 1000 gives the 15 expected below, the same arithmetic as the built-in
    // compound attributes.
    m_npc->ModExCompoundAttr(1, kPercent, 500);
    m_npc->SetExCompoundAttr(2, kBase, 10);
    EXPECT_EQ(m_npc->GetExCompoundAttr(1), 15);
    EXPECT_EQ(m_npc->GetExCompoundAttr(2), 0);
    EXPECT_EQ(m_npc->GetExCompoundAttr(-1), 0);
}

TEST_F(SNpcAttrTest, DamageModifiersReachOnlyTheTwoDamageKinds)
{
    m_npc->SetCompoundAttr(2, kBase, 40);
    std::vector<int32_t> before;
    for (int32_t attr = 0; attr < SNpc::COMPOUND_COUNT; ++attr)
        before.push_back(m_npc->GetCompoundAttr(attr, kBase));
    // Kind 1 lands on attribute 2, one place further on. With that offset, -1 would reach the life
    // maximum and 2 the physical defence, so comparing every base value shows a kind that slips
    // through.
    for (int32_t kind : {-1, 2, 15, 2147483647})
        m_npc->ModDotDamage(kind, kBase, 100);
    for (int32_t attr = 0; attr < SNpc::COMPOUND_COUNT; ++attr)
        EXPECT_EQ(m_npc->GetCompoundAttr(attr, kBase), before[attr]) << attr;
    m_npc->ModDotDamage(1, kBase, 100);
    EXPECT_EQ(m_npc->GetDotDamage(1), 140);
}

TEST_F(SNpcAttrTest, RepresentedDeadMarkGoesWithTheDeadFlag)
{
    m_npc->SetCombatUnitDead(1, 3);
    m_npc->SetCombatUnitRpDead(1);
    EXPECT_EQ(m_npc->IsCombatUnitRpDead(), 1u);
    // Another dead value keeps the mark; clearing the flag clears it.
    m_npc->SetCombatUnitDead(2, 3);
    EXPECT_EQ(m_npc->IsCombatUnitRpDead(), 1u);
    // The second argument is the dead type, and it is stored even when the first one clears the
    // flag.
    m_npc->SetCombatUnitDead(0, 1);
    EXPECT_EQ(m_npc->IsCombatUnitRpDead(), 0u);
    EXPECT_EQ(m_npc->GetCombatDeadType(), 1);
    m_npc->SetCombatUnitRpDead(7);
    // The mark was set while the NPC was not dead, so only Init can have removed it.
    ASSERT_EQ(m_npc->Init(m_npc->GetPoolIndex(), m_npc->GetSerial()), 1);
    EXPECT_EQ(m_npc->IsCombatUnitRpDead(), 0u);
    // Without a model the representation has no id.
    EXPECT_EQ(m_npc->GetRepresentID(), 0xFFFFFFFFu);
}

TEST_F(SNpcAttrTest, PairAttributeAcceptsOnlyRangeZero)
{
    // The first argument has to be 0 and the second selects one of two values. The next two calls
    // break one of these rules each and store nothing.
    m_npc->SetPairAttr(0, 1, kBase, 30);
    m_npc->SetPairAttr(1, 0, kBase, 30);
    m_npc->SetPairAttr(0, 2, kBase, 30);
    m_npc->SetPairAttr(0, 0, kPercent, -2000);
    EXPECT_EQ(m_npc->GetRangeAttr(1)->Get(kCurrent), 30);
    EXPECT_EQ(m_npc->GetRangeAttr(0)->Get(kBase), 0);
    EXPECT_EQ(m_npc->GetRangeAttr(2), nullptr);
    m_npc->SetPairAttr(0, 0, kBase, 10);
    // 10 * (1000 - 2000) / 1000 is -10, and the clamp flag holds it at 0.
    EXPECT_EQ(m_npc->GetRangeAttr(0)->Get(kCurrent), 0);
    EXPECT_EQ(m_npc->GetDirtyFlags(), 0u);
    m_npc->SetPlayerIndex(0);
    // Base goes from 10 to 11 so that there is a real change to mark; the earlier writes left the
    // flags at 0 because no player index was set.
    m_npc->SetPairAttr(0, 0, kBase, 11);
    EXPECT_EQ(m_npc->GetDirtyFlags(), SNpc::DIRTY_ATTRS);
}
} // namespace

namespace
{
// Level attributes from the template: template 1 has a life formula in groups 0 and 1 and a
// kill experience formula in group 1.
class SNpcLevelAttrTest : public TNpcSetFixture
{
protected:
    void SetUp() override
    {
        TNpcSetFixture::SetUp();
        // Every level column is written: a column missing from the file reads -1.
        Cells row{{"npcta_type", "1"}};
        // Twelve columns make three level groups of four: 0 to 3, 4 to 7 and 8 to 11. The cells
        // below then overwrite some of the zeros.
        for (const char* format : {"npcta_life_%d", "npcta_killexp_%d"})
            for (int32_t n = 0; n < 12; ++n)
                row[SCfgColName(format, n)] = "0";
        const Cells cells = {
            {"npcta_life_0", "1"},    {"npcta_life_3", "500"},    {"npcta_life_4", "100"},
            {"npcta_life_5", "1"},    {"npcta_life_6", "2"},      {"npcta_life_7", "3"},
            {"npcta_life_11", "900"}, {"npcta_killexp_4", "200"}, {"npcta_killexp_7", "50"}};
        for (const auto& cell : cells)
            row[cell.first] = cell.second;
        WriteNpcTemplates({row});
        WriteIni("./settings/npc/npccfg.ini", "NpcCommonVar", {{"npc_relax_interval", "3000"}});
        // The tables are read from the files just written, so loading has to come last.
        LoadTables();
    }
    SNpc* Make(uint32_t level, int32_t levelGroup)
    {
        uint32_t serial = 0;
        const int32_t index = SNpcSet::AllocNpc(0, &serial);
        SNpc* npc = Pool().GetNpc(index);
        // A null result is passed on, and the callers assert on it before using the NPC.
        if (npc)
        {
            EXPECT_EQ(npc->InitWithParams(index, serial, 1, level, levelGroup, 1, 0), 1);
        }
        return npc;
    }
};

TEST_F(SNpcLevelAttrTest, LevelGroupsPickTheirColumns)
{
    struct Case
    {
        int32_t group;
        int32_t life;
        uint32_t killExp;
    };
    // At level 10, group 1 gives 1 * 10 * 10 + 2 * 10 + 100 * 3 / 100 = 123 life and 200 * 50 /
    // 100 = 100 experience. Group 0 gives 1 * 500 / 100 = 5, and -1 reads the same columns. In
    // group 2 the 900 is multiplied by a zero column, and group 3 has no columns.
    const Case cases[] = {{-1, 5, 0}, {0, 5, 0}, {1, 123, 100}, {2, 0, 0}, {3, 0, 0}};
    for (const Case& c : cases)
    {
        SNpc* npc = Make(10, c.group);
        ASSERT_NE(npc, nullptr);
        EXPECT_EQ(npc->GetLifeUpLimit(kBase), c.life) << c.group;
        EXPECT_EQ(npc->GetLifeValue(), c.life) << c.group;
        EXPECT_EQ(npc->GetKillExp(), c.killExp) << c.group;
    }
}

TEST_F(SNpcLevelAttrTest, ScriptHooksTakeOverWhenTheyAnswerHandled)
{
    // The hook answers with a handled flag and a value. With the flag at 1 the value replaces the
    // result computed from the columns.
    Script().Returns("G_NpcSet.LoadLevelAttrCircle", "1, 77");
    SNpc* npc = Make(10, 1);
    ASSERT_NE(npc, nullptr);
    for (int32_t attr : {0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 15})
        EXPECT_EQ(npc->GetCompoundAttr(attr, kBase), 77) << attr;
    // The hook is not asked for these two attributes, so they keep 0.
    for (int32_t attr : {7, 8})
        EXPECT_EQ(npc->GetCompoundAttr(attr, kBase), 0) << attr;
    EXPECT_EQ(npc->GetKillExp(), 77u);
    const std::vector<std::string> calls = Journal().Matching("G_NpcSet:LoadLevelAttr");
    // Twelve attributes and the kill experience make 13 circle calls. The last call is the general
    // LoadLevelAttr hook, which the same prefix matches.
    ASSERT_EQ(calls.size(), 14u);
    const std::string self = "SNpc#" + std::to_string(npc->GetPoolIndex());
    // The 77 among these arguments is not the returned 77, as the calls below pass other numbers
    // in that place.
    EXPECT_EQ(calls[0], "G_NpcSet:LoadLevelAttrCircle(" + self + ", 10, 1, 77, 1)");
    EXPECT_EQ(calls[1], "G_NpcSet:LoadLevelAttrCircle(" + self + ", 10, 1, 65, 0)");
    EXPECT_EQ(calls[12], "G_NpcSet:LoadLevelAttrCircle(" + self + ", 10, 1, 209, 1)");
    EXPECT_EQ(calls[13], "G_NpcSet:LoadLevelAttr(" + self + ", 1)");

    // A flag of 0 means not handled: the 5 is dropped and the columns give 123 and 100 again.
    Script().Returns("G_NpcSet.LoadLevelAttrCircle", "0, 5");
    npc = Make(10, 1);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->GetLifeUpLimit(kBase), 123);
    EXPECT_EQ(npc->GetKillExp(), 100u);

    // Level 0 loads no level attributes: the life maximum stays at its start value.
    Journal().Clear();
    npc = Make(0, 1);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->GetLifeUpLimit(kBase), 100);
    EXPECT_TRUE(Journal().Matching("G_NpcSet:LoadLevelAttr").empty());
}
} // namespace
