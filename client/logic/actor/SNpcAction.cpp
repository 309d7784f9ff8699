#include "client/logic/actor/SNpcAction.h"

#include "client/logic/actor/INpcRepresentServices.h"
#include "client/logic/actor/SNpc.h"
#include "client/logic/actor/SNpcPool.h"
#include "client/logic/combat/SNpcSkillList.h"
#include "client/logic/combat/SSkill.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "engine/base/system/STime.h"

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
