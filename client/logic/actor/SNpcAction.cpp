#include "client/logic/actor/SNpcAction.h"

#include "client/logic/actor/INpcRepresentServices.h"
#include "client/logic/actor/SNpc.h"
#include "client/logic/actor/SNpcPool.h"
#include "client/logic/combat/SNpcSkillList.h"
#include "client/logic/combat/SSkill.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "engine/base/system/STime.h"

#include <algorithm>
#include <limits>

namespace SNpcActionImpl
{
// Action kinds.
constexpr int32_t KIND_STAND = 1;
constexpr int32_t KIND_RUN = 2;
constexpr int32_t KIND_SKILL = 3;
constexpr int32_t KIND_SPECIAL = 7;
constexpr int32_t KIND_JUMP = 11;
constexpr int32_t KIND_TURN = 15;
// Animation ids of the current act.
constexpr int32_t ACT_STAND = 0;
constexpr int32_t ACT_RUN = 3;
constexpr int32_t ACT_NONE = 140;
// CanTurn's argument that lets any other kind turn.
constexpr int32_t TURN_ANY_KIND = 2;
// A special action's turn flag: the low byte of its second parameter.
constexpr int32_t SPECIAL_TURN_MASK = 0xFF;
// The synchronised state that holds the action speed percent, and its bounds.
constexpr int32_t SYNC_ACTION_SPEED = 2;
constexpr int32_t SPEED_PERCENT_MAX = 255;
// One action frame.
constexpr uint32_t FRAME_MS = 50;
// A full turn, and the amount the directions wrap by.
constexpr int32_t ANGLE_FULL = 0x10000;
constexpr int32_t ANGLE_HALF = 0x8000;
constexpr int32_t ANGLE_WRAP = 0xFFFF;
} // namespace SNpcActionImpl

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
}

void SNpcAction::Reset(int32_t unused)
{
    (void)unused;
    m_npcIndex = -1;
    m_motion.Unbind();
}

int32_t SNpcAction::GetCurAct() const
{
    using namespace SNpcActionImpl;
    // The fight stand (animation 1 of a figure that has it) joins here with the figure motions.
    switch (m_curCmd.kind)
    {
    case KIND_RUN:
        return ACT_RUN;
    case KIND_STAND:
        return ACT_STAND;
    default:
        return ACT_NONE;
    }
}

int32_t SNpcAction::CanTurn(int32_t a) const
{
    using namespace SNpcActionImpl;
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
        // The cast's cancel mark joins here with the cast's state.
        SNpc* npc = SNpcPool::Get().GetValidNpc(m_npcIndex);
        const SSkill* skill = npc ? npc->GetSkillList().FindSkill(m_curCmd.param1) : nullptr;
        return skill && skill->CanTurnCast() ? 1 : 0;
    }
    return 0;
}

void SNpcAction::Reface(int32_t direction, int32_t strafe, int32_t modelFlag)
{
    // Standing, running and special actions replay their animations facing the new way; that
    // joins here with their kinds. Until then every kind turns the model.
    if (SNpcPool::Get().GetValidNpc(m_npcIndex))
        SGetNpcRepresentServices().SetDir(m_npcIndex, direction, strafe, 0, -1, modelFlag);
}

int32_t SNpcAction::AcceptCastTurn(int32_t direction, int32_t mode, int32_t c)
{
    // A cast whose skill may be redirected keeps the turn; that joins here with the cast.
    (void)direction;
    (void)mode;
    (void)c;
    return 0;
}

void SNpcAction::OnMoveResult(int32_t flags, int32_t landed)
{
    // The run's arrival and the death's settling join here with their kinds.
    (void)flags;
    (void)landed;
}

void SNpcAction::Tick(int32_t ms)
{
    using namespace SNpcActionImpl;
    const SNpc* npc = SNpcPool::Get().GetValidNpc(m_npcIndex);
    if (!npc)
        return;
    const int32_t percent = std::clamp(static_cast<int32_t>(npc->GetSyncState(SYNC_ACTION_SPEED)),
                                       0, SPEED_PERCENT_MAX);
    SGetNpcRepresentServices().SetActRate(m_npcIndex, static_cast<float>(percent) / 100.0f);
    const uint32_t elapsed = ms > 0 ? static_cast<uint32_t>(ms) : 0u;
    const uint32_t scaled = static_cast<uint32_t>(percent) * elapsed / 100u + m_tickRemainderMs;
    const uint32_t frames = scaled / FRAME_MS;
    for (uint32_t i = 0; i < frames; ++i)
    {
        // A frame's work may release the NPC; the frames after it then do nothing.
        if (!SNpcPool::Get().GetValidNpc(m_npcIndex))
            return;
        if (m_runBlockFrames > 0)
            --m_runBlockFrames;
        if (m_pauseFrames > 0)
        {
            --m_pauseFrames;
            return;
        }
        // The queued command's start, the current kind's frame work and the support test join
        // here with the kinds.
        m_motion.Step(FRAME_MS);
        KeepPrevCmd();
        m_pauseFrames += m_frameDivisor - 1;
    }
    m_tickRemainderMs = scaled - FRAME_MS * frames;
}

void SNpcAction::KeepPrevCmd()
{
    if (m_prevCmd.kind != m_curCmd.kind)
        m_prevCmd = m_curCmd;
}

void SNpcAction::PauseAction(int32_t frames)
{
    m_pauseFrames = frames;
    if (frames != 0 && SNpcPool::Get().GetValidNpc(m_npcIndex))
    {
        // A huge count pauses the model as long as it can rather than wrapping.
        const int64_t ms = std::clamp<int64_t>(
            static_cast<int64_t>(frames) * SNpcActionImpl::FRAME_MS,
            std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        SGetNpcRepresentServices().PauseAction(m_npcIndex, static_cast<int32_t>(ms));
    }
}

void SNpcAction::StopPauseAction()
{
    m_pauseFrames = 0;
    if (SNpcPool::Get().GetValidNpc(m_npcIndex))
        SGetNpcRepresentServices().ResumeAction(m_npcIndex);
}

int32_t SNpcAction::StepAngleToward(int32_t target, int32_t current, int32_t step)
{
    using namespace SNpcActionImpl;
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
