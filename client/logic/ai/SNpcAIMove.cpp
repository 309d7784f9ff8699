// The movement of the NPC AI: the movement primitive with its five modes, the movement step,
// the run command with its walk decision, the move near a point and the chase.

#include "client/logic/ai/SNpcAI.h"

#include <algorithm>
#include <cstdint>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicRand.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/world/SLMap.h"
#include "engine/base/math/SLogicDistance.h"
#include "engine/base/math/SLogicMath.h"
#include "engine/base/system/STime.h"

namespace
{
// A new point this close to the current destination is the same destination: closer while
// running, since the run itself keeps going.
constexpr int32_t SAME_DEST_RUNNING = 160;
constexpr int32_t SAME_DEST = 32;
// Closer than this on both axes is arrived.
constexpr int64_t ARRIVED = 32;
// A planned route must end this close to the point on both axes.
constexpr int64_t ROUTE_END_NEAR = 100;
// Nudges come at most every 2000 ms; a nudge is a jump of these speeds.
constexpr uint32_t NUDGE_INTERVAL_MS = 2000;
constexpr int32_t NUDGE_SPEED_DIVISOR = 2048;
constexpr int32_t NUDGE_RISE = 16;
constexpr int32_t NUDGE_LEVEL = 1;
// Floors under a point of MoveNear are searched from this high above it.
constexpr int32_t FLOOR_SEARCH_RAISE = 150;
// Without a target, MoveNear runs on a 60 percent draw.
constexpr int32_t RUN_PERCENT = 60;
constexpr int32_t WALK_NEAR_PARAM = 5;
constexpr int64_t WALK_NEAR_DEFAULT = 300;
// The chase aims at where the target will be 3 frames on, 100 further when it runs, and
// keeps 40 less than the distance it was given.
constexpr int64_t RUNNING_LEAD = 100;
constexpr int32_t CHASE_KEEP_LESS = 40;
// The action countdown of MoveNear: (h / d) x 3 / 20.
constexpr int64_t COUNTDOWN_NUM = 3;
constexpr int64_t COUNTDOWN_DEN = 20;
constexpr uint32_t WAIT_ACTION_STEPS_COUNTDOWN = 2;

int64_t Abs64(int64_t value)
{
    return value < 0 ? -value : value;
}

bool IsNear(const SLogicVectorBase& a, const SLogicVectorBase& b, int64_t limit)
{
    return Abs64(int64_t{a.x} - b.x) < limit && Abs64(int64_t{a.y} - b.y) < limit;
}

uint64_t PlaneSq(const SLogicVectorBase& a, const SLogicVectorBase& b)
{
    return SLogicSquaredDelta(a.x, b.x) + SLogicSquaredDelta(a.y, b.y);
}

int32_t Clamp32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// `from` moved along the plane toward `to` to `length` of the way of `total` (the plane length
// of to - from); z stays.
SLogicVectorBase Along(const SLogicVectorBase& from, const SLogicVectorBase& to, int64_t length,
                       int64_t total)
{
    SLogicVectorBase out = from;
    if (total <= 0)
        return out;
    out.x = Clamp32(from.x + (int64_t{to.x} - from.x) * length / total);
    out.y = Clamp32(from.y + (int64_t{to.y} - from.y) * length / total);
    return out;
}

// The floor under `point` in the NPC's map into `out`; false when none.
bool FindFloor(SNpc& npc, const SLogicVectorBase& point, SLogicVectorBase* out)
{
    SLMap* map = npc.GetMap();
    return map && map->GetFloorHeight(point, out, &npc.GetMapBody().nav, npc.GetMarkState(),
                                      nullptr, npc.GetFuncMask()) == 0;
}
} // namespace

void SNpcAI::MoveTo(const SLogicVectorBase& point, uint32_t turnFlags, uint32_t type, int32_t walk,
                    int32_t waitFrames, uint32_t direct)
{
    SNpc* npc = Owner();
    if (!npc || type == MOVE_NONE || type > MOVE_WAIT)
        return;
    if (m_move.mode != MOVE_NONE && !(m_move.mode == MOVE_STRAIGHT && type == MOVE_PATH))
    {
        const int32_t same = npc->IsRunning() ? SAME_DEST_RUNNING : SAME_DEST;
        if (PlaneSq(point, m_move.dest) < SLogicSquare(same))
            return;
    }
    uint32_t mode = (type == MOVE_PATH && direct) ? MOVE_STRAIGHT : type;
    if (mode == MOVE_PLACE && !(m_aiFlags & FLAG_PLACE_MODE_4))
        return;
    SLogicVectorBase dest = point;
    if (mode == MOVE_PATH && !PreparePathRun(*npc, &dest))
        return;
    if (mode == MOVE_NUDGE)
    {
        mode = NudgeMode(point, direct);
        if (mode == MOVE_NONE)
            return;
    }
    m_move.mode = mode;
    m_move.dest = dest;
    m_move.turnFlags = turnFlags | (direct ? TURN_DIRECT : 0);
    m_move.waitFrames = waitFrames;
    m_move.direct = direct;
    if (mode == MOVE_STRAIGHT || mode == MOVE_PATH)
        m_move.walk = walk;
    if (mode == MOVE_PATH)
        m_move.pathStartMs = SGetMilliSecondes();
    MoveStep();
}

bool SNpcAI::PreparePathRun(const SNpc& npc, SLogicVectorBase* point)
{
    // The project's path follower plans every route alike, so the route flag (set unless a
    // patrol runs) has nothing to choose.
    m_path.Clear();
    const SLogicVectorBase* last =
        m_path.Prepare(npc.GetPosition(), *point) ? m_path.GetLastPoint() : nullptr;
    if (!last || !IsNear(*last, *point, ROUTE_END_NEAR))
    {
        m_act.countdown = 1;
        return false;
    }
    *point = *last;
    return true;
}

uint32_t SNpcAI::NudgeMode(const SLogicVectorBase& point, uint32_t direct)
{
    const bool recent = SGetMilliSecondes() - m_lastNudgeMs < NUDGE_INTERVAL_MS;
    const bool failed = !recent && !Nudge(point);
    const bool chasing = m_act.kind == AIACT_FOLLOW || m_act.kind == AIACT_FIGHT;
    if ((recent || failed) && direct && chasing)
        return (m_aiFlags & FLAG_PLACE_MODE_4) ? MOVE_PLACE : MOVE_NONE;
    return MOVE_NUDGE;
}

bool SNpcAI::Nudge(const SLogicVectorBase& point)
{
    SNpc* npc = Owner();
    const SLogicMath* math = SGetMathUtil();
    if (!npc || !math || !npc->GetMap() || !npc->CanJump())
        return false;
    const SLogicVectorBase& pos = npc->GetPosition();
    const int32_t direction =
        math->RotByZAxis(SLogicDelta(point.x, pos.x), SLogicDelta(point.y, pos.y));
    // A jump with the plane speeds of the direction: a short hop toward the point.
    npc->GetAction().Jump(math->Cos(direction) / NUDGE_SPEED_DIVISOR,
                          math->Sin(direction) / NUDGE_SPEED_DIVISOR, NUDGE_RISE, NUDGE_LEVEL, 0);
    m_lastNudgeMs = SGetMilliSecondes();
    return true;
}

void SNpcAI::EndMove()
{
    m_move = SNpcAIMoveState();
}

void SNpcAI::MoveStep()
{
    SNpc* npc = Owner();
    if (!npc)
        return;
    switch (m_move.mode)
    {
    case MOVE_STRAIGHT:
        if (IsNear(npc->GetPosition(), m_move.dest, ARRIVED))
        {
            EndMove();
            return;
        }
        RunCmd(m_move.dest, m_move.walk, m_move.turnFlags & TURN_TO_DEST);
        m_act.countdown = WAIT_ACTION_STEPS_COUNTDOWN;
        return;
    case MOVE_PATH:
        StepPathMove(*npc);
        return;
    case MOVE_NUDGE:
        EndMove();
        return;
    case MOVE_PLACE:
        StepPlaceMove(*npc);
        return;
    case MOVE_WAIT:
        StepWaitMove(*npc);
        return;
    default:
        return;
    }
}

void SNpcAI::StepPathMove(SNpc& npc)
{
    const SLogicVectorBase* point = m_path.GetPoint(m_path.GetCursor());
    if (!point || IsNear(npc.GetPosition(), m_move.dest, ARRIVED))
    {
        npc.StopRun(1);
        EndMove();
        return;
    }
    if (IsNear(npc.GetPosition(), *point, ARRIVED))
    {
        SLogicVectorBase passed;
        m_path.NextPoint(&passed);
        point = m_path.GetPoint(m_path.GetCursor());
        if (!point)
        {
            EndMove();
            return;
        }
    }
    // A copy: the run command may turn the NPC and reach scripts.
    const SLogicVectorBase target = *point;
    RunCmd(target, m_move.walk, m_move.turnFlags & TURN_TO_DEST);
}

void SNpcAI::StepPlaceMove(SNpc& npc)
{
    const SLogicVectorBase dest = m_move.dest;
    EndMove();
    if (!npc.GetMap())
        return;
    SLogicVectorBase floor = dest;
    FindFloor(npc, dest, &floor);
    npc.TransToPos(floor, 0, 1);
}

void SNpcAI::StepWaitMove(SNpc& npc)
{
    const SNpcAIMoveState move = m_move;
    EndMove();
    if ((move.turnFlags & TURN_TO_DEST) && !((m_aiFlags & FLAG_FOCUS_TARGET) && TurnToTarget()))
        npc.TurnTo(move.dest);
    if (move.waitFrames > 0 && npc.IsValid())
        npc.GetAction().StartWait(move.dest.x, move.dest.y, move.dest.z, move.waitFrames);
}

void SNpcAI::RunCmd(const SLogicVectorBase& point, int32_t walk, uint32_t turn)
{
    SNpc* npc = Owner();
    if (!npc)
        return;
    if (turn && !((m_aiFlags & FLAG_FOCUS_TARGET) && TurnToTarget()))
        npc->TurnTo(point);
    if (npc->IsValid())
        npc->GetAction().RunTo(point.x, point.y, point.z, RunMode(*npc, point, walk), 0);
}

int32_t SNpcAI::RunMode(const SNpc& npc, const SLogicVectorBase& point, int32_t walk) const
{
    if (m_runType != DEFAULT_RUN_TYPE)
        return m_runType;
    if (m_distToWalk <= 0 || (!GetCurAtomTarget() && !GetCurActionTarget()))
        return walk;
    if (!IsNear(npc.GetPosition(), point, m_distToWalk))
        return 0;
    return (m_aiFlags & FLAG_WALK_NEAR_DEST) ? 1 : walk;
}

void SNpcAI::MoveNear(SLogicVectorBase point, int32_t walkSelector, int32_t countdown,
                      uint32_t direct, int32_t keep)
{
    SNpc* npc = Owner();
    const SLogicMath* math = SGetMathUtil();
    if (!npc || !math || !npc->CanBreakForMove() || !npc->GetMap())
        return;
    const SLogicVectorBase given = point;
    const SLogicVectorBase own = npc->GetPosition();
    if (keep > 0)
    {
        const int64_t length = math->Sqrt(static_cast<int64_t>(PlaneSq(point, own)));
        point = Along(point, own, keep, length);
        SLogicVectorBase floor;
        if (FindFloor(*npc, point, &floor))
            point.z = floor.z;
    }
    const int64_t s = npc->GetRunDist(1, 0);
    const int64_t h = math->Sqrt(static_cast<int64_t>(PlaneSq(point, own)));
    if (h < 2 * s && h > 0)
        point = Along(own, point, 2 * s, h);
    SLogicVectorBase raised = point;
    raised.z = Clamp32(int64_t{point.z} + FLOOR_SEARCH_RAISE);
    SLogicVectorBase floor;
    if (!FindFloor(*npc, raised, &floor))
        return;
    point.z = floor.z;
    int32_t walk = walkSelector;
    if (walkSelector != 0 && walkSelector != 1)
    {
        SNpc* target = npc->GetTargetNpc();
        const int32_t param = GetAIParam(WALK_NEAR_PARAM);
        const int64_t near = param > 0 ? param : WALK_NEAR_DEFAULT;
        if (target)
            walk = PlaneSq(target->GetPosition(), own) < SLogicSquare(Clamp32(near)) ? 1 : 0;
        else
            walk = SLogicRandPercent(RUN_PERCENT) ? 0 : 1;
    }
    if (m_act.kind == AIACT_FOLLOW || m_act.kind == AIACT_FIGHT)
        MoveTo(given, TURN_TO_DEST, MOVE_STRAIGHT, walk, 0, direct);
    else
        RunCmd(point, walk, 1);
    if (!countdown || !npc->IsValid())
        return;
    const int64_t d = walk ? npc->WalkDist(1, 0) : npc->GetRunDist(1, 0);
    if (d > 0)
        m_act.countdown = Clamp32(h / d * COUNTDOWN_NUM / COUNTDOWN_DEN);
}

void SNpcAI::ChaseTarget(SNpc* target, int32_t distance, uint32_t direct)
{
    constexpr int32_t TABLE_SHIFT = 16;
    // The chase aims at where the target will be 3 frames on, 100 further when it runs, and
    // keeps 40 less than the distance it was given.
    constexpr int32_t PREDICT_FRAMES = 3;
    SNpc* npc = Owner();
    if (!npc || !npc->CanBreakForMove() || !target || !target->IsValid() || distance < 0 ||
        npc->IsPendingDestroy())
        return;
    SLogicVectorBase point = target->GetPosition();
    target->PredictPos(PREDICT_FRAMES, &point);
    const SLogicMath* math = SGetMathUtil();
    if (target->IsRunning() && math)
    {
        const int32_t direction = target->GetMoveDir();
        point.x = Clamp32(point.x + ((RUNNING_LEAD * math->Cos(direction)) >> TABLE_SHIFT));
        point.y = Clamp32(point.y + ((RUNNING_LEAD * math->Sin(direction)) >> TABLE_SHIFT));
    }
    MoveNear(point, -1, 0, direct, std::max(distance - CHASE_KEEP_LESS, 0));
}
