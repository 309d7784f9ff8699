/*
 * Checks that calls made on an NPC's representation, or through the NPC, representation and head
 * services, arrive at the model's units and the head display. The fixture puts one NPC with a
 * model into a combat map, and fake units write each call they get into the journal as text. Tests
 * clear the journal, make a call and compare the lines, so argument order, number conversion and
 * the choice of unit are all covered. Unit ids are read from the representation, because they are
 * given out when the model is made.
 */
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
#include "client/logic/represent/SNpcRepresent.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/world/SLMap.h"
#include "tests/client/logic/actor/TNpcSetFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"

namespace
{
using Lines = std::vector<std::string>;

// Recognised by its address. Its answer 1 also sets it apart from the trigger of the current act,
// which answers 0.
uint32_t SNpcRepresentServicesTestTrigger(int32_t, uint32_t, const SRepresentTriggerRecord*)
{
    return 1;
}

// An NPC's representation and head display as the other modules reach them, on an NPC of
// figure 1 with a model: actions 0 "idle" and 1 "run", death effect "ashes". Map 1 is a combat
// map; map 2 has NPC template 1 as its director.
class SNpcRepresentServicesTest : public TNpcSetFixture
{
protected:
    void SetUp() override
    {
        TNpcSetFixture::SetUp();
        // The template's resource 1 leads to figure 1 in the table below, and through it to the
        // death effect.
        WriteNpcTemplates({{{"npcta_type", "1"}, {"npcta_res", "1"}}});
        TWriteTabTable("./settings/npc/npcfigures.txt",
                       {"npc_figure_id", "npc_figure_res", "npc_figure_h", "npc_figure_death_ef"},
                       {{"1", "hero", "170", "ashes"}});
        // Animations are numbered from 0 in row order, unlike the body effects, where the first
        // row is id 1.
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
        // The row order gives the map ids: the combat map is 1, the one with a director 2.
        WriteTemplates({fights, directed});
        StartSet();
        const int32_t map = Maps().LoadMap(1)->GetIndex();
        m_index = Set().CreateNpcInMap(1, 1, map, {1000, 2000, 0}, 0, 0, 0, 0, "", 0, 0, 0, 1);
        // A fatal failure in SetUp keeps the test body from running, so tests can use the index
        // without checking it.
        ASSERT_GE(m_index, 0);
        // The fixture records the head display; here the real one answers.
        SLogicEnv::Get().npcHeadServices = &SNpcHeadServices::Get();
        SLogicEnv::Get().npcTaskServices = &SNpcHeadServices::Get();
        Journal().Clear();
    }

    // Looks the NPC up anew by its pool index. Once the NPC is destroyed, this and the two unit
    // helpers can no longer be used, so a test that needs a unit id afterwards has to save it
    // first.
    SNpc* Wolf() { return Npc(m_index); }
    std::string Main() { return std::to_string(Wolf()->GetRepresent().GetMainUnit()); }
    std::string Second() { return std::to_string(Wolf()->GetRepresent().GetSecondUnit()); }

    // A plain member is built before SetUp runs, so the units are there when the first NPC asks
    // for them, and it outlives TearDown. The journal belongs to the base class and already exists
    // at that point.
    TNpcRepresentUnits m_units{&Journal()};
    int32_t m_index = -1;
};

TEST_F(SNpcRepresentServicesTest, TheModelsOperationsReachItsUnitsWithTheirArguments)
{
    // One operation and the unit calls it must cause, in this order. An empty list means that no
    // call may reach a unit.
    struct Case
    {
        const char* what;
        std::function<void(SNpcRepresent&)> call;
        // "M" and "S" stand for the main and the second unit.
        Lines expected;
    };
    // All rows run on the same NPC, one after the other, so a state set by one row is still there
    // for the next. Fractional values reach the units in hundredths: 1.5 arrives as 150 and 0.4 as
    // 40. Animation numbers arrive as names. Some operations go to the main unit alone, others to
    // both, and Seek and SetScale serve the second unit first.
    const std::vector<Case> cases{
        {"SetAction",
         [](SNpcRepresent& rp) { rp.SetAction(1, 1, -1, 2, 3, 4, 1.5f); },
         {"Unit.ExportSetAction(M, \"run\", 1, -1, 2, 0, 1, 3, 150, 4)"}},
        {"EnableActLoop",
         [](SNpcRepresent& rp) { rp.EnableActLoop(1, 0); },
         {"Unit.EnalbeActLoop(M, \"run\", 0)"}},
        {"SetActionRate of an animation",
         [](SNpcRepresent& rp) { rp.SetActionRate(0, 0.5f); },
         {"Unit.SetActionRate(M, \"idle\", 50)", "Unit.SetActionRate(S, \"idle\", 50)"}},
        {"TurnPart at once",
         [](SNpcRepresent& rp) { rp.TurnPart(2, 9000, 1, 0, 0, 0); },
         {"Unit.SetBodyRotation(M, 2, 9000, 0, 0, 2)",
          "Unit.SetBodyRotation(S, 2, 9000, 0, 0, 2)"}},
        {"TurnPart over a time",
         [](SNpcRepresent& rp) { rp.TurnPart(0, 4000, 0, 0, 64, 0); },
         {"Unit.ChgBodyRotation(M, 0, 4000, 0, 0, 64, 2)",
          "Unit.ChgBodyRotation(S, 0, 4000, 0, 0, 64, 2)"}},
        {"EnableMoveRPCtrl",
         [](SNpcRepresent& rp) { rp.EnableMoveRPCtrl(1); },
         {"Unit.EnableMoveRPCtrl(M, 1)", "Unit.EnableMoveRPCtrl(S, 1)"}},
        {"ResetDmgTriggerBase",
         [](SNpcRepresent& rp)
         {
             // 0x30007 is written in decimal: 3 * 65536 + 7 = 196615. The callback does not show
             // in the line; a test further down checks it.
             rp.ResetDmgTriggerBase(1, &SNpcRepresentServicesTestTrigger, 0x30007u, 77u, 105, 2, 6,
                                    "hit", "beaten", "back");
         },
         {"Unit.SetActionTrigger(M, \"run\", 196615, 77, 105, 2, 6, \"hit\", \"beaten\", "
          "\"back\")"}},
        {"CastHitEF",
         [](SNpcRepresent& rp) {
             rp.CastHitEF("slash", {1, 2, 3, 170, 40, 105, 9});
         },
         {"Unit.ShowHitEF(M, \"slash\", 1, 2, 3, 170, 40, 105, 9)"}},
        {"Seek", [](SNpcRepresent& rp) { rp.Seek(50); }, {"Unit.Seek(S, 50)", "Unit.Seek(M, 50)"}},
        {"ForceReleaseRes",
         [](SNpcRepresent& rp) { rp.ForceReleaseRes(1); },
         {"Unit.ForceReleaseRes(M, 1)", "Unit.ForceReleaseRes(S, 1)"}},
        {"AttachToNode",
         [](SNpcRepresent& rp) { rp.AttachToNode("ride1", "seat", 321u); },
         {"Unit.AttachTo(M, \"ride1\", 321, 1, \"seat\")"}},
        {"AttachToNode no node",
         [](SNpcRepresent& rp) { rp.AttachToNode("a", "b", 0xFFFFFFFFu); },
         {}},
        {"PlayFaceAct",
         [](SNpcRepresent& rp) { rp.PlayFaceAct("smile", 2); },
         {"Unit.PlayFaceAct(M, \"smile\", 2)"}},
        {"SetScale",
         [](SNpcRepresent& rp) { rp.SetScale(1500, 1.5f, 1000.0f); },
         {"Unit.SetScale(S, 1500, 150, 100000)", "Unit.SetScale(M, 1500, 150, 100000)"}},
        {"Fade", [](SNpcRepresent& rp) { rp.Fade(2, 300); }, {"Unit.SetFade(M, 2, 300)"}},
        {"ResetSoundScale",
         [](SNpcRepresent& rp) { rp.ResetSoundScale(2.5f); },
         {"Unit.ResetSoundScale(M, 250)"}},
        {"ResetSoundType",
         [](SNpcRepresent& rp) { rp.ResetSoundType(1); },
         {"Unit.ResetSoundType(M, 1)"}},
        {"ResetAlpha",
         [](SNpcRepresent& rp) { rp.ResetAlpha(0, 1.0f); },
         {"Unit.ResetAlpha(M, 0, 100)"}},
        {"ResetAlpha of a part",
         [](SNpcRepresent& rp) { rp.ResetAlpha(1, 0.4f); },
         {"Unit.ResetAlpha(M, 1, 40)"}},
        {"EnableCommonTrigger",
         [](SNpcRepresent& rp) { rp.EnableCommonTrigger("run", "dmg", 1); },
         {"Unit.EnableCommonTrigger(M, \"run\", \"dmg\", 1)"}},
        {"an unknown animation plays nothing",
         [](SNpcRepresent& rp)
         {
             // The table has animations 0 and 1, so 7 has no name to pass on and the units are not
             // called.
             rp.SetAction(7, 1, -1, 2, 0, 0, 1.0f);
             rp.SetActionRate(7, 2.0f);
             rp.EnableActLoop(7, 1);
         },
         {}},
        {"ShowMainUnitAt",
         [](SNpcRepresent& rp) {
             // The unit is shown before it is placed, and the second unit is left alone.
             rp.ShowMainUnitAt({1, 2, 3}, 1250);
         },
         {"Unit.ShowHide(M, 1, 0, 1250)", "Unit.SetPosition(M, 1, 2, 3)"}},
    };
    for (const Case& c : cases)
    {
        Lines expected;
        for (std::string line : c.expected)
        {
            // The placeholder is the one character behind the opening bracket. In "Unit.Seek(S,
            // 50)" that is index 10, so the S of "Seek" stays as it is.
            const size_t open = line.find('(') + 1;
            const char unit = line[open];
            line.replace(open, 1, unit == 'M' ? Main() : Second());
            expected.push_back(line);
        }
        c.call(Wolf()->GetRepresent());
        // Take also empties the journal, so lines of one row cannot show up in the next.
        EXPECT_EQ(Journal().Take(), expected) << c.what;
    }
}

// The maps reach an NPC's model through the NPC services the client installs.
TEST_F(SNpcRepresentServicesTest, AMapsDirectorNpcIsMadeHidden)
{
    // Makes sure that the real services are installed, as the rest of the test depends on them.
    // The cast brings both addresses to the same base type before they are compared.
    ASSERT_EQ(&SGetNpcServices(), static_cast<INpcServices*>(&SNpcServices::Get()));
    SLMap* map = Maps().LoadMap(2);
    ASSERT_NE(map, nullptr);
    map->InitDirector();
    SNpc* director = Npc(map->GetDirectorNpc());
    ASSERT_NE(director, nullptr);
    // Visibility vote 0 is taken away from both model units, faded out over 1250 ms.
    const std::string main = std::to_string(director->GetRepresent().GetMainUnit());
    const std::string second = std::to_string(director->GetRepresent().GetSecondUnit());
    // Making the model can write visibility lines of its own, so the last two are the ones
    // compared. The size check keeps end() - 2 inside the list.
    const Lines shown = Journal().Matching("Unit.ShowHide");
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(Lines(shown.end() - 2, shown.end()),
              (Lines{"Unit.ShowHide(" + main + ", 0, 0, 1250)",
                     "Unit.ShowHide(" + second + ", 0, 0, 1250)"}));
}

TEST_F(SNpcRepresentServicesTest, ADeadNpcLeavingItsMapPlaysItsDeathEffectOnItsModel)
{
    // The other NPCs are put into the same map as the wolf.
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
    // A hit of 50 against a life of 40 is enough to kill.
    SGetNpcServices().OnDamaged(m_index, again, 50, 0, 0, 0, 0, 0, 0, 0, 1);
    ASSERT_EQ(Wolf()->IsDead(), 1u);
    // Saved now, because the NPC and its units are gone after Destroy.
    const std::string main = Main();
    Journal().Clear();
    Set().Destroy(m_index);
    // Once, attached to the main unit at its own place, before the model goes.
    const Lines lines = Journal().Take();
    // rfind with position 0 looks at the start of the line alone, which makes it a prefix test.
    const auto played = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string& line)
                                     { return line.rfind("Unit.PlayAttachedEF(", 0) == 0; });
    // Has to be fatal, since the iterator is dereferenced next.
    ASSERT_NE(played, lines.end());
    // Compares up to the fourth argument and leaves the rest of the line open.
    EXPECT_EQ(played->rfind("Unit.PlayAttachedEF(" + main + ", 0, \"ashes\", 1, ", 0), 0u)
        << *played;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line)
                            { return line.find("ashes") != std::string::npos; }),
              1);
    // Both iterators are turned into positions in the journal. The effect needs the main unit, so
    // it has to come before the line that removes that unit.
    EXPECT_LT(played - lines.begin(),
              std::find(lines.begin(), lines.end(), "Unit.Destory(" + main + ")") - lines.begin());
}

TEST_F(SNpcRepresentServicesTest, QueriesAnswerFromTheModel)
{
    SNpcRepresent& rp = Wolf()->GetRepresent();
    // The fake answers by animation name and the representation is asked by number, so 1 has to be
    // turned into "run". 0 is "idle", which is not in the list.
    m_units.actionsPlayed = {"run"};
    // Angles are stored by unit and part, so the rotation is found only if the query goes to the
    // main unit.
    m_units.currentAngles[{rp.GetMainUnit(), 0}] = 1234;
    EXPECT_EQ(rp.IsActionPlayed(1), 1);
    EXPECT_EQ(rp.IsActionPlayed(0), 0);
    EXPECT_STREQ(SNpcRepresent::GetAniName(1), "run");
    EXPECT_EQ(rp.GetPartRotation(0), 1234);
}

TEST_F(SNpcRepresentServicesTest, TheWorldsBodyEffectReachesTheNpcsModel)
{
    // The team marks: body effect 1 is "mark" at position 2.
    SGetNpcRepresentServices().AddBodyEF(m_index, 1, 1, 1);
    const Lines played = Journal().Matching("Unit.PlayAttachedEF");
    // One line for one call: the effect is played on the main unit and not on the second one as
    // well.
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].rfind("Unit.PlayAttachedEF(" + Main() + ", 2, \"mark\", ", 0), 0u)
        << played[0];
    // The model wears it once; a pool slot out of range has no representation.
    Journal().Clear();
    // The NPC already wears effect 1, so adding it again plays nothing.
    SGetNpcRepresentServices().AddBodyEF(m_index, 1, 1, 1);
    SGetNpcRepresentServices().AddBodyEF(-5, 1, 1, 1);
    EXPECT_EQ(Journal().Take(), (Lines{}));
}

TEST_F(SNpcRepresentServicesTest, TheDamageTriggerKeepsItsCallbackAndTheCurrentActTriggerIgnoresIt)
{
    Wolf()->GetRepresent().ResetDmgTriggerBase(0, &SNpcRepresentServicesTestTrigger, 1, 2, 3, 4, 5,
                                               "", "", "");
    // The callback has to reach the units as the very same function.
    EXPECT_EQ(m_units.lastTrigger, &SNpcRepresentServicesTestTrigger);

    // The current act's trigger marks the animation of action component 0 and handles nothing.
    m_units.partNames = {0};
    Journal().Clear();
    Wolf()->GetRepresent().NotifyCurActTrigger(7, 8, 9, "x", nullptr, "z");
    // The text passed as null is written as nil, and the name "part" comes from the units. The
    // callback is not printed, so it is checked by calling it.
    EXPECT_EQ(Journal().Take(), (Lines{"Unit.SetActionTrigger(" + Main() +
                                       ", \"part\", 0, 0, 7, 8, 9, \"x\", nil, \"z\")"}));
    // Fatal, because the next step calls through this pointer.
    ASSERT_NE(m_units.lastTrigger, nullptr);
    SRepresentTriggerRecord fired;
    // The test's own callback would answer 1, so 0 also shows that the earlier one was replaced.
    EXPECT_EQ(m_units.lastTrigger(1, 0, &fired), 0u);
}

TEST_F(SNpcRepresentServicesTest, TheCombatDisplayReachesTheHeadOfAValidNpc)
{
    // These are the real head services put in by SetUp, so the calls act on the NPC instead of
    // being recorded.
    INpcHeadServices& head = SGetNpcHeadServices();
    head.RefreshAfterCombatInfo(m_index);
    // The refresh runs at once: the head, hidden since the model was made, is shown.
    EXPECT_EQ(Wolf()->IsHeadShown(), 1u);
    Journal().Clear();
    head.ShowBloodInfo(m_index, 40);
    // Showing the blood leaves no refresh waiting; the display is updated by the one event checked
    // next.
    EXPECT_EQ(Wolf()->IsRefreshRequested(), 0u);
    EXPECT_EQ(Journal().Matching("OnRepresentEvent.UpdateBloodInfo").size(), 1u);
    // An index outside the pool leads to no NPC, and both calls have to return without doing
    // anything to one.
    head.ShowBloodInfo(-5, 40);
    head.RefreshAfterCombatInfo(-5);
}
} // namespace
