/*
 * Drives one NPC's action part through its command kinds (by number: 1 stand, 2 run, 11 jump or
 * fall, 13 dodge, 14 wait, 15 turn) and checks what state it ends in and what it asks of the
 * model. Begin writes the tables and motion files, starts the bench and hands back an NPC with no
 * command and an empty journal. A test then issues commands through DoCmd or the named methods and
 * advances frames with Tick. State is read back from the action, its motion slot and the NPC,
 * while model calls are compared as exact journal text built by Unit and Play. The navigation fake
 * decides whether the NPC has a floor and how far a move gets, so a test sets it before the call
 * that depends on it.
 */
#include "client/logic/action/SNpcAction.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/npc/SNpc.h"
#include "engine/base/math/SLogicMath.h"
#include "tests/client/logic/actor/TNpcPlaceFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"
#include "tests/client/logic/actor/TSctBuilder.h"

namespace
{
using Lines = std::vector<std::string>;

// Figures: 1 "full" with the animations a test gives (10 frames each unless said), 2 "bare"
// with only the stand animation. Run distance 30 (walk 20, backward 15 and 10) per frame.
// The models are the real representation's; animation id n is named "ani<n>".
class SNpcActionKindsTest : public TNpcPlaceFixture
{
protected:
    static constexpr int32_t FULL = 1;
    static constexpr int32_t BARE = 2;

    void SetUp() override { TNpcPlaceFixture::SetUp(); }

    // Writes the animation tables and motion files, starts the bench and enters a plain NPC of
    // figure `figure` at `pos`.
    SNpc* Begin(const std::map<int32_t, int32_t>& fullAnis, int32_t figure = FULL,
                SLogicVectorBase pos = {1000, 1000, 0}, const std::string& runDistance = "30")
    {
        // Row n of the name table is "ani<n>", the same spelling WriteMotion gives its animations.
        // The two must stay alike, since a figure's animation is found by that name.
        std::vector<std::vector<std::string>> names;
        for (int32_t id = 0; id < SNpcAction::ANI_NONE; ++id)
            names.push_back({"ani" + std::to_string(id)});
        TWriteTabTable("./settings/npc/res/aniname.txt", {"ani_name"}, names);
        TWriteTabTable("./settings/npc/res/anigroup.txt", {"action_group_name"}, {{"body"}});
        // The wait-effect column is 77 for figure 1, which the skill-wait test matches with its
        // 77th body effect row. The run distance is text so that a test can put in a raw value
        // such as 2048.
        TWriteTabTable("./settings/npc/npcfigures.txt",
                       {"npc_figure_id", "npc_figure_res", "npc_figure_skillwait_res",
                        "npc_figure_run_distance", "npc_figure_walk_distance",
                        "npc_figure_runback_distance", "npc_figure_walkback_distance"},
                       {{"1", "full", "77", runDistance, "20", "15", "10"},
                        {"2", "bare", "0", runDistance, "20", "15", "10"}});
        // An ofstream does not create missing directories and fails silently, so the directory has
        // to exist before the first motion file is written.
        std::filesystem::create_directories("settings/npc/motion");
        // Tables and motion files are all on disk before Start, so nothing the bench or the
        // entering NPC loads can come from an earlier test's files.
        WriteMotion("full", fullAnis);
        WriteMotion("bare", {{0, 10}});
        Start();
        // Standing on the floor unless a test lifts the NPC off it.
        Nav().pointResult = 2;
        SNpc* npc = Enter(1, pos);
        npc->SetSyncState(3, static_cast<uint32_t>(figure));
        // The resource change stood the NPC; the tests start from a part without a kind.
        npc->GetAction().Init(npc->GetPoolIndex());
        // With every percentage at 100, the table distances and play rates come out unscaled: 30
        // stays 30 and the rate reads 100. Tests of scaling change one of these afterwards.
        npc->SetActAccPercent(100);
        npc->SetCompoundAttr(SNpc::CA_RUNSPEED, 3, 100);
        npc->SetCompoundAttr(SNpc::CA_WALKSPEED, 3, 100);
        // Cleared last, because entering, the figure change and the setters may all have
        // journalled calls. Tests compare whole lists of lines, so one leftover line would fail
        // them.
        Journal().Clear();
        return npc;
    }

    // An id that is in the name table but not in `anis` has no motion for the figure, which is how
    // tests provoke the fallbacks.
    static void WriteMotion(const std::string& res, const std::map<int32_t, int32_t>& anis)
    {
        std::vector<std::string> animations;
        for (const auto& [id, frames] : anis)
        {
            TSct::Payload payload;
            payload.frameCount = frames;
            animations.push_back(
                TSct::Animation("ani" + std::to_string(id), TSct::PayloadBytes(2, payload)));
        }
        // The truncating open replaces the file of the previous test. The stream is a temporary,
        // so it is flushed and closed at the end of this statement, before anything reads the
        // file.
        std::ofstream("settings/npc/motion/" + res + ".sct", std::ios::binary | std::ios::trunc)
            << TSct::File(2, {TSct::Group("body", animations)});
    }

    // Every animation id in `ids`, 10 frames each.
    static std::map<int32_t, int32_t> Anis(const std::vector<int32_t>& ids)
    {
        // A map keeps one entry per id in ascending order, so repeated ids collapse and the order
        // a test lists them in has no effect on the file.
        std::map<int32_t, int32_t> out;
        for (int32_t id : ids)
            out[id] = 10;
        return out;
    }

    static std::string Main(const SNpc* npc)
    {
        // The handle in decimal, as it appears as the first argument of a journal line.
        return std::to_string(npc->GetRepresent().GetMainUnit());
    }
    static std::string Second(const SNpc* npc)
    {
        return std::to_string(npc->GetRepresent().GetSecondUnit());
    }

    // The journal line of the unit services' `operation` on model unit `unit` with `args`.
    static std::string Unit(const std::string& unit, const std::string& operation,
                            const std::string& args)
    {
        // Comparisons are on exact text, so the comma and space here must match the journal's own
        // format.
        return "Unit." + operation + "(" + unit + ", " + args + ")";
    }

    // The main model unit playing animation `ani` (`loop` 1 once, -1 for ever) with `extra` and
    // `direction`, at `rate` in hundredths; the representation plays in part 2 with value 0 and
    // option 1.
    static std::string Play(const SNpc* npc, int32_t ani, int32_t loop, int32_t extra,
                            int32_t direction, int32_t rate)
    {
        // The rate is written before the direction, the reverse of the parameter order. Play(npc,
        // 107, 1, 1, 16384, 200) gives the arguments "ani107", 1, 1, 2, 0, 1, 1, 200, 16384.
        return Unit(Main(npc), "ExportSetAction",
                    "\"ani" + std::to_string(ani) + "\", 1, " + std::to_string(loop) +
                        ", 2, 0, 1, " + std::to_string(extra) + ", " + std::to_string(rate) + ", " +
                        std::to_string(direction));
    }

    // Tests compare this whole list, so an unexpected extra play fails them as surely as a missing
    // one.
    Lines Plays() { return Journal().Matching("Unit.ExportSetAction("); }

    // The body-part turns of the models journalled, in order.
    Lines PartTurns()
    {
        // The journal is the outer loop so that the three operations stay interleaved as they
        // happened; collecting one operation at a time would lose the order between them. The
        // opening bracket in each prefix keeps longer operation names from matching.
        Lines out;
        for (const std::string& line : Journal().Lines())
            for (const char* operation :
                 {"Unit.SetBodyRotation(", "Unit.ChgBodyRotation(", "Unit.ForceBodyRotation("})
                if (line.rfind(operation, 0) == 0)
                    out.push_back(line);
        return out;
    }

    // The models' units for the test's whole life.
    TNpcRepresentUnits m_units{&Journal()};
};

TEST_F(SNpcActionKindsTest, TheFigureMotionsAndTheSkillMotionIndex)
{
    SNpc* npc = Begin(Anis({0, 3, 18}));
    // Motion 3 was written for the figure. Ids 4 and 200 were not, and asking for them gives null
    // instead of failing.
    EXPECT_NE(npc->GetMotion(3), nullptr);
    EXPECT_EQ(npc->GetMotion(4), nullptr);
    EXPECT_EQ(npc->GetMotion(200), nullptr);
    EXPECT_EQ(npc->HasMotion11(), 0);
    // The index table is filled before the lookups below.
    SNpc::InitAttrIndexTable();
    EXPECT_EQ(SNpc::SkillMotionIndex(0), 43);
    // Indices 0 and 31 map to 43 plus the index, so 31 gives 74. The probes at 32 and 66 give 0,
    // and those just outside, 67 and -1, give -1.
    EXPECT_EQ(SNpc::SkillMotionIndex(31), 74);
    EXPECT_EQ(SNpc::SkillMotionIndex(32), 0);
    EXPECT_EQ(SNpc::SkillMotionIndex(66), 0);
    EXPECT_EQ(SNpc::SkillMotionIndex(67), -1);
    EXPECT_EQ(SNpc::SkillMotionIndex(-1), -1);
}

TEST_F(SNpcActionKindsTest, RunDistancesFollowSpeedScaleAndDirection)
{
    SNpc* npc = Begin(Anis({0, 3, 4, 24, 25}));
    npc->SetCompoundAttr(SNpc::CA_RUNSPEED, 3, 150);
    // 30 at 150 percent is 45. The walk keeps its 20 because the run speed does not touch it, and
    // the backward run is 15 x 1.5 = 22.5, cut to 22.
    EXPECT_EQ(npc->RunDist(1, 0), 45);
    EXPECT_EQ(npc->WalkDist(1, 0), 20);
    EXPECT_EQ(npc->RunDist(0, 0), 22);
    EXPECT_EQ(npc->GetRunDistType(1), 20);
    EXPECT_EQ(npc->GetRunDistType(0), 45);
    // Facing 0: 20480 off counts as forward, 20481 as backward.
    EXPECT_EQ(npc->GetRunDistDir(20480, 0, 0), 45);
    EXPECT_EQ(npc->GetRunDistDir(20481, 0, 0), 22);
    // 65536 - 20481 = 45055 is the same angle to the other side, so the limit between forward and
    // backward is symmetric about the facing.
    EXPECT_EQ(npc->GetRunDistDir(0x10000 - 20481, 0, 0), 22);
    // Straight back while walking takes the walk-back distance of 10, still at walk speed 100.
    EXPECT_EQ(npc->GetRunDistDir(0x8000, 1, 0), 10);
}

TEST_F(SNpcActionKindsTest, RunDistancesOfRawValuesAndTheirProductsSaturate)
{
    SNpc* npc = Begin(Anis({0}), FULL, {1000, 1000, 0}, "2048");
    npc->SetCompoundAttr(SNpc::CA_RUNSPEED, 3, 150);
    // A table distance of 2048 is taken as 1024ths of a unit: 2048 x 150 / 100 = 3072, which is 3
    // whole units. A second argument of 1 asks for the raw 3072 itself.
    EXPECT_EQ(npc->RunDist(1, 0), 3);
    EXPECT_EQ(npc->RunDist(1, 1), 3072);
    // A server speed that would overflow the product keeps to the 32-bit range.
    npc->SetCompoundAttr(SNpc::CA_RUNSPEED, 3, 2000000000);
    // 2048 x 2000000000 / 100 is about 41 thousand million, so the result is held at the largest
    // 32-bit value instead of wrapping to a wrong or negative distance.
    EXPECT_EQ(npc->RunDist(1, 1), 2147483647);
}

TEST_F(SNpcActionKindsTest, TheMoveAnimationFollowsTheDirectionClass)
{
    SNpc* npc = Begin(Anis({0, 3, 4, 31, 32, 24, 25, 35, 36, 5}));
    const SNpcAction& action = npc->GetAction();
    struct Case
    {
        // `mode` 0 runs and 1 walks. `cls` is 0 forward, 1 backward, and 2 or 3 for the two sides.
        // `resultMode` differs from `mode` when a fallback changes the gait, which no row here
        // does because the figure has all the animations asked for.
        int32_t mode, dir, fight, ani, cls, resultMode;
    };
    // The same forward run plays 3 out of fight and 5 in fight. Mode 7 is neither run nor walk: it
    // comes back unchanged with class 0 and animation 140.
    const std::vector<Case> cases = {
        {0, 0x1555, 0, 3, 0, 0},  {0, 0x8000, 0, 4, 1, 0}, {0, 0x4000, 0, 32, 3, 0},
        {0, 0xC000, 0, 31, 2, 0}, {1, 0, 0, 24, 0, 1},     {0, 0, 1, 5, 0, 0},
        {1, 0x8000, 0, 25, 1, 1}, {7, 0, 0, 140, 0, 7},
    };
    for (const Case& c : cases)
    {
        const SNpcAction::SNpcMoveAni got = action.ChooseMoveAni(c.mode, c.dir, 0, c.fight);
        EXPECT_EQ(got.ani, c.ani) << std::hex << c.dir << " " << c.mode;
        EXPECT_EQ(got.dirClass, c.cls) << std::hex << c.dir;
        EXPECT_EQ(got.mode, c.resultMode) << std::hex << c.dir;
    }
}

TEST_F(SNpcActionKindsTest, MissingMoveAnimationsFallBack)
{
    // No side or backward runs, no walks: sideways becomes forward or backward, backward
    // becomes forward, and a walk runs.
    SNpc* npc = Begin(Anis({0, 3}));
    const SNpcAction& action = npc->GetAction();
    // 0x4000 is 16384, within the 20480 that counts as forward, so the missing side run becomes a
    // forward run and not a backward one.
    SNpcAction::SNpcMoveAni got = action.ChooseMoveAni(0, 0x4000, 0, 0);
    EXPECT_EQ(got.ani, 3);
    EXPECT_EQ(got.dirClass, 0);
    EXPECT_EQ(got.hasSide, 0);
    EXPECT_EQ(got.hasBackward, 0);
    // The walk animation is missing too, and the returned mode changes to 0 so that it agrees with
    // the run animation being played.
    got = action.ChooseMoveAni(1, 0, 0, 0);
    EXPECT_EQ(got.ani, 3);
    EXPECT_EQ(got.mode, 0);
    // Class 2 adds a quarter turn: 0x1000 + 0x4000 = 0x5000.
    EXPECT_EQ(action.GetBodyDir(0x1000, 2, 1, 1, 0), 0x5000);
    // 0xF000 + 0x4000 passes the full circle and wraps by 0xFFFF, which is the same as taking off
    // 0xBFFF, and gives 0x3001.
    EXPECT_EQ(action.GetBodyDir(0xF000, 2, 1, 1, 0), 0xF000 - 0xBFFF);
    // Class 3 takes a quarter off. That would go below 0 here, so adding 0xBFFF instead leaves
    // 0xCFFF.
    EXPECT_EQ(action.GetBodyDir(0x1000, 3, 1, 1, 0), 0x1000 + 0xBFFF);
    // A backward move turns the body half a circle, 0x9000 - 0x8000 = 0x1000, so that it faces
    // away from the move. With the third argument 0, as in the next check, the direction is kept.
    EXPECT_EQ(action.GetBodyDir(0x9000, 1, 1, 1, 0), 0x1000);
    EXPECT_EQ(action.GetBodyDir(0x9000, 1, 0, 1, 0), 0x9000);
}

TEST_F(SNpcActionKindsTest, TheStopAnimationByClassWithFallbacks)
{
    SNpc* npc = Begin(Anis({0, 96, 97, 101}));
    const SNpcAction& action = npc->GetAction();
    SNpcAction::SNpcStopAni got = action.ChooseStopAni(0, 0, 0, 0);
    EXPECT_EQ(got.ani, 96);
    // `direct` is 1 when the class found its own stop animation, and 0 further down where a side
    // class had to borrow another's.
    EXPECT_EQ(got.direct, 1);
    got = action.ChooseStopAni(0x8000, 0, 0, 0);
    EXPECT_EQ(got.ani, 97);
    // A side class without its animation falls back to forward (or backward beyond 20480).
    got = action.ChooseStopAni(0x4000, 0, 0, 0);
    EXPECT_EQ(got.ani, 96);
    EXPECT_EQ(got.dirClass, 0);
    EXPECT_EQ(got.direct, 0);
    // 0x6000 is 24576, beyond 20480, so this side stop becomes a backward one.
    got = action.ChooseStopAni(0x6000, 0, 0, 0);
    EXPECT_EQ(got.dirClass, 1);
    // In fight the fight stop animation when present, else the normal one.
    EXPECT_EQ(action.ChooseStopAni(0x8000, 0, 1, 0).ani, 101);
    // The figure has fight stop 101 for backward but none for forward, so a forward stop in fight
    // uses the normal 96.
    EXPECT_EQ(action.ChooseStopAni(0, 0, 1, 0).ani, 96);
}

TEST_F(SNpcActionKindsTest, DoCmdIgnoresKindsOutsideItsList)
{
    SNpc* npc = Begin(Anis({0}));
    SNpcAction& action = npc->GetAction();
    // Set to 0 beforehand so that an ignored command which still reset the field to 1 would show.
    action.SetInterruptible(0);
    for (int32_t kind : {8, 10, 12, 14})
    {
        EXPECT_EQ(action.DoCmd(kind, 1, 2, 3, 4), 0) << kind;
        EXPECT_EQ(action.GetCurKind(), 0) << kind;
        EXPECT_EQ(action.GetNewCmd().kind, 0) << kind;
        EXPECT_EQ(action.IsInterruptible(), 0u) << kind;
    }
    EXPECT_TRUE(Journal().Lines().empty());
}

TEST_F(SNpcActionKindsTest, ARefusedStartKeepsTheInterruptibleValue)
{
    SNpc* npc = Begin(Anis({0, 107}));
    SNpcAction& action = npc->GetAction();
    action.DoCmd(15, -1, 1, 100, 0);
    ASSERT_EQ(action.GetCurKind(), 15);
    EXPECT_EQ(action.IsInterruptible(), 0u);
    // None of the three may disturb the running turn: directions 4 and -1 lie outside the four
    // dodge animations 27 to 30, and the second passes 3 as its second parameter. The lack of
    // dodge animations is not what stops them, since the refresh test starts a dodge without one.
    action.DoCmd(13, 4, 0, 0, 0);
    action.DoCmd(13, 0, 3, 0, 0);
    action.DoCmd(13, -1, 0, 0, 0);
    EXPECT_EQ(action.GetCurKind(), 15);
    EXPECT_EQ(action.IsInterruptible(), 0u);
    // A run while runs are blocked is refused and the turn stays.
    action.SetRunBlockFrames(2);
    EXPECT_EQ(action.DoCmd(2, 3000, 1000, 0, 0), 0);
    EXPECT_EQ(action.GetCurKind(), 15);
    EXPECT_EQ(action.IsInterruptible(), 0u);
}

TEST_F(SNpcActionKindsTest, ADodgePlaysItsAnimationAndEndsAtTheNextFrame)
{
    SNpc* npc = Begin(Anis({0, 27, 28, 29, 30}));
    SNpcAction& action = npc->GetAction();
    action.Dodge(2, 0);
    EXPECT_EQ(action.GetCurKind(), 13);
    // The dodge animations follow each other from 27, so direction 2 plays 27 + 2 = 29, once.
    EXPECT_EQ(Plays(), Lines{Play(npc, 29, 1, 0, 0, 100)});
    EXPECT_EQ(action.GetMotion().IsModelDriven(), 1u);
    EXPECT_EQ(action.IsSettled(), 0);
    // The second argument is what IsSettled reports. This call also replaces the dodge already
    // under way.
    action.Dodge(1, 1);
    EXPECT_EQ(action.IsSettled(), 1);
    // A single frame ends the dodge in stand, although its animation is 10 frames long.
    action.Tick(50);
    EXPECT_EQ(action.GetCurKind(), 1);
}

TEST_F(SNpcActionKindsTest, AQueuedTurnStartsAtTheFrameAfterTheCurrentTurnEnds)
{
    SNpc* npc = Begin(Anis({0, 107}));
    SNpcAction& action = npc->GetAction();
    action.DoCmd(15, 0x1000, 1, 100, 0);
    ASSERT_EQ(action.GetCurKind(), 15);
    EXPECT_EQ(Plays(), Lines{Play(npc, 107, 1, 1, 16384, 100)});
    // The running turn cannot be interrupted, so this one waits as the new command. An angle of -1
    // means from wherever the NPC faces when the turn is carried out, so it builds on the result
    // of the first.
    action.DoCmd(15, -1, 1, 300, 0);
    EXPECT_EQ(action.GetNewCmd().kind, 15);
    EXPECT_EQ(action.IsInterruptible(), 0u);
    action.Tick(50);
    // The first turn ended in stand; the queued one waits for the next frame.
    EXPECT_EQ(action.GetCurKind(), 1);
    // 0x1000 plus a quarter turn of 0x4000.
    EXPECT_EQ(npc->GetDirection(), 0x5000);
    Journal().Clear();
    // The queued turn starts at the next frame, and that frame's work completes it.
    action.Tick(50);
    EXPECT_EQ(action.GetNewCmd().kind, 0);
    // The speed of 300 asked for reaches the model as 200, while the first turn's 100 passed
    // through unchanged.
    EXPECT_EQ(Plays().front(), Play(npc, 107, 1, 1, 16384, 200));
    // The queued turn began from 0x5000, the facing the first turn left, and added another 0x4000.
    EXPECT_EQ(npc->GetDirection(), 0x9000);
    EXPECT_EQ(action.GetCurKind(), 1);
}

TEST_F(SNpcActionKindsTest, QuarterTurnsWrapBy0xFFFFAndNeedNoAnimation)
{
    SNpc* npc = Begin(Anis({0}));
    SNpcAction& action = npc->GetAction();
    action.DoCmd(15, 0xF000, 1, 0, 0);
    // Starting a turn leaves the facing alone; the frame that completes it writes the new
    // direction.
    EXPECT_EQ(npc->GetDirection(), 0);
    EXPECT_TRUE(Plays().empty());
    action.Tick(50);
    // 0xF000 + 0x4000 = 0x13000, less 0xFFFF, is 0x3001. Wrapping by a full 0x10000 would give
    // 0x3000.
    EXPECT_EQ(npc->GetDirection(), 0x3001);
    EXPECT_EQ(action.GetCurKind(), 1);
    // A second parameter of 0 turns the other way: 0x1000 - 0x4000 is below 0, so 0xFFFF is added
    // and the result is 0xCFFF.
    action.DoCmd(15, 0x1000, 0, 0, 0);
    action.Tick(50);
    EXPECT_EQ(npc->GetDirection(), 0x1000 - 0x4000 + 0xFFFF);
}

TEST_F(SNpcActionKindsTest, ARunReplacingARunKeepsTheFirstAsThePreviousCommand)
{
    Nav().freeMoves = true;
    SNpc* npc = Begin(Anis({0, 3}));
    SNpcAction& action = npc->GetAction();
    EXPECT_EQ(action.DoCmd(2, 5000, 1000, 0, 0), 1);
    ASSERT_EQ(action.GetCurKind(), 2);
    EXPECT_EQ(action.DoCmd(2, 1000, 5000, 0, 0), 1);
    EXPECT_EQ(action.GetPrevCmd().kind, 2);
    EXPECT_EQ(action.GetPrevCmd().param1, 5000);
    EXPECT_EQ(action.GetCurCmd().param2, 5000);
}

TEST_F(SNpcActionKindsTest, ARunTooShortStandsAndABlockedRunIsRefused)
{
    SNpc* npc = Begin(Anis({0, 3}));
    SNpcAction& action = npc->GetAction();
    // The target is 2 units away. The command is accepted and returns 1, yet the NPC stands, and
    // the run shows up as the previous command.
    EXPECT_EQ(action.DoCmd(2, 1002, 1000, 0, 0), 1);
    EXPECT_EQ(action.GetCurKind(), 1);
    EXPECT_EQ(action.GetPrevCmd().kind, 2);
    action.SetRunBlockFrames(1);
    EXPECT_EQ(action.RunTo(3000, 1000, 0, 0, 0), 0);
    EXPECT_EQ(action.GetCurKind(), 1);
    // Each frame counts the block down by one, so a block of 1 is gone after this tick and the
    // same run is accepted.
    action.Tick(50);
    EXPECT_EQ(action.GetRunBlockFrames(), 0);
    EXPECT_EQ(action.RunTo(3000, 1000, 0, 0, 0), 1);
    EXPECT_EQ(action.GetCurKind(), 2);
    // Nothing is left waiting: the refused run was dropped, not queued to start later.
    EXPECT_EQ(action.GetNewCmd().kind, 0);
}

TEST_F(SNpcActionKindsTest, TheRunStartsItsAnimationMotionAndFacing)
{
    SNpc* npc = Begin(Anis({0, 3, 4, 31, 32}));
    SNpcAction& action = npc->GetAction();
    // In fight the run steps on every frame at the table distance, which the divisor of 1 and the
    // velocity of 30 below rely on. The journal is cleared after it so that the lists hold the
    // run's own calls.
    npc->SetFightState(1);
    Journal().Clear();
    // A quarter to the side: the side animation with the body turned back to the move; the
    // turn toward the move then replays the move as a forward run.
    const SLogicMath* math = SGetMathUtil();
    ASSERT_NE(math, nullptr);
    // The direction of a move straight along y, about a quarter turn. It is taken from the same
    // maths the run uses, so the expectations below hold whatever rounding its tables have.
    const int32_t dir = math->RotByZAxis(0, 2000);
    ASSERT_EQ(action.DoCmd(2, 1000, 3000, 0, 0), 1);
    EXPECT_EQ(npc->GetDirection(), dir);
    EXPECT_EQ(action.GetState().runDir, dir);
    EXPECT_EQ(action.GetFrameDivisor(), 1);
    const SNpcMotionSlot* slot = action.GetMotion().GetSlotRecord(0);
    ASSERT_NE(slot, nullptr);
    // The product is cut to whole units by the shift before being scaled to 1024ths, so a fraction
    // of a unit in the step is lost. Scaling first would give another value.
    EXPECT_EQ(slot->velocity.x, ((30 * int64_t{math->Cos(dir)}) >> 16) * 1024);
    EXPECT_EQ(slot->velocity.y, ((30 * int64_t{math->Sin(dir)}) >> 16) * 1024);
    // The straight distance of 2000 plus 1.
    EXPECT_EQ(slot->remaining, 2001);
    const std::string main = Main(npc);
    const std::string second = Second(npc);
    // Class 3 turns the body a quarter back, wrapping by 0xBFFF below 0.
    const std::string side = std::to_string(dir >= 0x4000 ? dir - 0x4000 : dir + 0xBFFF);
    EXPECT_EQ(Plays(), (Lines{Play(npc, 32, -1, 0, 0, 100), Play(npc, 3, -1, 0, 0, 100)}));
    // Both model units turn their body part (2) over 150 ms.
    const auto turn = [](const std::string& unit, const std::string& angle)
    { return Unit(unit, "ChgBodyRotation", "2, " + angle + ", 0, 0, 150, 2"); };
    const std::string forward = std::to_string(dir);
    EXPECT_EQ(PartTurns(), (Lines{turn(main, side), turn(second, side), turn(main, forward),
                                  turn(second, forward)}));
    // The model's own move control is off while the side animation starts, then on again.
    EXPECT_EQ(Journal().Matching("Unit.EnableMoveRPCtrl("),
              (Lines{Unit(main, "EnableMoveRPCtrl", "0"), Unit(second, "EnableMoveRPCtrl", "0"),
                     Unit(main, "EnableMoveRPCtrl", "1"), Unit(second, "EnableMoveRPCtrl", "1")}));
    // Run speed 100 at scale 1, for each animation the run plays.
    EXPECT_EQ(Journal().Matching("Unit.SetActionRate("),
              (Lines{Unit(main, "SetActionRate", "\"ani32\", 100"),
                     Unit(second, "SetActionRate", "\"ani32\", 100"),
                     Unit(main, "SetActionRate", "\"ani3\", 100"),
                     Unit(second, "SetActionRate", "\"ani3\", 100")}));
}

TEST_F(SNpcActionKindsTest, OutOfFightRunsStepAtHalfRateWithADoubledStep)
{
    SNpc* npc = Begin(Anis({0, 3}));
    SNpcAction& action = npc->GetAction();
    ASSERT_EQ(action.DoCmd(2, 3000, 1000, 0, 0), 1);
    EXPECT_EQ(action.GetFrameDivisor(), 2);
    const int64_t cos0 = SGetMathUtil()->Cos(0);
    // Moving on every second frame, the run needs 2 x 30 = 60 units a step to keep the same speed
    // over time.
    EXPECT_EQ(action.GetMotion().GetSlotRecord(0)->velocity.x, ((60 * cos0) >> 16) * 1024);
    // The leave of the run brings the whole rate back.
    action.ForceStand();
    EXPECT_EQ(action.GetFrameDivisor(), 1);
}

TEST_F(SNpcActionKindsTest, ARunEndsAtItsTargetInStand)
{
    SNpc* npc = Begin(Anis({0, 3}));
    Nav().freeMoves = true;
    npc->SetFightState(1);
    SNpcAction& action = npc->GetAction();
    ASSERT_EQ(action.DoCmd(2, 1200, 1000, 0, 0), 1);
    // 200 units at 30 a frame take about 7 frames. The limit of 20 keeps a run that never arrives
    // from hanging the test.
    for (int32_t i = 0; i < 20 && action.GetCurKind() == 2; ++i)
        action.Tick(50);
    EXPECT_EQ(action.GetCurKind(), 1);
    EXPECT_LE(std::abs(npc->GetPosition().x - 1200), 3);
    EXPECT_EQ(npc->GetPosition().y, 1000);
}

TEST_F(SNpcActionKindsTest, ARunGoesOnWhileItsMovesArriveAndStandsWhenTheMapStopsIt)
{
    // Stop animations are included so that the missing stop play at the end says something about
    // the run and not about the figure.
    SNpc* npc = Begin(Anis({0, 3, 96, 100}));
    npc->SetFightState(1);
    SNpcAction& action = npc->GetAction();
    ASSERT_EQ(action.DoCmd(2, 3000, 1000, 0, 0), 1);
    // With free moves off, the map answers each move with the hit point set below.
    Nav().freeMoves = false;
    // Exactly where one 30-unit step ends, cut to whole units like the run's own velocity, so the
    // move counts as having arrived and the run goes on.
    Nav().hit.point = SLogicVectorBase{1000 + (30 * SGetMathUtil()->Cos(0) >> 16), 1000, 0};
    action.Tick(50);
    EXPECT_EQ(action.GetCurKind(), 2);
    EXPECT_EQ(action.GetState().runArrived, 0);
    // A wall 5 units on: the run takes the block as its end and stands without a stop action.
    Nav().hit.point = SLogicVectorBase{npc->GetPosition().x + 5, 1000, 0};
    Journal().Clear();
    action.Tick(50);
    EXPECT_EQ(action.GetCurKind(), 1);
    // The run is no longer even the previous command: that is a stand as well.
    EXPECT_EQ(action.GetPrevCmd().kind, 1);
    EXPECT_TRUE(Journal().Matching("Unit.ExportSetAction(" + Main(npc) + ", \"ani96\"").empty());
}

TEST_F(SNpcActionKindsTest, ARefreshReissuesTheRunOrStands)
{
    SNpc* npc = Begin(Anis({0, 3}));
    npc->SetFightState(1);
    SNpcAction& action = npc->GetAction();
    // The fourth parameter carries an expected distance above its low 8 bits, here 900. The
    // refresh reissues the run to the same target without it, so the new run is not scaled to an
    // outdated distance.
    ASSERT_EQ(action.DoCmd(2, 3000, 1000, 0, 900 << 8), 1);
    EXPECT_EQ(action.GetCurCmd().param4, 900 << 8);
    action.RefreshRun();
    EXPECT_EQ(action.GetCurKind(), 2);
    EXPECT_EQ(action.GetCurCmd().param1, 3000);
    EXPECT_EQ(action.GetCurCmd().param4, 0);
    EXPECT_EQ(action.GetPrevCmd().param4, 900 << 8);
    EXPECT_EQ(action.IsSupportDirty(), 1u);
    action.DoCmd(13, 0, 0, 0, 0);
    // A dodge that cannot be interrupted is left alone. Once it can be, the same call has no run
    // to reissue and stands the NPC.
    action.RefreshRun();
    EXPECT_EQ(action.GetCurKind(), 13);
    action.SetInterruptible(1);
    action.RefreshRun();
    EXPECT_EQ(action.GetCurKind(), 1);
}

// One run to try: `expected` is in whole units and is shifted up 8 bits when passed to DoCmd, and
// `scale` is the run scale that must come out.
struct ScaleCase
{
    int32_t expected;
    bool own;
    float scale;
};

TEST_F(SNpcActionKindsTest, TheExpectedDistanceScalesTheRun)
{
    // Straight distance 1001 (1000 units away plus 1), then 2001.
    const std::vector<ScaleCase> near = {
        {937, false, 1.0f}, {500, false, 1.3f}, {2002, false, 0.7f}, {0, false, 1.0f}};
    SNpc* npc = Begin(Anis({0, 3}));
    SNpcAction& action = npc->GetAction();
    // The scale is the straight distance over the expected one. 1001 / 937 differs by just 64
    // units and stays 1, 1001 / 500 is held to 1.3, 1001 / 2002 is held to 0.7, and 0 means
    // nothing is expected.
    for (const ScaleCase& c : near)
    {
        ASSERT_EQ(action.DoCmd(2, 2000, 1000, 0, c.expected << 8), 1);
        EXPECT_FLOAT_EQ(action.GetState().runScale, c.scale) << c.expected;
        // No frame is ticked, so the NPC has not moved and the next case starts from the same
        // distance of 1001.
        action.ForceStand();
    }
    // The distances are now 81 apart, enough for the ratio to be used where 64 was not.
    ASSERT_EQ(action.DoCmd(2, 3000, 1000, 0, 1920 << 8), 1);
    EXPECT_FLOAT_EQ(action.GetState().runScale, 2001.0f / 1920.0f);
    action.ForceStand();
    // From here the NPC is the own player's, and the same gap of 81 no longer scales the run.
    npc->SetPlayerIndex(0);
    ASSERT_EQ(action.DoCmd(2, 3000, 1000, 0, 1920 << 8), 1);
    EXPECT_FLOAT_EQ(action.GetState().runScale, 1.0f);
    action.ForceStand();
    // The own player's runs have no upper bound.
    ASSERT_EQ(action.DoCmd(2, 3000, 1000, 0, 1000 << 8), 1);
    EXPECT_FLOAT_EQ(action.GetState().runScale, 2.001f);
}

TEST_F(SNpcActionKindsTest, TheIdleTurnsOverTheTimeOfTheAngle)
{
    SNpc* npc = Begin(Anis({0}));
    SNpcAction& action = npc->GetAction();
    // The figure has no turn animation, so the time comes from the angle alone. The next test
    // shows an animation setting it instead.
    action.PlayIdleTurn(0, 0, 20000, -1);
    // The model's body (part 2) turns over the time.
    EXPECT_EQ(PartTurns(), Lines{Unit(Main(npc), "ChgBodyRotation", "2, 20000, 0, 0, 266, 2")});
}

TEST_F(SNpcActionKindsTest, ATurnAnimationStretchesTheIdleTurnBeyond32Bits)
{
    // 32768 x 70 x 1000 passes the 32-bit range; the turn still takes 7,000 ms.
    std::map<int32_t, int32_t> anis = Anis({0});
    anis[108] = 70;
    anis[110] = 70;
    SNpc* npc = Begin(anis);
    SNpcAction& action = npc->GetAction();
    // The product is 2293760000, above 2147483647, so 32-bit arithmetic would turn it negative. Of
    // the two turn animations present, this half turn picks 108 and remembers it as the idle
    // animation.
    action.PlayIdleTurn(0, 0, 0x8000, -1);
    EXPECT_EQ(Plays(), Lines{Play(npc, 108, 2, 0, 0, 100)});
    EXPECT_EQ(PartTurns(), Lines{Unit(Main(npc), "ChgBodyRotation", "2, 32768, 0, 0, 7000, 2")});
    EXPECT_EQ(action.GetState().idleAni, 108);
}

TEST_F(SNpcActionKindsTest, StandPlaysTheIdleOfTheNpcsState)
{
    SNpc* npc = Begin(Anis({0, 1}));
    SNpcAction& action = npc->GetAction();
    action.ForceStand();
    EXPECT_EQ(Plays(), Lines{Play(npc, 0, -1, 0, 0, 100)});
    EXPECT_EQ(action.GetCurAct(), 0);
    npc->SetFightState(1);
    // Combat action 0 is an animation the figure has.
    npc->SetCombatAction(static_cast<uint32_t>(-1));
    Journal().Clear();
    // With the combat action out of the way, standing in fight plays idle 1 in place of idle 0.
    action.PlayStandAni(0, -1, 0);
    EXPECT_EQ(Plays(), Lines{Play(npc, 1, -1, 0, 0, 100)});
    EXPECT_EQ(action.GetCurAct(), 1);
    action.Tick(50);
    action.Tick(50);
    EXPECT_EQ(action.GetStandFrames(), 2);
}

TEST_F(SNpcActionKindsTest, HighAboveTheFloorAStandFalls)
{
    SNpc* npc = Begin(Anis({0, 18}), FULL, {1000, 1000, 150});
    SNpcAction& action = npc->GetAction();
    // Begin reported a floor under the NPC, so it is taken away here, after Begin and before the
    // stand.
    Nav().pointResult = 0;
    action.ForceStand();
    // ForceStand does not look for the floor itself; the frame's work notices the drop and starts
    // the fall.
    action.Tick(50);
    EXPECT_EQ(action.GetCurKind(), 11);
    EXPECT_EQ(action.GetCurCmd().param4, 0x101);
    EXPECT_EQ(action.GetState().jumpLevel, 1);
    EXPECT_EQ(action.IsAirAction(), 1);
    EXPECT_EQ(action.GetMotion().GetMode(), SNpcMotion::MODE_3D);
    EXPECT_EQ(Plays().back(), Play(npc, 18, 1, 0, 0, 100));
}

TEST_F(SNpcActionKindsTest, WithoutAFallAnimationTheNpcIsPlacedOnTheFloor)
{
    SNpc* npc = Begin(Anis({0}), FULL, {1000, 1000, 150});
    SNpcAction& action = npc->GetAction();
    Nav().pointResult = 0;
    action.ForceStand();
    action.Tick(50);
    EXPECT_EQ(action.GetCurKind(), 1);
    // The same drop without animation 18 moves the NPC from z 150 straight to 0 and leaves it
    // standing.
    EXPECT_EQ(npc->GetPosition().z, 0);
}

TEST_F(SNpcActionKindsTest, AJumpPlaysItsLevelAndStandsAtTheNextFrame)
{
    SNpc* npc = Begin(Anis({0, 19, 22}));
    SNpcAction& action = npc->GetAction();
    // The first three arguments are the velocity in units per frame, stored in 1024ths, so z 3
    // becomes 3072. The fourth is the level, 2, which plays 19 here and 22 once the NPC is in
    // fight.
    EXPECT_EQ(action.Jump(1, 2, 3, 2, 0), 1);
    EXPECT_EQ(action.GetCurKind(), 11);
    EXPECT_EQ(action.IsInterruptible(), 0u);
    EXPECT_EQ(Plays().back(), Play(npc, 19, 1, 0, 0, 100));
    const SNpcMotionSlot* slot = action.GetMotion().GetSlotRecord(0);
    EXPECT_EQ(slot->velocity.x, 1024);
    EXPECT_EQ(slot->velocity.z, 3 * 1024);
    npc->SetFightState(1);
    Journal().Clear();
    action.Jump(0, 0, 0, 2, 0);
    EXPECT_EQ(Plays().back(), Play(npc, 22, 1, 0, 0, 100));
    // One frame is enough to end the jump, since Begin's floor result still holds.
    action.Tick(50);
    EXPECT_EQ(action.GetCurKind(), 1);
}

TEST_F(SNpcActionKindsTest, TheMotionSettersWriteSlot0)
{
    SNpc* npc = Begin(Anis({0}));
    SNpcAction& action = npc->GetAction();
    action.SetMotionVelocity({0, 0, 5}, {0, 0, 0});
    action.GetMotion().SetVelocityEnabled(0);
    // The last argument selects what is written. With 0 the zero vectors passed here are ignored,
    // and the earlier z of 5 survives both this call and the disabling of the velocity.
    action.SetMotionSlot0(0, {0, 0, 0}, {0, 0, 0}, 0);
    SLogicVectorBase v;
    SLogicVectorBase a;
    action.GetMotion().GetSlot0(&v, &a, 0);
    EXPECT_EQ(v.z, 5);
    action.SetMotionSlot0(9, {1, 2, 3}, {0, 0, -4}, 1 | 2 | 4);
    action.GetMotion().GetSlot0(&v, &a, 0);
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(a.z, -4);
}

TEST_F(SNpcActionKindsTest, AWaitHoldsUntilReplaced)
{
    SNpc* npc = Begin(Anis({0}));
    SNpcAction& action = npc->GetAction();
    // With a fourth parameter of 0 no wait starts. The NPC's own StartWait passes its number as
    // that parameter.
    action.StartWait(1, 2, 3, 0);
    EXPECT_EQ(action.GetCurKind(), 0);
    npc->StartWait(5);
    EXPECT_EQ(action.GetCurKind(), 14);
    EXPECT_EQ(action.GetCurCmd().param4, 5);
    EXPECT_EQ(action.IsBusy(), 1);
    // Ten frames are twice the 5 given, so the number is not a countdown that ends the wait.
    for (int32_t i = 0; i < 10; ++i)
        action.Tick(50);
    EXPECT_EQ(action.GetCurKind(), 14);
    npc->ForceStand();
    EXPECT_EQ(action.GetCurKind(), 1);
}

TEST_F(SNpcActionKindsTest, InAnotherKindATurnTurnsOnlyTheModelsBody)
{
    SNpc* npc = Begin(Anis({0}));
    SNpcAction& action = npc->GetAction();
    npc->StartWait(5);
    ASSERT_EQ(action.GetCurKind(), 14);
    Journal().Clear();
    // A normal turn goes over the time of the angle (8192 / 13, at most 300 ms), a sync turn at
    // once; a model mode of 2 leaves the model as it is.
    npc->Turn(0x2000, SNpc::ROT_CHG_NORMAL, 1, 1, 0);
    npc->Turn(0x3000, SNpc::ROT_CHG_SYNC, 1, 1, 0);
    npc->Turn(0x4000, SNpc::ROT_CHG_NORMAL, 1, 1, 2);
    EXPECT_EQ(PartTurns(), (Lines{Unit(Main(npc), "ChgBodyRotation", "2, 8192, 0, 0, 300, 2"),
                                  Unit(Main(npc), "SetBodyRotation", "2, 12288, 0, 0, 2")}));
    // The model stopped at the second turn because the third skipped it, while the NPC's own
    // direction below took all three. The two may differ.
    EXPECT_EQ(npc->GetRepresent().GetDirection(), 0x3000);
    EXPECT_TRUE(Plays().empty());
    EXPECT_EQ(action.GetCurKind(), 14);
    EXPECT_EQ(npc->GetDirection(), 0x4000);
}

TEST_F(SNpcActionKindsTest, TheSkillWaitWearsTheFiguresWaitEffectUntilItEnds)
{
    // Body effect 77, the skill-wait effect of figure 1: "wait" attached at position 1.
    std::vector<std::vector<std::string>> effects(76, {"0", "0", "", "0", "0", "0", "", ""});
    // After 76 filler rows this is the 77th, the number in the figure table. The rows must be
    // written before Begin, which starts the bench.
    effects.push_back({"1", "0", "wait", "0", "0", "0", "", ""});
    TWriteBodyEFTables(effects);
    SNpc* npc = Begin(Anis({0, 84}));
    SNpcAction& action = npc->GetAction();
    ASSERT_EQ(action.Special(84, 0, 255, 0, 0, 1, 100, 1, 1, SNpcAction::ANI_NONE, 0), 1);
    const Lines played = Journal().Matching("Unit.PlayAttachedEF(");
    ASSERT_EQ(played.size(), 1u);
    // Compared by prefix, because the remaining arguments do not matter to this test.
    EXPECT_EQ(played[0].rfind("Unit.PlayAttachedEF(" + Main(npc) + ", 1, \"wait\", 0, ", 0), 0u)
        << played[0];
    Journal().Clear();
    action.ForceStand();
    // The effect's first handle (501) stops.
    EXPECT_EQ(Journal().Matching("Unit.StopAttachedEF("),
              Lines{Unit(Main(npc), "StopAttachedEF", "1, 501")});
    // Another special wears no effect, and its end stops none.
    Journal().Clear();
    ASSERT_EQ(action.Special(0, 0, 255, 0, 0, 1, 100, 1, 1, SNpcAction::ANI_NONE, 0), 1);
    action.ForceStand();
    EXPECT_TRUE(Journal().Matching("Unit.StopAttachedEF(").empty());
    EXPECT_TRUE(Journal().Matching("Unit.PlayAttachedEF(").empty());
}

TEST_F(SNpcActionKindsTest, KeyFrameTextSeesTheNpcAsPRoleAndRestoresIt)
{
    SNpc* npc = Begin(Anis({0}));
    SNpcAction& action = npc->GetAction();
    // An earlier value is set so that restoring it can be told apart from merely clearing the
    // global.
    Script().Run("pRole = 'old'");
    action.RunKeyFrameText("seen = type(pRole)");
    EXPECT_EQ(Script().Text("seen"), "userdata");
    EXPECT_EQ(Script().Text("pRole"), "old");
    // An empty text only sets and restores the global.
    action.RunKeyFrameText("");
    EXPECT_EQ(Script().Text("pRole"), "old");
    IScriptEnv* env = SGetClientScriptEnv();
    // Without a script environment the call must do nothing. The saved one is put back before the
    // check, which reads the variable through the script again.
    SSetClientScriptEnv(nullptr);
    action.RunKeyFrameText("skipped = 1");
    SSetClientScriptEnv(env);
    EXPECT_EQ(Script().Text("skipped"), "<nil>");
}

TEST_F(SNpcActionKindsTest, TheEditorFreeActAndTheQueries)
{
    SNpc* npc = Begin(Anis({0, 3, 18}));
    SNpcAction& action = npc->GetAction();
    ASSERT_EQ(action.DoCmd(2, 3000, 1000, 0, 0), 1);
    EXPECT_EQ(npc->IsRunning(), 1);
    EXPECT_EQ(action.GetMoveTarget().x, 3000);
    EXPECT_EQ(action.GetMoveDir(), 0);
    EXPECT_EQ(action.CanJump(), 1);
    EXPECT_EQ(action.CanPlay(3), 1);
    EXPECT_EQ(action.CanPlay(4), 0);
    EXPECT_EQ(action.IsCastMovePermitted(), 1);
    int32_t p1 = 0;
    // The output pointers may be null, so a caller can ask for just the parameters it needs.
    EXPECT_EQ(action.GetCurCmd(&p1, nullptr, nullptr, nullptr), 2);
    EXPECT_EQ(p1, 3000);
    npc->StopRun(1);
    EXPECT_EQ(action.GetCurKind(), 1);
    action.EdFreeAct();
    EXPECT_EQ(action.GetCurKind(), 0);
    EXPECT_EQ(action.IsInterruptible(), 1u);
    EXPECT_EQ(action.GetMotion().IsModelDriven(), 1u);
    // With no run under way, the move target is the NPC's own position.
    EXPECT_EQ(action.GetMoveTarget().x, npc->GetPosition().x);
}

TEST_F(SNpcActionKindsTest, PredictionFollowsTheRunOrStaysForOtherKinds)
{
    SNpc* npc = Begin(Anis({0, 3}));
    Nav().freeMoves = true;
    npc->SetFightState(1);
    SNpcAction& action = npc->GetAction();
    SLogicVectorBase out;
    // Without a run, the prediction is the current position, and the return value is the current
    // facing.
    EXPECT_EQ(action.PredictPos(10, &out), npc->GetDirection());
    EXPECT_EQ(out.x, 1000);
    ASSERT_EQ(action.DoCmd(2, 3000, 1000, 0, 0), 1);
    EXPECT_EQ(action.PredictPos(0, &out), 0);
    EXPECT_EQ(out.x, 1000);
    Nav().calls.clear();
    EXPECT_EQ(action.PredictPos(10, &out), 0);
    // Ten frames of 30 units along the run, as far as the map lets the line go.
    ASSERT_EQ(Nav().calls.size(), 1u);
    EXPECT_EQ(Nav().calls[0].name, "CheckMove");
    // 30 units for 10 frames is the length handed to the map.
    EXPECT_EQ(Nav().calls[0].ints[0], 300);
    // The output is what the map call yields, here the run's target and not 1000 + 300, so the
    // length has to be checked on the call itself.
    EXPECT_EQ(out.x, 3000);
    // Distance times frames past the 32-bit range reaches as far as the range goes.
    npc->SetActAccPercent(255);
    Nav().calls.clear();
    action.PredictPos(2147483647, &out);
    ASSERT_EQ(Nav().calls.size(), 1u);
    EXPECT_EQ(Nav().calls[0].ints[0], 2147483647);
}

TEST_F(SNpcActionKindsTest, AReleasedNpcsActionPartDoesNothing)
{
    SNpc* npc = Begin(Anis({0, 3}));
    SNpcAction& action = npc->GetAction();
    action.DoCmd(2, 3000, 1000, 0, 0);
    // Released but not destroyed: the part lives as long as its record.
    npc->Release();
    // Cleared after the release, so the calls that the release itself makes on the model do not
    // count.
    Journal().Clear();
    EXPECT_EQ(action.DoCmd(1, 0, 0, 0, 0), 0);
    action.Tick(500);
    action.ForceStand();
    action.EndAction();
    EXPECT_TRUE(Journal().Lines().empty());
}
} // namespace

// The unnamed namespace is already closed here, but its names stay visible in the rest of this
// translation unit, so the fixture can still be used.
TEST_F(SNpcActionKindsTest, AReviveIsBusyUntilForcedInterruptible)
{
    SNpc* npc = Begin(Anis({0, 16}));
    SNpcAction& action = npc->GetAction();
    EXPECT_EQ(action.IsReviving(), 0);
    npc->ForceRevive();
    EXPECT_EQ(action.IsReviving(), 1);
    EXPECT_EQ(npc->IsActionBusy(), 1);
    // Being busy follows the interrupt field and reviving follows the command, so forcing the
    // first leaves the second as it was.
    action.ForceInterrupt();
    EXPECT_EQ(npc->IsActionBusy(), 0);
    // The revive goes on: only the interrupt field changed.
    EXPECT_EQ(action.IsReviving(), 1);
}
