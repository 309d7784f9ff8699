/*
 * Runs client-side commands on one NPC, or on the client's own player, and checks the outcome in
 * two ways: by the lines the fake services write to a shared journal, and by state read back from
 * the NPC or through output parameters. Commands to the model name the unit they reach, so the
 * expected lines are built from the NPC's main and second unit ids. Taking the journal also
 * empties it, so a later check sees just the lines written since, and their order counts in the
 * comparison.
 */
#include "client/logic/npc/SNpc.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/action/SNpcAction.h"
#include "tests/client/logic/actor/TNpcCombatFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"

namespace
{
using Lines = std::vector<std::string>;

// The client-side commands of an NPC on the combat bench: the owner monster
// (`m_owner`) is the NPC commanded.
class SNpcClientCmdTest : public TNpcCombatFixture
{
protected:
    void SetUp() override
    {
        // `m_units` is a member, so it is already constructed here and models made during the
        // setup can use its units.
        TNpcCombatFixture::SetUp();
        StartCombat();
    }

    SNpc* Cmd() { return Npc(m_owner); }
    std::string Index() const { return std::to_string(m_owner); }
    // The commanded NPC's model units.
    int32_t Main() { return Cmd()->GetRepresent().GetMainUnit(); }
    int32_t Second() { return Cmd()->GetRepresent().GetSecondUnit(); }
    // The journal line of the unit services' `operation` on `unit` with `args`.
    static std::string Unit(int32_t unit, const std::string& operation,
                            const std::string& args = "")
    {
        // Without arguments the comma is dropped too: unit 12 gives "Unit.GoOn(12)", while the
        // argument "-1" gives "Unit.Pause(12, -1)".
        return "Unit." + operation + "(" + std::to_string(unit) + (args.empty() ? "" : ", ") +
               args + ")";
    }

    // The models' units for the test's whole life (the combat bench names animations 0 to 43
    // "ani0" to "ani43").
    TNpcRepresentUnits m_units{&Journal()};
};

TEST_F(SNpcClientCmdTest, NestedResPausesPauseAndResumeTheModelOnce)
{
    // Over these three calls the count goes 1, 2, 1, yet the model is paused once: the step from 0
    // to 1 reaches the units, and the later steps write nothing.
    Cmd()->EnableResPause(1);
    Cmd()->EnableResPause(1);
    Cmd()->EnableResPause(0);
    // Both model units pause without an end, then go on.
    EXPECT_EQ(Journal().Take(),
              (Lines{Unit(Main(), "Pause", "-1"), Unit(Second(), "Pause", "-1")}));
    // This second release takes the count from 1 to 0, the step that resumes the model.
    Cmd()->EnableResPause(0);
    EXPECT_EQ(Journal().Take(), (Lines{Unit(Main(), "GoOn"), Unit(Second(), "GoOn")}));
    // Below zero nothing changes, and climbing back to zero does not pause.
    Cmd()->EnableResPause(0);
    // The release above left the count at -1, so this call ends at 0 and not at the 1 that would
    // pause.
    Cmd()->EnableResPause(1);
    EXPECT_TRUE(Journal().Take().empty());
    EXPECT_EQ(Cmd()->GetResPauseCount(), 0);
}

TEST_F(SNpcClientCmdTest, ThinSwitchesHandTheirValuesToTheModel)
{
    Cmd()->ClientChgScale(1500);
    // Switch 1 goes out as SetFade mode 1 but switch 0 as mode 2, because mode 0 is the one that
    // stops a fade, as in the hide action test.
    Cmd()->Fade(1, 300);
    Cmd()->Fade(0, 200);
    // Vote 3 is stored with the model and also passed on to both units. The stored value is
    // checked here, the ShowHide lines in the journal below.
    Cmd()->SetVisible(0, 3);
    EXPECT_EQ(Cmd()->GetRepresent().GetVote(3), 0);
    Cmd()->SetVisible(1, 3);
    EXPECT_EQ(Cmd()->GetRepresent().GetVote(3), 1);
    Cmd()->ResetSoundScale(2500);
    Cmd()->ResetSoundType(4);
    // The first argument sent tells full alpha from a lower one: 100 goes out as "0, 100" and 40
    // as "1, 40".
    Cmd()->ResetAlpha(100);
    Cmd()->ResetAlpha(40);
    Cmd()->ClientChgFace("smile", 2);
    // Uses the same unit operation as enabling a trigger, with 0 as the last argument.
    Cmd()->ClientSleepTrigger("idle", "hit");
    // Floats in hundredths: scale 1.5 of 1000, sound scale 2.5, alphas 1 and 0.4.
    EXPECT_EQ(
        Journal().Take(),
        (Lines{Unit(Second(), "SetScale", "1500, 150, 100000"),
               Unit(Main(), "SetScale", "1500, 150, 100000"), Unit(Main(), "SetFade", "1, 300"),
               Unit(Main(), "SetFade", "2, 200"), Unit(Main(), "ShowHide", "0, 0, 1250"),
               Unit(Second(), "ShowHide", "0, 0, 1250"), Unit(Main(), "ShowHide", "1, 0, 1250"),
               Unit(Second(), "ShowHide", "1, 0, 1250"), Unit(Main(), "ResetSoundScale", "250"),
               Unit(Main(), "ResetSoundType", "4"), Unit(Main(), "ResetAlpha", "0, 100"),
               Unit(Main(), "ResetAlpha", "1, 40"), Unit(Main(), "PlayFaceAct", "\"smile\", 2"),
               Unit(Main(), "EnableCommonTrigger", "\"idle\", \"hit\", 0")}));
}

TEST_F(SNpcClientCmdTest, TriggersByActionNeedAnAnimationName)
{
    // The action number is turned into an animation name before the unit is called: 2 gives
    // "ani2". The bench has names for 0 to 43, so the next two calls find none and leave no line.
    Cmd()->ClientEnableTrigger(2, "dmg", 1);
    // No animation of action 500, nor of a negative one.
    Cmd()->ClientEnableTrigger(500, "dmg", 1);
    Cmd()->ClientEnableTrigger(-1, "dmg", 1);
    // A new NPC stands (action 0) once its model is loaded.
    Cmd()->EnableActTrigger("end", 0);
    // Two lines for four calls. The second carries "ani0" because EnableActTrigger takes its
    // action from what the NPC is doing, not from an argument.
    EXPECT_EQ(Journal().Take(),
              (Lines{Unit(Main(), "EnableCommonTrigger", "\"ani2\", \"dmg\", 1"),
                     Unit(Main(), "EnableCommonTrigger", "\"ani0\", \"end\", 0")}));
}

TEST_F(SNpcClientCmdTest, HideActionStopsTheFadeOnlyWhenSet)
{
    // The journal is read after both switches, so the single pair of SetFade lines covers them
    // together: one switch stops the fade and the other leaves the units alone.
    Cmd()->SetHideAction(1);
    EXPECT_EQ(Cmd()->IsHideAction(), 1u);
    Cmd()->SetHideAction(0);
    EXPECT_EQ(Cmd()->IsHideAction(), 0u);
    // The model's fade stops on both units, once.
    EXPECT_EQ(Journal().Take(),
              (Lines{Unit(Main(), "SetFade", "0, 1250"), Unit(Second(), "SetFade", "0, 1250")}));
    EXPECT_EQ(Cmd()->GetRepresent().GetFlags() & SNpcRepresent::FLAG_FADE_OUT, 0u);
    EXPECT_EQ(Cmd()->GetAction().GetRunBlockFrames(), 0);
}

TEST_F(SNpcClientCmdTest, TickFramesStepsTheNpcAndSeeksTheModel)
{
    // The count is compared with this base because the NPC may have ticked while the bench was set
    // up.
    const uint32_t ticks = Cmd()->GetTickCount();
    Cmd()->TickFrames(3);
    EXPECT_EQ(Cmd()->GetTickCount(), ticks + 3);
    // A step seeks both units by 50, the second before the main one, so three steps give six lines
    // in this order.
    Lines seeks;
    for (int32_t tick = 0; tick < 3; ++tick)
    {
        seeks.push_back(Unit(Second(), "Seek", "50"));
        seeks.push_back(Unit(Main(), "Seek", "50"));
    }
    EXPECT_EQ(Journal().Matching("Unit.Seek"), seeks);
}

TEST_F(SNpcClientCmdTest, ModelPositionIsMinusOneWithoutAModel)
{
    // The representation layer has the model at its place.
    m_units.positions[Cmd()->GetRepresent().GetActiveUnit()] = {1000, 1000, 0};
    const SLogicVector placed = Cmd()->GetRPPos();
    EXPECT_EQ(placed.x, 1000);
    EXPECT_EQ(placed.y, 1000);
    // This NPC is created without a model, so there is no unit whose place could be asked and each
    // axis answers -1.
    const int32_t bare = Set().Create(WOLF, 1, 0, 0, 0, 0, 0);
    ASSERT_GE(bare, 0);
    const SLogicVector none = Npc(bare)->GetRPPos();
    EXPECT_EQ(none.x, -1);
    EXPECT_EQ(none.y, -1);
    EXPECT_EQ(none.z, -1);
    Set().Destroy(bare);
}

TEST_F(SNpcClientCmdTest, TalkAndHideGoToTheChatScripts)
{
    // Both calls pass the NPC itself as the first script argument, and a 0 is put between the text
    // and the 5.
    Cmd()->ClientTalk("hello", 5);
    Cmd()->HideNpcMsg();
    EXPECT_EQ(Journal().Take(),
              (Lines{"G_ChatMgr:ShowNpcMsg(" + Self(m_owner) + ", \"hello\", 0, 5)",
                     "G_ChatMgr:HideNpcMsg(" + Self(m_owner) + ")"}));
}

TEST_F(SNpcClientCmdTest, AttachToAMovieNodeNeedsAllThreeNames)
{
    // The first three calls fail for different reasons: an empty tag, a role the movie does not
    // have, and a null role. That leaves one AttachTo line.
    Movies().nodeRole = "chair";
    Cmd()->ClientAttachMovieRole("chair", "", "seat");
    Cmd()->ClientAttachMovieRole("table", "tag", "seat");
    Cmd()->ClientAttachMovieRole(nullptr, "tag", "seat");
    Cmd()->ClientAttachMovieRole("chair", "tag", "seat");
    // Onto the node's represent id 900.
    EXPECT_EQ(Journal().Take(), (Lines{Unit(Main(), "AttachTo", "\"tag\", 900, 1, \"seat\"")}));
}

TEST_F(SNpcClientCmdTest, ModelFacingIsTheRotationOfPartOne)
{
    const int32_t unit = Cmd()->GetRepresent().GetActiveUnit();
    // Angles are kept by unit and part. Part 2 gets another value, so reading the wrong part would
    // show as 99.
    m_units.currentAngles[{unit, 1}] = 1234;
    m_units.currentAngles[{unit, 2}] = 99;
    EXPECT_EQ(Cmd()->GetModelFacing(), 1234);
    EXPECT_TRUE(Journal().Take().empty());
}

TEST_F(SNpcClientCmdTest, EditorShapesAnswerZeroWithoutAnEditorHost)
{
    // The NPC is its own editor node even with no host to draw for it.
    EXPECT_EQ(Cmd()->GetEditorNode(), Cmd());
    EXPECT_EQ(Cmd()->ShowCuboidEdUnit(1, 2, 3, 4, 5, 6, 7), 0);
    EXPECT_EQ(Cmd()->ShowSphereEdUnit(1, 2, 3, 4, 5, 6), 0);
    EXPECT_EQ(Cmd()->ShowFanCylinderEdUnit(1, 2, 3, 4, 5, 6, 7), 0);
    EXPECT_EQ(Cmd()->ShowFanrRangeFanRingEdUnit(1, 2, 3, 4, 5, 6, 7), 0);
}

TEST_F(SNpcClientCmdTest, CollisionBodyIsRegisteredAgainAsACylinder)
{
    Cmd()->ClientResetColFilterToNut();
    EXPECT_EQ(Cmd()->IsBodyRegistered(), 1u);
    // Owner index and place are filled in from the NPC, which stands at x 1000.
    EXPECT_EQ(Cmd()->GetMapBody().shape, 5u);
    EXPECT_EQ(Cmd()->GetMapBody().ownerIndex, m_owner);
    EXPECT_EQ(Cmd()->GetMapBody().pos.x, 1000);
    // A second call unregisters first and registers once more.
    Cmd()->ClientResetColFilterToNut();
    EXPECT_EQ(Cmd()->IsBodyRegistered(), 1u);

    // Without a model no body is registered, and the shape stays 0.
    const int32_t bare = Set().Create(WOLF, 1, 0, 0, 0, 0, 0);
    ASSERT_GE(bare, 0);
    Npc(bare)->ClientResetColFilterToNut();
    EXPECT_EQ(Npc(bare)->IsBodyRegistered(), 0u);
    EXPECT_EQ(Npc(bare)->GetMapBody().shape, 0u);
    Set().Destroy(bare);
}

// The screen direction of casts.
TEST_F(SNpcClientCmdTest, FetchPosOfAnotherNpcFollowsTheCamera)
{
    m_camera.cameraYaw = 4000;
    m_camera.cameraPitch = 300;
    // The outputs start at 1, which no check below expects, so an output left unwritten would
    // show.
    int32_t dir = 1;
    int32_t pitch = 1;
    int32_t fetch = 1;
    // Direction and fetch angle are the camera's yaw, while the pitch is counted down from 0xFFFF:
    // 300 gives 65235. The scripts are not asked.
    Cmd()->CalcFetchPos(List(m_owner).FindSkill(SKILL), &dir, &pitch, &fetch);
    EXPECT_EQ(dir, 4000);
    EXPECT_EQ(pitch, 0xFFFF - 300);
    EXPECT_EQ(fetch, 4000);
    EXPECT_TRUE(Journal().Matching("OnPlayerEvent").empty());
}

TEST_F(SNpcClientCmdTest, FetchPosOfTheOwnPlayer)
{
    const int32_t hero = EnterClientPlayer({1000, 1000, 0});
    ASSERT_EQ(List(hero).AddSkill(FETCH_SKILL, 1), 1);
    ASSERT_EQ(List(hero).AddSkill(SKILL, 1), 1);
    // The facing 700 differs from the camera's yaw 4000, so a result tells which of the two it
    // came from.
    Npc(hero)->Turn(700);
    m_camera.cameraYaw = 4000;
    m_camera.cameraPitch = 300;
    // Both screen points get this same answer, so nothing lies between them. That is why the
    // direction is 0 and the pitch 0xFFFF, while the fetch angle is still the camera's yaw.
    Script().Returns("OnPlayerEvent.OnFetchScreenPos", "10, 20");
    Journal().Clear();
    int32_t dir = 1;
    int32_t pitch = 1;
    int32_t fetch = 1;

    // A screen-fetch skill asks the scripts for two screen points.
    Npc(hero)->CalcFetchPos(List(hero).FindSkill(FETCH_SKILL), &dir, &pitch, &fetch);
    EXPECT_EQ(Journal().Take(), (Lines(2, "OnPlayerEvent.OnFetchScreenPos()")));
    EXPECT_EQ(dir, 0);
    EXPECT_EQ(pitch, 0xFFFF);
    EXPECT_EQ(fetch, 4000);

    // This skill takes the camera's angles without asking the scripts; the empty journal at the
    // end covers this call too.
    Npc(hero)->CalcFetchPos(List(hero).FindSkill(SKILL), &dir, &pitch, &fetch);
    EXPECT_EQ(dir, 4000);
    EXPECT_EQ(pitch, 0xFFFF - 300);

    // Without free control the cast goes where the NPC faces.
    Control().freeControl = 0;
    // Free control outweighs the kind of skill: even the screen-fetch skill asks no script, and
    // its pitch is a plain 0 instead of a value counted from 0xFFFF.
    Npc(hero)->CalcFetchPos(List(hero).FindSkill(FETCH_SKILL), &dir, &pitch, &fetch);
    EXPECT_EQ(dir, 700);
    EXPECT_EQ(pitch, 0);
    EXPECT_EQ(fetch, 700);
    EXPECT_TRUE(Journal().Take().empty());
}
TEST_F(SNpcClientCmdTest, OwnPlayersCastTargetTakesTheScreenDirection)
{
    const int32_t hero = EnterClientPlayer({1000, 1000, 0});
    ASSERT_EQ(List(hero).AddSkill(FETCH_SKILL, 1), 1);
    m_camera.cameraYaw = 4000;
    int32_t mode = 9;
    int32_t a = 9;
    int32_t b = 9;
    int32_t fetch = 9;
    const SLogicVectorBase point{1000, 3000, 0};
    // Skill 2 is of style 0 (at a target NPC): b carries the direction and the pitch.
    List(hero)
        .FindSkill(FETCH_SKILL)
        ->CalcCastTarget(Npc(hero), nullptr, &point, &mode, &a, &b, &fetch);
    EXPECT_EQ(fetch, 4000);
    // A direction of 0 adds nothing, so b shows the bare pitch 0xFFFF, the same pair that two
    // equal screen points give. The camera's yaw appears in the fetch angle alone.
    EXPECT_EQ(b, 0xFFFF);
}

TEST_F(SNpcClientCmdTest, RunToItsOwnPlaceDoesNothing)
{
    // The speed is compared as well as the action, because a run command that goes ahead sets
    // both.
    const int32_t run = Cmd()->GetCompoundAttr(SNpc::CA_RUNSPEED);
    const int32_t doing = Cmd()->GetDoing();
    Cmd()->ClientRunTo(1000, 1000, 0, 0, 0, 300, 1, 2000);
    Cmd()->ClientRunTo(1000, 1000, 0, 0, 0, 300);
    EXPECT_EQ(Cmd()->GetCompoundAttr(SNpc::CA_RUNSPEED), run);
    EXPECT_EQ(Cmd()->GetDoing(), doing);
    EXPECT_NE(Cmd()->GetDoing(), SNpcAction::KIND_RUN);
}

// The speed is distance * 100000 / ms: 1000 units in 2000 ms give 50000. For 30000 units the
// product is 3000000000, beyond a signed 32-bit value, so it needs a wider type even though the
// result 3000000 fits. Results that do not fit, such as 1999999000 units in 1 ms, are held at
// INT32_MAX.
TEST_F(SNpcClientCmdTest, TimedRunSetsTheSpeedFromTheDistanceWithoutOverflow)
{
    struct Case
    {
        int32_t x;
        int32_t walk;
        int32_t ms;
        int32_t speed;
    };
    // The NPC stands at (1000, 1000, 0).
    for (const Case& c :
         {Case{2000, 0, 2000, 50000}, Case{31000, 0, 1000, 3000000}, Case{31000, 1, 1000, 3000000},
          Case{2000000000, 0, 1, INT32_MAX}, Case{-2000000000, 1, 7, INT32_MAX}})
    {
        // No frame is run between the cases, so distances are still measured from x 1000. The
        // speed argument 100 has no effect when a time is given.
        Cmd()->ClientRunTo(c.x, 1000, 0, 0, c.walk, 100, 1, c.ms);
        const int32_t attr = c.walk != 0 ? SNpc::CA_WALKSPEED : SNpc::CA_RUNSPEED;
        EXPECT_EQ(Cmd()->GetCompoundAttr(attr), c.speed) << c.x << " " << c.ms;
    }
}

// Both speeds go back to 100, then a speed above 0 replaces the one that `walk` selects: 70 with
// walk 1 leaves run at 100 and walk at 70. With 0 or -5 nothing is replaced and both stay at 100.
TEST_F(SNpcClientCmdTest, UntimedRunResetsBothSpeedsThenSetsTheChosenOne)
{
    struct Case
    {
        int32_t walk;
        int32_t speed;
        int32_t run;
        int32_t walkSpeed;
    };
    for (const Case& c : {Case{0, 250, 250, 100}, Case{1, 70, 100, 70}, Case{0, 0, 100, 100},
                          Case{1, -5, 100, 100}})
    {
        // Both speeds start from 1, so the 100 expected below has to come from the command and not
        // from an earlier case.
        Cmd()->SetCompoundAttr(SNpc::CA_RUNSPEED, SCompoundVar::compound_current_idx, 1);
        Cmd()->SetCompoundAttr(SNpc::CA_WALKSPEED, SCompoundVar::compound_current_idx, 1);
        // keep 0 runs like a kept run.
        Cmd()->ClientRunTo(1000, 3000, 0, 0, c.walk, c.speed, 0);
        EXPECT_EQ(Cmd()->GetCompoundAttr(SNpc::CA_RUNSPEED), c.run) << c.walk << " " << c.speed;
        EXPECT_EQ(Cmd()->GetCompoundAttr(SNpc::CA_WALKSPEED), c.walkSpeed)
            << c.walk << " " << c.speed;
    }
}

TEST_F(SNpcClientCmdTest, EditorFreeActLeavesTheNpcFree)
{
    // Free means no action kind at all, which differs from standing.
    Cmd()->ClientEdFreeAct();
    EXPECT_EQ(Cmd()->GetDoing(), SNpcAction::KIND_NONE);
    EXPECT_EQ(Cmd()->IsActionBusy(), 0);
}

TEST_F(SNpcClientCmdTest, CombatEffectsWithoutACombatUnitDoNothing)
{
    // The empty journal below rests on this: with no combat unit both calls end without reaching a
    // service that writes to it.
    ASSERT_EQ(Cmd()->GetCombatUnit(), nullptr);
    Cmd()->CombatCastEF(0, 0, 100, "flash", 10);
    Cmd()->CastCallbackEF(1, "hit", "beaten", "back", 2);
    EXPECT_TRUE(Journal().Take().empty());
}
} // namespace
