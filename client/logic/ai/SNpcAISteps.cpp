// The steps that carry the NPC AI's actions and atom operations on: one per action kind and
// one per atom operation kind, each looked up in a table of nine.

#include "client/logic/ai/SNpcAI.h"

#include <algorithm>
#include <cstdint>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/ai/SNpcAIEvent.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapPathRow.h"
#include "client/logic/world/SMapPathSet.h"
#include "engine/base/math/SLogicDistance.h"

namespace
{
// Farther than 61440 units a follow ends.
constexpr uint64_t FOLLOW_LOST_SQ = 0xE1000001ull;
// The follow decides again after three skipped action steps.
constexpr int32_t FOLLOW_COUNTDOWN = 3;
// A way point is reached within 50 units; an atom run to a point within 20.
constexpr uint64_t PATH_POINT_REACHED_SQ = 2500;
constexpr uint64_t ATOM_ARRIVED_SQ = 400;
// Way point operation bits: bit 1 takes the path's common operation, bit 0 clear with bit 2
// set turns to the point's facing.
constexpr int32_t POINTOP_COMMON = 0x2;
constexpr int32_t POINTOP_NO_TURN = 0x1;
constexpr int32_t POINTOP_TURN = 0x4;
// What follows a path's last point.
constexpr int32_t END_WRAP = 0;
constexpr int32_t END_BACK_AND_FORTH = 1;

uint64_t PlaneSq(const SLogicVectorBase& a, const SLogicVectorBase& b)
{
    return SLogicSquaredDelta(a.x, b.x) + SLogicSquaredDelta(a.y, b.y);
}

// Way point `i` of the path, (0, 0, 0) when it cannot be looked up.
SLogicVectorBase PointPos(const SMapPathRow& row, int32_t i)
{
    SLogicVectorBase pos{0, 0, 0};
    row.GetPointPos(i, &pos);
    return pos;
}
} // namespace

void SNpcAI::StepAction()
{
    if (m_act.countdown >= 1)
    {
        --m_act.countdown;
        return;
    }
    // Kind 0 has no step, nor have the fight kinds, which no operation enters.
    switch (m_act.kind)
    {
    case AIACT_RUNTO:
        StepRunTo();
        break;
    case AIACT_FOLLOW:
        StepFollow();
        break;
    case AIACT_CASTSKILL:
        StepCast();
        break;
    case AIACT_PATROL:
        StepPatrol();
        break;
    case AIACT_RANDRUN_SPAWN:
        StepWander();
        break;
    default:
        break;
    }
}

void SNpcAI::StepAtomKind()
{
    // Only running to a point is ever started; the other kinds have no step.
    if (m_atomKind == ATOM_RUN_TO_POS)
        StepAtomRunToRevPos();
}

void SNpcAI::StepRunTo()
{
    if (!AvailableOwner() || m_move.mode == MOVE_NONE)
    {
        StopAction();
        return;
    }
    MoveStep();
}

void SNpcAI::StepFollow()
{
    SNpc* npc = AvailableOwner();
    SNpc* target = npc ? GetCurActionTarget() : nullptr;
    if (!target)
    {
        StopAction();
        return;
    }
    const SLogicVectorBase at = target->GetPosition();
    const uint64_t d2 = PlaneSq(at, npc->GetPosition());
    if (IsBeyondReachLimit(at) || d2 >= FOLLOW_LOST_SQ)
    {
        npc->StopRun(1);
        StopAction();
        return;
    }
    const int32_t reach = target->GetR() + npc->GetR();
    const uint32_t reachSq = static_cast<uint32_t>(reach) * static_cast<uint32_t>(reach);
    if (d2 > reachSq)
        ChaseTarget(target, reach, 0);
    else
        npc->StopRun(1);
    m_act.countdown = FOLLOW_COUNTDOWN;
}

void SNpcAI::StepCast()
{
    constexpr uint32_t STYLE_EXACT = 0x1;
    constexpr uint32_t STYLE_AT_TARGET = 0x2;
    SNpc* npc = AvailableOwner();
    SNpc* target = npc ? npc->GetTargetNpc() : nullptr;
    if (!target)
    {
        StopAction();
        return;
    }
    const int32_t skillId = m_act.param;
    if (!m_act.castStarted)
    {
        // A cast that does not start now is tried again at the next step.
        if (!npc->CanActSkill(skillId))
            return;
        const uint32_t style =
            m_act.values[0] != 0 ? (STYLE_EXACT | STYLE_AT_TARGET) : STYLE_AT_TARGET;
        if (CastAtTarget(skillId, target, style, 0, m_act.values[1]) == 1)
            m_act.castStarted = 1;
        return;
    }
    if (npc->GetAction().GetCurCastSkillID() == skillId && !npc->IsCastMovePermitted())
        return;
    StopAction();
}

void SNpcAI::StepPatrol()
{
    SNpc* npc = AvailableOwner();
    SLMap* map = npc ? npc->GetMap() : nullptr;
    if (!map)
    {
        PatrolStop();
        return;
    }
    const uint32_t pathId = m_patrol.pathId;
    SMapPathRow row;
    row.Bind(static_cast<int32_t>(pathId));
    // A row declares at most 20 way points; a larger count would reach past them.
    const int32_t count =
        std::min(row.GetInt(SMapPathSet::COL_POINT_NUM), SMapPathSet::POINT_COUNT);
    const int32_t i = m_patrol.index;
    if (!row.IsValid() || row.GetInt(SMapPathSet::COL_MAP_ID) != map->GetTemplateID() ||
        count <= 1 || i < 0 || i >= count)
    {
        PatrolStop();
        return;
    }
    SLogicVectorBase point = PointPos(row, i);
    if (PlaneSq(point, npc->GetPosition()) <= PATH_POINT_REACHED_SQ)
    {
        if (!ReachPathPoint(row, count, i, pathId))
            return;
        point = PointPos(row, m_patrol.index);
    }
    const bool waiting =
        m_patrol.mode == MOVE_WAIT && npc->GetAction().GetCurKind() == SNpcAction::KIND_WAIT;
    if (point.x >= 0 && point.y >= 0 && point.z >= 0 && !waiting)
        MoveTo(point, TURN_TO_DEST, m_patrol.mode, 0, m_patrol.param, 1);
    MoveStep();
}

bool SNpcAI::ReachPathPoint(const SMapPathRow& row, int32_t count, int32_t i, uint32_t pathId)
{
    SNpc* npc = Owner();
    const int32_t ownerIndex = m_ownerIndex;
    const uint32_t serial = OwnerSerial();
    int32_t op = row.GetInt(SMapPathSet::PointCol(i, SMapPathSet::POINT_OP));
    if (op != 0)
    {
        if (op & POINTOP_COMMON)
            op = row.GetInt(SMapPathSet::COL_POINTOP_TYPE);
        if (!(op & POINTOP_NO_TURN) && (op & POINTOP_TURN))
            npc->Turn(row.GetPointDir(i), SNpc::ROT_CHG_SYNC, 1, 1, 0);
        // The own player's turn event reaches the scripts.
        if (!IsOwnerKept(ownerIndex, serial))
            return false;
    }
    RaiseEvent("OnReachPathPt", pathId, row.GetInt(SMapPathSet::PointCol(i, SMapPathSet::POINT_ID)),
               i);
    if (!IsOwnerKept(ownerIndex, serial))
        return false;
    int32_t next = i;
    switch (row.GetInt(SMapPathSet::COL_END_TYPE))
    {
    case END_WRAP:
        next = i + 1 >= count ? 0 : i + 1;
        break;
    case END_BACK_AND_FORTH:
        if (!m_patrol.backward)
        {
            next = i + 1;
            if (next >= count)
            {
                next = count - 2;
                m_patrol.backward = 1;
            }
        }
        else
        {
            next = i - 1;
            if (i <= 0)
            {
                next = 1;
                m_patrol.backward = 0;
            }
        }
        break;
    default:
        break;
    }
    m_patrol.index = next;
    return m_act.kind == AIACT_PATROL;
}

void SNpcAI::StepWander()
{
    SNpc* npc = Owner();
    if (!npc || !npc->GetMap())
        return;
    if (IsActionTimeOut())
    {
        StopAction();
        return;
    }
    if (npc->IsRunning())
        return;
    const int32_t range = m_act.param;
    const SLogicVectorBase& spawn = npc->GetSpawnPos();
    SLogicVectorBase point = RandPointAround(spawn, range);
    SLogicVectorBase floor;
    SLMap* map = npc->GetMap();
    if (map->GetFloorHeight(point, &floor, &npc->GetMapBody().nav, npc->GetMarkState(), nullptr,
                            npc->GetFuncMask()) != 0)
        return;
    point.z = floor.z;
    MoveTo(point, TURN_TO_DEST, MOVE_STRAIGHT, 1, 0, 0);
}

void SNpcAI::StepAtomRunToRevPos()
{
    const uint32_t opId = m_atomId;
    SNpc* npc = AvailableOwner();
    if (!npc)
    {
        EndAtomOp(opId, 0);
        return;
    }
    int32_t result = 0;
    if (IsAtomOpTimeOut(&result))
    {
        EndAtomOp(opId, result);
        return;
    }
    const SLogicVectorBase dest{m_atomDestX, m_atomDestY, 0};
    if (PlaneSq(dest, npc->GetPosition()) <= ATOM_ARRIVED_SQ)
    {
        EndAtomOp(opId, 1);
        return;
    }
    const int32_t ownerIndex = m_ownerIndex;
    const uint32_t serial = npc->GetSerial();
    MoveStep();
    // A turn of the run command may reach scripts that take the NPC away.
    if (IsOwnerKept(ownerIndex, serial) && !npc->IsRunning())
        EndAtomOp(opId, 0);
}
