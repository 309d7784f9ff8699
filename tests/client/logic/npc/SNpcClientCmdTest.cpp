#include "client/logic/npc/SNpc.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/action/SNpcAction.h"
#include "tests/client/logic/actor/TNpcCombatFixture.h"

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
        TNpcCombatFixture::SetUp();
        StartCombat();
    }

    SNpc* Cmd() { return Npc(m_owner); }
    std::string Index() const { return std::to_string(m_owner); }
};

TEST_F(SNpcClientCmdTest, NestedResPausesPauseAndResumeTheModelOnce)
{
    Cmd()->EnableResPause(1);
    Cmd()->EnableResPause(1);
    Cmd()->EnableResPause(0);
    EXPECT_EQ(Journal().Take(), (Lines{"NpcRepresent.PauseAction(" + Index() + ", -1)"}));
    Cmd()->EnableResPause(0);
    EXPECT_EQ(Journal().Take(), (Lines{"NpcRepresent.ResumeAction(" + Index() + ")"}));
    // Below zero nothing changes, and climbing back to zero does not pause.
    Cmd()->EnableResPause(0);
    Cmd()->EnableResPause(1);
    EXPECT_TRUE(Journal().Take().empty());
    EXPECT_EQ(Cmd()->GetResPauseCount(), 0);
}

TEST_F(SNpcClientCmdTest, ThinSwitchesHandTheirValuesToTheModel)
{
    Cmd()->ClientChgScale(1500);
    Cmd()->Fade(1, 300);
    Cmd()->Fade(0, 200);
    Cmd()->SetVisible(1, 3);
    Cmd()->ResetSoundScale(2500);
    Cmd()->ResetSoundType(4);
    Cmd()->ResetAlpha(100);
    Cmd()->ResetAlpha(40);
    Cmd()->ClientChgFace("smile", 2);
    Cmd()->ClientSleepTrigger("idle", "hit");
    const std::string i = Index();
    EXPECT_EQ(Journal().Take(),
              (Lines{"NpcRepresent.SetScale(" + i + ", 1500, 1500, 1000000)",
                     "NpcRepresent.Fade(" + i + ", 1, 300)", "NpcRepresent.Fade(" + i + ", 2, 200)",
                     "NpcRepresent.SetVisible(" + i + ", 3, 1, 1250)",
                     "NpcRepresent.ResetSoundScale(" + i + ", 2500)",
                     "NpcRepresent.ResetSoundType(" + i + ", 4)",
                     "NpcRepresent.ResetAlpha(" + i + ", 0, 1000)",
                     "NpcRepresent.ResetAlpha(" + i + ", 1, 400)",
                     "NpcRepresent.PlayFaceAct(" + i + ", \"smile\", 2)",
                     "NpcRepresent.EnableCommonTrigger(" + i + ", \"idle\", \"hit\", 0)"}));
}

TEST_F(SNpcClientCmdTest, TriggersByActionNeedAnAnimationName)
{
    Represent().aniNames.assign(141, "");
    Represent().aniNames[0] = "stand";
    Represent().aniNames[2] = "run";
    Cmd()->ClientEnableTrigger(2, "dmg", 1);
    Cmd()->ClientEnableTrigger(1, "dmg", 1);
    Cmd()->ClientEnableTrigger(500, "dmg", 1);
    // A new NPC stands (action 0) once its model is loaded.
    Cmd()->EnableActTrigger("end", 0);
    EXPECT_EQ(Journal().Take(),
              (Lines{"NpcRepresent.EnableCommonTrigger(" + Index() + ", \"run\", \"dmg\", 1)",
                     "NpcRepresent.EnableCommonTrigger(" + Index() + ", \"stand\", \"end\", 0)"}));
}

TEST_F(SNpcClientCmdTest, HideActionStopsTheFadeOnlyWhenSet)
{
    Cmd()->SetHideAction(1);
    EXPECT_EQ(Cmd()->IsHideAction(), 1u);
    Cmd()->SetHideAction(0);
    EXPECT_EQ(Cmd()->IsHideAction(), 0u);
    EXPECT_EQ(Journal().Take(), (Lines{"NpcRepresent.EnableFade(" + Index() + ", 0)"}));
    EXPECT_EQ(Cmd()->GetAction().GetRunBlockFrames(), 0);
}

TEST_F(SNpcClientCmdTest, TickFramesStepsTheNpcAndSeeksTheModel)
{
    const uint32_t ticks = Cmd()->GetTickCount();
    Cmd()->TickFrames(3);
    EXPECT_EQ(Cmd()->GetTickCount(), ticks + 3);
    EXPECT_EQ(Journal().Matching("NpcRepresent.Seek"),
              (Lines(3, "NpcRepresent.Seek(" + Index() + ", 50)")));
}

TEST_F(SNpcClientCmdTest, ModelPositionIsMinusOneWithoutAModel)
{
    const SLogicVector placed = Cmd()->GetRPPos();
    EXPECT_EQ(placed.x, 1000);
    EXPECT_EQ(placed.y, 1000);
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
    Cmd()->ClientTalk("hello", 5);
    Cmd()->HideNpcMsg();
    EXPECT_EQ(Journal().Take(),
              (Lines{"G_ChatMgr:ShowNpcMsg(" + Self(m_owner) + ", \"hello\", 0, 5)",
                     "G_ChatMgr:HideNpcMsg(" + Self(m_owner) + ")"}));
}

TEST_F(SNpcClientCmdTest, AttachToAMovieNodeNeedsAllThreeNames)
{
    Movies().nodeRole = "chair";
    Cmd()->ClientAttachMovieRole("chair", "", "seat");
    Cmd()->ClientAttachMovieRole("table", "tag", "seat");
    Cmd()->ClientAttachMovieRole(nullptr, "tag", "seat");
    Cmd()->ClientAttachMovieRole("chair", "tag", "seat");
    EXPECT_EQ(Journal().Take(),
              (Lines{"NpcRepresent.AttachToNode(" + Index() + ", 900, \"tag\", \"seat\")"}));
}

TEST_F(SNpcClientCmdTest, ModelFacingIsTheRotationOfPartOne)
{
    Represent().partRotation = 1234;
    EXPECT_EQ(Cmd()->GetModelFacing(), 1234);
    EXPECT_EQ(Journal().Take(), (Lines{"NpcRepresent.GetPartRotation(" + Index() + ", 1)"}));
}

TEST_F(SNpcClientCmdTest, EditorShapesAnswerZeroWithoutAnEditorHost)
{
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
    EXPECT_EQ(Cmd()->GetMapBody().shape, 5u);
    EXPECT_EQ(Cmd()->GetMapBody().ownerIndex, m_owner);
    EXPECT_EQ(Cmd()->GetMapBody().pos.x, 1000);
    // A second call unregisters first and registers once more.
    Cmd()->ClientResetColFilterToNut();
    EXPECT_EQ(Cmd()->IsBodyRegistered(), 1u);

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
    int32_t dir = 1;
    int32_t pitch = 1;
    int32_t fetch = 1;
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
    Npc(hero)->Turn(700);
    m_camera.cameraYaw = 4000;
    m_camera.cameraPitch = 300;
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

    Npc(hero)->CalcFetchPos(List(hero).FindSkill(SKILL), &dir, &pitch, &fetch);
    EXPECT_EQ(dir, 4000);
    EXPECT_EQ(pitch, 0xFFFF - 300);

    // Without free control the cast goes where the NPC faces.
    Control().freeControl = 0;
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
    EXPECT_EQ(b, 0xFFFF);
}

TEST_F(SNpcClientCmdTest, RunToItsOwnPlaceDoesNothing)
{
    const int32_t run = Cmd()->GetCompoundAttr(SNpc::CA_RUNSPEED);
    const int32_t doing = Cmd()->GetDoing();
    Cmd()->ClientRunTo(1000, 1000, 0, 0, 0, 300, 1, 2000);
    Cmd()->ClientRunTo(1000, 1000, 0, 0, 0, 300);
    EXPECT_EQ(Cmd()->GetCompoundAttr(SNpc::CA_RUNSPEED), run);
    EXPECT_EQ(Cmd()->GetDoing(), doing);
    EXPECT_NE(Cmd()->GetDoing(), SNpcAction::KIND_RUN);
}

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
        Cmd()->ClientRunTo(c.x, 1000, 0, 0, c.walk, 100, 1, c.ms);
        const int32_t attr = c.walk != 0 ? SNpc::CA_WALKSPEED : SNpc::CA_RUNSPEED;
        EXPECT_EQ(Cmd()->GetCompoundAttr(attr), c.speed) << c.x << " " << c.ms;
    }
}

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
    Cmd()->ClientEdFreeAct();
    EXPECT_EQ(Cmd()->GetDoing(), SNpcAction::KIND_NONE);
    EXPECT_EQ(Cmd()->IsActionBusy(), 0);
}

TEST_F(SNpcClientCmdTest, CombatEffectsWithoutACombatUnitDoNothing)
{
    ASSERT_EQ(Cmd()->GetCombatUnit(), nullptr);
    Cmd()->CombatCastEF(0, 0, 100, "flash", 10);
    Cmd()->CastCallbackEF(1, "hit", "beaten", "back", 2);
    EXPECT_TRUE(Journal().Take().empty());
}
} // namespace
