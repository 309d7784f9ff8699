#include "client/logic/action/SNpcAction.h"

#include "client/logic/combat/SNpcSkillList.h"
#include "client/logic/combat/SSkill.h"
#include "client/logic/combat/SSkillTemplateSet.h"
#include "client/logic/core/SEfStatMgr.h"
#include "client/logic/core/SEfStatScope.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/services/IPlayerCtrServices.h"
#include "engine/base/system/STime.h"

#include <algorithm>
#include <limits>

namespace
{
// Animation ids of the current act.
constexpr int32_t ACT_STAND = 0;
constexpr int32_t ACT_FIGHT_STAND = 1;
constexpr int32_t ACT_RUN = 3;
// CanTurn's argument that lets any other kind turn.
constexpr int32_t TURN_ANY_KIND = 2;
// A special action's turn flag: the low byte of its second parameter.
constexpr int32_t SPECIAL_TURN_MASK = 0xFF;
// One action frame.
constexpr uint32_t FRAME_MS = 50;
// Ground states of the support test.
constexpr int32_t GROUND_AIR = 0;
constexpr int32_t GROUND_BODY = 1;
} // namespace

void SNpcAction::Init(int32_t npcIndex)
{
    m_npcIndex = npcIndex;
    m_interruptible = 1;
    m_pauseFrames = 0;
    m_tickRemainderMs = 0;
    m_runBlockFrames = 0;
    m_prevCmd = SNpcActionCmd{};
    m_curCmd = SNpcActionCmd{};
    m_newCmd = SNpcActionCmd{};
    m_motion.Init(npcIndex);
    m_initTime = SGetMilliSecondes();
    m_supportCheckTime = m_initTime;
    m_supportDirty = 0;
    m_frameDivisor = 1;
    m_deathStarted = 0;
    m_turnLockUntilMs = 0;
    m_speedWord = 0;
    m_turnMode = 0;
    m_castTurnMode = 0;
    m_state = SNpcActionState{};
    m_standMode = 0;
}

void SNpcAction::Reset(int32_t unused)
{
    (void)unused;
    m_npcIndex = -1;
    m_motion.Unbind();
}

int32_t SNpcAction::GetCurAct() const
{
    switch (m_curCmd.kind)
    {
    case KIND_RUN:
        return ACT_RUN;
    case KIND_STAND:
        return IsFight() && HasAni(ACT_FIGHT_STAND) ? ACT_FIGHT_STAND : ACT_STAND;
    default:
        return ANI_NONE;
    }
}

int32_t SNpcAction::CanTurn(int32_t a) const
{
    // The cast flags word's cancel mark.
    constexpr int32_t CAST_CANCELLED = 0x8;
    if (SGetMilliSecondes() < m_turnLockUntilMs || SGetMovieSceneServices().IsPlaying())
        return 0;
    switch (m_curCmd.kind)
    {
    case KIND_STAND:
    case KIND_RUN:
    case KIND_JUMP:
        return 1;
    case KIND_TURN:
        return 0;
    default:
        break;
    }
    if (a == TURN_ANY_KIND)
        return 1;
    if (m_curCmd.kind == KIND_SPECIAL)
        return (m_curCmd.param2 & SPECIAL_TURN_MASK) != 0 ? 1 : 0;
    if (m_curCmd.kind == KIND_SKILL)
    {
        SNpc* npc = GetNpc();
        const SSkill* skill = npc ? npc->GetSkillList().FindSkill(m_curCmd.param1) : nullptr;
        return skill && skill->CanTurnCast() && !(m_state.castFlags & CAST_CANCELLED) ? 1 : 0;
    }
    return 0;
}

void SNpcAction::Reface(int32_t direction, int32_t strafe, int32_t modelFlag)
{
    SNpc* npc = GetNpc();
    if (!npc)
        return;
    switch (m_curCmd.kind)
    {
    case KIND_STAND:
        PlayStandAni(strafe, direction, 0);
        return;
    case KIND_RUN:
        PlayMoveAni(m_state.runDir, m_state.runMode, strafe, m_state.runScale);
        return;
    case KIND_SPECIAL:
        FaceSpecial(strafe, direction);
        return;
    default:
        npc->GetRepresent().SetDir(direction, strafe, 0, -1, modelFlag);
        return;
    }
}

int32_t SNpcAction::AcceptCastTurn(int32_t direction, int32_t mode, int32_t c)
{
    // A cast whose skill may be redirected keeps the turn's values for its aim; the NPC then
    // does not turn by itself.
    return SetCastExtra(direction, mode, c);
}

void SNpcAction::OnMoveResult(int32_t flags, int32_t landed)
{
    (void)flags;
    if (!GetNpc())
        return;
    if (m_curCmd.kind == KIND_RUN)
    {
        m_state.runArrived = 1;
    }
    else if (m_curCmd.kind == KIND_DEATH && landed && !m_state.deathSettled)
    {
        GetNpc()->UpdateGroundTilt();
        m_state.deathSettled = 1;
    }
}

void SNpcAction::Tick(int32_t ms)
{
    // The synchronised state that holds the action speed percent, and its bounds.
    constexpr int32_t SYNC_ACTION_SPEED = 2;
    constexpr int32_t SPEED_PERCENT_MAX = 255;
    SEfStatScope scope(SEFSTAT_CLIENT_MOTION);
    SNpc* npc = GetNpc();
    if (!npc)
        return;
    const int32_t percent = std::clamp(static_cast<int32_t>(npc->GetSyncState(SYNC_ACTION_SPEED)),
                                       0, SPEED_PERCENT_MAX);
    npc->GetRepresent().SetActionDeltaRate(static_cast<float>(percent) / 100.0f);
    const uint32_t elapsed = ms > 0 ? static_cast<uint32_t>(ms) : 0u;
    const uint32_t scaled = static_cast<uint32_t>(percent) * elapsed / 100u + m_tickRemainderMs;
    const uint32_t frames = scaled / FRAME_MS;
    for (uint32_t i = 0; i < frames; ++i)
    {
        // A frame's work may release the NPC; the frames after it then do nothing.
        if (!GetNpc())
            return;
        if (m_runBlockFrames > 0)
            --m_runBlockFrames;
        if (m_pauseFrames > 0)
        {
            --m_pauseFrames;
            return;
        }
        ProcessNewCmd();
        m_motion.Step(FRAME_MS);
        if (!GetNpc())
            return;
        UpdateFrame();
        if (!GetNpc())
            return;
        CheckSupport();
        KeepPrevCmd();
        m_pauseFrames += m_frameDivisor - 1;
    }
    m_tickRemainderMs = scaled - FRAME_MS * frames;
}

SNpc* SNpcAction::GetNpc() const
{
    return SNpcPool::Get().GetValidNpc(m_npcIndex);
}

void SNpcAction::ProcessNewCmd()
{
    // Only a turn waits in the queue: DoCmd leaves it there while another turn runs.
    if (m_newCmd.kind != KIND_TURN || m_curCmd.kind == KIND_TURN)
        return;
    StartTurn();
    m_newCmd.kind = KIND_NONE;
}

void SNpcAction::UpdateFrame()
{
    switch (m_curCmd.kind)
    {
    case KIND_STAND:
        ++m_state.standFrames;
        UpdateStandMode(1);
        break;
    case KIND_RUN:
        UpdateRun();
        break;
    case KIND_SKILL:
    case KIND_HURT:
    case KIND_DEATH:
    case KIND_REVIVE:
    case KIND_SPECIAL:
    case KIND_ATTACH:
    case KIND_NORMAL_ACT:
        // The kinds whose body the model and the data drive (SNpcActionCast.cpp and beside).
        UpdateBodyKind();
        break;
    case KIND_JUMP:
        // A jump hands its movement to the model and ends at its first frame; the support
        // test that follows decides whether a fall starts.
        StartStand();
        break;
    case KIND_DODGE:
        EndAction();
        break;
    case KIND_TURN:
        UpdateTurn();
        break;
    default:
        break;
    }
}

void SNpcAction::CheckSupport()
{
    // The template flag that keeps an NPC where it is put (no support test, no falls).
    constexpr int32_t FLAG_NO_SUPPORT = 0x800;
    SNpc* npc = GetNpc();
    if (!npc || !npc->GetMap() || npc->IsHideAction())
        return;
    npc->RefreshBodyMotion();
    if ((npc->GetTemplateFlags() & FLAG_NO_SUPPORT) || !m_supportDirty)
        return;
    m_supportCheckTime = SGetMilliSecondes();
    m_supportDirty = 0;
    const int32_t ground = npc->QueryGround();
    if (ground == GROUND_BODY)
    {
        // The map's geometry keeps no copy of the NPCs' bodies, so the query names none: the
        // NPC follows no leader.
        npc->SetLeader(-1);
    }
    else if (ground == GROUND_AIR)
    {
        npc->SetLeader(-1);
        switch (m_curCmd.kind)
        {
        case KIND_STAND:
        case KIND_RUN:
            EndAction();
            break;
        case KIND_SKILL:
        case KIND_DEATH:
        case KIND_SPECIAL:
            if (m_motion.GetMode() == SNpcMotion::MODE_GROUND)
                ApplyGravity();
            break;
        default:
            break;
        }
    }
}

void SNpcAction::KeepPrevCmd()
{
    if (m_prevCmd.kind != m_curCmd.kind)
        m_prevCmd = m_curCmd;
}

void SNpcAction::PauseAction(int32_t frames)
{
    m_pauseFrames = frames;
    SNpc* npc = GetNpc();
    if (frames != 0 && npc)
    {
        // A huge count pauses the model as long as it can rather than wrapping.
        const int64_t ms = std::clamp<int64_t>(static_cast<int64_t>(frames) * FRAME_MS,
                                               std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max());
        npc->GetRepresent().PauseAction(static_cast<int32_t>(ms));
    }
}

void SNpcAction::StopPauseAction()
{
    m_pauseFrames = 0;
    if (SNpc* npc = GetNpc())
        npc->GetRepresent().ResumeAction();
}

int32_t SNpcAction::StepAngleToward(int32_t target, int32_t current, int32_t step)
{
    // A full turn, and the amount the directions wrap by.
    constexpr int32_t ANGLE_WRAP = 0xFFFF;
    // A full turn, and the amount the directions wrap by.
    constexpr int32_t ANGLE_HALF = 0x8000;
    // A full turn, and the amount the directions wrap by.
    constexpr int32_t ANGLE_FULL = 0x10000;
    if (current == target)
        return target;
    const int32_t ahead = ((target - current) % ANGLE_FULL + ANGLE_FULL) % ANGLE_FULL;
    if (ahead <= ANGLE_HALF)
    {
        const int32_t next = current + step;
        return next > ANGLE_WRAP ? next - ANGLE_WRAP : next;
    }
    const int32_t next = current - step;
    return next < 0 ? next + ANGLE_WRAP : next;
}
