// The action state of the NPC AI: starting and stopping actions, the action step with its
// limits, the focus turn and the cast at a target.

#include "client/logic/ai/SNpcAI.h"

#include <cstdint>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/combat/SNpcSkillList.h"
#include "client/logic/combat/SSkill.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicRand.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "engine/base/math/SLogicDistance.h"
#include "engine/base/math/SLogicMath.h"
#include "engine/base/system/STime.h"

namespace
{
// The action step runs every 6 updates for a fast AI, else every 20.
constexpr uint32_t ACTION_PERIOD = 20;
constexpr uint32_t ACTION_PERIOD_FAST = 6;
// The NPC types whose AI turns to its target at the focus step.
constexpr int32_t FOCUS_TYPE_NORMAL = 1;
constexpr int32_t FOCUS_TYPE_CREATURE = 3;
// The cast check of an action's cast: all checks.
constexpr int32_t CAST_CHECKS = 7;
// A direction cast that is not exact strays up to this far to one side.
constexpr int32_t DIR_SPREAD = 8191;
constexpr int32_t FULL_TURN = 65536;
constexpr int32_t RAND_DIRECTIONS = 65535;

// The C++ remainder keeps the sign of the dividend, so a negative one gets a full turn added: -100
// becomes 65436, and 70000 becomes 4464. The result lies in 0 to 65535.
int32_t WrapDirection(int64_t direction)
{
    const int64_t wrapped = direction % FULL_TURN;
    return static_cast<int32_t>(wrapped < 0 ? wrapped + FULL_TURN : wrapped);
}
} // namespace

void SNpcAI::InitActions()
{
    m_act = SNpcAIActState();
    m_actStartMs = 0;
    // -1 means no limit. A 0 would count as reached at once in both limit checks.
    m_actLimitMs = -1;
    m_actReachLimit = -1;
    m_move = SNpcAIMoveState();
    m_patrol = SNpcAIPatrolState();
    m_distToWalk = DEFAULT_DIST_TO_WALK;
    // Counting from now holds the first nudge back for the interval that NudgeMode checks.
    m_lastNudgeMs = SGetMilliSecondes();
}

// Changes only the kind and the start time. Limits and countdown of an earlier action stay in
// place unless StopAction ran before.
void SNpcAI::SetActionKind(uint32_t kind)
{
    m_act.kind = kind;
    // A limit set after the start counts from here.
    m_actStartMs = SGetMilliSecondes();
}

void SNpcAI::StopAction()
{
    // This must come before m_act is reset, because the test reads the kind of the action being
    // stopped.
    if (m_act.kind != AIACT_NONE && !(m_aiFlags & FLAG_KEEP_RUN_TYPE_ACTION))
        m_runType = DEFAULT_RUN_TYPE;
    m_act = SNpcAIActState();
    m_actLimitMs = -1;
    m_actReachLimit = -1;
    // Focus is switched back on and the target dropped even when no action was running.
    m_aiFlags |= FLAG_FOCUS_TARGET;
    if (SNpc* npc = Owner())
        npc->SetTargetIndex(-1);
}

SNpc* SNpcAI::AvailableOwner() const
{
    SNpc* npc = Owner();
    return npc && !npc->IsPendingDestroy() && !npc->IsDead() ? npc : nullptr;
}

bool SNpcAI::IsActionTimeOut() const
{
    // Reaching the limit exactly counts: with a start at 10000 and a limit of 3000, the action
    // times out from 13000 on.
    return m_act.kind != AIACT_NONE && m_actLimitMs != -1 &&
           static_cast<int64_t>(SGetMilliSecondes() - m_actStartMs) >=
               static_cast<int64_t>(m_actLimitMs);
}

bool SNpcAI::IsBeyondReachLimit(const SLogicVectorBase& pos) const
{
    const SNpc* npc = Owner();
    if (!npc || m_act.kind == AIACT_NONE || m_actReachLimit == -1)
        return false;
    const SLogicVectorBase& own = npc->GetPosition();
    // Squares are compared, so no root is needed, and height is ignored. With a limit of 500,
    // offsets of 300 and 400 give 250000, which already counts as beyond.
    const uint64_t d2 = SLogicSquaredDelta(pos.x, own.x) + SLogicSquaredDelta(pos.y, own.y);
    return d2 >= SLogicSquare(m_actReachLimit);
}

// Returns false only when the owner is gone or replaced, so the caller must then stop touching
// this AI. An update outside the phase returns true without doing anything.
bool SNpcAI::StepActionsInPhase(int32_t ownerIndex, uint32_t serial)
{
    const uint32_t period = (m_aiFlags & FLAG_FAST) ? ACTION_PERIOD_FAST : ACTION_PERIOD;
    if (!IsInPhase(period, serial))
        return true;
    StepFocus();
    if (!IsOwnerKept(ownerIndex, serial))
        return false;
    // An atom operation takes precedence: the running action is stopped before the action step.
    if (m_atomKind != 0 && m_act.kind != AIACT_NONE)
        StopAction();
    StepAction();
    return IsOwnerKept(ownerIndex, serial);
}

void SNpcAI::StepFocus()
{
    const SNpc* npc = Owner();
    if (!npc || !(m_aiFlags & FLAG_FOCUS_TARGET))
        return;
    const int32_t type = npc->GetKind();
    const int32_t doing = npc->GetDoing();
    // Any other type or doing keeps its direction, so a cast in progress, for example, is not
    // turned here unless its kind is listed.
    if ((type == FOCUS_TYPE_NORMAL || type == FOCUS_TYPE_CREATURE) &&
        (doing == SNpcAction::KIND_STAND || doing == SNpcAction::KIND_RUN ||
         doing == SNpcAction::KIND_SPECIAL))
        TurnToTarget();
}

// The return value tells RunCmd and StepWaitMove whether the turn was made; on 0 they turn to the
// destination instead.
int32_t SNpcAI::TurnToTarget()
{
    SNpc* npc = Owner();
    if (!npc)
        return 0;
    // The target of a running atom operation goes first, and the action's target is the fallback.
    SNpc* target = m_atomKind != 0 ? GetCurAtomTarget() : nullptr;
    if (!target)
        target = GetCurActionTarget();
    if (!target)
        return 0;
    npc->TurnTo(target->GetPosition());
    return 1;
}

// The target is stored in the NPC, not in m_act, so without an action this gives null whatever the
// NPC still holds.
SNpc* SNpcAI::GetCurActionTarget() const
{
    SNpc* npc = Owner();
    if (!npc || m_act.kind == AIACT_NONE || npc->IsDead() || npc->IsPendingDestroy())
        return nullptr;
    return npc->GetTargetNpc();
}

// The action kind must be set first, as the call does nothing without an action. A null or invalid
// target clears the stored one.
void SNpcAI::SetCurActionTarget(SNpc* target)
{
    SNpc* npc = Owner();
    if (npc && !npc->IsPendingDestroy() && m_act.kind != AIACT_NONE)
        npc->SetTargetNpc(target && target->IsValid() ? target : nullptr);
}

// Returns 1 only if CastSkill accepted the cast, and 0 for every refusal before it.
int32_t SNpcAI::CastAtTarget(int32_t skillId, SNpc* target, uint32_t styleFlags, int32_t angle,
                             int32_t spread)
{
    // The target-NPC aim of a cast, and the direction aim.
    constexpr uint32_t STYLE_EXACT = 0x1;
    constexpr uint32_t STYLE_AT_TARGET = 0x2;
    constexpr int32_t PERCENT = 100;
    // The target-NPC aim of a cast, and the direction aim.
    constexpr int32_t AIM_TARGET_NPC = -1;
    constexpr int32_t AIM_DIRECTION = -2;
    SNpc* npc = AvailableOwner();
    if (!npc || !target || !target->IsValid() || skillId < 1 || skillId > MAX_ACTION_SKILL)
        return 0;
    const SSkill* skill = npc->GetSkillList().FindSkill(skillId);
    if (!skill || !skill->ChkCost(npc->GetPoolIndex(), 1) || !npc->CanActSkill(skillId))
        return 0;
    // These three values carry the aim: -1 with a pool index, -2 with a direction, or the x, y and
    // z of a point.
    int32_t mode = 0;
    int32_t a = 0;
    int32_t b = 0;
    const SLogicMath* math = SGetMathUtil();
    const SLogicVectorBase& own = npc->GetPosition();
    const SLogicVectorBase& at = target->GetPosition();
    if (skill->IsTargetNpcStyle())
    {
        mode = AIM_TARGET_NPC;
        a = target->GetPoolIndex();
    }
    else if (skill->IsDirStyle())
    {
        int64_t direction = int64_t{angle} + npc->GetDirection();
        // The direction to the target replaces the given angle, which otherwise counts relative to
        // the NPC's own direction.
        if ((styleFlags & STYLE_AT_TARGET) && math)
            direction = math->RotByZAxis(SLogicDelta(at.x, own.x), SLogicDelta(at.y, own.y));
        if (!(styleFlags & STYLE_EXACT))
        {
            // A full turn is 65536, so the stray stays just under an eighth of a turn to either
            // side.
            const int32_t stray = Rand(DIR_SPREAD + 1);
            direction += SLogicRandPercent(50) ? stray : -stray;
        }
        mode = AIM_DIRECTION;
        a = WrapDirection(direction);
    }
    else if (skill->IsPointStyle())
    {
        mode = at.x;
        a = at.y;
        b = at.z;
        if (!(styleFlags & STYLE_EXACT) && math)
        {
            const int64_t r = target->GetR();
            const int32_t direction = Rand(RAND_DIRECTIONS);
            // The point lands on a ring around the target. With r 50, spread 20 and a draw of 30,
            // the reach is (100 + 30) * 80 / 100 = 104; a spread of 100 gives 0, the target's own
            // position.
            const int64_t reach =
                (2 * r + Rand(static_cast<int32_t>(2 * r))) * (PERCENT - int64_t{spread}) / PERCENT;
            mode = static_cast<int32_t>(at.x + reach * math->Cos(direction) / FULL_TURN);
            a = static_cast<int32_t>(at.y + reach * math->Sin(direction) / FULL_TURN);
        }
    }
    // Checked before the cast target is set, so a refused cast leaves the earlier cast target
    // alone.
    if (npc->GetSkillList().CanCast(skillId, mode, a, b, CAST_CHECKS, nullptr, nullptr) != 0)
        return 0;
    npc->SetCastTarget(target->GetPoolIndex());
    return npc->GetAction().CastSkill(skillId, mode, a, b) == 0 ? 1 : 0;
}
