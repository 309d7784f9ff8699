// The action component's commands: DoCmd and the steps every start shares, the leave of a kind, the
// commands that start kinds outside DoCmd, the motion setters, the queries, the prediction and
// the key-frame Lua text.

#include "client/logic/action/SNpcAction.h"

#include <algorithm>
#include <cstdint>

#include "client/logic/combat/SNpcSkillList.h"
#include "client/logic/combat/SSkill.h"
#include "client/logic/combat/SSkillTemplateSet.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/creature/SNpcFigureSet.h"
#include "client/logic/movie/IRepresentCameraServices.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/represent/SNpcRepresent.h"
#include "client/logic/services/IPlayerCtrServices.h"
#include "client/logic/world/SLMap.h"
#include "engine/base/math/SLogicMath.h"
#include "engine/script/IScriptEnv.h"

namespace
{
// The special action of the skill wait, which wears the figure's skill-wait body effect.
constexpr int32_t SPECIAL_SKILL_WAIT = 84;
// Body parts the action component turns: the whole body (casts) and the lower body (deaths, runs).
constexpr int32_t BODY_PART_CAST = 0;
// The cast flags word's cancel and move-permit marks.
constexpr int32_t CAST_MOVE_PERMIT = 0x4;
// The skill template's cancel column value that lets a cast be cancelled.
constexpr int32_t CAST_CANCELABLE = 1;
// The fall animation, and the jump level below which a jump may go on into another.
constexpr int32_t JUMP_LEVEL_AGAIN = 2;
// A dodge of distance type 1 settles on landing.
constexpr int32_t DODGE_LAND = 1;
// The special action's play count that never ends.
constexpr int32_t SPECIAL_ENDLESS = 255;
// The model placement that the attach's end restores.
constexpr int32_t MODEL_PLACE_SMOOTH = 2;
constexpr int32_t PICK_OWN = 0;
constexpr int32_t PICK_OTHER = 2;

int32_t Saturate(int64_t value)
{
    return SNpcMotion::Saturate(value);
}
} // namespace

int32_t SNpcAction::DoCmd(int32_t kind, int32_t p1, int32_t p2, int32_t p3, int32_t p4)
{
    SNpc* npc = GetNpc();
    if (!npc)
        return 0;
    m_newCmd = SNpcActionCmd{kind, p1, p2, p3, p4, ""};
    // A commanded action replaces the current one: it counts as interruptible while it starts.
    const uint32_t wasInterruptible = m_interruptible;
    const uint32_t kindsBegun = m_kindsBegun;
    m_interruptible = 1;
    int32_t result = 0;
    switch (kind)
    {
    case KIND_STAND:
        StartStand();
        break;
    case KIND_RUN:
        if (npc->GetGroundState() == 0)
            npc->DropToFloor();
        result = StartRun();
        break;
    case KIND_SKILL:
    case KIND_HURT:
    case KIND_DEATH:
    case KIND_REVIVE:
    case KIND_SPECIAL:
    case KIND_ATTACH:
        // The kinds whose body the model and the data drive (SNpcActionCast.cpp and beside).
        result = StartBodyKind(kind);
        break;
    case KIND_JUMP:
        result = StartJump();
        break;
    case KIND_DODGE:
        StartDodge();
        break;
    case KIND_TURN:
        if (m_curCmd.kind == KIND_TURN)
        {
            // Waits in the queue for the current turn to end.
            m_interruptible = wasInterruptible;
            return 0;
        }
        StartTurn();
        break;
    default:
        break;
    }
    m_newCmd.kind = KIND_NONE;
    // Only a refused start (no kind begun) gives the earlier value back: a start that ran on
    // into another kind (a revive without its animation stands at once) keeps that kind's
    // value, and a refused repeat of the current kind (a second death) leaves it as it was.
    if (m_kindsBegun == kindsBegun)
        m_interruptible = wasInterruptible;
    return result;
}

int32_t SNpcAction::StartNewCmd(int32_t kind)
{
    // The starts outside DoCmd: the new command names the kind while it starts.
    m_newCmd.kind = kind;
    int32_t result = 0;
    switch (kind)
    {
    case KIND_STAND:
        StartStand();
        break;
    case KIND_RUN:
        result = StartRun();
        break;
    case KIND_JUMP:
        result = StartJump();
        break;
    case KIND_DODGE:
        StartDodge();
        break;
    case KIND_WAIT:
        StartWaitKind();
        break;
    default:
        break;
    }
    m_newCmd.kind = KIND_NONE;
    return result;
}

void SNpcAction::BeginKind(const SNpcActionCmd& cmd)
{
    SNpcActionCmd next = cmd;
    if (next.kind != KIND_NORMAL_ACT)
        next.text.clear();
    m_prevCmd = m_curCmd;
    LeaveAction(next.kind, next.param1);
    m_curCmd = next;
    ++m_kindsBegun;
    m_interruptible =
        next.kind == KIND_STAND || next.kind == KIND_RUN || next.kind == KIND_NORMAL_ACT ? 1 : 0;
}

void SNpcAction::BeginNewKind(int32_t kind)
{
    SNpcActionCmd next = m_newCmd;
    next.kind = kind;
    BeginKind(next);
}

void SNpcAction::LeaveAction(int32_t newKind, int32_t newParam1)
{
    SNpc* npc = GetNpc();
    if (!npc)
        return;
    SNpcRepresent& model = npc->GetRepresent();
    const SLogicVectorBase zero{0, 0, 0};
    m_motion.SetSlot0(zero, zero, 1);
    m_motion.SetTarget(SLogicVectorBase{-1, -1, -1});
    m_motion.Restart();
    m_supportDirty = 1;
    SNpcFigureRow figure;
    figure.Fetch(npc->GetResId());
    const int32_t skillWaitEffect =
        figure.IsValid() ? figure.GetInt(SNpcFigureCol::NPC_FIGURE_SKILLWAIT_RES) : 0;
    if (newKind == KIND_SPECIAL && newParam1 == SPECIAL_SKILL_WAIT)
        model.AddBodyEF(skillWaitEffect, 1, 1);
    switch (m_curCmd.kind)
    {
    case KIND_STAND:
        UpdateStandMode(0);
        if (m_state.idleAni != ANI_NONE)
            model.EnableActLoop(m_state.idleAni, 0);
        break;
    case KIND_RUN:
        if (newKind != KIND_RUN)
            m_motion.SetSlot0(zero, zero, 1);
        m_frameDivisor = 1;
        break;
    case KIND_SKILL:
        // The delayed skill's done notice and the cut-scene's attack-motion notice are empty in
        // this client (SNpcCombatEFHelper::OnDlySkillDone, SMovieSceneMgr::OnNpcAtkMotionDone):
        // the cast's leave has nothing to tell them.
        npc->SetGroundTilt(0, 0);
        m_motion.SetSlot(1, zero, zero, 0, 0, 1);
        break;
    case KIND_DEATH:
        npc->RegisterBody();
        npc->SetGroundTilt(0, 1);
        if (npc->IsClientPlayer())
            SGetRepresentCameraServices().SetCameraParam(0);
        if (newKind != KIND_DEATH)
            m_deathStarted = 0;
        break;
    case KIND_SPECIAL:
        if (m_curCmd.param1 == SPECIAL_SKILL_WAIT)
            model.RmvBodyEF(skillWaitEffect);
        if (m_state.specialBaseAni != ANI_NONE)
            model.EnableActLoop(m_state.specialBaseAni, 0);
        break;
    case KIND_ATTACH:
        npc->RegisterBody();
        model.DettachFrom();
        model.ResetPickFlag(npc->IsClientPlayer() ? PICK_OWN : PICK_OTHER);
        model.SetPos(npc->GetPosition(), MODEL_PLACE_SMOOTH, 1, 0, GetCurAct(), -1);
        model.SetDir(npc->GetDirection(), 0, 0, -1, 0);
        break;
    default:
        break;
    }
}

void SNpcAction::ForceStand()
{
    if (GetNpc())
        StartNewCmd(KIND_STAND);
}

void SNpcAction::StandIfAlive()
{
    SNpc* npc = GetNpc();
    if (npc && !npc->IsDead())
        StartNewCmd(KIND_STAND);
}

void SNpcAction::RefreshRun()
{
    if (!GetNpc())
        return;
    m_supportDirty = 1;
    if (m_curCmd.kind == KIND_RUN)
    {
        m_newCmd =
            SNpcActionCmd{KIND_RUN, m_state.runTargetX, m_state.runTargetY, m_state.runMode, 0, ""};
        StartNewCmd(KIND_RUN);
    }
    else if (m_interruptible)
    {
        StartNewCmd(KIND_STAND);
    }
}

int32_t SNpcAction::RunTo(int32_t x, int32_t y, int32_t z, int32_t mode, int32_t word)
{
    (void)z;
    if (!GetNpc())
        return 0;
    m_newCmd = SNpcActionCmd{KIND_RUN, x, y, mode, word, ""};
    return StartNewCmd(KIND_RUN);
}

int32_t SNpcAction::Jump(int32_t vx, int32_t vy, int32_t vz, int32_t level, int32_t extra)
{
    if (!GetNpc())
        return 0;
    const uint32_t word =
        (static_cast<uint32_t>(level) & 0xFFu) | (static_cast<uint32_t>(extra) << 8);
    m_newCmd = SNpcActionCmd{KIND_JUMP, vx, vy, vz, static_cast<int32_t>(word), ""};
    return StartNewCmd(KIND_JUMP);
}

void SNpcAction::Dodge(int32_t direction, int32_t type)
{
    if (!GetNpc())
        return;
    m_newCmd = SNpcActionCmd{KIND_DODGE, direction, type, 0, 0, ""};
    StartNewCmd(KIND_DODGE);
}

void SNpcAction::StartWait(int32_t x, int32_t y, int32_t z, int32_t frames)
{
    if (!GetNpc() || frames <= 0)
        return;
    m_newCmd = SNpcActionCmd{KIND_WAIT, x, y, z, frames, ""};
    StartNewCmd(KIND_WAIT);
}

void SNpcAction::StartWaitKind()
{
    BeginNewKind(KIND_WAIT);
    m_state.waitFrames[0] = 0;
    m_state.waitFrames[1] = 0;
    m_state.waitFrames[2] = 0;
}

void SNpcAction::Detach()
{
    if (m_curCmd.kind == KIND_ATTACH && m_state.attachHold == -1)
        m_state.attachHold = 1;
}

void SNpcAction::EdFreeAct()
{
    if (!GetNpc())
        return;
    LeaveAction(KIND_NONE, 0);
    m_curCmd = SNpcActionCmd{};
    m_interruptible = 1;
    m_motion.SetModelDriven(1);
}

void SNpcAction::SetMotionVelocity(const SLogicVectorBase& velocity,
                                   const SLogicVectorBase& acceleration)
{
    m_motion.SetSlot0(velocity, acceleration, 0);
}

void SNpcAction::SetMotionSlot0(int32_t a, const SLogicVectorBase& velocity,
                                const SLogicVectorBase& acceleration, int32_t flags)
{
    if (!GetNpc())
        return;
    // Flag 2 would hand `a` to the model, which takes no motion value: it moves by the
    // kinematics below.
    (void)a;
    SLogicVectorBase curVelocity;
    SLogicVectorBase curAcceleration;
    m_motion.GetSlot0(&curVelocity, &curAcceleration, 0);
    if (flags & 1)
        curVelocity = velocity;
    if (flags & 4)
        curAcceleration = acceleration;
    if (flags & 5)
        m_motion.SetSlot0VA(curVelocity, curAcceleration, 0);
}

void SNpcAction::SetBodyAngle(int32_t angle, int32_t immediate)
{
    constexpr int32_t BODY_TURN_MS = 200;
    constexpr int32_t BODY_PART_LOWER = 2;
    SNpc* npc = GetNpc();
    if (!npc)
        return;
    SNpcRepresent& model = npc->GetRepresent();
    if (m_curCmd.kind == KIND_DEATH)
        model.TurnPart(BODY_PART_LOWER, angle, immediate ? 1 : 0, 0, immediate ? 0 : BODY_TURN_MS,
                       0);
    else if (m_curCmd.kind == KIND_SKILL)
        model.TurnPart(BODY_PART_CAST, angle, 0, 0, BODY_TURN_MS, 0);
}

// Queries.

int32_t SNpcAction::GetCurCmd(int32_t* p1, int32_t* p2, int32_t* p3, int32_t* p4) const
{
    if (p1)
        *p1 = m_curCmd.param1;
    if (p2)
        *p2 = m_curCmd.param2;
    if (p3)
        *p3 = m_curCmd.param3;
    if (p4)
        *p4 = m_curCmd.param4;
    return m_curCmd.kind;
}

int32_t SNpcAction::GetStandFrames() const
{
    return m_curCmd.kind == KIND_STAND ? m_state.standFrames : 0;
}

int32_t SNpcAction::GetMoveDir() const
{
    if (m_curCmd.kind == KIND_RUN)
        return m_state.runDir;
    const SNpc* npc = GetNpc();
    return npc ? npc->GetDirection() : 0;
}

SLogicVectorBase SNpcAction::GetMoveTarget() const
{
    if (m_curCmd.kind == KIND_RUN)
        return SLogicVectorBase{m_state.runTargetX, m_state.runTargetY, 0};
    const SNpc* npc = GetNpc();
    return npc ? npc->GetPosition() : SLogicVectorBase{-1, -1, -1};
}

int32_t SNpcAction::IsBusy() const
{
    if (m_curCmd.kind == KIND_SKILL)
        return 0;
    return m_interruptible ? 0 : 1;
}

int32_t SNpcAction::CanBreakForMove() const
{
    if (m_interruptible == 1)
        return 1;
    if (m_curCmd.kind == KIND_SPECIAL)
        return (m_curCmd.param3 >> 16) & 1;
    if (m_curCmd.kind == KIND_SKILL)
    {
        SNpc* npc = GetNpc();
        const SSkill* skill = npc ? npc->GetSkillList().FindSkill(m_curCmd.param1) : nullptr;
        return skill && (skill->CanMoveCast() || skill->ChkInterruptMode1()) ? 1 : 0;
    }
    return 0;
}

int32_t SNpcAction::CanJump() const
{
    // The fall animation, and the jump level below which a jump may go on into another.
    constexpr int32_t ANI_FALL = 18;
    if (!HasAni(ANI_FALL))
        return 0;
    if (m_interruptible)
        return 1;
    if (m_curCmd.kind == KIND_SKILL)
    {
        SNpc* npc = GetNpc();
        const SSkill* skill = npc ? npc->GetSkillList().FindSkill(m_curCmd.param1) : nullptr;
        return skill && skill->ChkInterruptMode40() ? 1 : 0;
    }
    if (m_curCmd.kind == KIND_JUMP)
        return m_state.jumpLevel < JUMP_LEVEL_AGAIN ? 1 : 0;
    return 0;
}

int32_t SNpcAction::CanPlay(int32_t n) const
{
    return HasAni(n) && m_interruptible == 1 ? 1 : 0;
}

int32_t SNpcAction::IsCancelableCast() const
{
    if (m_curCmd.kind != KIND_SKILL)
        return 0;
    SNpc* npc = GetNpc();
    const SSkill* skill = npc ? npc->GetSkillList().FindSkill(m_curCmd.param1) : nullptr;
    return skill && skill->GetTemplateInt(SSkillTemplateCol::CASTTYPE) == CAST_CANCELABLE ? 1 : 0;
}

int32_t SNpcAction::CanCancelCast() const
{
    // The cast flags word's cancel and move-permit marks.
    constexpr int32_t CAST_CANCELLED = 0x8;
    return IsCancelableCast() && !(m_state.castFlags & CAST_CANCELLED) ? 1 : 0;
}

int32_t SNpcAction::IsCastMovePermitted() const
{
    if (m_curCmd.kind != KIND_SKILL)
        return 1;
    return (m_state.castFlags & CAST_MOVE_PERMIT) ? 1 : 0;
}

int32_t SNpcAction::IsSettled() const
{
    if (m_curCmd.kind == KIND_DODGE)
        return m_curCmd.param2 == DODGE_LAND ? 1 : 0;
    if (m_curCmd.kind == KIND_DEATH)
        return m_state.deathSettled;
    return 0;
}

int32_t SNpcAction::IsAttached() const
{
    return m_curCmd.kind == KIND_ATTACH && m_state.attachHold == -1 ? 1 : 0;
}

int32_t SNpcAction::IsSpecialEndless() const
{
    return m_curCmd.kind == KIND_SPECIAL && (m_curCmd.param4 & 0xFF) == SPECIAL_ENDLESS ? 1 : 0;
}

int32_t SNpcAction::HasAni(int32_t ani) const
{
    const SNpc* npc = GetNpc();
    return npc && npc->GetMotion(ani) ? 1 : 0;
}

int32_t SNpcAction::GetDirCtrl() const
{
    return GetNpc() ? SGetPlayerCtrServices().IsDirCtrl(m_npcIndex) : 0;
}

int32_t SNpcAction::IsFight() const
{
    const SNpc* npc = GetNpc();
    return npc && npc->IsFightState() ? 1 : 0;
}

// Prediction.

int32_t SNpcAction::PredictPos(int32_t frames, SLogicVectorBase* out)
{
    constexpr int32_t SYNC_ACTION_SPEED = 2;
    constexpr int32_t SPEED_PERCENT_MAX = 255;
    constexpr int64_t FRAME_MS = 50;
    SNpc* npc = GetNpc();
    if (!npc || !out)
        return 0;
    const SLogicVectorBase pos = npc->GetPosition();
    const int32_t direction = npc->GetDirection();
    *out = pos;
    const int64_t percent =
        std::clamp<int64_t>(npc->GetSyncState(SYNC_ACTION_SPEED), 0, SPEED_PERCENT_MAX);
    const int64_t divisor = m_frameDivisor != 0 ? m_frameDivisor : 1;
    // A prediction past the 32-bit range of frames is as far as one can go; kept there, the
    // distance below stays within 64 bits.
    const int64_t k = Saturate(percent * frames / 100 / divisor);
    const int32_t kind = m_curCmd.kind;
    if (k == 0 ||
        (kind != KIND_RUN && kind != KIND_SKILL && kind != KIND_SPECIAL && kind != KIND_JUMP))
        return direction;
    if (kind != KIND_RUN)
    {
        m_motion.Predict(Saturate(k * FRAME_MS), out);
        return direction;
    }
    SLMap* map = npc->GetMap();
    const SLogicMath* math = SGetMathUtil();
    if (!map || !math)
        return direction;
    const int64_t step = npc->GetRunDistDir(m_state.runDir, m_state.runMode, 0);
    const int32_t distance = Saturate(step * k);
    const SLogicVectorBase target{m_state.runTargetX, m_state.runTargetY, pos.z};
    const bool player = npc->GetKind() == npc_type_player;
    SLogicVectorBase end = pos;
    int32_t blocked = 0;
    const int32_t failed = map->GetGeometry().MoveTestTo(
        pos, target, distance, &end, &npc->GetMapBody().nav, npc->GetMarkState(),
        npc->GetFuncMask(), &blocked, 0, player ? 1 : 0, player ? 0 : 1);
    if (failed || (end.x == pos.x && end.y == pos.y && end.z == pos.z))
        return direction;
    *out = end;
    return math->RotByZAxis(Saturate(int64_t{end.x} - pos.x), Saturate(int64_t{end.y} - pos.y));
}

// Key frames.

void SNpcAction::RunKeyFrameText(const char* text)
{
    SNpc* npc = GetNpc();
    IScriptEnv* env = SGetClientScriptEnv();
    if (!npc || !env)
        return;
    const int32_t base = env->GetTop();
    env->GetFunction("pRole", 0, nullptr);
    // Exactly the old value stays above the base (nil when there was none).
    env->SetTop(base + 1);                           // old
    if (env->PushObject(SSCRIPTOBJARG(npc, "SNpc"))) // old npc
        env->SetGlobalByPath("pRole");               // old
    if (text && *text)
        env->DoString(text);
    env->SetTop(base + 1);         // old
    env->SetGlobalByPath("pRole"); // (restored)
    env->SetTop(base);
}
