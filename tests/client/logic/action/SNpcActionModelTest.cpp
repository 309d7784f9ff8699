// The action kinds whose ends the model shows, through the representation services the client
// installs over recorded model units: the stop action after a run, the release of an attached
// NPC and the turns of a special action.

#include "client/logic/action/SNpcAction.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SLogicEnv.h"
#include "client/logic/npc/SNpc.h"
#include "tests/client/logic/actor/TNpcPlaceFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"
#include "tests/client/logic/actor/TSctBuilder.h"

namespace
{
using Lines = std::vector<std::string>;

// Figure 1 "full" with the animations a test gives, 10 frames each; run distance 30 a frame.
// The NPCs' models are made and driven by the client's representation services.
class SNpcActionModelTest : public TNpcPlaceFixture
{
protected:
    // Writes the animation tables and the motion file, starts the bench and enters a plain NPC
    // of figure 1 at `pos`; further NPCs come from Another.
    SNpc* Begin(const std::vector<int32_t>& anis, SLogicVectorBase pos = {1000, 1000, 0})
    {
        std::vector<std::vector<std::string>> names;
        for (int32_t id = 0; id < SNpcAction::ANI_NONE; ++id)
            names.push_back({"ani" + std::to_string(id)});
        TWriteTabTable("./settings/npc/res/aniname.txt", {"ani_name"}, names);
        TWriteTabTable("./settings/npc/res/anigroup.txt", {"action_group_name"}, {{"body"}});
        TWriteTabTable("./settings/npc/npcfigures.txt",
                       {"npc_figure_id", "npc_figure_res", "npc_figure_run_distance",
                        "npc_figure_walk_distance"},
                       {{"1", "full", "30", "20"}});
        std::vector<std::string> animations;
        for (int32_t id : anis)
            animations.push_back(
                TSct::Animation("ani" + std::to_string(id), TSct::PayloadBytes(2, {})));
        std::filesystem::create_directories("settings/npc/motion");
        std::ofstream("settings/npc/motion/full.sct", std::ios::binary | std::ios::trunc)
            << TSct::File(2, {TSct::Group("body", animations)});
        Start();
        // Standing on the floor.
        Nav().pointResult = 2;
        return Another(pos);
    }

    // A plain NPC of figure 1 at `pos` whose action part has no kind yet.
    SNpc* Another(SLogicVectorBase pos)
    {
        SNpc* npc = Enter(1, pos);
        npc->SetSyncState(3, 1);
        npc->GetAction().Init(npc->GetPoolIndex());
        npc->SetActAccPercent(100);
        npc->SetCompoundAttr(SNpc::CA_RUNSPEED, 3, 100);
        npc->SetCompoundAttr(SNpc::CA_WALKSPEED, 3, 100);
        Journal().Clear();
        return npc;
    }

    static std::string Main(const SNpc* npc)
    {
        return std::to_string(npc->GetRepresent().GetMainUnit());
    }

    static void Frames(SNpc* npc, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            npc->GetAction().Tick(50);
    }

    TNpcRepresentUnits m_units{&Journal()};
};

TEST_F(SNpcActionModelTest, ARunEndsInItsStopActionFacingTheNpcsDirection)
{
    SNpc* npc = Begin({0, 3, 96});
    SNpcAction& action = npc->GetAction();
    ASSERT_EQ(action.DoCmd(SNpcAction::KIND_RUN, 1000, 1300, 0, 0), 1);
    const int32_t facing = npc->GetDirection();
    for (int32_t i = 0; i < 20 && action.GetCurKind() == SNpcAction::KIND_RUN; ++i)
        Frames(npc, 1);
    // Once at 100 % in mode 0 with the turn flag, interruptible, toward the NPC's direction.
    const SNpcAction::SNpcActionCmd& cmd = action.GetCurCmd();
    EXPECT_EQ(cmd.kind, SNpcAction::KIND_SPECIAL);
    EXPECT_EQ(cmd.param1, 96);
    EXPECT_EQ(cmd.param2, 0x00640001);
    EXPECT_EQ(cmd.param3, 1);
    EXPECT_EQ(cmd.param4, (facing << 8) | 1);
    EXPECT_EQ(action.IsInterruptible(), 1u);
    // The model plays it once, as a first play.
    EXPECT_EQ(
        Journal().Matching("Unit.ExportSetAction(" + Main(npc) + ", \"ani96\""),
        Lines{"Unit.ExportSetAction(" + Main(npc) + ", \"ani96\", 1, 1, 0, 0, 1, 0, 100, 0)"});
}

TEST_F(SNpcActionModelTest, AWalkEndsInStandThoughTheFigureHasTheStopAction)
{
    SNpc* npc = Begin({0, 3, 24, 96});
    SNpcAction& action = npc->GetAction();
    ASSERT_EQ(action.DoCmd(SNpcAction::KIND_RUN, 1000, 1300, 1, 0), 1);
    for (int32_t i = 0; i < 30 && action.GetCurKind() == SNpcAction::KIND_RUN; ++i)
        Frames(npc, 1);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_STAND);
    EXPECT_TRUE(Journal().Matching("Unit.ExportSetAction(" + Main(npc) + ", \"ani96\"").empty());
}

TEST_F(SNpcActionModelTest, AReleasedNpcsModelComesOffTheCarrierAndIsPickableAgain)
{
    SNpc* npc = Begin({0});
    SNpc* carrier = Another({1500, 1000, 0});
    SNpcAction& action = npc->GetAction();
    ASSERT_EQ(action.DoCmd(SNpcAction::KIND_ATTACH, int32_t(carrier->GetSerial()), 1, 0, 0), 1);
    Frames(npc, 1);
    ASSERT_EQ(Journal().Matching("Unit.AttachTo").size(), 1u);
    npc->SetDirection(4096, 0, 0);
    Journal().Clear();
    action.Detach();
    Frames(npc, 2);
    ASSERT_EQ(action.GetCurKind(), SNpcAction::KIND_STAND);
    const std::string main = Main(npc);
    EXPECT_EQ(Journal().Matching("Unit.DettachFrom"), Lines{"Unit.DettachFrom(" + main + ")"});
    // An NPC other than the own player's is picked with flag 2.
    EXPECT_EQ(Journal().Matching("Unit.ResetPickFlag"),
              Lines{"Unit.ResetPickFlag(" + main + ", 2)"});
    // Once off, it glides to the NPC's place and turns to the NPC's direction.
    const Lines calls = Journal().Matching("Unit.");
    const auto off = std::find(calls.begin(), calls.end(), "Unit.DettachFrom(" + main + ")");
    ASSERT_GE(calls.end() - off, 4);
    EXPECT_EQ(Lines(off, off + 4),
              (Lines{"Unit.DettachFrom(" + main + ")", "Unit.ResetPickFlag(" + main + ", 2)",
                     "Unit.ChgPosition(" + main + ", 1500, 1000, 0, 136)",
                     "Unit.ChgBodyRotation(" + main + ", 2, 4096, 0, 0, 300, 2)"}));
}

TEST_F(SNpcActionModelTest, ASpecialActionTurnsByItsIdleTurn)
{
    // A quarter turn: past the NPC threshold of 13653, 200 ms and (16384 - 13653) x 200 / 19115
    // more, where a plain model turn would take its own 300 ms.
    SNpc* npc = Begin({0, 10});
    SNpcAction& action = npc->GetAction();
    ASSERT_EQ(action.Special(10, 0, 255, 0, 0, 1, 100, 1, 1, SNpcAction::ANI_NONE, 0), 1);
    Journal().Clear();
    npc->Turn(0x4000, 0, 1, 1, 0);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_SPECIAL);
    EXPECT_EQ(Journal().Matching("Unit.ChgBodyRotation"),
              Lines{"Unit.ChgBodyRotation(" + Main(npc) + ", 2, 16384, 0, 0, 228, 2)"});
    EXPECT_TRUE(Journal().Matching("Unit.ExportSetAction").empty());
}
} // namespace
