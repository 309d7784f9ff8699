// The action kinds whose body the model and the data drive: casts, hurts, deaths and revives.

#include "client/logic/action/SNpcAction.h"
#include "client/logic/assembly/SClientServices.h"
#include "client/logic/combat/SNpcSkillList.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/combat/SSkillCtrlSet.h"
#include "client/logic/combat/SSkillDDData.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcServices.h"
#include "client/logic/represent/SNpcRepresent.h"
#include "client/logic/services/INpcServices.h"
#include "tests/client/logic/actor/TRepresentFakes.h"
#include "tests/client/logic/actor/bench/TBenchTables.h"
#include "tests/client/logic/combat/TSkillBench.h"

namespace
{
using Lines = std::vector<std::string>;

// The representation layer's units under the NPCs' real representations, with the key-frame
// moves of a model journalled ("Unit.ChgMovement(1, 0, 150, 0, 100)") and every action of a
// model reported done at once (one frame per play).
class TBodyActUnits : public TNpcRepresentUnits
{
public:
    explicit TBodyActUnits(TBenchJournal* journal)
        : TNpcRepresentUnits(journal), m_bodyJournal(journal)
    {
    }
    void ChgMovement(int32_t unit, int32_t x, int32_t y, int32_t z, int32_t value) override
    {
        m_bodyJournal->Call("Unit.ChgMovement", unit, x, y, z, value);
    }
    int32_t IsActionDone(int32_t) override { return 1; }

private:
    TBenchJournal* m_bodyJournal;
};

// NPC templates: 1 a monster, 2 a player, 3 a monster of scale 1500 (death hold 0, death
// movie 0). Skills: 1 with control data 1 (3 frames), 2 without control data, 3 with control
// data 3 and template column 96 set (it may take extra aim values), 4 cancelable (column 84
// 1) with control data 1 and the interrupt test of moves. Every control-data file starts with
// 30 frames and no key frames; the tests change the loaded data in place.
class SNpcActionBodyTest : public TSkillBench
{
protected:
    static constexpr int32_t BIG = 3;

    void Open()
    {
        for (int32_t id : {1, 3})
            WriteGameFile(
                "settings/skill/data/" + std::to_string(id) + ".sdd",
                std::string("\x00\x00\x00\x00\x1E\x00\x28\x00\xC8\x00\x00\x00\x00\x00", 14));
        TWriteTabTable("settings/npc/npcscale.txt", {"npc_scale_type", "npc_scale_val"},
                       {{"1", "1500"}});
        WriteNpcTemplates({{{"npcta_name", "wolf"}, {"npcta_type", "1"}},
                           {{"npcta_name", "hero"}, {"npcta_type", "0"}},
                           {{"npcta_name", "ogre"}, {"npcta_type", "1"}, {"npcta_rpscale", "1"}},
                           {{"npcta_name", "sage"}, {"npcta_type", "2"}, {"npcta_dlgstyle", "0"}}});
        WriteTemplates(std::vector<TMapRow>{TMapRow()});
        WriteSkills({{{"skill_attr_cast_ctrl_id", "1"}},
                     {{"skill_attr_cast_ctrl_id", "2"}},
                     {{"skill_attr_cast_ctrl_id", "3"}, {"skill_attr_chgdir_angle_limit", "5"}},
                     {{"skill_attr_cast_ctrl_id", "1"}, {"skill_attr_casttype", "1"}}});
        WriteStrings();
        WriteModelTables();
        StartSet();
        Maps().UseNavigation().freeMoves = true;
        m_map = Maps().LoadMap(1);
        ASSERT_NE(m_map, nullptr);
        Script().Remove("G_NpcSet.LoadLevelAttrCircle");
        Script().Remove("G_NpcSet.LoadLevelAttr");
        ASSERT_EQ(Mgr().Init(), 1) << Script().Printed();
        SClientServices::InstallModuleServices(&Mgr());
        ASSERT_EQ(Mgr().AllocateAttr(4), 1);
        ASSERT_NE(Data(1), nullptr);
        Data(1)->TotalFrames = 3;
        Journal().Clear();
    }

    // The model tables: the animation names ("ani0" to "ani139", every action id), the tag
    // names of rides, one figure.
    static void WriteModelTables()
    {
        std::vector<std::vector<std::string>> names;
        for (int32_t id = 0; id < SNpcAction::ANI_NONE; ++id)
            names.push_back({"ani" + std::to_string(id)});
        TWriteTabTable("./settings/npc/res/aniname.txt", {"ani_name"}, names);
        TWriteTabTable("./settings/npc/res/anigroup.txt", {"action_group_name"}, {{"body"}});
        TWriteIniTable("./settings/npc/res/common.ini", "Data",
                       {{"CommonRideTagName", "ride%d"}, {"CommonRideSeatName", "seat"}});
        TWriteTabTable("./settings/npc/res/figuredesc.txt", {"figure_name"}, {{"body"}});
        TWriteTabTable("./settings/npc/res/bodyef.txt", {"body_ef_pos"}, {{"0"}});
        TWriteTabTable("./settings/npc/npcfigures.txt", {"npc_figure_id", "npc_figure_res"},
                       {{"1", "body"}});
    }

    SSkillDDData* Data(int32_t ctrlId)
    {
        SSkillCtrlSet* set = SGetSkillCtrlSet();
        return set ? set->GetSkillDDData(ctrlId) : nullptr;
    }

    // An NPC of the template at `pos` facing `direction`, with skills 1 to 4 at level 1.
    SNpc* Make(int32_t templateId, SLogicVectorBase pos = {1000, 1000, 0}, int32_t direction = 0)
    {
        SNpc* npc = Npc(Enter(templateId, pos));
        if (!npc)
            return nullptr;
        npc->Turn(direction, SNpc::ROT_CHG_NULL, 1, 1, 0);
        for (int32_t id = 1; id <= 4; ++id)
            npc->GetSkillList().AddSkill(id, 1);
        // Its model has a scene node.
        EXPECT_GE(npc->GetRepresent().GetRPID(), 0);
        Journal().Clear();
        return npc;
    }

    static void Frames(SNpc* npc, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            npc->GetAction().Tick(50);
    }

    // The NPC's model unit: the main unit, no body effect makes the second one active here.
    static int32_t Model(const SNpc* npc) { return npc->GetRepresent().GetActiveUnit(); }
    static std::string ModelText(const SNpc* npc) { return std::to_string(Model(npc)); }

    // The line of the model playing animation `ani` once or endlessly (`loop` -1), on part
    // `part`, at rate 1.
    static std::string Play(const SNpc* npc, int32_t ani, int32_t loop, int32_t part)
    {
        return "Unit.ExportSetAction(" + ModelText(npc) + ", \"ani" + std::to_string(ani) +
               "\", 1, " + std::to_string(loop) + ", " + std::to_string(part) +
               ", 0, 1, 0, 100, 0)";
    }

    // The models' units for the test's whole life.
    TBodyActUnits m_units{&Journal()};
};

TEST_F(SNpcActionBodyTest, ACastRunsItsControlDataFramesThenStands)
{
    Open();
    SNpc* npc = Make(1);
    SNpcAction& action = npc->GetAction();
    EXPECT_EQ(action.CastSkill(1, 0, 0, 0), 0);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_SKILL);
    EXPECT_EQ(action.IsInterruptible(), 0u);
    EXPECT_EQ(action.GetCurCastSkillID(), 1);
    Frames(npc, 2);
    EXPECT_EQ(action.GetCurCastSkillFrame(), 2);
    Frames(npc, 1);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_STAND);
    EXPECT_EQ(action.GetCurCastSkillID(), 0);
}

TEST_F(SNpcActionBodyTest, CastsWithoutSkillOrControlDataAreRefused)
{
    Open();
    SNpc* npc = Make(1);
    SNpcAction& action = npc->GetAction();
    action.ForceStand();
    // No control data, a skill the NPC lacks: 1, and the NPC keeps standing.
    EXPECT_EQ(action.CastSkill(2, 0, 0, 0), 1);
    EXPECT_EQ(action.CastSkill(9, 0, 0, 0), 1);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_STAND);
    EXPECT_EQ(action.IsInterruptible(), 1u);
    // Through DoCmd a refused cast leaves the interruptible value as it was.
    EXPECT_EQ(action.DoCmd(SNpcAction::KIND_SKILL, 2, 0, 0, 0), 1);
    EXPECT_EQ(action.IsInterruptible(), 1u);
}

TEST_F(SNpcActionBodyTest, TheServersCastTeachesOtherNpcsTheSkillFirst)
{
    Open();
    SNpc* npc = Npc(Enter(1, {1000, 1000, 0}));
    ASSERT_EQ(npc->GetSkillList().FindSkill(1), nullptr);
    EXPECT_EQ(npc->GetAction().DoCmd(SNpcAction::KIND_SKILL, 1, 0, 0, 0), 0);
    ASSERT_NE(npc->GetSkillList().FindSkill(1), nullptr);
    EXPECT_EQ(npc->GetSkillList().FindSkill(1)->GetLevel(), 1);
    EXPECT_EQ(npc->GetDoing(), SNpcAction::KIND_SKILL);
    // The player control sees the cast through the NPC services.
    EXPECT_EQ(SGetNpcServices().IsCasting(npc->GetPoolIndex()), 1);
    EXPECT_EQ(SGetNpcServices().IsRunning(npc->GetPoolIndex()), 0);
    EXPECT_EQ(SGetNpcServices().IsCasting(-1), 0);
    // The own player's body is never taught by a cast.
    const int32_t own = EnterClientPlayer({2000, 1000, 0});
    EXPECT_EQ(Npc(own)->GetAction().DoCmd(SNpcAction::KIND_SKILL, 1, 0, 0, 0), 1);
    EXPECT_EQ(Npc(own)->GetSkillList().FindSkill(1), nullptr);
}

TEST_F(SNpcActionBodyTest, ACastAtATargetNpcNeedsItsSerial)
{
    Open();
    SNpc* npc = Make(1);
    SNpc* target = Make(1, {1200, 1000, 0});
    SNpcAction& action = npc->GetAction();
    EXPECT_EQ(action.DoCmd(SNpcAction::KIND_SKILL, 1, -1, 777777, 0), 1);
    EXPECT_NE(action.GetCurKind(), SNpcAction::KIND_SKILL);
    EXPECT_EQ(action.DoCmd(SNpcAction::KIND_SKILL, 1, -1, int32_t(target->GetSerial()),
                           (0x1234 << 16) | 5),
              0);
    EXPECT_EQ(action.GetCurCmd().param3, target->GetPoolIndex());
    EXPECT_EQ(action.GetCastTargetNpc(), target);
    action.SetCastAim(0x2000, 7, 99);
    EXPECT_EQ(action.GetCurCmd().param4, (0x2000 << 16) | 7);
    EXPECT_EQ(action.GetState().castPitch, 99);
    action.SetCastAim(0x3000, 8, -1);
    EXPECT_EQ(action.GetState().castPitch, 99);
}

TEST_F(SNpcActionBodyTest, KeyFramesMoveTheModelByTheScaledTurnedOffset)
{
    Open();
    SSkillDDTransKeyFrame key;
    key.Frame = 1;
    key.DeltaX = 100;
    key.DeltaFrame = 2;
    Data(1)->AtkerKeyFrames[1] = key;
    SNpc* npc = Make(BIG, {1000, 1000, 0}, 16384);
    ASSERT_EQ(npc->GetScaleP(), 1500);
    ASSERT_EQ(npc->GetAction().CastSkill(1, 0, 0, 0), 0);
    Frames(npc, 2);
    const Lines moves = Journal().Matching("Unit.ChgMovement");
    ASSERT_EQ(moves.size(), 1u);
    // (150, 0) turned a quarter: (0, 150) within the rounding of the sine table.
    int32_t unit = -1, x = 0, y = 0, z = 0, ms = 0;
    ASSERT_EQ(std::sscanf(moves[0].c_str(), "Unit.ChgMovement(%d, %d, %d, %d, %d)", &unit, &x, &y,
                          &z, &ms),
              5);
    EXPECT_EQ(unit, Model(npc));
    EXPECT_LE(std::abs(x), 1);
    EXPECT_GE(y, 149);
    EXPECT_LE(y, 150);
    EXPECT_EQ(z, 0);
    EXPECT_EQ(ms, 100);
}

TEST_F(SNpcActionBodyTest, KeyFrameTextRunsWithTheNpcAsRole)
{
    Open();
    SSkillDDTransKeyFrame key;
    key.Script = "KeyRole = pRole";
    Data(1)->AtkerKeyFrames[0] = key;
    SNpc* npc = Make(1);
    ASSERT_EQ(npc->GetAction().CastSkill(1, 0, 0, 0), 0);
    Frames(npc, 1);
    Script().Run("KeyRoleSet = KeyRole ~= nil and 'yes' or 'no'; "
                 "RoleLeft = pRole ~= nil and 'yes' or 'no'");
    EXPECT_EQ(Script().Text("KeyRoleSet"), "yes") << Script().Printed();
    EXPECT_EQ(Script().Text("RoleLeft"), "no");
    EXPECT_TRUE(Journal().Matching("Unit.ChgMovement").empty());
}

TEST_F(SNpcActionBodyTest, ACancelledCastRunsToItsEndAndCancelsOnce)
{
    Open();
    SNpc* npc = Make(1);
    SNpcAction& action = npc->GetAction();
    ASSERT_EQ(action.CastSkill(4, 0, 0, 0), 0);
    EXPECT_EQ(action.CanCancelCast(), 1);
    action.ChkCancelSkill();
    EXPECT_EQ(action.GetState().castFlags & 0x8, 0x8);
    EXPECT_EQ(action.CanCancelCast(), 0);
    // The model is forced to the NPC's place, with no animation (action 140 has none).
    EXPECT_EQ(Journal().Matching("Unit.ForcePosition"),
              Lines{"Unit.ForcePosition(" + ModelText(npc) + ", 1000, 1000, 0, \"\", 0)"});
    EXPECT_EQ(npc->GetRepresent().GetStoredPos().x, 1000);
    EXPECT_EQ(npc->GetRepresent().GetStoredPos().y, 1000);
    Journal().Clear();
    action.CancelCast(0);
    EXPECT_TRUE(Journal().Matching("Unit.ForcePosition").empty());
    Frames(npc, 2);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_SKILL);
    Frames(npc, 1);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_STAND);
}

TEST_F(SNpcActionBodyTest, ExtraAimValuesNeedTheSkillsColumn96)
{
    Open();
    SNpc* npc = Make(1);
    SNpcAction& action = npc->GetAction();
    EXPECT_EQ(action.SetCastExtra(1, 2, 3), 0);
    ASSERT_EQ(action.CastSkill(1, 0, 0, 0), 0);
    EXPECT_EQ(action.SetCastExtra(1, 2, 3), 0);
    ASSERT_EQ(action.CastSkill(3, -2, 100, 200), 0);
    EXPECT_EQ(action.SetCastExtra(4, 5, 6), 1);
    EXPECT_EQ(action.GetState().castExtra[2], 6);
    // The re-cast of an angle skill keeps the angle.
    action.ContiCastSkill(3);
    EXPECT_EQ(action.GetCurCmd().param2, -2);
    EXPECT_EQ(action.GetCurCmd().param3, 100);
    EXPECT_EQ(action.GetCurCmd().param4, 200);
    EXPECT_EQ(action.GetCurCastSkillFrame(), 0);
}

TEST_F(SNpcActionBodyTest, ARunBreaksACastOnlyThroughItsInterruptTest)
{
    Open();
    SNpc* npc = Make(1);
    SNpcAction& action = npc->GetAction();
    ASSERT_EQ(action.CastSkill(1, 0, 0, 0), 0);
    action.RunTo(3000, 1000, 0, 0, 0);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_SKILL);
    EXPECT_EQ(action.GetState().castFlags & 0x8, 0);
}

// Hurts

TEST_F(SNpcActionBodyTest, AHurtTurnsByItsModeAndEndsAtItsEndFrame)
{
    Open();
    SSkillDDDeferData group;
    group.EndFrame = 4;
    Data(1)->DeferData[2] = group;
    SNpc* attacker = Make(1, {1000, 2000, 0}, 0x1000);
    SNpc* npc = Make(1);
    SNpcAction& action = npc->GetAction();
    // No hurt data for variant 1; an attacker outside the pool.
    EXPECT_EQ(action.Hurt(1, 1, attacker->GetPoolIndex(), 0), 0);
    EXPECT_EQ(action.Hurt(1, 2, 499, 0), 0);
    // Still standing, as its model's load left it.
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_STAND);
    // Mode 0 turns away from the attacker's facing, within the wobble.
    EXPECT_EQ(action.Hurt(1, 2, attacker->GetPoolIndex(), 0), 1);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_HURT);
    EXPECT_EQ(action.IsInterruptible(), 0u);
    EXPECT_GE(npc->GetDirection(), 0x9000 - 5);
    EXPECT_LE(npc->GetDirection(), 0x9000 + 4);
    EXPECT_EQ(action.GetState().hurtEndFrame, 4);
    EXPECT_EQ(action.GetState().hurtAttackerSerial, attacker->GetSerial());
    // Mode 1 turns toward it (a quarter turn up the y axis); other modes keep the facing.
    npc->Turn(0, SNpc::ROT_CHG_NULL, 1, 1, 0);
    EXPECT_EQ(action.Hurt(1, 2, attacker->GetPoolIndex(), 1), 1);
    EXPECT_GE(npc->GetDirection(), 0x4000 - 6);
    EXPECT_LE(npc->GetDirection(), 0x4000 + 5);
    npc->Turn(0x100, SNpc::ROT_CHG_NULL, 1, 1, 0);
    EXPECT_EQ(action.Hurt(1, 2, attacker->GetPoolIndex(), 7), 1);
    EXPECT_EQ(npc->GetDirection(), 0x100);
    Frames(npc, 4);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_HURT);
    Frames(npc, 1);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_STAND);
}

TEST_F(SNpcActionBodyTest, AHurtEndsOnceTheAttackerHasLeft)
{
    Open();
    SSkillDDDeferData group;
    group.EndFrame = 20;
    Data(1)->DeferData[0] = group;
    SNpc* attacker = Make(1, {1000, 2000, 0});
    SNpc* npc = Make(1);
    SNpcAction& action = npc->GetAction();
    ASSERT_EQ(action.Hurt(1, 0, attacker->GetPoolIndex(), 2), 1);
    action.SetHurtEndFrameByCur(1);
    EXPECT_EQ(action.GetState().hurtEndFrame, 1);
    action.SetHurtEndFrameByCur(30);
    Frames(npc, 2);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_HURT);
    attacker->SetPendingDestroy(1);
    Frames(npc, 1);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_STAND);
    // A dead-acting or pending NPC is not hurt.
    attacker->SetPendingDestroy(0);
    npc->SetPendingDestroy(1);
    EXPECT_EQ(action.Hurt(1, 0, attacker->GetPoolIndex(), 2), 0);
}

TEST_F(SNpcActionBodyTest, HurtKeyFramesKnockTheNpcBackward)
{
    Open();
    SSkillDDDeferData group;
    group.EndFrame = 5;
    SSkillDDTransKeyFrame key;
    key.DeltaX = 100;
    key.DeltaZ = 30;
    key.DeltaFrame = 3;
    group.KeyFrames[0] = key;
    Data(1)->DeferData[0] = group;
    SNpc* attacker = Make(1, {1000, 2000, 0});
    SNpc* npc = Make(1);
    ASSERT_EQ(npc->GetAction().Hurt(1, 0, attacker->GetPoolIndex(), 2), 1);
    Frames(npc, 1);
    const Lines moves = Journal().Matching("Unit.ChgMovement");
    ASSERT_EQ(moves.size(), 1u);
    int32_t unit = -1, x = 0, y = 0, z = 0, ms = 0;
    ASSERT_EQ(std::sscanf(moves[0].c_str(), "Unit.ChgMovement(%d, %d, %d, %d, %d)", &unit, &x, &y,
                          &z, &ms),
              5);
    EXPECT_EQ(unit, Model(npc));
    // Facing 0, the push of 100 goes toward -x, wobbled by -5 .. 4 on both axes.
    EXPECT_GE(x, -100 - 6);
    EXPECT_LE(x, -100 + 5);
    EXPECT_GE(y, -6);
    EXPECT_LE(y, 5);
    EXPECT_EQ(z, 30);
    EXPECT_EQ(ms, 150);
}

// A key frame in the attacker's frame moves the NPC, along the attacker's facing, to the point
// the offset names beside the attacker: measured from the models where the representation
// layer places them, else from the logic positions.
TEST_F(SNpcActionBodyTest, AttackerFrameKeysAimFromTheModelsPositions)
{
    Open();
    SSkillDDDeferData group;
    group.EndFrame = 5;
    SSkillDDTransKeyFrame key;
    key.Flag = 0x2; // in the attacker's frame
    key.DeltaX = 300;
    key.DeltaFrame = 2;
    group.KeyFrames[0] = key;
    Data(1)->DeferData[0] = group;
    SNpc* attacker = Make(1, {1000, 2000, 0});
    SNpc* npc = Make(1);
    struct Case
    {
        bool placed; // the models placed: the attacker's at (500, 2000, 50), the NPC's at its point
        int32_t x;
        int32_t z;
    };
    for (const Case& c : {Case{false, 300, 0}, Case{true, -200, 50}})
    {
        SCOPED_TRACE(c.placed);
        if (c.placed)
        {
            m_units.positions[Model(attacker)] = {500, 2000, 50};
            m_units.positions[Model(npc)] = {1000, 1000, 0};
        }
        Journal().Clear();
        ASSERT_EQ(npc->GetAction().Hurt(1, 0, attacker->GetPoolIndex(), 2), 1);
        Frames(npc, 1);
        const Lines moves = Journal().Matching("Unit.ChgMovement");
        ASSERT_EQ(moves.size(), 1u);
        int32_t unit = -1, x = 0, y = 0, z = 0, ms = 0;
        ASSERT_EQ(std::sscanf(moves[0].c_str(), "Unit.ChgMovement(%d, %d, %d, %d, %d)", &unit, &x,
                              &y, &z, &ms),
                  5);
        EXPECT_EQ(unit, Model(npc));
        // Wobbled by -5 .. 4 across the ground.
        EXPECT_GE(x, c.x - 5);
        EXPECT_LE(x, c.x + 4);
        EXPECT_GE(y, -5);
        EXPECT_LE(y, 4);
        EXPECT_EQ(z, c.z);
        EXPECT_EQ(ms, 100);
    }
}

// Deaths and revives

TEST_F(SNpcActionBodyTest, ADefaultDeathSettlesAtItsFirstFrameAndIsDoneAtItsThird)
{
    Open();
    SNpc* npc = Make(1);
    SNpcAction& action = npc->GetAction();
    action.DoCmd(SNpcAction::KIND_DEATH, 0, 0, 0, 0);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_DEATH);
    EXPECT_EQ(action.IsDeathStarted(), 1u);
    EXPECT_EQ(action.GetDeathPhase(), SNpcAction::DEATH_DYING);
    // The fall value is filled in (at least 1).
    EXPECT_EQ((action.GetCurCmd().param4 >> 16) & 0xFF, 1);
    // The model falls once, on the whole body.
    EXPECT_EQ(Journal().Matching("Unit.ExportSetAction"), Lines{Play(npc, 14, 1, 2)});
    EXPECT_EQ(action.IsSettled(), 0);
    EXPECT_EQ(npc->GetRepresent().GetFlags() & SNpcRepresent::FLAG_FADE_OUT, 0u);
    Frames(npc, 1);
    EXPECT_EQ(action.GetDeathPhase(), SNpcAction::DEATH_SETTLED);
    EXPECT_EQ(action.IsSettled(), 1);
    // Settled, the model may fade out: the representation marks it, no unit fades yet.
    EXPECT_EQ(npc->GetRepresent().GetFlags() & SNpcRepresent::FLAG_FADE_OUT,
              SNpcRepresent::FLAG_FADE_OUT);
    EXPECT_TRUE(Journal().Matching("Unit.SetFade").empty());
    Frames(npc, 1);
    EXPECT_EQ(action.GetDeathPhase(), SNpcAction::DEATH_SETTLED);
    Frames(npc, 1);
    EXPECT_EQ(action.GetDeathPhase(), SNpcAction::DEATH_DONE);
    Frames(npc, 5);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_DEATH);
    EXPECT_EQ(action.GetDeathPhase(), SNpcAction::DEATH_DONE);
    // A second death while the first has started does nothing.
    Journal().Clear();
    action.DoCmd(SNpcAction::KIND_DEATH, 0, 0, 0, 2 << 28);
    EXPECT_EQ(action.GetDeathPhase(), SNpcAction::DEATH_DONE);
    EXPECT_TRUE(Journal().Matching("Unit.ExportSetAction").empty());
}

TEST_F(SNpcActionBodyTest, DeathWordsHoldOrEndByTheirPhase)
{
    Open();
    struct Case
    {
        uint32_t word;
        int32_t ani;
        int32_t framesToDone; // -1: never within 50 frames
    };
    const std::vector<Case> cases = {
        {0x8000u | 0x10u, 14, -1}, // unlimited hold: stays settled
        {uint32_t(SNpcAction::DEATH_SETTLED) << 28, 15, 2},
        {uint32_t(SNpcAction::DEATH_END_NOW) << 28, 15, 1},
        {uint32_t(SNpcAction::DEATH_DONE) << 28, 15, -1}, // done from the start
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.word);
        SNpc* npc = Make(1);
        SNpcAction& action = npc->GetAction();
        action.DoCmd(SNpcAction::KIND_DEATH, 0, 0, 0, int32_t(c.word));
        const Lines plays = Journal().Matching("Unit.ExportSetAction");
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].rfind("Unit.ExportSetAction(" + ModelText(npc) + ", \"ani" +
                                     std::to_string(c.ani) + "\",",
                                 0),
                  0u);
        int32_t frames = 0;
        while (frames < 50 && action.GetDeathPhase() != SNpcAction::DEATH_DONE)
        {
            Frames(npc, 1);
            ++frames;
        }
        if (c.framesToDone < 0)
        {
            EXPECT_TRUE(frames == 50 || frames == 0) << frames;
        }
        else
        {
            EXPECT_EQ(frames, c.framesToDone);
        }
        if (c.word & 0x8000u)
        {
            EXPECT_EQ(action.GetDeathPhase(), SNpcAction::DEATH_SETTLED);
        }
    }
}

TEST_F(SNpcActionBodyTest, AReviveWithoutItsAnimationStandsAtOnce)
{
    Open();
    SNpc* npc = Make(1);
    SNpcAction& action = npc->GetAction();
    action.DoCmd(SNpcAction::KIND_DEATH, 0, 0, 0, 0);
    Frames(npc, 3);
    action.DoCmd(SNpcAction::KIND_REVIVE, 0, 0, 0, 0);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_STAND);
    EXPECT_EQ(action.IsDeathStarted(), 0u);
    // Dying again after the revive is allowed.
    action.DoCmd(SNpcAction::KIND_DEATH, 0, 0, 0, 0);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_DEATH);
}

// Special actions

TEST_F(SNpcActionBodyTest, ASpecialActionPlaysItsCountThenStands)
{
    Open();
    SNpc* npc = Make(1);
    SNpcAction& action = npc->GetAction();
    EXPECT_EQ(action.Special(10, 0, 2, 0x100, 1, 0, 150, 1, 1, SNpcAction::ANI_NONE, 0), 1);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_SPECIAL);
    EXPECT_EQ(action.GetCurCmd().param2, (150 << 16) | 1);
    EXPECT_EQ(action.GetCurCmd().param3, 1 << 16);
    EXPECT_EQ(action.GetCurCmd().param4, (0x100 << 8) | 2);
    EXPECT_EQ(action.IsInterruptible(), 0u);
    EXPECT_EQ(action.CanBreakForMove(), 1);
    EXPECT_FLOAT_EQ(action.GetState().specialSpeed, 1.5f);
    EXPECT_EQ(Journal().Matching("Unit.ExportSetAction"), Lines{Play(npc, 10, 1, 0)});
    // At the special's speed on both units.
    EXPECT_EQ(Journal().Matching("Unit.SetActionRate"),
              (Lines{"Unit.SetActionRate(" + ModelText(npc) + ", \"ani10\", 150)",
                     "Unit.SetActionRate(" + std::to_string(npc->GetRepresent().GetSecondUnit()) +
                         ", \"ani10\", 150)"}));
    // The model reports every action done: one frame per play.
    Frames(npc, 1);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_SPECIAL);
    EXPECT_EQ(action.GetCurCmd().param4 & 0xFF, 1);
    Frames(npc, 1);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_STAND);
}

// The player's greeting goes through the NPC services the client installs to the greeted
// NPC's action part: special action 80 once, breakable, chaining none.
TEST_F(SNpcActionBodyTest, APlayerFacingAnNpcMakesItPlayTheGreeting)
{
    Open();
    SNpc* hero = Make(2);
    SNpc* sage = Make(4, {1500, 1000, 0});
    ASSERT_EQ(&SGetNpcServices(), static_cast<INpcServices*>(&SNpcServices::Get()));
    hero->FaceTarget(sage);
    SNpcAction& action = sage->GetAction();
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_SPECIAL);
    EXPECT_EQ(action.GetCurCmd().param1, SNpc::GREET_SPECIAL);
    EXPECT_EQ(action.GetCurCmd().param2, (100 << 16) | 1);
    EXPECT_EQ(action.GetCurCmd().param3, 1);
    EXPECT_EQ(action.GetCurCmd().param4, static_cast<int32_t>((0xFFFFFFFFu << 8) | 1u));
    EXPECT_EQ(action.IsInterruptible(), 1u);
    EXPECT_EQ(action.GetState().specialChained, SNpc::GREET_ACTION);
    EXPECT_EQ(Journal().Matching("Unit.ExportSetAction"), Lines{Play(sage, 80, 1, 0)});
    // The player does not greet back: the sage's dialogue style does not ask for it.
    EXPECT_NE(hero->GetAction().GetCurKind(), SNpcAction::KIND_SPECIAL);
}

TEST_F(SNpcActionBodyTest, APlayCountOf0BecomesEndlessAfterItsFirstPlay)
{
    Open();
    SNpc* npc = Make(1);
    SNpcAction& action = npc->GetAction();
    ASSERT_EQ(action.Special(10, 0, 0, 0, 0, 0, 100, 0, 1, SNpcAction::ANI_NONE, 0), 1);
    EXPECT_EQ(action.IsSpecialEndless(), 0);
    Frames(npc, 1);
    EXPECT_EQ(action.IsSpecialEndless(), 1);
    Frames(npc, 10);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_SPECIAL);
}

TEST_F(SNpcActionBodyTest, AChainedSpecialFollowsWithItsFixedWords)
{
    Open();
    SNpc* npc = Make(1);
    SNpcAction& action = npc->GetAction();
    ASSERT_EQ(action.Special(10, 0, 1, 0, 0, 1, 100, 0, 1, 20, 3), 1);
    Frames(npc, 1);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_SPECIAL);
    EXPECT_EQ(action.GetCurCmd().param1, 20);
    EXPECT_EQ(action.GetCurCmd().param2, 0x00640001);
    EXPECT_EQ(action.GetCurCmd().param3, 1);
    EXPECT_EQ(uint32_t(action.GetCurCmd().param4), 0xFFFFFF03u);
    EXPECT_EQ(action.GetState().specialChained, SNpcAction::ANI_NONE);
}

TEST_F(SNpcActionBodyTest, SpecialActionsOutsideTheTablesAreRefused)
{
    Open();
    SNpc* npc = Make(1);
    SNpcAction& action = npc->GetAction();
    action.ForceStand();
    EXPECT_EQ(action.Special(140, 0, 1, 0, 0, 1, 100, 0, 1, SNpcAction::ANI_NONE, 0), 0);
    EXPECT_EQ(action.Special(-1, 0, 1, 0, 0, 1, 100, 0, 1, SNpcAction::ANI_NONE, 0), 0);
    EXPECT_EQ(action.Special(10, 3, 1, 0, 0, 1, 100, 0, 1, SNpcAction::ANI_NONE, 0), 0);
    EXPECT_EQ(action.Special(10, -1, 1, 0, 0, 1, 100, 0, 1, SNpcAction::ANI_NONE, 0), 0);
    EXPECT_EQ(action.DoCmd(SNpcAction::KIND_SPECIAL, 140, 0, 1, 1), 0);
    EXPECT_EQ(action.DoCmd(SNpcAction::KIND_SPECIAL, 10, 3 << 8, 1, 1), 0);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_STAND);
    // A special that is not interruptible lets only a mode-2 special replace it.
    ASSERT_EQ(action.Special(10, 0, 255, 0, 0, 0, 100, 0, 1, SNpcAction::ANI_NONE, 0), 1);
    EXPECT_EQ(action.Special(11, 0, 1, 0, 0, 1, 100, 0, 1, SNpcAction::ANI_NONE, 0), 0);
    EXPECT_EQ(action.Special(11, 2, 1, 0, 0, 1, 100, 0, 1, SNpcAction::ANI_NONE, 0), 1);
    EXPECT_EQ(action.GetCurCmd().param1, 11);
}

// Attachments and normal acts

TEST_F(SNpcActionBodyTest, TagNamesAreFormattedOnlyFromASingleNumber)
{
    struct Case
    {
        const char* format;
        int32_t value;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"ride%d", 2, "ride2"}, {"ride%s", 2, "ride%s"}, {"a%%b%d", 3, "a%b3"}, {"%d%d", 1, "%d%d"},
        {"x%n", 1, "x%n"},      {"seat", 4, "seat"},     {"tag%", 5, "tag%"},   {"", 1, ""},
    };
    for (const Case& c : cases)
    {
        char out[256];
        SNpcAction::FormatTagName(c.format, c.value, out, sizeof(out));
        EXPECT_STREQ(out, c.expected) << c.format;
    }
    char small[4];
    SNpcAction::FormatTagName("ride%d", 12345, small, sizeof(small));
    EXPECT_STREQ(small, "rid");
}

TEST_F(SNpcActionBodyTest, AnAttachWaitsForTheOtherNpcsModel)
{
    Open();
    SNpc* npc = Make(1);
    SNpc* horse = Make(1, {1500, 1000, 0});
    SNpcAction& action = npc->GetAction();
    EXPECT_EQ(action.DoCmd(SNpcAction::KIND_ATTACH, 987654, 1, 1, 0), 1);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_ATTACH);
    EXPECT_EQ(action.IsAttached(), 1);
    Frames(npc, 5);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_ATTACH);
    EXPECT_TRUE(Journal().Matching("Unit.AttachTo").empty());
    // The other NPC is there but its model has no scene node yet: still nothing.
    m_units.noNode.insert(Model(horse));
    ASSERT_EQ(horse->GetRepresent().GetRPID(), -1);
    action.DoCmd(SNpcAction::KIND_ATTACH, int32_t(horse->GetSerial()), 1, 1, 0);
    Frames(npc, 1);
    EXPECT_TRUE(Journal().Matching("Unit.AttachTo").empty());
    m_units.noNode.clear();
    Frames(npc, 1);
    // A ride: the rider's model sits on the horse's second unit by the ride tag of slot 1 + 1.
    const uint32_t seatNode = m_units.GetRepresentID(horse->GetRepresent().GetSecondUnit());
    EXPECT_EQ(Journal().Matching("Unit.AttachTo"),
              Lines{"Unit.AttachTo(" + ModelText(npc) + ", \"ride2\", " + std::to_string(seatNode) +
                    ", 1, \"seat\")"});
    EXPECT_EQ(npc->GetPosition().x, 1500);
    // A detach ends the attach two frames later.
    action.Detach();
    Frames(npc, 1);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_ATTACH);
    Frames(npc, 1);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_STAND);
}

TEST_F(SNpcActionBodyTest, ANormalActLastsUntilItsLoopIsEnded)
{
    Open();
    SNpc* npc = Make(1);
    SNpcAction& action = npc->GetAction();
    action.NormalAct("wave", 3, 1, 1000);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_NORMAL_ACT);
    EXPECT_EQ(action.GetCurCmd().text, "wave");
    EXPECT_EQ(action.GetCurCmd().param1, 3);
    EXPECT_EQ(action.IsInterruptible(), 1u);
    Frames(npc, 20);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_NORMAL_ACT);
    action.ClientEndNormalActLoop();
    Frames(npc, 1);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_STAND);
    // Ended early, it still waits for its countdown of 8 frames.
    action.NormalAct("bow", 0, 0, 1000);
    action.ClientEndNormalActLoop();
    Frames(npc, 8);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_NORMAL_ACT);
    Frames(npc, 1);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_STAND);
}

// The NPC's own starts

TEST_F(SNpcActionBodyTest, KillStartsTheDeathOnceAndEmptiesTheLife)
{
    Open();
    SNpc* npc = Make(1);
    npc->SetLifeUpLimit(0, 100);
    npc->SetLife(40);
    npc->Kill(-1);
    EXPECT_EQ(npc->GetDoing(), SNpcAction::KIND_DEATH);
    EXPECT_EQ(npc->GetLife(), 0);
    // Killing a dying NPC does nothing.
    npc->SetLife(10);
    Journal().Clear();
    npc->Kill(-1);
    EXPECT_EQ(npc->GetLife(), 10);
    EXPECT_TRUE(Journal().Matching("Unit.ExportSetAction").empty());
}

TEST_F(SNpcActionBodyTest, TheNpcsSpecialRefusesOutOfRangeValuesAndEndsOnRequest)
{
    Open();
    SNpc* npc = Make(1);
    for (int32_t id : {140, -1})
    {
        npc->StartSpecial(id, 0, 1, 0, 0, 1, 0, 1, 0);
        EXPECT_NE(npc->GetDoing(), SNpcAction::KIND_SPECIAL) << id;
    }
    npc->StartSpecial(10, 3, 1, 0, 0, 1, 0, 1, 0);
    EXPECT_NE(npc->GetDoing(), SNpcAction::KIND_SPECIAL);
    // Endless (count 255, the current direction): ends at once.
    npc->StartSpecial(10, 0, 255, -1, 0, 1, 0, 1, 1);
    ASSERT_EQ(npc->GetDoing(), SNpcAction::KIND_SPECIAL);
    npc->EndSpecial();
    EXPECT_EQ(npc->GetDoing(), SNpcAction::KIND_STAND);
    // Otherwise one more play under control, then stand.
    npc->StartSpecial(10, 0, 0, 0x200, 0, 0, 1, 1, 1);
    npc->EndSpecial();
    EXPECT_EQ(npc->GetDoing(), SNpcAction::KIND_SPECIAL);
    EXPECT_EQ((npc->GetAction().GetCurCmd().param2 >> 8) & 0xFF, 2);
    EXPECT_EQ(npc->GetAction().GetCurCmd().param4 & 0xFF, 1);
    Frames(npc, 1);
    EXPECT_EQ(npc->GetDoing(), SNpcAction::KIND_STAND);
}
} // namespace
