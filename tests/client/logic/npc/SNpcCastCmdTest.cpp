// Casts started through the NPC and the client-side casts and acts.

#include "client/logic/action/SNpcAction.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/npc/SNpc.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/combat/SSkillCtrlSet.h"
#include "client/logic/combat/SSkillDDData.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/npc/SNpcSkillUseServices.h"
#include "engine/base/math/SLogicMath.h"
#include "tests/client/logic/actor/TNpcCombatFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"

namespace
{
using Lines = std::vector<std::string>;

// The models' units, keeping every animation trigger set on them so that a test can fire one on
// the logic thread as the animation would, with the cookies and the group installed with it.
class TCastUnits : public TNpcRepresentUnits
{
public:
    struct Trigger
    {
        int32_t unit;
        SRepresentTriggerCallback callback;
        uint32_t cookieA;
        uint32_t cookieB;
        int32_t group;
    };

    using TNpcRepresentUnits::TNpcRepresentUnits;

    void SetActionTrigger(int32_t unit, const char* name, SRepresentTriggerCallback callback,
                          uint32_t cookieA, uint32_t cookieB, int32_t i1, int32_t i2, int32_t i3,
                          const char* name1, const char* name2, const char* name3) override
    {
        TNpcRepresentUnits::SetActionTrigger(unit, name, callback, cookieA, cookieB, i1, i2, i3,
                                             name1, name2, name3);
        triggers.push_back({unit, callback, cookieA, cookieB, i2});
    }

    // Fires trigger `n`; the callback's result.
    uint32_t Fire(size_t n)
    {
        const Trigger& trigger = triggers.at(n);
        SRepresentTriggerRecord fired;
        fired.cookieA = trigger.cookieA;
        fired.groupIdx = trigger.group;
        fired.cookieB = trigger.cookieB;
        return trigger.callback(0, trigger.cookieA, &fired);
    }

    std::vector<Trigger> triggers;
};

// The combat bench with cast control data 1 (3 frames) and skills 3 to 6 that use it: 3 aims
// at a target NPC (and hurts, from cast action 0 of figure 1), 4 at a direction, 5 at a point,
// 6 at a target NPC but may not be learnt on the spot (column 97). Skills 1 and 2 have no
// control data. The owner monster (`m_owner`, at (1000, 1000, 0)) is the NPC commanded, the
// receiver stands at (1200, 1000, 0). The NPCs' models are the real representation's, over the
// units of `m_units`.
class SNpcCastCmdTest : public TNpcCombatFixture
{
protected:
    static constexpr int32_t AT_NPC = 3;
    static constexpr int32_t AT_DIR = 4;
    static constexpr int32_t AT_POINT = 5;
    static constexpr int32_t NOT_LEARNT = 6;
    static constexpr int32_t NO_ROW = 99;

    void SetUp() override
    {
        TNpcCombatFixture::SetUp();
        WriteGameFile("settings/skill/data/1.sdd",
                      std::string("\x00\x00\x00\x00\x1E\x00\x28\x00\xC8\x00\x00\x00\x00\x00", 14));
        StartCombat({{{"skill_attr_cast_ctrl_id", "1"}, {"skill_attr_npcdamage_percent", "50"}},
                     {{"skill_attr_cast_ctrl_id", "1"}, {"skill_attr_style", "2"}},
                     {{"skill_attr_cast_ctrl_id", "1"}, {"skill_attr_style", "3"}},
                     {{"skill_attr_cast_ctrl_id", "1"}, {"skill_attr_save", "1"}}});
        SSkillCtrlSet* ctrls = SGetSkillCtrlSet();
        ASSERT_NE(ctrls, nullptr);
        ASSERT_NE(ctrls->GetSkillDDData(1), nullptr);
        ctrls->GetSkillDDData(1)->TotalFrames = 3;
    }

    SNpc* Cmd() { return Npc(m_owner); }
    SNpc* Other() { return Npc(m_receiver); }
    // The commanded NPC's model units.
    int32_t Main() { return Cmd()->GetRepresent().GetMainUnit(); }
    int32_t Second() { return Cmd()->GetRepresent().GetSecondUnit(); }
    // The journal line of the unit services' `operation` on `unit` with `args`.
    static std::string Unit(int32_t unit, const std::string& operation, const std::string& args)
    {
        return "Unit." + operation + "(" + std::to_string(unit) + ", " + args + ")";
    }
    // The current command as (kind, p1, p2, p3, p4).
    std::vector<int32_t> Cur()
    {
        const SNpcAction::SNpcActionCmd& cmd = Cmd()->GetAction().GetCurCmd();
        return {cmd.kind, cmd.param1, cmd.param2, cmd.param3, cmd.param4};
    }
    static int32_t AngleTo(int32_t dx, int32_t dy) { return SGetMathUtil()->RotByZAxis(dx, dy); }
    void Frames(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            Cmd()->GetAction().Tick(50);
    }

    TCastUnits m_units{&Journal()};
};

// Client casts.

TEST_F(SNpcCastCmdTest, ClientCastGoesInTheCurrentFacing)
{
    Cmd()->Turn(700, SNpc::ROT_CHG_NULL, 1, 1, 0);
    Cmd()->ClientCastSkill(AT_DIR, 5);
    EXPECT_EQ(Cur(), (std::vector<int32_t>{SNpcAction::KIND_SKILL, AT_DIR, -2, 700, 0}));
}

TEST_F(SNpcCastCmdTest, ClientCastAtAnNpcAimsByTheSkillsStyle)
{
    struct Case
    {
        int32_t skill;
        std::vector<int32_t> cmd;
    };
    const int32_t target = m_receiver;
    for (const Case& c : {Case{AT_NPC, {SNpcAction::KIND_SKILL, AT_NPC, -1, target, 0}},
                          Case{AT_DIR, {SNpcAction::KIND_SKILL, AT_DIR, -2, AngleTo(200, 0), 0}},
                          Case{AT_POINT, {SNpcAction::KIND_SKILL, AT_POINT, 1200, 1000, 0}}})
    {
        Cmd()->ForceStand();
        Cmd()->ClientCastSkillToNpc(Other(), c.skill, 100);
        EXPECT_EQ(Cur(), c.cmd) << c.skill;
        // A skill the NPC lacks is learnt at level 1 on the way.
        ASSERT_NE(List(m_owner).FindSkill(c.skill), nullptr) << c.skill;
        EXPECT_EQ(List(m_owner).FindSkill(c.skill)->GetLevel(), 1);
    }
}

TEST_F(SNpcCastCmdTest, ClientCastAtAnNpcNeedsATargetAndAKnownSkill)
{
    // A new NPC with a model stands; a refused command leaves it standing.
    Cmd()->ClientCastSkillToNpc(nullptr, AT_NPC, 100);
    Cmd()->ClientCastSkillToNpc(Other(), NO_ROW, 100);
    EXPECT_EQ(Cmd()->GetDoing(), SNpcAction::KIND_STAND);
    EXPECT_EQ(List(m_owner).FindSkill(AT_NPC), nullptr);
    EXPECT_EQ(Lent(), 0);
}

TEST_F(SNpcCastCmdTest, ClientCastAtAnNpcHoldsItsOwnResultsUntilTheBlows)
{
    // Figure 1 plays cast action 0 with two damage keys.
    Cmd()->SetSyncState(3, 1);
    ASSERT_EQ(List(m_owner).AddSkill(AT_NPC, 1), 1);
    const uint32_t ticket = Owner().OnDlySkillOut(List(m_owner).FindSkill(AT_NPC));
    Journal().Clear();
    Cmd()->ClientCastSkillToNpc(Other(), AT_NPC, 100);
    EXPECT_EQ(Cmd()->GetDoing(), SNpcAction::KIND_SKILL);
    EXPECT_EQ(Owner().GetDlySkill(ticket)->flags, SCombatDlyEF::FLAG_CLIENT_AUTO);
    EXPECT_EQ(Lent(), 2);
    // One damage trigger per key on the owner's model, the receiver's serial its second cookie.
    ASSERT_EQ(m_units.triggers.size(), 2u);
    EXPECT_EQ(m_units.triggers[0].unit, Cmd()->GetRepresent().GetActiveUnit());
    EXPECT_EQ(m_units.triggers[0].cookieB, Serial(m_receiver));
    EXPECT_TRUE(CombatInfos().empty());
    m_units.Fire(1);
    EXPECT_EQ(CombatInfos().size(), 2u);
    EXPECT_EQ(Lent(), 0);
}

TEST_F(SNpcCastCmdTest, ClientCastAtAMovieRoleNeedsTheRole)
{
    Movies().npcRoleName = "guard";
    Movies().npcRole = Other();
    Cmd()->ClientCastSkillToMovieRole(nullptr, AT_POINT, 100);
    Cmd()->ClientCastSkillToMovieRole("thief", AT_POINT, 100);
    EXPECT_EQ(Cmd()->GetDoing(), SNpcAction::KIND_STAND);
    Cmd()->ClientCastSkillToMovieRole("guard", AT_POINT, 100);
    EXPECT_EQ(Cur(), (std::vector<int32_t>{SNpcAction::KIND_SKILL, AT_POINT, 1200, 1000, 0}));
}

TEST_F(SNpcCastCmdTest, CastNowTakesTheAimAsGivenAndRefusesASkillWithoutControlData)
{
    ASSERT_EQ(List(m_owner).AddSkill(AT_DIR, 1), 1);
    EXPECT_EQ(Cmd()->CastSkillNow(AT_DIR, -2, 300, 7), 0);
    EXPECT_EQ(Cur(), (std::vector<int32_t>{SNpcAction::KIND_SKILL, AT_DIR, -2, 300, 7}));
    // Skill 1 has no control data: refused, the cast goes on.
    EXPECT_EQ(Cmd()->CastSkillNow(SKILL, -2, 0, 0), 1);
    EXPECT_EQ(Cmd()->GetAction().GetCurCastSkillID(), AT_DIR);
}

TEST_F(SNpcCastCmdTest, StopActionCancelsTheCastOnceAndTheCastRunsToItsEnd)
{
    ASSERT_EQ(List(m_owner).AddSkill(AT_DIR, 1), 1);
    ASSERT_EQ(Cmd()->CastSkillNow(AT_DIR, -2, 0, 0), 0);
    Journal().Clear();
    Cmd()->StopAction();
    EXPECT_EQ(Cmd()->GetAction().GetState().castFlags & 0x8, 0x8);
    // The model is put at the NPC's place at once, once.
    const Lines placed{Unit(Main(), "ForcePosition", "1000, 1000, 0, \"\", 0")};
    EXPECT_EQ(Journal().Matching("Unit.ForcePosition"), placed);
    Cmd()->StopAction();
    EXPECT_EQ(Journal().Matching("Unit.ForcePosition"), placed);
    EXPECT_EQ(Cmd()->GetDoing(), SNpcAction::KIND_SKILL);
    Frames(3);
    EXPECT_NE(Cmd()->GetDoing(), SNpcAction::KIND_SKILL);
    // Not casting: nothing to stop.
    Journal().Clear();
    Cmd()->StopAction();
    EXPECT_TRUE(Journal().Matching("Unit.ForcePosition").empty());
}

TEST_F(SNpcCastCmdTest, TheSkillModulesStopReachesTheNpc)
{
    ASSERT_EQ(List(m_owner).AddSkill(AT_DIR, 1), 1);
    ASSERT_EQ(Cmd()->CastSkillNow(AT_DIR, -2, 0, 0), 0);
    SLogicEnv::Get().npcSkillUseServices = &SNpcSkillUseServices::Get();
    SGetNpcSkillUseServices().StopAction(m_owner);
    // No NPC there: nothing.
    SGetNpcSkillUseServices().StopAction(-1);
    SGetNpcSkillUseServices().StopAction(499);
    SLogicEnv::Get().npcSkillUseServices = nullptr;
    m_use.Install();
    EXPECT_EQ(Cmd()->GetAction().GetState().castFlags & 0x8, 0x8);
}

// Normal acts and the UI's special actions.

TEST_F(SNpcCastCmdTest, NormalActPlaysTheNamedAnimationAndSeeksOnRequest)
{
    Cmd()->ClientNormalAct("wave", 1, 0, 1000);
    EXPECT_EQ(Cmd()->GetDoing(), SNpcAction::KIND_NORMAL_ACT);
    EXPECT_EQ(Cmd()->GetAction().GetCurCmd().text, "wave");
    EXPECT_TRUE(Journal().Matching("Unit.Seek").empty());
    Cmd()->ClientNormalAct("bow", 1, 1, 1000, 300);
    EXPECT_EQ(Cmd()->GetAction().GetCurCmd().text, "bow");
    // Both model units seek into the new animation.
    EXPECT_EQ(Journal().Matching("Unit.Seek"),
              (Lines{Unit(Second(), "Seek", "300"), Unit(Main(), "Seek", "300")}));
}

TEST_F(SNpcCastCmdTest, UISpecialPlaysInTheOwnFacingThenItsChainedAction)
{
    for (int32_t act : {140, 500, -1})
    {
        Cmd()->UIStartSpecial(act, 1, 3, 1);
        EXPECT_EQ(Cmd()->GetDoing(), SNpcAction::KIND_STAND) << act;
    }
    Cmd()->UIStartSpecial(12, 2, 30, 4);
    const SNpcAction& action = Cmd()->GetAction();
    ASSERT_EQ(Cmd()->GetDoing(), SNpcAction::KIND_SPECIAL);
    const SNpcAction::SNpcActionCmd& cmd = action.GetCurCmd();
    EXPECT_EQ(cmd.param1, 12);
    // Speed 100, mode 0, turning allowed.
    EXPECT_EQ(static_cast<uint32_t>(cmd.param2), 0x00640001u);
    // No move break, interruptible.
    EXPECT_EQ(cmd.param3, 1);
    // Played twice in the NPC's own facing (-1).
    EXPECT_EQ(static_cast<uint32_t>(cmd.param4), 0xFFFFFF02u);
    EXPECT_EQ(action.IsInterruptible(), 1u);
    EXPECT_EQ(action.GetState().specialChained, 30);
    EXPECT_EQ(action.GetState().specialChainedCount, 4);
}

// Casts started through the NPC.

TEST_F(SNpcCastCmdTest, CanCastNeedsASkillATargetThePassedChecksAndAFreeActionPart)
{
    // Unknown to the NPC and the skill module.
    EXPECT_EQ(Cmd()->CanCast(NO_ROW, nullptr), 0);
    // A point skill without a point finds no target.
    EXPECT_EQ(Cmd()->CanCast(AT_POINT, Other()), 0);
    // A target-NPC skill with a target that may not be attacked finds none either.
    EXPECT_EQ(Cmd()->CanCast(AT_NPC, Other()), 0);
    // The description of a skill the NPC lacks answers, and nothing is learnt.
    EXPECT_EQ(Cmd()->CanCast(AT_DIR, nullptr), 1);
    EXPECT_EQ(List(m_owner).FindSkill(AT_DIR), nullptr);
    m_use.attackable.insert({m_owner, m_receiver});
    ASSERT_EQ(List(m_owner).AddSkill(AT_NPC, 1), 1);
    EXPECT_EQ(Cmd()->CanCast(AT_NPC, Other()), 1);
    // The cast checks of the held skill and of the description both refuse a dead caster.
    Cmd()->SetCombatUnitDead(1, 0);
    EXPECT_EQ(Cmd()->CanCast(AT_NPC, Other()), 0);
    EXPECT_EQ(Cmd()->CanCast(AT_DIR, nullptr), 0);
    Cmd()->SetCombatUnitDead(0, 0);
    // While a cast runs a skill may follow; a special action that may not be broken blocks.
    ASSERT_EQ(Cmd()->CastSkillNow(AT_NPC, -1, m_receiver, 0), 0);
    EXPECT_EQ(Cmd()->CanCast(AT_NPC, Other()), 1);
    EXPECT_EQ(Cmd()->CanActSkill(AT_NPC), 1);
    Cmd()->ForceStand();
    Cmd()->StartSpecial(12, 0, 1, -1, 0, 0, 1, 1, 0);
    ASSERT_EQ(Cmd()->GetDoing(), SNpcAction::KIND_SPECIAL);
    EXPECT_EQ(Cmd()->CanCast(AT_NPC, Other()), 0);
    EXPECT_EQ(Cmd()->CanActSkill(AT_NPC), 0);
}

TEST_F(SNpcCastCmdTest, CastSkillToLearnsAMissingSkillUnlessTheTemplateForbids)
{
    struct Case
    {
        int32_t skill;
        int32_t started;
        bool learnt;
    };
    // Skill 1 is learnt but has no control data: the cast is refused.
    for (const Case& c : {Case{NO_ROW, 0, false}, Case{NOT_LEARNT, 0, false}, Case{SKILL, 0, true},
                          Case{AT_DIR, 1, true}})
    {
        Cmd()->ForceStand();
        EXPECT_EQ(Cmd()->CastSkillTo(c.skill, Other()), c.started) << c.skill;
        EXPECT_EQ(List(m_owner).FindSkill(c.skill) != nullptr, c.learnt) << c.skill;
    }
    EXPECT_EQ(Cur()[1], AT_DIR);
    EXPECT_EQ(Cur()[2], -2);
    EXPECT_EQ(Cur()[3], AngleTo(200, 0));
    // The cast target is the NPC aimed at; a cast at no NPC clears it.
    EXPECT_EQ(Cmd()->GetCastTargetRef().GetPoolIndex(), m_receiver);
    Cmd()->ForceStand();
    EXPECT_EQ(Cmd()->CastSkillTo(AT_DIR, nullptr), 1);
    EXPECT_EQ(Cmd()->GetCastTargetRef().GetPoolIndex(), -1);
}

TEST_F(SNpcCastCmdTest, ContiCastRecastsWhileCastingElseCastsAtNoNpc)
{
    EXPECT_EQ(Cmd()->GetCurCastSkill(), nullptr);
    m_use.dirs[m_owner] = 900;
    Cmd()->ContiCastSkill(AT_DIR);
    EXPECT_EQ(Cur(), (std::vector<int32_t>{SNpcAction::KIND_SKILL, AT_DIR, -2, 900, 0}));
    ASSERT_NE(Cmd()->GetCurCastSkill(), nullptr);
    EXPECT_EQ(Cmd()->GetCurCastSkill()->GetSkillId(), AT_DIR);
    Frames(2);
    EXPECT_EQ(Cmd()->GetAction().GetCurCastSkillFrame(), 2);
    // Casting: the same skill starts again from the current aim.
    Cmd()->ContiCastSkill(AT_DIR);
    EXPECT_EQ(Cmd()->GetAction().GetCurCastSkillFrame(), 0);
    EXPECT_EQ(Cur()[3], 900);
    Frames(3);
    EXPECT_EQ(Cmd()->GetCurCastSkill(), nullptr);
}

TEST_F(SNpcCastCmdTest, SpecialTowardAnNpcFacesIt)
{
    Cmd()->StartSpecialToNpc(nullptr, 12, 0, 1, 0, 1, 1, 1, 0);
    EXPECT_EQ(Cmd()->GetDoing(), SNpcAction::KIND_STAND);
    Other()->SetPos(1000, 1500, 0);
    Cmd()->StartSpecialToNpc(Other(), 12, 0, 1, 0, 1, 1, 1, 0);
    ASSERT_EQ(Cmd()->GetDoing(), SNpcAction::KIND_SPECIAL);
    EXPECT_EQ(static_cast<uint32_t>(Cmd()->GetAction().GetCurCmd().param4) >> 8,
              static_cast<uint32_t>(AngleTo(0, 500)));
    // Ids and modes out of range are refused as by StartSpecial.
    Cmd()->ForceStand();
    Cmd()->StartSpecialToNpc(Other(), 140, 0, 1, 0, 1, 1, 1, 0);
    Cmd()->StartSpecialToNpc(Other(), 12, 3, 1, 0, 1, 1, 1, 0);
    EXPECT_EQ(Cmd()->GetDoing(), SNpcAction::KIND_STAND);
}

TEST_F(SNpcCastCmdTest, ForceJumpRefusesLevelsOutsideZeroToTwo)
{
    for (int32_t level : {3, -1})
    {
        Cmd()->ForceJump(0, 0, 0, level, 10, 0);
        EXPECT_EQ(Cmd()->GetDoing(), SNpcAction::KIND_STAND) << level;
    }
    Cmd()->ForceJump(0, 0, 0, 2, 10, 0);
    EXPECT_EQ(Cmd()->GetDoing(), SNpcAction::KIND_JUMP);
}
// The combat display's hurt results.

TEST_F(SNpcCastCmdTest, HurtResultsHurtTheReceiverUnlessFlaggedNotTo)
{
    // The hurt data of skill 1's variant 0.
    SSkillDDDeferData group;
    group.EndFrame = 5;
    SGetSkillCtrlSet()->GetSkillDDData(1)->DeferData[0] = group;
    // Hit flag bit 1: no hurt action.
    Owner().OnCombatInfoCome(-2, Serial(m_receiver), 3, 3, 0, AT_NPC, 0, -1, 2, 0, nullptr, nullptr,
                             nullptr, 0, 0, SKILL, 0, m_owner, 2);
    EXPECT_EQ(Other()->GetDoing(), SNpcAction::KIND_STAND);
    Owner().OnCombatInfoCome(-2, Serial(m_receiver), 3, 3, 0, AT_NPC, 0, -1, 0, 0, nullptr, nullptr,
                             nullptr, 0, 0, SKILL, 0, m_owner, 2);
    ASSERT_EQ(Other()->GetDoing(), SNpcAction::KIND_HURT);
    EXPECT_EQ(Other()->GetAction().GetState().hurtAttackerSerial, Serial(m_owner));
    EXPECT_EQ(Other()->GetAction().GetState().hurtEndFrame, 5);
}
} // namespace
