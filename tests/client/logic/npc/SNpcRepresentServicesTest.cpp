#include "client/logic/npc/SNpcRepresentServices.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SLogicEnv.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcHeadServices.h"
#include "client/logic/npc/SNpcServices.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/world/SLMap.h"
#include "tests/client/logic/actor/TNpcSetFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"

namespace
{
using Lines = std::vector<std::string>;

uint32_t SNpcRepresentServicesTestTrigger(int32_t, uint32_t, const SRepresentTriggerRecord*)
{
    return 1;
}

// The scene camera: what it follows, the clear of its target and its parameter go into the
// journal.
class TRecordingCamera : public TFakeRepresentCameraServices
{
public:
    explicit TRecordingCamera(TBenchJournal* journal) : m_journal(journal) {}
    void Follow(int32_t unit, int32_t a, int32_t b, int32_t c, const char* name1,
                const char* name2) override
    {
        m_journal->Call("Camera.Follow", unit, a, b, c, name1, name2);
    }
    void SetCameraParam(int32_t value) override { m_journal->Call("Camera.SetCameraParam", value); }
    void ClearTarget() override { m_journal->Call("Camera.ClearTarget"); }

private:
    TBenchJournal* m_journal;
};

// The NPCs' representation and head display as the other modules reach them, on an NPC of
// figure 1 with a model: actions 0 "idle" and 1 "run", death effect "ashes". Map 1 is a combat
// map; map 2 has NPC template 1 as its director.
class SNpcRepresentServicesTest : public TNpcSetFixture
{
protected:
    void SetUp() override
    {
        TNpcSetFixture::SetUp();
        WriteNpcTemplates({{{"npcta_type", "1"}, {"npcta_res", "1"}}});
        TWriteTabTable("./settings/npc/npcfigures.txt",
                       {"npc_figure_id", "npc_figure_res", "npc_figure_h", "npc_figure_death_ef"},
                       {{"1", "hero", "170", "ashes"}});
        TWriteTabTable("./settings/npc/res/aniname.txt", {"ani_name"}, {{"idle"}, {"run"}});
        TWriteTabTable("./settings/npc/res/anigroup.txt", {"action_group_name"}, {{"A"}});
        TWriteIniTable("./settings/npc/res/common.ini", "Data", {{"CommonNormalFaceName", "f"}});
        TWriteTabTable("./settings/npc/res/figuredesc.txt", {"figure_name"}, {{"body"}});
        TWriteTabTable("./settings/npc/res/bodyef.txt",
                       {"body_ef_pos", "body_ef_type", "body_ef_resname"}, {{"2", "0", "mark"}});
        TMapRow fights;
        fights.type = 3;
        fights.width = 2 * SLMap::CELL_SIZE;
        fights.height = 2 * SLMap::CELL_SIZE;
        TMapRow directed;
        directed.directorNpc = 1;
        directed.directorUse = 0x2;
        WriteTemplates({fights, directed});
        StartSet();
        const int32_t map = Maps().LoadMap(1)->GetIndex();
        m_index = Set().CreateNpcInMap(1, 1, map, {1000, 2000, 0}, 0, 0, 0, 0, "", 0, 0, 0, 1);
        ASSERT_GE(m_index, 0);
        // The fixture records the seams; here the real ones answer.
        SLogicEnv::Get().npcRepresentServices = &SNpcRepresentServices::Get();
        SLogicEnv::Get().npcHeadServices = &SNpcHeadServices::Get();
        SLogicEnv::Get().npcTaskServices = &SNpcHeadServices::Get();
        Journal().Clear();
    }

    SNpc* Wolf() { return Npc(m_index); }
    std::string Main() { return std::to_string(Wolf()->GetRepresent().GetMainUnit()); }
    std::string Second() { return std::to_string(Wolf()->GetRepresent().GetSecondUnit()); }

    TNpcRepresentUnits m_units{&Journal()};
    int32_t m_index = -1;
};

TEST_F(SNpcRepresentServicesTest, EachCallReachesTheModelUnitsWithItsArguments)
{
    struct Case
    {
        const char* what;
        std::function<void(INpcRepresentServices&, int32_t)> call;
        // "M" and "S" stand for the main and the second unit.
        Lines expected;
    };
    const std::vector<Case> cases{
        {"ExportSetActionRate",
         [](INpcRepresentServices& rp, int32_t i)
         { rp.ExportSetActionRate(i, 1, 1, -1, 2, 3, 4, 1.5f); },
         {"Unit.ExportSetAction(M, \"run\", 1, -1, 2, 0, 1, 3, 150, 4)"}},
        {"EnableActLoop",
         [](INpcRepresentServices& rp, int32_t i) { rp.EnableActLoop(i, 1, 0); },
         {"Unit.EnalbeActLoop(M, \"run\", 0)"}},
        {"SetActionRate of an animation",
         [](INpcRepresentServices& rp, int32_t i) { rp.SetActionRate(i, 0, 0.5f); },
         {"Unit.SetActionRate(M, \"idle\", 50)", "Unit.SetActionRate(S, \"idle\", 50)"}},
        {"TurnBodyPart at once",
         [](INpcRepresentServices& rp, int32_t i) { rp.TurnBodyPart(i, 2, 9000, 0); },
         {"Unit.SetBodyRotation(M, 2, 9000, 0, 0, 2)",
          "Unit.SetBodyRotation(S, 2, 9000, 0, 0, 2)"}},
        {"TurnBodyPart over a time",
         [](INpcRepresentServices& rp, int32_t i) { rp.TurnBodyPart(i, 0, 4000, 64); },
         {"Unit.ChgBodyRotation(M, 0, 4000, 0, 0, 64, 2)",
          "Unit.ChgBodyRotation(S, 0, 4000, 0, 0, 64, 2)"}},
        {"EnableMoveRPCtrl",
         [](INpcRepresentServices& rp, int32_t i) { rp.EnableMoveRPCtrl(i, 1); },
         {"Unit.EnableMoveRPCtrl(M, 1)", "Unit.EnableMoveRPCtrl(S, 1)"}},
        {"ResetDmgTriggerBase",
         [](INpcRepresentServices& rp, int32_t i)
         {
             rp.ResetDmgTriggerBase(i, 1, &SNpcRepresentServicesTestTrigger, 0x30007u, 77u, 105, 2,
                                    6, "hit", "beaten", "back");
         },
         {"Unit.SetActionTrigger(M, \"run\", 196615, 77, 105, 2, 6, \"hit\", \"beaten\", "
          "\"back\")"}},
        {"CastHitEF",
         [](INpcRepresentServices& rp, int32_t i)
         { rp.CastHitEF(i, "slash", 1, 2, 3, 170, 40, 105, 9); },
         {"Unit.ShowHitEF(M, \"slash\", 1, 2, 3, 170, 40, 105, 9)"}},
        {"Seek",
         [](INpcRepresentServices& rp, int32_t i) { rp.Seek(i, 50); },
         {"Unit.Seek(S, 50)", "Unit.Seek(M, 50)"}},
        {"ForceReleaseRes",
         [](INpcRepresentServices& rp, int32_t i) { rp.ForceReleaseRes(i, 1); },
         {"Unit.ForceReleaseRes(M, 1)", "Unit.ForceReleaseRes(S, 1)"}},
        {"AttachToNode",
         [](INpcRepresentServices& rp, int32_t i) { rp.AttachToNode(i, 321, "ride1", "seat"); },
         {"Unit.AttachTo(M, \"ride1\", 321, 1, \"seat\")"}},
        {"AttachToNode no node",
         [](INpcRepresentServices& rp, int32_t i) { rp.AttachToNode(i, -1, "a", "b"); },
         {}},
        {"PlayFaceAct",
         [](INpcRepresentServices& rp, int32_t i) { rp.PlayFaceAct(i, "smile", 2); },
         {"Unit.PlayFaceAct(M, \"smile\", 2)"}},
        {"SetScale",
         [](INpcRepresentServices& rp, int32_t i) { rp.SetScale(i, 1500, 1.5f, 1000.0f); },
         {"Unit.SetScale(S, 1500, 150, 100000)", "Unit.SetScale(M, 1500, 150, 100000)"}},
        {"Fade",
         [](INpcRepresentServices& rp, int32_t i) { rp.Fade(i, 2, 300); },
         {"Unit.SetFade(M, 2, 300)"}},
        {"ResetSoundScale",
         [](INpcRepresentServices& rp, int32_t i) { rp.ResetSoundScale(i, 2.5f); },
         {"Unit.ResetSoundScale(M, 250)"}},
        {"ResetSoundType",
         [](INpcRepresentServices& rp, int32_t i) { rp.ResetSoundType(i, 1); },
         {"Unit.ResetSoundType(M, 1)"}},
        {"ResetAlpha",
         [](INpcRepresentServices& rp, int32_t i) { rp.ResetAlpha(i, 0, 1.0f); },
         {"Unit.ResetAlpha(M, 0, 100)"}},
        {"ResetAlpha of a part",
         [](INpcRepresentServices& rp, int32_t i) { rp.ResetAlpha(i, 1, 0.4f); },
         {"Unit.ResetAlpha(M, 1, 40)"}},
        {"EnableCommonTrigger",
         [](INpcRepresentServices& rp, int32_t i) { rp.EnableCommonTrigger(i, "run", "dmg", 1); },
         {"Unit.EnableCommonTrigger(M, \"run\", \"dmg\", 1)"}},
        {"an unknown animation plays nothing",
         [](INpcRepresentServices& rp, int32_t i)
         {
             rp.ExportSetActionRate(i, 7, 1, -1, 2, 0, 0, 1.0f);
             rp.SetActionRate(i, 7, 2.0f);
             rp.EnableActLoop(i, 7, 1);
         },
         {}},
        {"ShowUnitAt",
         [](INpcRepresentServices& rp, int32_t i) {
             rp.ShowUnitAt(i, {1, 2, 3}, 1250);
         },
         {"Unit.ShowHide(M, 1, 0, 1250)", "Unit.SetPosition(M, 1, 2, 3)"}},
    };
    for (const Case& c : cases)
    {
        Lines expected;
        for (std::string line : c.expected)
        {
            const size_t open = line.find('(') + 1;
            const char unit = line[open];
            line.replace(open, 1, unit == 'M' ? Main() : Second());
            expected.push_back(line);
        }
        c.call(SGetNpcRepresentServices(), m_index);
        EXPECT_EQ(Journal().Take(), expected) << c.what;
    }
}

TEST_F(SNpcRepresentServicesTest, TheCameraCallsReachTheSceneCamera)
{
    // The god view follows an NPC; the player's death and revival switch the post effect; the
    // game's exit clears what the camera follows.
    TRecordingCamera camera(&Journal());
    INpcRepresentServices& rp = SGetNpcRepresentServices();
    const std::string unit = std::to_string(rp.GetRPID(m_index));
    rp.CameraFollowNpc(m_index);
    rp.SetCameraParam(1);
    rp.SetCameraParam(0);
    rp.ClearCameraFollow();
    EXPECT_EQ(Journal().Take(), (Lines{"Camera.Follow(" + unit + ", 500, 1, 0, \"\", \"\")",
                                       "Camera.SetCameraParam(1)", "Camera.SetCameraParam(0)",
                                       "Camera.ClearTarget()"}));
    // An NPC that is not there leaves the camera's target alone.
    rp.CameraFollowNpc(-5);
    EXPECT_EQ(Journal().Take(), (Lines{}));
}

// The maps reach an NPC's model through the NPC services the client installs.
TEST_F(SNpcRepresentServicesTest, AMapsDirectorNpcIsMadeHidden)
{
    ASSERT_EQ(&SGetNpcServices(), static_cast<INpcServices*>(&SNpcServices::Get()));
    SLMap* map = Maps().LoadMap(2);
    ASSERT_NE(map, nullptr);
    map->InitDirector();
    SNpc* director = Npc(map->GetDirectorNpc());
    ASSERT_NE(director, nullptr);
    // Visibility vote 0 is taken away from both model units, faded out over 1250 ms.
    const std::string main = std::to_string(director->GetRepresent().GetMainUnit());
    const std::string second = std::to_string(director->GetRepresent().GetSecondUnit());
    const Lines shown = Journal().Matching("Unit.ShowHide");
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(Lines(shown.end() - 2, shown.end()),
              (Lines{"Unit.ShowHide(" + main + ", 0, 0, 1250)",
                     "Unit.ShowHide(" + second + ", 0, 0, 1250)"}));
}

TEST_F(SNpcRepresentServicesTest, ADeadNpcLeavingItsMapPlaysItsDeathEffectOnItsModel)
{
    const int32_t map = Wolf()->GetMapIndex();
    const int32_t killer =
        Set().CreateNpcInMap(1, 1, map, {3000, 2000, 0}, 0, 0, 0, 0, "", 0, 0, 0, 1);
    ASSERT_GE(killer, 0);
    // A living NPC leaves without it.
    Journal().Clear();
    Set().Destroy(killer);
    EXPECT_EQ(Journal().Matching("Unit.PlayAttachedEF"), Lines{});
    // A killing hit through the NPC services, as the combat hands it on.
    const int32_t again =
        Set().CreateNpcInMap(1, 1, map, {3000, 2000, 0}, 0, 0, 0, 0, "", 0, 0, 0, 1);
    ASSERT_GE(again, 0);
    Wolf()->SetLifeUpLimit(0, 100);
    Wolf()->SetLife(40);
    SGetNpcServices().OnDamaged(m_index, again, 50, 0, 0, 0, 0, 0, 0, 0, 1);
    ASSERT_EQ(Wolf()->IsDead(), 1u);
    const std::string main = Main();
    Journal().Clear();
    Set().Destroy(m_index);
    // Once, attached to the main unit at its own place, before the model goes.
    const Lines lines = Journal().Take();
    const auto played = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string& line)
                                     { return line.rfind("Unit.PlayAttachedEF(", 0) == 0; });
    ASSERT_NE(played, lines.end());
    EXPECT_EQ(played->rfind("Unit.PlayAttachedEF(" + main + ", 0, \"ashes\", 1, ", 0), 0u)
        << *played;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line)
                            { return line.find("ashes") != std::string::npos; }),
              1);
    EXPECT_LT(played - lines.begin(),
              std::find(lines.begin(), lines.end(), "Unit.Destory(" + main + ")") - lines.begin());
}

TEST_F(SNpcRepresentServicesTest, QueriesAnswerFromTheModelAndForNoNpc)
{
    INpcRepresentServices& rp = SGetNpcRepresentServices();
    m_units.actionsPlayed = {"run"};
    m_units.currentAngles[{Wolf()->GetRepresent().GetMainUnit(), 0}] = 1234;
    EXPECT_EQ(rp.IsActionPlaying(m_index, 1), 1);
    EXPECT_EQ(rp.IsActionPlaying(m_index, 0), 0);
    EXPECT_STREQ(rp.GetAniName(m_index, 1), "run");
    EXPECT_EQ(rp.GetPartRotation(m_index, 0), 1234);

    // A pool slot out of range has no representation.
    const int32_t none = -5;
    EXPECT_EQ(rp.IsActionPlaying(none, 1), 0);
    EXPECT_STREQ(rp.GetAniName(none, 1), "");
    EXPECT_EQ(rp.GetPartRotation(none, 0), 0);
    rp.ResetDmgTriggerBase(none, 1, &SNpcRepresentServicesTestTrigger, 1, 2, 3, 4, 5, "", "", "");
    rp.Seek(none, 50);
    EXPECT_EQ(Journal().Take(), (Lines{}));
}

TEST_F(SNpcRepresentServicesTest, TheDamageTriggerKeepsItsCallbackAndTheCurrentActTriggerIgnoresIt)
{
    SGetNpcRepresentServices().ResetDmgTriggerBase(m_index, 0, &SNpcRepresentServicesTestTrigger, 1,
                                                   2, 3, 4, 5, "", "", "");
    EXPECT_EQ(m_units.lastTrigger, &SNpcRepresentServicesTestTrigger);

    // The current act's trigger marks the animation of action component 0 and handles nothing.
    m_units.partNames = {0};
    Journal().Clear();
    Wolf()->GetRepresent().NotifyCurActTrigger(7, 8, 9, "x", nullptr, "z");
    EXPECT_EQ(Journal().Take(), (Lines{"Unit.SetActionTrigger(" + Main() +
                                       ", \"part\", 0, 0, 7, 8, 9, \"x\", nil, \"z\")"}));
    ASSERT_NE(m_units.lastTrigger, nullptr);
    SRepresentTriggerRecord fired;
    EXPECT_EQ(m_units.lastTrigger(1, 0, &fired), 0u);
}

TEST_F(SNpcRepresentServicesTest, TheCombatDisplayReachesTheHeadOfAValidNpc)
{
    INpcHeadServices& head = SGetNpcHeadServices();
    head.RefreshAfterCombatInfo(m_index);
    // The refresh runs at once: the head, hidden since the model was made, is shown.
    EXPECT_EQ(Wolf()->IsHeadShown(), 1u);
    Journal().Clear();
    head.ShowBloodInfo(m_index, 40);
    EXPECT_EQ(Wolf()->IsRefreshRequested(), 0u);
    EXPECT_EQ(Journal().Matching("OnRepresentEvent.UpdateBloodInfo").size(), 1u);
    head.ShowBloodInfo(-5, 40);
    head.RefreshAfterCombatInfo(-5);
}
} // namespace
