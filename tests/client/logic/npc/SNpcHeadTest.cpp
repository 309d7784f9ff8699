/*
 * Tests what an NPC raises to scripts and services when its head display, task mark, life or
 * attributes change. Each test enters NPCs through the fixture, which empties the journal after
 * each creation, then compares the journal's lines with the expected ones, so both the events and
 * their order are fixed. Most of the display rules depend on state kept from the previous
 * decision, on whether there is an own player and on whether the NPC has a combat unit. Hits and
 * run distances go through the services pointer in SLogicEnv, which the fixture swaps for a
 * recording object and puts back at the end.
 */
#include "client/logic/npc/SNpc.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SLogicEnv.h"
#include "client/logic/npc/SCompoundVar.h"
#include "client/logic/npc/SNpcHeadServices.h"
#include "client/logic/npc/SNpcServices.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/world/SLMap.h"
#include "tests/client/logic/actor/TNpcSetFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"
#include "tests/client/logic/support/TBytes.h"

namespace
{
using Lines = std::vector<std::string>;
// The slots these tests read or set in a compound attribute. Values are set in the base slot and
// results read from the current one; the append slot is spelled out where it is used.
constexpr int32_t kHeadCurrent = SCompoundVar::compound_current_idx;
constexpr int32_t kHeadBase = SCompoundVar::compound_base_idx;

// The NPC module's services with the hit and the run distance recorded: hits go to the journal
// as "Npc.OnDamaged(npc, attacker, damage, ...)"; run distances answer from `runDists`.
class TCombatNpcServices : public SNpcServices
{
public:
    explicit TCombatNpcServices(TBenchJournal* journal) : m_journal(journal) {}
    // Records the hit without calling the base class, so no life is lost here. The argument order
    // matters to the expected lines: the fourth number is `unread`, the fifth the skill, the last
    // one `h`.
    void OnDamaged(int32_t npcIndex, int32_t attackerIndex, int32_t damage, int32_t unread,
                   int32_t skillId, int32_t d, int32_t e, int32_t f, int32_t g1, int32_t g2,
                   int32_t h) override
    {
        m_journal->Call("Npc.OnDamaged", npcIndex, attackerIndex, damage, unread, skillId, d, e, f,
                        g1, g2, h);
    }
    // An NPC without an entry answers 0. The two unnamed arguments have no influence on the
    // answer.
    int32_t GetRunDist(int32_t npcIndex, int32_t, int32_t) override
    {
        auto found = runDists.find(npcIndex);
        return found == runDists.end() ? 0 : found->second;
    }
    // Keyed by pool index, which is what callers pass as `npcIndex`.
    std::map<int32_t, int32_t> runDists;

private:
    TBenchJournal* m_journal;
};

// Templates: 1 normal (figure 1), 2 player, 3 dialog, 4 creature, 5 boss (function 0x100),
// 6 a task NPC (function 0x400, task mark effect 1), 7 scene object, 8 static (function 0x1).
class SNpcHeadTest : public TNpcSetFixture
{
protected:
    // The tables are all written before StartSet, so they are in place when the NPC set starts,
    // and the map is loaded after it, because Enter needs the map's index.
    void SetUp() override
    {
        TNpcSetFixture::SetUp();
        // A row's place is its template id, counted from 1. Functions are written in decimal here:
        // 256 is 0x100 and 1024 is 0x400.
        WriteNpcTemplates(
            {{{"npcta_type", "1"}, {"npcta_res", "1"}},
             {{"npcta_type", "0"}},
             {{"npcta_type", "2"}},
             {{"npcta_type", "3"}},
             {{"npcta_type", "1"}, {"npcta_function", "256"}},
             {{"npcta_type", "1"}, {"npcta_function", "1024"}, {"npcta_taskstep_ef", "1"}},
             {{"npcta_type", "4"}},
             {{"npcta_type", "1"}, {"npcta_function", "1"}}});
        // The run speed tests rest on figure 1's run distance of 40 and its combat forward value
        // of 35; changing either changes their expected numbers.
        TWriteTabTable("./settings/npc/npcfigures.txt",
                       {"npc_figure_id", "npc_figure_res", "npc_figure_h",
                        "npc_figure_run_distance", "npc_figure_combatforward_run_p"},
                       {{"1", "hero", "170", "40", "35"}, {"2", "still", "170", "0", "0"}});
        TWriteTabTable("./settings/npc/res/aniname.txt", {"ani_name"}, {{"idle"}});
        TWriteTabTable("./settings/npc/res/anigroup.txt", {"action_group_name"}, {{"A"}});
        TWriteIniTable("./settings/npc/res/common.ini", "Data", {{"CommonNormalFaceName", "f"}});
        TWriteTabTable("./settings/npc/res/figuredesc.txt", {"figure_name"}, {{"body"}});
        // Template 6 names this row by its number 1. The effect sits at position 2, the one the
        // task mark test asks GetBodyEF about.
        TWriteTabTable("./settings/npc/res/bodyef.txt",
                       {"body_ef_pos", "body_ef_type", "body_ef_resname"}, {{"2", "0", "mark"}});
        TMapRow fights;
        fights.type = 3;
        fights.width = 2 * SLMap::CELL_SIZE;
        fights.height = 2 * SLMap::CELL_SIZE;
        WriteTemplates({fights});
        StartSet();
        Script().Record("OnTaskEvent");
        m_map = Maps().LoadMap(1)->GetIndex();
        // From here on, NPC code that goes through SLogicEnv reaches the recorder. A test that
        // needs the real services must set the pointer again itself, as the one on measuring and
        // turning does.
        SLogicEnv::Get().npcServices = &m_npcs;
    }

    void TearDown() override
    {
        // `m_npcs` dies with the test object while the environment lives on, so the pointer has to
        // leave it before that.
        SLogicEnv::Get().npcServices = &SNpcServices::Get();
        TNpcSetFixture::TearDown();
    }

    // Puts an NPC of the template at one fixed place and clears the journal, so a test sees just
    // what it causes itself. `withModel` matters where figure data is read: with 1 the combat
    // forward value of template 1 is 35, without a model it is 0.
    SNpc* Enter(int32_t templateId, int32_t withModel = 0)
    {
        const int32_t index = Set().CreateNpcInMap(templateId, 1, m_map, {1000, 2000, 0}, 0, 0, 0,
                                                   0, "", 0, 0, 0, withModel);
        EXPECT_GE(index, 0);
        Journal().Clear();
        return Npc(index);
    }

    // The form in which the journal prints an NPC handed to a script. Lines of the services carry
    // the bare pool index instead.
    static std::string Self(const SNpc* npc)
    {
        return "SNpc#" + std::to_string(npc->GetPoolIndex());
    }

    TNpcRepresentUnits m_units{&Journal()};
    TCombatNpcServices m_npcs{&Journal()};
    // Its address, cast to SCombatUnit*, gives an NPC a non-null combat unit. No unit lies behind
    // it, so nothing may read through that pointer, and the tests clear it again before they end.
    int32_t m_unitDummy = 0;
    int32_t m_map = -1;
};

// Showing compares with what was raised before, so the three events come once, in the order head,
// name, blood bar, and a repeated call is silent.
TEST_F(SNpcHeadTest, AHiddenHeadIsShownThenItsNameThenTheBloodBarHidden)
{
    MakeOwn(Enter(2));
    SNpc* wolf = Enter(1);
    wolf->HideHeadInfo();
    EXPECT_EQ(Journal().Take(), (Lines{"OnRepresentEvent.HideHeadInfo(" + Self(wolf) + ")"}));
    wolf->ShowHeadInfo();
    EXPECT_EQ(Journal().Take(), (Lines{
                                    "OnRepresentEvent.ShowHeadInfo(" + Self(wolf) + ")",
                                    "OnRepresentEvent.UpdateNameInfo(" + Self(wolf) + ")",
                                    "OnRepresentEvent.HeadUnSensitive(" + Self(wolf) + ")",
                                }));
    EXPECT_EQ(wolf->IsHeadShown(), 1u);
    // Nothing changed: the next decision raises nothing.
    wolf->ShowHeadInfo();
    EXPECT_EQ(Journal().Take(), (Lines{}));

    // Without an own player the name is not updated.
    Fakes().players->validPlayers.clear();
    // Hiding first is what makes the next call raise anything; straight after another ShowHeadInfo
    // it would stay silent.
    wolf->HideHeadInfo();
    Journal().Clear();
    wolf->ShowHeadInfo();
    EXPECT_EQ(Journal().Take(), (Lines{"OnRepresentEvent.ShowHeadInfo(" + Self(wolf) + ")",
                                       "OnRepresentEvent.HeadUnSensitive(" + Self(wolf) + ")"}));
}

TEST_F(SNpcHeadTest, ADialogNpcShowsItsNameOnlyAsTheLastDialoguePartner)
{
    MakeOwn(Enter(2));
    SNpc* talker = Enter(3);
    // With -1 no NPC is the last dialogue partner, so the name is not wanted. The head was not
    // hidden beforehand, so no ShowHeadInfo line is expected either.
    Fakes().players->lastDlger = -1;
    EXPECT_EQ(talker->IsNameWanted(), 0);
    talker->ShowHeadInfo();
    EXPECT_EQ(Journal().Take(), (Lines{
                                    "OnRepresentEvent.HideNameInfo(" + Self(talker) + ")",
                                    "OnRepresentEvent.HeadUnSensitive(" + Self(talker) + ")",
                                }));
    // Just the name changes now. The blood bar was already reported hidden by the first decision
    // and is not reported again.
    Fakes().players->lastDlger = talker->GetPoolIndex();
    talker->ShowHeadInfo();
    EXPECT_EQ(Journal().Take(), (Lines{"OnRepresentEvent.UpdateNameInfo(" + Self(talker) + ")"}));
    // A combat unit takes every name away.
    talker->SetCombatUnit(reinterpret_cast<SCombatUnit*>(&m_unitDummy));
    EXPECT_EQ(talker->IsNameWanted(), 0);
    talker->ClearCombatUnit();
}

// The bar needs both a life change and a combat unit. The time of the change is kept, and a later
// decision compares it with the clock.
TEST_F(SNpcHeadTest, TheBloodBarShowsFourSecondsAfterALifeChangeOnlyInCombat)
{
    MakeOwn(Enter(2));
    SNpc* wolf = Enter(1);
    wolf->ShowHeadInfo();
    Journal().Clear();
    const std::string blood = "OnRepresentEvent.UpdateBloodInfo(" + Self(wolf) + ", -1)";
    const std::string hide = "OnRepresentEvent.HeadUnSensitive(" + Self(wolf) + ")";

    // Outside combat a life change shows no blood bar.
    wolf->SetLife(50);
    wolf->ShowHeadInfo();
    EXPECT_EQ(Journal().Take(), (Lines{}));

    wolf->SetCombatUnit(reinterpret_cast<SCombatUnit*>(&m_unitDummy));
    // This change starts the four seconds. The journal is cleared after it so that the lines below
    // come from the decision alone.
    wolf->SetLife(40);
    Journal().Clear();
    wolf->ShowHeadInfo();
    // In combat the name goes too.
    EXPECT_EQ(Journal().Take(),
              (Lines{"OnRepresentEvent.HideNameInfo(" + Self(wolf) + ")", blood}));
    wolf->ShowHeadInfo();
    EXPECT_EQ(Journal().Take(), (Lines{}));
    // The limit is inclusive: 4000 ms after the change the bar still stands, and one millisecond
    // more makes the next decision hide it and reset the stored time to 0.
    Clock().Advance(4000);
    Journal().Clear();
    wolf->ShowHeadInfo();
    EXPECT_EQ(Journal().Take(), (Lines{}));
    Clock().Advance(1);
    Journal().Clear();
    wolf->ShowHeadInfo();
    EXPECT_EQ(Journal().Take(), (Lines{hide}));
    EXPECT_EQ(wolf->GetBloodShowTime(), 0u);
    wolf->ClearCombatUnit();
}

// No own player is set and no combat unit given, yet the boss event comes first. The lines after
// it are left open.
TEST_F(SNpcHeadTest, ABossSwitchesTheBossDisplayEvenOutsideCombat)
{
    SNpc* boss = Enter(5);
    boss->ShowHeadInfo();
    const Lines lines = Journal().Take();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "OnRepresentEvent.SwitchBoss(" + Self(boss) + ")");
}

TEST_F(SNpcHeadTest, TheNpcStepRefreshesEverySixthTickAndOnRequest)
{
    MakeOwn(Enter(2));
    SNpc* wolf = Enter(1);
    wolf->EnableHeadInfo(1);
    wolf->ShowHeadInfo();
    Journal().Clear();
    const std::string update = "OnRepresentEvent.UpdateNameInfo(" + Self(wolf) + ")";
    // A renamed NPC's name is updated by the next decision: one per decision that runs.
    auto decisionsIn = [&](int32_t ticks)
    {
        for (int32_t i = 0; i < ticks; ++i)
        {
            // The name must differ at each tick, since an unchanged name raises nothing and a
            // decision that ran would go uncounted.
            wolf->SetName(("wolf" + std::to_string(wolf->GetTickCount())).c_str());
            wolf->TimeTrigger20FPS();
        }
        const size_t count = Journal().Matching(update).size();
        // Cleared so that the next count starts from nothing.
        Journal().Clear();
        return count;
    };
    // Twelve ticks hold two multiples of six. Any six ticks in a row hold exactly one, so the
    // counts do not depend on where the tick count stood at the start.
    EXPECT_EQ(decisionsIn(12), 2u);
    // While a refresh is requested every tick decides; the blood bar is already hidden, so no
    // raiser clears the request.
    wolf->RefreshAfterCombatInfo();
    Journal().Clear();
    EXPECT_EQ(wolf->IsRefreshRequested(), 1u);
    EXPECT_EQ(decisionsIn(6), 6u);
    // Raising the blood event ends the request, and the pace falls back to one decision in six
    // ticks.
    wolf->ShowBloodInfo(3);
    EXPECT_EQ(wolf->IsRefreshRequested(), 0u);
    Journal().Clear();
    EXPECT_EQ(decisionsIn(6), 1u);

    // Disabled head info or the hide-action flag hide the head instead.
    wolf->EnableHeadInfo(0);
    wolf->RefreshHeadInfo();
    EXPECT_EQ(Journal().Take(), (Lines{"OnRepresentEvent.HideHeadInfo(" + Self(wolf) + ")"}));
}

// The reported state is the number of the highest set bit plus one: 0x6 has bits 1 and 2, giving
// 3; 0x1 gives 1; no bit gives 0. Setting the same state again raises nothing.
TEST_F(SNpcHeadTest, TheTaskMarkFollowsTheHighestTaskBit)
{
    SNpc* giver = Enter(6);
    giver->SetTaskState(0x6);
    EXPECT_EQ(giver->GetRepresent().GetBodyEF(2, 7), 1);
    Lines lines = Journal().Take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("Unit.PlayAttachedEF(", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "OnTaskEvent.UpdateNpcTaskState(" + Self(giver) + ", 3)");
    giver->SetTaskState(0x6);
    EXPECT_EQ(Journal().Take(), (Lines{}));
    giver->SetTaskState(0x1);
    lines = Journal().Take();
    // Going from one mark to another takes three lines, where switching a mark on or off takes
    // two. The report to the scripts comes last in each case.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "OnTaskEvent.UpdateNpcTaskState(" + Self(giver) + ", 1)");
    giver->SetTaskState(0);
    lines = Journal().Take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("Unit.StopAttachedEF(", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "OnTaskEvent.UpdateNpcTaskState(" + Self(giver) + ", 0)");
    EXPECT_EQ(giver->GetRepresent().GetBodyEF(2, 7), 0);
    EXPECT_EQ(giver->GetTaskState(), 0u);
}

TEST_F(SNpcHeadTest, TheUiShowTypeFollowsTheRulesInOrder)
{
    SNpc* own = Enter(2);
    SNpc* wolf = Enter(1);
    // Without an own player there is no one to compare with, and the type is 0.
    EXPECT_EQ(wolf->GetUIShowType(), 0);
    MakeOwn(own);
    struct Case
    {
        int32_t templateId;
        int32_t camp;
        int32_t type;
    };
    // The rows for template 1 vary the camp: 6 and 1 give 15, 5 gives 19, -3 gives 11 and 0 gives
    // 4. The other rows keep camp 0, so there the template decides.
    const std::vector<Case> cases{{1, 6, 15}, {1, 1, 15}, {1, 5, 19}, {1, -3, 11},
                                  {7, 0, 0},  {8, 0, 8},  {3, 0, 8},  {2, 0, 11},
                                  {4, 0, 14}, {5, 0, 5},  {1, 0, 4}};
    for (const Case& c : cases)
    {
        SNpc* npc = Enter(c.templateId);
        npc->SetCamp(c.camp);
        EXPECT_EQ(npc->GetUIShowType(), c.type) << c.templateId << " camp " << c.camp;
    }
    // The own NPC has the same template 2 that gave 11 in the table, so being the own one is
    // decided before being a player.
    EXPECT_EQ(own->GetUIShowType(), 7);
    // In this map of open fights every other NPC is hostile to the own one.

    // A changed type is reported once and marks the head info and the mini-map.
    wolf->NpcInfoUpdate();
    wolf->NpcInfoUpdate();
    EXPECT_EQ(Journal().Matching("OnMapEvent.NpcInfoUpdate"),
              (Lines{"OnMapEvent.NpcInfoUpdate(" + Self(wolf) + ", 4)"}));
    EXPECT_NE(wolf->GetDirtyFlags() & SNpc::DIRTY_HEAD, 0u);
    Journal().Clear();
    wolf->OnNpcCommonUpdate();
    EXPECT_EQ(Journal().Take(), (Lines{"OnRepresentEvent.NpcCommonUpdate(" + Self(wolf) + ")"}));
}

TEST_F(SNpcHeadTest, HideCandidatesAreOtherPlayersAndCreaturesOutsideTheOwnSide)
{
    SNpc* own = Enter(2);
    MakeOwn(own);
    SNpc* other = Enter(2);
    SNpc* pet = Enter(4);
    SNpc* wolf = Enter(1);
    EXPECT_EQ(own->IsHideCandidate(), 0);
    EXPECT_EQ(other->IsHideCandidate(), 1);
    EXPECT_EQ(pet->IsHideCandidate(), 1);
    EXPECT_EQ(wolf->IsHideCandidate(), 0);
    // Ownership alone changes the answer: the same creature was a candidate while it had no owner
    // and stops being one under the own NPC.
    EXPECT_EQ(pet->SetOwner(own), 1);
    EXPECT_EQ(pet->IsHideCandidate(), 0);
}

// Adding life is a hit of negative damage. Percentages are taken of attribute 0: 50 of 1000
// becomes -500, and ComModLife with mode 2 and 10 becomes -100. Mode 1 takes the value as it is,
// and neither percent 0 nor mode 3 yields a line.
TEST_F(SNpcHeadTest, CombatLifeByPercentSaturatesAndSkipsZero)
{
    SNpc* wolf = Enter(1);
    SNpc* hero = Enter(2);
    wolf->SetCompoundAttr(0, kHeadBase, 1000);
    Journal().Clear();
    wolf->CombatModLifeP(50, hero, 7);
    wolf->CombatModLifeP(0, hero, 7);
    // Without an attacker the NPC itself is named. Of the trailing arguments, 3 fills both
    // `unread` and the skill, 4 and 5 become `d` and `e`, 8 becomes `f` and 6 becomes `h`; the 2
    // does not show in the line.
    wolf->CombatModLifeV(-20, nullptr, 3, 4, 5, 2, 6, 8);
    wolf->ComModLife(2, 10, hero, 0);
    wolf->ComModLife(1, 30, hero, 0);
    wolf->ComModLife(3, 30, hero, 0);
    // 200 percent of 2000000000 is 4000000000, beyond 32 bits, so it stops at 2147483647. Negating
    // INT_MIN would overflow too and stops at the same bound.
    wolf->SetCompoundAttr(0, kHeadBase, 2000000000);
    wolf->CombatModLifeP(200, nullptr, 0);
    wolf->CombatModLifeV(INT_MIN, nullptr, 0);
    const std::string w = std::to_string(wolf->GetPoolIndex());
    const std::string h = std::to_string(hero->GetPoolIndex());
    EXPECT_EQ(Journal().Matching("Npc."),
              (Lines{
                  "Npc.OnDamaged(" + w + ", " + h + ", -500, 7, 7, 1, 0, -2, 0, 0, 1)",
                  "Npc.OnDamaged(" + w + ", " + w + ", 20, 3, 3, 4, 5, 8, 0, 0, 6)",
                  "Npc.OnDamaged(" + w + ", " + w + ", -100, 0, 0, 1, 0, -2, 0, 0, 1)",
                  "Npc.OnDamaged(" + w + ", " + w + ", -30, " + h + ", 0, 1, 0, -2, 0, 0, 1)",
                  "Npc.OnDamaged(" + w + ", " + w + ", -2147483647, 0, 0, 1, 0, -2, 0, 0, 1)",
                  "Npc.OnDamaged(" + w + ", " + w + ", 2147483647, 0, 0, 1, 0, -2, 0, 0, 1)",
              }));
}

// The outcome is worked out on a second NPC object. An untouched block must give a plain copy,
// which the two loops check attribute by attribute and state by state.
TEST_F(SNpcHeadTest, PreModAttrCopiesTheNpcAndLeavesItUnchanged)
{
    SNpc* wolf = Enter(1);
    wolf->SetCompoundAttr(5, kHeadBase, 33);
    wolf->SetCompoundAttr(15, kHeadBase, 12);
    SNpc* pre = wolf->GetPreModResult();
    ASSERT_NE(pre, nullptr);
    ASSERT_NE(pre, wolf);
    SNpcAttrParam* block = Set().GetModParam();
    wolf->PreModAttr(block);
    for (int32_t attr = 0; attr < SNpc::COMPOUND_COUNT; ++attr)
        EXPECT_EQ(pre->GetCompoundAttr(attr), wolf->GetCompoundAttr(attr)) << attr;
    for (int32_t state = 0; state < SNpc::SYNC_STATE_COUNT; ++state)
        EXPECT_EQ(pre->GetSyncState(state), wolf->GetSyncState(state)) << state;

    // A block's percent and append values land on the copy only.
    block->values[3] = 8;
    block->values[11] = 4;
    wolf->PreModAttr(block);
    EXPECT_EQ(pre->GetCompoundAttr(15, SCompoundVar::compound_append_idx), 8);
    EXPECT_EQ(pre->GetCompoundAttr(5, SCompoundVar::compound_append_idx), 4);
    EXPECT_EQ(wolf->GetCompoundAttr(15, SCompoundVar::compound_append_idx), 0);
    wolf->PreModAttr(nullptr);
}

// The result holds the second block's outcome minus the first's. What both share cancels out, so
// attribute 0 reads 0 although the wolf's base is 500.
TEST_F(SNpcHeadTest, PreCompAttrLeavesTheDifferencesOnTheResult)
{
    SNpc* wolf = Enter(1);
    wolf->SetCompoundAttr(0, kHeadBase, 500);
    SNpcAttrParam same;
    wolf->PreCompAttr(&same, &same);
    SNpc* result = wolf->GetCompModResult();
    ASSERT_NE(result, nullptr);
    for (int32_t attr : {13, 15, 0, 6, 5, 11, 12, 1, 3, 2, 4})
        EXPECT_EQ(result->GetCompoundAttr(attr, kHeadCurrent), 0) << attr;
    EXPECT_EQ(result->GetSyncState(1), 0u);
    EXPECT_EQ(result->GetClampNegative(), 1u);

    SNpcAttrParam more;
    more.values[3] = 7;   // attack speed append
    more.values[21] = -5; // defence 0 append
    // The same result object is filled again, so the pointer fetched earlier shows the new
    // differences, 7 and -5, with the sign kept.
    wolf->PreCompAttr(&same, &more);
    EXPECT_EQ(result->GetCompoundAttr(15, kHeadCurrent), 7);
    EXPECT_EQ(result->GetCompoundAttr(3, kHeadCurrent), -5);
    EXPECT_EQ(result->GetCompoundAttr(0, kHeadCurrent), 0);
    wolf->PreCompAttr(nullptr, &more);
}

TEST_F(SNpcHeadTest, EqualRunSpeedMatchesTheOtherNpcsRunDistance)
{
    SNpc* wolf = Enter(1, 1);
    SNpc* other = Enter(1);
    EXPECT_EQ(wolf->GetCombatForwardRunP(), 35);
    EXPECT_EQ(other->GetCombatForwardRunP(), 0);
    m_npcs.runDists[other->GetPoolIndex()] = 50;
    const int32_t before =
        wolf->GetCompoundAttr(SNpc::CA_RUNSPEED, SCompoundVar::compound_append_idx);
    // Neither call may change the wolf: the first has no NPC to match, and the second works on
    // `other`.
    wolf->EqualRunSpeed(nullptr);
    other->EqualRunSpeed(wolf);
    EXPECT_EQ(wolf->GetCompoundAttr(SNpc::CA_RUNSPEED, SCompoundVar::compound_append_idx), before);
    // Scale 1000 times run distance 40 gives k = 40: 50 * 100 / 40 = 125 against the base 100.
    wolf->EqualRunSpeed(other);
    EXPECT_EQ(wolf->GetCompoundAttr(SNpc::CA_RUNSPEED, SCompoundVar::compound_append_idx), 25);
}

// What other modules ask of an NPC through the NPC services the client installs reaches the
// NPC itself: its run distance, and a turn.
TEST_F(SNpcHeadTest, TheInstalledServicesMeasureAndTurnTheNpcItself)
{
    SLogicEnv::Get().npcServices = &SNpcServices::Get();
    SNpc* wolf = Enter(1, 1);
    SNpc* other = Enter(1, 1);
    // A faster base makes the other's distance longer than the wolf's 40, so the wolf has
    // something to catch up with.
    other->SetCompoundAttr(SNpc::CA_RUNSPEED, kHeadBase, 150);
    const int32_t otherDistance = other->GetRunDist(1, 1);
    ASSERT_GT(otherDistance, 40);
    // The wolf's k is its run distance 40 at scale 1000; its speed becomes the other's distance
    // over k in percent, against the base 100.
    wolf->EqualRunSpeed(other);
    // The division drops the remainder, and the same order of operations is needed here to match.
    // A distance of 60 would give 150 - 100 = 50.
    EXPECT_EQ(wolf->GetCompoundAttr(SNpc::CA_RUNSPEED, SCompoundVar::compound_append_idx),
              otherDistance * 100 / 40 - 100);

    const SLogicVectorBase pos = wolf->GetPosition();
    const int32_t direction = wolf->GetDirection();
    SGetNpcServices().TurnTo(wolf->GetPoolIndex(), {pos.x, pos.y + 5000, pos.z},
                             SNpc::ROT_CHG_NORMAL, 0);
    EXPECT_NE(wolf->GetDirection(), direction);
}

// A refused request returns 0 and sends nothing. An accepted one returns 1 and sends exactly one
// message, unqueued, whose bytes are compared in full.
TEST_F(SNpcHeadTest, OnlyTheOwnPlayersNpcAsksForTheFightSwitch)
{
    SNpc* own = Enter(2);
    SNpc* other = Enter(2);
    EXPECT_EQ(other->ReqSwFight(), 0);
    EXPECT_TRUE(Net().TakeSent().empty());
    MakeOwn(own);
    EXPECT_EQ(own->ReqSwFight(), 1);
    const std::vector<TBenchRequest> sent = Net().TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Hex(sent[0].bytes), "00 FA 39 36 0A");
    EXPECT_FALSE(sent[0].queued);
}
} // namespace
