/*
 * Drives single NPCs through their setters, template reads and text calls, and checks both the
 * value read back and the exact journal lines a change raises. Start writes the tables, starts the
 * NPC set and loads map 1; it has to run before Enter, which puts an NPC on that map and empties
 * the journal. Take hands out the lines gathered so far and empties the journal, so a check covers
 * just the calls made since the one before. Dirty flags are not emptied that way, so tests of a
 * mark enter a fresh NPC where the bit is still clear.
 */
#include "client/logic/npc/SNpc.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/combat/SDmgPreData.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/creature/SProfToSex.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/services/INpcSkillUseServices.h"
#include "client/logic/world/ITeamServices.h"
#include "client/logic/world/SLMap.h"
#include "tests/client/logic/actor/TNpcSetFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"

namespace
{
using Lines = std::vector<std::string>;

// The team module: its two notices go to the journal.
class TTeamNoticeRecorder : public ITeamServices
{
public:
    // Keeps the journal by pointer, so the journal has to outlive the recorder.
    explicit TTeamNoticeRecorder(TBenchJournal* journal) : m_journal(journal)
    {
        // The environment holds a plain pointer to this object. The destructor sets it to null
        // rather than putting an earlier one back, so two recorders must not overlap in life.
        SLogicEnv::Get().teamServices = this;
    }
    ~TTeamNoticeRecorder() override { SLogicEnv::Get().teamServices = nullptr; }
    void NtyMembLeave(int32_t npcIndex) override { m_journal->Call("Team.NtyMembLeave", npcIndex); }
    void ApplyMemberMark(int32_t npcIndex) override
    {
        m_journal->Call("Team.ApplyMemberMark", npcIndex);
    }
    // No team of its own.
    int32_t GetOwnRole() override { return 0; }

private:
    TBenchJournal* m_journal;
};

// State words, level, names and template reads of NPCs entered into map 1 (one cell); template
// 1 a normal NPC, 2 a player NPC, 3 a normal NPC with the collision mark flag.
class SNpcStateTest : public TNpcSetFixture
{
protected:
    // Everything is written before StartSet, and the map is loaded after it. Extra templates are
    // numbered from 4 on, in the order given.
    void Start(std::vector<Cells> extraTemplates = {})
    {
        std::vector<Cells> templates{{{"npcta_name", "wolf"},
                                      {"npcta_type", "1"},
                                      {"npcta_barrier", "0"},
                                      {"npcta_cate_0", "5"}},
                                     {{"npcta_name", "hero"}, {"npcta_type", "0"}},
                                     {{"npcta_type", "1"}, {"npcta_special_flag", "1048576"}}};
        // Appending keeps numbers 1 to 3 for the rows above; a test that passes three extra rows
        // enters them as 4, 5 and 6.
        for (const Cells& row : extraTemplates)
            templates.push_back(row);
        WriteNpcTemplates(templates);
        // Two map rows give maps 1 and 2. Spawn rows are written for map 1 alone, which leaves map
        // 2 as the case without a spawn table.
        WriteTemplates({TMapRow{}, TMapRow{}});
        // Sync state 4 counts spawn rows from 0: 0 picks this row (north, 111) and 1 the next one
        // (south, 222).
        TSpawnRow first;
        first.dir = 111;
        first.name = "north";
        TSpawnRow second;
        second.dir = 222;
        second.name = "south";
        second.movieStay = 1;
        WriteSpawns(1, {first, second});
        StartSet();
        m_map = Maps().LoadMap(1);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(m_map, nullptr);
    }

    // Returns the entered NPC with the journal emptied, so the lines of its creation do not mix
    // with those of the test. Entering another NPC midway also drops lines not yet taken.
    SNpc* Enter(int32_t templateId, SLogicVectorBase pos = {1000, 2000, 0})
    {
        const int32_t index =
            Set().CreateNpcInMap(templateId, 1, m_map->GetIndex(), pos, 0, 0, 0, 0, "", 0, 0, 0, 1);
        EXPECT_GE(index, 0);
        Journal().Clear();
        return Npc(index);
    }

    // The form in which the journal writes an NPC argument: its pool index, not its serial.
    static std::string Self(const SNpc* npc)
    {
        return "SNpc#" + std::to_string(npc->GetPoolIndex());
    }

    // The journal line of the unit services' `operation` on `unit` with `args`.
    static std::string Unit(int32_t unit, const std::string& operation, const std::string& args)
    {
        return "Unit." + operation + "(" + std::to_string(unit) + ", " + args + ")";
    }

    // The models' units for the test's whole life.
    TNpcRepresentUnits m_units{&Journal()};
    SLMap* m_map = nullptr;
};

TEST_F(SNpcStateTest, SetLevelClampsAndReportsOnlyAChange)
{
    Start();
    SNpc* npc = Enter(1);
    npc->SetLevel(300);
    EXPECT_EQ(npc->GetLevel(), 255u);
    EXPECT_EQ(Journal().Take(), Lines{"OnMapEvent.OnNpcLvUp(" + Self(npc) + ")"});
    // 300 was stored as 255, so this is an equal value and raises no event.
    npc->SetLevel(255);
    EXPECT_TRUE(Journal().Take().empty());
    // 0 is raised to 1. Coming from 255 that is a change, so one event follows.
    npc->SetLevel(0);
    EXPECT_EQ(npc->GetLevel(), 1u);
    EXPECT_EQ(Journal().Take().size(), 1u);
}

TEST_F(SNpcStateTest, StateFlagChangesRaiseTheirReactions)
{
    Start();
    SNpc* npc = Enter(1);
    const std::string self = Self(npc);
    // Index 8 and an equal value change nothing.
    npc->SetSyncState(8, 5);
    npc->SetSyncState(1, npc->GetSyncState(1));
    EXPECT_TRUE(Journal().Take().empty());

    // 0x190 had 0x10: the ministun display follows; 0x180 to 0x181 has none of 0x70.
    ASSERT_EQ(npc->GetSyncState(1), 0x190u);
    npc->SetSyncState(1, 0x180);
    EXPECT_EQ(Journal().Take(), Lines{"OnRepresentEvent.MinistunLStateChged(" + self + ")"});
    EXPECT_EQ(npc->GetDirtyFlags() & 0x70u, 0x70u);
    npc->SetSyncState(1, 0x181);
    EXPECT_TRUE(Journal().Take().empty());

    // The anger bit reports its new value.
    npc->SetSyncState(1, 0x381);
    EXPECT_EQ(Journal().Take(), Lines{"OnRepresentEvent.AngerStateChg(" + self + ", 1)"});
    npc->SetSyncState(1, 0x181);
    EXPECT_EQ(Journal().Take(), Lines{"OnRepresentEvent.AngerStateChg(" + self + ", 0)"});

    // The fight state reaches the player control for the own player's NPC only.
    npc->SetFightState(1);
    EXPECT_EQ(npc->IsFightState(), 1u);
    EXPECT_TRUE(Journal().Take().empty());
    npc->SetPlayerIndex(0);
    npc->SetFightState(0);
    EXPECT_EQ(Journal().Take(), Lines{"OnFightChged"});
    // The bit is already clear, so this adds no line; the one line taken below comes from the
    // broadcast flag, which takes the same path to the reaction.
    npc->SetFightState(0);
    npc->SetBroadcastFlag(0x4, 1);
    EXPECT_EQ(Journal().Take(), Lines{"OnFightChged"});
    EXPECT_EQ(npc->GetSyncState(1), 0x185u);
}

TEST_F(SNpcStateTest, ActionSpeedSetsTheModelsRateWithinItsBounds)
{
    Start();
    SNpc* npc = Enter(1);
    const int32_t unit = npc->GetRepresent().GetActiveUnit();
    // The bounds 0 and 255 apply to the rate handed to the model, not to the stored percent.
    // 0xFFFFFFFF counts as -1 and gives rate 0, yet adding 51 to it yields 50; had the bounded 0
    // been stored, the result would be 51.
    npc->SetActAccPercent(150);
    npc->SetActAccPercent(300);
    npc->SetActAccPercent(0xFFFFFFFFu);
    npc->ModActAccPercent(51);
    // The model's animations run at 1.5, 2.55, 0 and 0.5 times their speed.
    EXPECT_EQ(
        Journal().Take(),
        (Lines{Unit(unit, "SetActionDeltaRate", "150"), Unit(unit, "SetActionDeltaRate", "255"),
               Unit(unit, "SetActionDeltaRate", "0"), Unit(unit, "SetActionDeltaRate", "50")}));
    EXPECT_EQ(npc->GetActAccPercent(), 50u);
    EXPECT_EQ(npc->GetActSpeed(), 50);
    npc->SetActAccPercent(400);
    EXPECT_EQ(npc->GetActSpeed(), 255);
}

TEST_F(SNpcStateTest, VipColourAndCombatActionStates)
{
    Start();
    SNpc* npc = Enter(1);
    // The event carries the value before the change: 0 when 3 is set, then 3 when 4 is set.
    npc->SetVip(3);
    EXPECT_EQ(npc->GetVip(), 3u);
    npc->SetVip(4);
    EXPECT_EQ(Journal().Take(), (Lines{"OnPlayerEvent.VipNpcHeadChged(" + Self(npc) + ", 0)",
                                       "OnPlayerEvent.VipNpcHeadChged(" + Self(npc) + ", 3)"}));
    EXPECT_EQ(npc->GetDirtyFlags() & 0x2u, 0x2u);
    npc->SetColor(0xFF00FF);
    npc->SetCombatAction(9);
    EXPECT_EQ(npc->GetColor(), 0xFF00FFu);
    EXPECT_EQ(npc->GetSyncState(7), 9u);
    EXPECT_TRUE(Journal().Take().empty());
}

TEST_F(SNpcStateTest, TeamIdChangesTellTheTeamOfOtherPlayersNpcs)
{
    Start();
    TTeamNoticeRecorder team(&Journal());
    SNpc* npc = Enter(2);
    const std::string index = std::to_string(npc->GetPoolIndex());
    // Without an own team nothing is told.
    npc->SetSyncState(0, 7);
    EXPECT_TRUE(Journal().Take().empty());
    Fakes().players->clientPlayer = 0;
    Fakes().players->teamId = 7;
    // With own team 7, going from 7 to 9 is a leave and going from 9 back to 7 is a join, which
    // gives one notice each in that order.
    npc->SetSyncState(0, 9);
    npc->SetSyncState(0, 7);
    EXPECT_EQ(Journal().Take(),
              (Lines{"Team.NtyMembLeave(" + index + ")", "Team.ApplyMemberMark(" + index + ")"}));
    // Now the NPC is the own player's. Its change from 7 to 1 leaves the team just as before, but
    // no notice is given.
    npc->SetPlayerIndex(0);
    npc->SetSyncState(0, 1);
    EXPECT_TRUE(Journal().Take().empty());
}

TEST_F(SNpcStateTest, SpawnPointStatesReadTheMapsSpawnTable)
{
    Start();
    SNpc* npc = Enter(1);
    // A freshly entered NPC stands at no spawn point: it reads 0 and not the 111 of row 0.
    EXPECT_EQ(npc->GetSpawnRowValue7(), 0);
    npc->SetSyncState(4, 1);
    EXPECT_EQ(npc->GetSpawnGroupName(), "south");
    EXPECT_EQ(npc->GetSpawnRowValue7(), 222);
    npc->SetSyncState(4, 0);
    EXPECT_EQ(npc->GetSpawnGroupName(), "north");
    EXPECT_EQ(npc->GetSpawnRowValue7(), 111);
    // A point that stays visible in cut-scenes is shown while one plays.
    EXPECT_TRUE(Journal().Take().empty());
    Fakes().movie->playing = 1;
    // The cut-scene's start hid the model by its vote 1; the point's vote shows it again.
    SNpcRepresent& model = npc->GetRepresent();
    model.SetVisible(1, 0);
    // The hide above is only preparation, so its lines are dropped before the state changes under
    // test.
    Journal().Clear();
    npc->SetSyncState(4, 1);
    // Row 0 does not have movieStay set, so moving to it casts no vote. Vote 1 stays 1, and the
    // journal holds only the show from row 1, once for each of the model's two units.
    npc->SetSyncState(4, 0);
    EXPECT_EQ(model.GetVote(1), 1);
    EXPECT_EQ(Journal().Take(), (Lines{Unit(model.GetMainUnit(), "ShowHide", "1, 0, 1250"),
                                       Unit(model.GetSecondUnit(), "ShowHide", "1, 0, 1250")}));
    Fakes().movie->playing = 0;
    // A point beyond the table reads 0 and names no group.
    npc->SetSyncState(4, 5);
    EXPECT_EQ(npc->GetSpawnGroupName(), "");
    EXPECT_EQ(npc->GetSpawnRowValue7(), 0);
    // Map 2 has no spawn table.
    SNpc* other = Npc(Set().CreateNpcInMap(1, 1, Maps().LoadMap(2)->GetIndex(), {1000, 2000, 0}, 0,
                                           0, 0, 0, "kept", 0, 0, 0, 1));
    ASSERT_NE(other, nullptr);
    other->SetSyncState(4, 1);
    EXPECT_EQ(other->GetSpawnGroupName(), "kept");
    EXPECT_EQ(other->GetSpawnRowValue7(), 0);
}

TEST_F(SNpcStateTest, BarrierAndCollisionClass)
{
    Start();
    SNpc* npc = Enter(1);
    npc->SetBarrier(1);
    EXPECT_EQ(npc->GetSyncState(1) & 0x8u, 0x8u);
    // Setting the barrier twice and clearing it once leaves bit 0x8 clear: it is a flag, not a
    // count.
    npc->SetBarrier(1);
    npc->SetBarrier(0);
    EXPECT_EQ(npc->GetSyncState(1) & 0x8u, 0u);

    // 0x190 has the collision mark bit: an unregistered body in a map is class 4.
    EXPECT_EQ(npc->GetMarkState(), 4);
    // 0x90 is 0x190 without 0x100, the collision mark bit, and the class drops to 0.
    npc->SetSyncState(1, 0x90);
    EXPECT_EQ(npc->GetMarkState(), 0);
    // The bit is put back first, so that the 0 read next is due to the map's flag 0x20 alone.
    npc->SetSyncState(1, 0x190);
    m_map->SetSpecialFlags(0x20);
    EXPECT_EQ(npc->GetMarkState(), 0);
    m_map->SetSpecialFlags(0);
    // 1048576 is 0x100000, the template's own mark flag, which gives class 6 instead of 4. The map
    // flag had to be cleared before this.
    EXPECT_EQ(Enter(3)->GetMarkState(), 6);

    // The collision mask word answers only outside a map.
    EXPECT_EQ(npc->GetFuncMask(), 0);
    // Create, unlike CreateNpcInMap, leaves the NPC in no map. Its mask word then reads -1 until
    // one is set.
    SNpc* loose = Npc(Set().Create(1, 1, 0, 0, 0, 0, 0));
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->GetFuncMask(), -1);
    loose->SetFuncMask(0x30);
    EXPECT_EQ(loose->GetFuncMask(), 0x30);
    EXPECT_EQ(loose->GetMarkState(), 0);
}

TEST_F(SNpcStateTest, TemplateReadsTakeTheirColumns)
{
    Start({{{"npcta_type", "1"},
            {"npcta_ai_param_19", "19"},
            {"npcta_ai_param_0", "5"},
            {"npcta_drop_23", "287"},
            {"npcta_drop_00", "276"},
            {"npcta_skill_9", "233"},
            {"npcta_cate_2", "8"},
            {"npcta_npc_combattype", "2"},
            {"npcta_defence_flag", "3"},
            {"npcta_npc_quality", "4"},
            {"npcta_dlgid", "6"},
            {"npcta_radius", "12"},
            {"npcta_barrier", "2"},
            {"npcta_hurtstate_bloodperc", "50"}}});
    SNpc* npc = Enter(4);
    EXPECT_EQ(npc->GetAIParam(0), 5);
    EXPECT_EQ(npc->GetAIParam(19), 19);
    // Parameters run from 0 to 19; an index on either side reads 0.
    EXPECT_EQ(npc->GetAIParam(20), 0);
    EXPECT_EQ(npc->GetAIParam(-1), 0);
    // The two arguments are the two digits of the column, so (2, 3) reads npcta_drop_23. The pairs
    // (0, 4) and (3, 0) below read 0.
    EXPECT_EQ(npc->GetNpcDropId(2, 3), 287);
    EXPECT_EQ(npc->GetNpcDropId(0, 0), 276);
    EXPECT_EQ(npc->GetNpcDropId(0, 4), 0);
    EXPECT_EQ(npc->GetNpcDropId(3, 0), 0);
    EXPECT_EQ(npc->GetTemplateSkillId(9), 233);
    EXPECT_EQ(npc->GetTemplateSkillId(10), 0);
    // The 8 stands in npcta_cate_2, so a match is not limited to the first category column; 7
    // stands in none of them and answers 0.
    EXPECT_EQ(npc->IsCate(8), 1);
    EXPECT_EQ(npc->IsCate(0), 1);
    EXPECT_EQ(Enter(1)->IsCate(5), 1);
    EXPECT_EQ(npc->IsCate(7), 0);
    EXPECT_EQ(npc->GetCombatType(), 2);
    EXPECT_EQ(npc->GetCombatDefType(), 3);
    EXPECT_EQ(npc->GetQuality(), 4);
    EXPECT_EQ(npc->GetDiaId(), 6);
    EXPECT_EQ(npc->GetTemplateRadius(), 12);
    EXPECT_EQ(npc->GetBarrierKind(), 2);
    // The row of template 2 gives no npcta_barrier, and the answer is 1 rather than 0.
    EXPECT_EQ(Enter(2)->GetBarrierKind(), 1);

    // The hurt state: at or below 50 percent of life.
    npc->SetLifeUpLimit(0, 1000);
    // 600 of 1000 is 60 percent, above the limit; 500 is exactly 50 percent and already counts.
    npc->SetLife(600);
    EXPECT_EQ(npc->GetHurtStateOk(), 0);
    npc->SetLife(500);
    EXPECT_EQ(npc->GetHurtStateOk(), 1);
    // With a life limit of 0 there is no percentage to form, and the answer is 1. Template 1,
    // which sets no percentage, answers 1 as well.
    npc->SetLifeUpLimit(0, 0);
    EXPECT_EQ(npc->GetHurtStateOk(), 1);
    EXPECT_EQ(Enter(1)->GetHurtStateOk(), 1);
}

TEST_F(SNpcStateTest, ScaleRadiusAndHeightFollowTheScaleAndFigureTables)
{
    // Both tables are written before Start, so they exist when the set starts.
    TWriteTabTable("settings/npc/npcscale.txt", {"npc_scale_type", "npc_scale_val"},
                   {{"1", "1500"}, {"2", "-5"}});
    TWriteTabTable("./settings/npc/npcfigures.txt",
                   {"npc_figure_id", "npc_figure_res", "npc_figure_r", "npc_figure_h",
                    "npc_figure_combatbackward_type"},
                   {{"1", "a", "40", "201", "3"}});
    Start({{{"npcta_type", "1"}, {"npcta_rpscale", "1"}},
           {{"npcta_type", "1"}, {"npcta_rpscale", "2"}},
           {{"npcta_type", "1"}, {"npcta_rpscale", "9"}}});
    SNpc* scaled = Enter(4);
    EXPECT_EQ(scaled->GetScaleP(), 1500);
    // A negative scale value, a scale type without a row and a template without a type all fall
    // back to 1000, which is the unscaled size.
    EXPECT_EQ(Enter(5)->GetScaleP(), 1000);
    EXPECT_EQ(Enter(6)->GetScaleP(), 1000);
    EXPECT_EQ(Enter(1)->GetScaleP(), 1000);
    // Without a figure row: 0.
    EXPECT_EQ(scaled->GetR(), 0);
    // State 3 picks the figure row. Radius 40 at scale 1500 is 40 * 1500 / 1000 = 60; height 201
    // comes to 301.5 and is cut to 301.
    scaled->SetSyncState(3, 1);
    EXPECT_EQ(scaled->GetR(), 60);
    EXPECT_EQ(scaled->GetH(), 301);
    // The maps and the skill module read the same through their services.
    EXPECT_EQ(SGetNpcSkillUseServices().GetR(scaled->GetPoolIndex()), 60);
    EXPECT_EQ(SGetNpcServices().GetH(scaled->GetPoolIndex()), 301);
    // No NPC was entered at pool index 499, and the service answers 0.
    EXPECT_EQ(SGetNpcSkillUseServices().GetR(499), 0);
    EXPECT_EQ(scaled->GetMoveBackType(), 3);
    EXPECT_EQ(scaled->GetResId(), 1);
}

TEST_F(SNpcStateTest, NamesAreCutAndMarkTheHeadDisplay)
{
    Start();
    SNpc* npc = Enter(1);
    EXPECT_STREQ(npc->GetName(), "wolf");
    // Setting the name it already has does not mark the head display; only a changed name does.
    npc->SetName("wolf");
    EXPECT_EQ(npc->GetDirtyFlags() & 0x2u, 0u);
    const std::string longName(40, 'n');
    npc->SetName(longName.c_str());
    EXPECT_EQ(std::string(npc->GetName()), std::string(31, 'n'));
    EXPECT_EQ(npc->GetDirtyFlags() & 0x2u, 0x2u);
    // A null name empties the stored one, whereas the master name below keeps its old text on
    // null.
    npc->SetName(nullptr);
    EXPECT_STREQ(npc->GetName(), "");

    npc->SetAppendName(longName.c_str());
    EXPECT_EQ(std::string(npc->GetAppendName()), std::string(31, 'n'));
    // A second NPC is needed, because the first one's bit 0x2 is already set from its name and
    // would hide whether the append name sets it.
    SNpc* hero = Enter(2);
    hero->SetAppendName("the brave");
    EXPECT_STREQ(hero->GetAppendName(), "the brave");
    EXPECT_EQ(hero->GetDirtyFlags() & 0x2u, 0x2u);

    // The describe text marks only when asked; the master name ignores nil.
    SNpc* plain = Enter(1);
    plain->SetDescribe("seen", 0);
    EXPECT_STREQ(plain->GetDescribe(), "seen");
    EXPECT_EQ(plain->GetDirtyFlags() & 0x2u, 0u);
    // Asking for the mark is not enough: the text equals the stored one, so the bit stays clear.
    // The next call changes the text, cut from 300 to 255 characters, and sets it.
    plain->SetDescribe("seen", 1);
    EXPECT_EQ(plain->GetDirtyFlags() & 0x2u, 0u);
    plain->SetDescribe(std::string(300, 'd').c_str(), 1);
    EXPECT_EQ(std::string(plain->GetDescribe()), std::string(255, 'd'));
    EXPECT_EQ(plain->GetDirtyFlags() & 0x2u, 0x2u);
    plain->SetMasterName("master");
    plain->SetMasterName(nullptr);
    EXPECT_STREQ(plain->GetMasterName(), "master");
}

TEST_F(SNpcStateTest, TitlesAndTalk)
{
    Start();
    SNpc* npc = Enter(1);
    // The title comes first and its slot second. Slot 7 is the last one, so title 13 for slot 8 is
    // dropped, and slots 8 and -1 read 0.
    npc->ChgTitle(12, 7);
    npc->ChgTitle(13, 8);
    EXPECT_EQ(npc->GetTitle(7), 12);
    EXPECT_EQ(npc->GetTitle(8), 0);
    EXPECT_EQ(npc->GetTitle(-1), 0);
    EXPECT_EQ(npc->GetDirtyFlags() & 0x2u, 0x2u);
    npc->TalkAround("hello");
    // Only the 9 reaches the script call, after an empty text; the 3 does not appear there.
    npc->TalkAroundID(3, 9);
    EXPECT_EQ(Journal().Take(), (Lines{"G_ChatMgr:ShowNpcMsg(" + Self(npc) + ", \"hello\")",
                                       "G_ChatMgr:ShowNpcMsg(" + Self(npc) + ", \"\", 9)"}));
}

TEST_F(SNpcStateTest, TheNpcSetHandsTextsToTheNpcOfASerial)
{
    Start();
    SNpc* npc = Enter(1);
    Set().ProcessNpcName(npc->GetSerial(), "renamed");
    Set().ProcessNpcAppName(npc->GetSerial(), "second");
    Set().ProcessNpcDesc(npc->GetSerial(), "described");
    Set().ProcessNpcSynvValBuff(npc->GetSerial(), 2, 44);
    // No NPC has serial 4999, so the call has no effect and the first NPC keeps its name.
    Set().ProcessNpcName(4999, "nobody");
    EXPECT_STREQ(npc->GetName(), "renamed");
    EXPECT_STREQ(npc->GetAppendName(), "second");
    EXPECT_STREQ(npc->GetDescribe(), "described");
    EXPECT_EQ(npc->GetValueBuffVal(2), 44);
}

TEST_F(SNpcStateTest, KindSexAndConstantAnswers)
{
    Start();
    SNpc* npc = Enter(1);
    npc->SetKind(3);
    EXPECT_EQ(npc->GetKind(), 3);
    EXPECT_EQ(npc->IsGamerType() + npc->IsCombatPlayer() + npc->CalcCombatVal(), 0);
    EXPECT_EQ(npc->GetCurCombatTarget(), nullptr);
    // Professions 1 and 2 are of sex 1, any other of sex 0.
    EXPECT_EQ(SProfToSex(0), 0);
    EXPECT_EQ(SProfToSex(1), 1);
    EXPECT_EQ(SProfToSex(2), 1);
    EXPECT_EQ(SProfToSex(3), 0);
    EXPECT_EQ(SProfToSex(-1), 0);
    // Template 2 as a player: profession (2 - 1) >> 1 = 0.
    EXPECT_EQ(Enter(2)->GetSex(), 0);
}
} // namespace

TEST_F(SNpcStateTest, ScriptMarksAreKeptUntilTheRecordIsUsedAgain)
{
    TWriteTabTable("settings/npc/npcscale.txt", {"npc_scale_type", "npc_scale_val"},
                   {{"1", "1500"}});
    Start({{{"npcta_type", "1"}, {"npcta_rpscale", "1"}}});
    SNpc* npc = Enter(4);
    // A scale set by script goes before the template's 1500, and setting 0 takes it away again, so
    // the template's value returns.
    npc->SetScaleP(700);
    EXPECT_EQ(npc->GetScaleP(), 700);
    npc->SetScaleP(0);
    EXPECT_EQ(npc->GetScaleP(), 1500);
    // The slowdown is a running sum that may go below zero: 2 - 3 = -1.
    npc->ModSlowDown(2);
    npc->ModSlowDown(-3);
    EXPECT_EQ(npc->IsSlowdown(), -1);
    SDmgPreData record;
    // The NPC keeps this address and not a copy, so the record has to live as long as it is set;
    // Init below drops the pointer before the record goes out of scope.
    npc->SetCurSkillFilterData(&record);
    EXPECT_EQ(npc->GetCurSkillFilterData(), &record);
    npc->SetTotalCombatValue(99);
    npc->SetRank(3);
    npc->MarkCombatUse(5);
    npc->SetScaleP(650);
    // Nothing of this reaches the journal: the NPC only keeps the values.
    EXPECT_TRUE(Journal().Lines().empty());
    EXPECT_EQ(npc->GetTotalCombatVal(), 99);
    EXPECT_EQ(npc->GetRank(), 3);
    EXPECT_EQ(npc->CombatUse(), 5u);

    // Init with the NPC's own index and serial stands for the reuse of its record.
    ASSERT_EQ(npc->Init(npc->GetPoolIndex(), npc->GetSerial()), 1);
    EXPECT_EQ(npc->IsSlowdown(), 0);
    EXPECT_EQ(npc->GetCurSkillFilterData(), nullptr);
    EXPECT_EQ(npc->GetTotalCombatVal(), 0);
    EXPECT_EQ(npc->GetRank(), 0);
    EXPECT_EQ(npc->CombatUse(), 0u);
    // 1000 shows that both are gone: the script's 650 set above, and the template whose scale was
    // 1500.
    EXPECT_EQ(npc->GetScaleP(), 1000);
}
