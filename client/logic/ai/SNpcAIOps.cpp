// The script operations of the NPC AI around actions: starting them, the small commands
// (stand, dodge, turn), the flags and limits, the distance queries and the search for an
// NPC to attack.

#include "client/logic/ai/SNpcAI.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/combat/SNpcSkillList.h"
#include "client/logic/combat/SSkill.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SLMapCell.h"
#include "client/logic/world/SMapPathRow.h"
#include "client/logic/world/SMapPathSet.h"
#include "client/logic/world/SMapReviveCfg.h"
#include "client/logic/world/SMapTrapCfg.h"
#include "engine/base/math/SLogicDistance.h"
#include "engine/base/math/SLogicMath.h"

namespace
{
// The same 65536 serves two purposes. It turns degrees into facing units, so 90 degrees is 90 *
// 65536 / 360 = 16384, and RelToNpc divides its sine and cosine products by it.
constexpr int64_t FULL_TURN = 65536;
constexpr int64_t DEGREES = 360;
// Facings wrap at 65535, not at a full turn: scripts' turns have always done so.
constexpr int64_t FACING_WRAP = 65535;
// FindAtkable's attack test mask.
constexpr int32_t ATTACK_MASK = 10;
constexpr int32_t TRAP_STYLE = 0;
// The follow-attack bits SetFollowAtkAttr's five values set or clear, in order.
constexpr uint32_t FOLLOW_ATK_BITS[5] = {4, 8, 16, 32, 64};
constexpr int32_t SELF_LIFE_RULE = 5;

// Leaves height out, so two positions on different floors can be 0 apart. Comparing squares also
// saves the root where only an order or a limit matters, as in FindAtkable.
uint64_t PlaneSq(const SLogicVectorBase& a, const SLogicVectorBase& b)
{
    return SLogicSquaredDelta(a.x, b.x) + SLogicSquaredDelta(a.y, b.y);
}

int32_t PlaneDistance(const SLogicVectorBase& a, const SLogicVectorBase& b)
{
    // Without the math helper the distance reads as 0, the same as standing on the spot.
    const SLogicMath* math = SGetMathUtil();
    return math ? math->Sqrt(static_cast<int64_t>(PlaneSq(a, b))) : 0;
}

// The floor of a division toward minus infinity.
int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    // The built-in division cuts toward zero, so one is taken off when there is a remainder and
    // the signs differ: -7 / 2 gives -3 and becomes -4, while 7 / 2 stays 3.
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
} // namespace

// Starting actions.

int32_t SNpcAI::ActionRunTo(int32_t x, int32_t y, int32_t z, uint32_t unused1, uint32_t unused2,
                            int32_t walk)
{
    (void)unused1;
    (void)unused2;
    SNpc* npc = AvailableOwner();
    if (!npc || !npc->GetMap())
        return 0;
    // The old action is ended before the new kind is set and the move is ordered. The return value
    // 1 means only that the run was ordered; StepRunTo carries it on later.
    StopAction();
    SetActionKind(AIACT_RUNTO);
    MoveTo(SLogicVectorBase{x, y, z}, TURN_TO_DEST, MOVE_STRAIGHT, walk, 0, 0);
    return 1;
}

void SNpcAI::ActionRuntoSpawnPos(uint32_t unused)
{
    (void)unused;
    SNpc* npc = Owner();
    SLogicVectorBase floor;
    if (npc && npc->GetSpawnFloorPos(&floor))
        ActionRunTo(floor.x, floor.y, floor.z);
}

// Ends the AI action as well as the run, whereas ForceStand below leaves the action in place.
void SNpcAI::ActionStand()
{
    StopAction();
    if (SNpc* npc = Owner())
        npc->StopRun(1);
}

void SNpcAI::ActionFollow(SNpc* target)
{
    SNpc* npc = AvailableOwner();
    if (!npc || !target || !target->IsValid())
        return;
    // Asking again for the target already followed changes nothing, so a script may repeat the
    // call without halting the NPC or restarting the action.
    if (m_act.kind == AIACT_FOLLOW && npc->GetTargetNpc() == target)
        return;
    StopAction();
    SetActionKind(AIACT_FOLLOW);
    // The target has to be set before StepFollow, which ends the action when it finds none.
    // Calling the step here makes the chase begin at once instead of at the next StepAction.
    npc->SetTargetNpc(target);
    npc->ForceStand();
    StepFollow();
}

void SNpcAI::ActionCastSkill(SNpc* target, uint32_t skillId, uint32_t style, int32_t spread)
{
    SNpc* npc = AvailableOwner();
    // The id is unsigned, so a negative number from a script arrives as a huge one and fails the
    // upper limit.
    if (!npc || !target || !target->IsValid() || skillId < 1 ||
        skillId > static_cast<uint32_t>(MAX_ACTION_SKILL))
        return;
    // The skill and its cost are checked before StopAction, so a refused cast leaves the current
    // action running.
    const SSkill* skill = npc->GetSkillList().FindSkill(static_cast<int32_t>(skillId));
    if (!skill || !skill->ChkCost(npc->GetPoolIndex(), 1))
        return;
    StopAction();
    SetActionKind(AIACT_CASTSKILL);
    // StepCast reads these fields back: param is the skill, a nonzero values[0] adds the exact
    // style bit, and values[1] is passed on as the spread. castStarted must be 0, or the step
    // would take the cast as already begun and might end the action at once.
    m_act.param = static_cast<int32_t>(skillId);
    m_act.values[0] = static_cast<int32_t>(style);
    m_act.values[1] = spread;
    m_act.castStarted = 0;
    npc->SetTargetNpc(target);
    // The first try is made now. If the NPC cannot act the skill yet, the action stays and later
    // steps try again.
    StepCast();
}

void SNpcAI::ActionPatrol(uint32_t pathId, uint32_t nearest, int32_t start, int32_t type,
                          int32_t param)
{
    SNpc* npc = AvailableOwner();
    const SLMap* map = npc ? npc->GetMap() : nullptr;
    if (!map)
        return;
    SMapPathRow row;
    row.Bind(static_cast<int32_t>(pathId));
    // A row declares at most 20 way points.
    const int32_t count =
        std::min(row.GetInt(SMapPathSet::COL_POINT_NUM), SMapPathSet::POINT_COUNT);
    // The path must belong to the map the NPC is on and have at least two points. StepPatrol
    // repeats these tests at each step, since the map may have changed by then.
    if (!row.IsValid() || row.GetInt(SMapPathSet::COL_MAP_ID) != map->GetTemplateID() || count < 2)
        return;
    // The nearest point replaces the start that was passed in. Either one falls back to point 0
    // when it lies outside the path.
    if (nearest)
        start = row.FindNearestPoint(npc->GetPosition());
    if (start < 0 || start >= count)
        start = 0;
    StopAction();
    SetActionKind(AIACT_PATROL);
    // A type other than 0, 1 or 2 keeps this mode and leaves the parameter as given.
    uint32_t mode = MOVE_NONE;
    switch (type)
    {
    case 1:
        mode = MOVE_STRAIGHT;
        break;
    case 0:
        // Walked: the run type and the flags that would keep another one are reset.
        mode = MOVE_STRAIGHT;
        m_runType = 1;
        m_aiFlags &= ~(FLAG_KEEP_RUN_TYPE_ATOM | FLAG_KEEP_RUN_TYPE_ACTION);
        break;
    case 2:
        mode = MOVE_WAIT;
        // Stored as a twentieth, rounded toward zero: 100 becomes 5, and 19 becomes 0.
        param /= 20;
        break;
    default:
        break;
    }
    // The patrol state lives apart from m_act, which lets PatrolResume find the path and point
    // again after the action has ended.
    m_patrol.pathId = pathId;
    m_patrol.index = start;
    m_patrol.mode = mode;
    m_patrol.param = param;
    m_aiFlags &= ~FLAG_FOCUS_TARGET;
    StepPatrol();
}

// Halts a running NPC whatever its action is, but ends the action only if it is a patrol. The path
// and index are kept for PatrolResume. StepPatrol also comes here when its path or map no longer
// fits.
void SNpcAI::PatrolStop()
{
    SNpc* npc = Owner();
    if (npc && npc->IsRunning())
        npc->StopRun(0);
    if (m_act.kind == AIACT_PATROL)
        StopAction();
}

void SNpcAI::PatrolResume()
{
    // Goes on from the stored point as type 0, so the NPC walks straight with parameter 0,
    // whatever type the patrol was started with. A patrol under way is left alone.
    if (m_act.kind != AIACT_PATROL)
        ActionPatrol(m_patrol.pathId, 0, m_patrol.index, 0, 0);
}

SLogicVectorBase SNpcAI::RandPointAround(const SLogicVectorBase& centre, int32_t range) const
{
    // Two draws, x first.
    const int32_t dx = Rand(range);
    // Half the range is taken off each draw to put the square's middle on the centre: with range
    // 100, a draw of 30 gives centre.x - 20. The sums are made in 64 bits so that they cannot
    // overflow before the cast.
    const int32_t dy = Rand(range);
    return SLogicVectorBase{static_cast<int32_t>(int64_t{dx} + centre.x - range / 2),
                            static_cast<int32_t>(int64_t{dy} + centre.y - range / 2), centre.z};
}

void SNpcAI::WalkStraightTo(const SLogicVectorBase& point)
{
    MoveTo(point, TURN_TO_DEST, MOVE_STRAIGHT, 1, 0, 0);
}

void SNpcAI::ActionRandRunAroundSpawn(int32_t range)
{
    SNpc* npc = Owner();
    if (!npc || !npc->GetMap())
        return;
    StopAction();
    SetActionKind(AIACT_RANDRUN_SPAWN);
    // StepWander reads the range from here to pick each further point once the NPC has stopped
    // running, until the action times out.
    m_act.param = range;
    WalkStraightTo(RandPointAround(npc->GetSpawnPos(), range));
}

// A single run with no action kind set, so no action step picks a further point. The old action is
// already ended when the floor lookup fails, and the NPC then gets no new move.
void SNpcAI::RandRun(int32_t range)
{
    SNpc* npc = Owner();
    SLMap* map = npc ? npc->GetMap() : nullptr;
    if (!map)
        return;
    StopAction();
    SLogicVectorBase point = RandPointAround(npc->GetPosition(), range);
    SLogicVectorBase floor;
    if (map->GetFloorHeight(point, &floor, &npc->GetMapBody().nav, npc->GetMarkState(), nullptr,
                            npc->GetFuncMask()) != 0)
        return;
    point.z = floor.z;
    WalkStraightTo(point);
}

void SNpcAI::RunAroundNearestTrap(int32_t range)
{
    SNpc* npc = Owner();
    const SLMap* map = npc ? npc->GetMap() : nullptr;
    if (!map)
        return;
    StopAction();
    const SMapTrapCfg* traps = SGetMapTrapCfg(map->GetTemplateID());
    const SLogicVectorBase& pos = npc->GetPosition();
    // The caller's range limits the search for a trap, while the trap's own range column sets how
    // far from it the point may fall. Trap 0 means none, which also covers a map without a trap
    // table, so the reads below have a table.
    const int32_t trap = traps ? traps->FindNearestTrap(pos.x, pos.y, pos.z, range, TRAP_STYLE) : 0;
    if (trap == 0)
        return;
    const SLogicVectorBase centre{traps->GetTrapInt(trap, SMapTrapCfg::COL_X),
                                  traps->GetTrapInt(trap, SMapTrapCfg::COL_X + 1),
                                  traps->GetTrapInt(trap, SMapTrapCfg::COL_X + 2)};
    WalkStraightTo(RandPointAround(centre, traps->GetTrapInt(trap, SMapTrapCfg::COL_RANGE)));
}

// Small commands.

void SNpcAI::ForceStand()
{
    SNpc* npc = Owner();
    if (!npc)
        return;
    // A run is ended through StopRun; any other doing is cut off directly.
    if (npc->GetDoing() == SNpcAction::KIND_RUN)
        npc->StopRun(1);
    else
        npc->ForceStand();
}

int32_t SNpcAI::FacingPlusDegrees(const SNpc& npc, int32_t degrees) const
{
    // Adding 65535 before the remainder keeps ordinary left turns from going negative: -90 degrees
    // is -16384, and from facing 0 this gives 49151. From facing 60000, +90 degrees gives 141919 %
    // 65535 = 10849.
    const int64_t angle = int64_t{degrees} * FULL_TURN / DEGREES;
    return static_cast<int32_t>((angle + npc.GetDirection() + FACING_WRAP) % FACING_WRAP);
}

void SNpcAI::ForceDodge(int32_t degrees, int32_t a, int32_t b)
{
    if (SNpc* npc = Owner())
        npc->ForceDodge(FacingPlusDegrees(*npc, degrees), a, b);
}

void SNpcAI::NpcTurnAngle(int32_t degrees)
{
    SNpc* npc = Owner();
    if (npc && degrees != 0)
        npc->Turn(FacingPlusDegrees(*npc, degrees), SNpc::ROT_CHG_SYNC, 1, 1, 0);
}

// Flags and limits.

void SNpcAI::ForceChgRunType(int32_t runType, uint32_t resetOnAtomEnd, uint32_t resetOnStop)
{
    m_runType = runType;
    // The arguments say when to reset and the flags say when to keep, hence the inversion: a
    // nonzero resetOnAtomEnd clears its keep flag.
    SetAIFlag(FLAG_KEEP_RUN_TYPE_ATOM, resetOnAtomEnd ? 0 : 1);
    SetAIFlag(FLAG_KEEP_RUN_TYPE_ACTION, resetOnStop ? 0 : 1);
}

void SNpcAI::SetAIFlag(uint32_t mask, uint32_t on)
{
    if (on)
        m_aiFlags |= mask;
    else
        m_aiFlags &= ~mask;
}

uint32_t SNpcAI::IsDoAction(int32_t kind) const
{
    // The unsigned comparison turns a negative kind into a large value, which fails the range
    // test.
    return static_cast<uint32_t>(kind) < static_cast<uint32_t>(AIACT_KIND_COUNT) &&
                   static_cast<uint32_t>(kind) == m_act.kind
               ? 1
               : 0;
}

// Distances.

int32_t SNpcAI::GetDistToNpc(const SNpc* other) const
{
    const SNpc* npc = Owner();
    // A missing or invalid NPC, or the owner itself, gives 0, which a script cannot tell from an
    // NPC on the same spot.
    if (!npc || !other || !other->IsValid() || other == npc)
        return 0;
    return PlaneDistance(npc->GetPosition(), other->GetPosition());
}

int32_t SNpcAI::GetDistToRevPos(uint32_t pointId) const
{
    const SNpc* npc = Owner();
    if (!npc)
        return 0;
    const SLMap* map = npc->GetMap();
    const SMapReviveCfg* points = map ? SGetMapReviveCfg(map->GetTemplateID()) : nullptr;
    SLogicVectorBase point{-1, -1, -1};
    // The point is set again because a failed lookup may have written to it. An unknown revive
    // point therefore measures as the distance to (-1, -1).
    if (!points || !points->GetPos(static_cast<int32_t>(pointId), &point))
        point = SLogicVectorBase{-1, -1, -1};
    return PlaneDistance(npc->GetPosition(), point);
}

// Splits the distance to the other NPC into a part along the owner's facing (axis 0) and a part
// across it (any other axis). It answers the largest int32 when there is nothing to measure, so a
// missing NPC reads as far away, not near.
int32_t SNpcAI::RelToNpc(const SNpc* other, int32_t axis) const
{
    constexpr int32_t FAR_AWAY = 2147483647;
    const SNpc* npc = Owner();
    const SLogicMath* math = SGetMathUtil();
    if (!npc || !other || !other->IsValid() || !math)
        return FAR_AWAY;
    const SLogicVectorBase& own = npc->GetPosition();
    const SLogicVectorBase& at = other->GetPosition();
    const uint64_t d2 = PlaneSq(own, at) + SLogicSquaredDelta(at.z, own.z);
    const int64_t d = math->Sqrt(static_cast<int64_t>(d2));
    int64_t angle = int64_t{math->RotByZAxis(SLogicDelta(at.x, own.x), SLogicDelta(at.y, own.y))} -
                    npc->GetDirection();
    // Brings the difference of two facings back into range: a bearing of 100 seen from facing 200
    // is -100 and becomes 65435.
    if (angle < 0)
        angle += FACING_WRAP;
    else if (angle > FACING_WRAP)
        angle -= FACING_WRAP;
    const int32_t a = static_cast<int32_t>(angle);
    const int64_t scaled = d * (axis == 0 ? math->Cos(a) : math->Sin(a));
    // Flooring keeps small negative parts negative: a scaled value of -1 gives -1, where plain
    // division would give 0.
    return static_cast<int32_t>(FloorDiv(scaled, FULL_TURN));
}

int32_t SNpcAI::GetRelDxToNpc(const SNpc* npc) const
{
    return RelToNpc(npc, 0);
}

int32_t SNpcAI::GetRelDyToNpc(const SNpc* npc) const
{
    return RelToNpc(npc, 1);
}

// The search for an NPC to attack.

SNpc* SNpcAI::FindAtkable(int32_t range, uint32_t skipSceneObjs, uint32_t nearest) const
{
    constexpr int32_t SEARCH_CELLS = 9;
    const SNpc* npc = Owner();
    // An owner of the normal kind never finds a target.
    if (!npc || !npc->GetMap() || npc->GetKind() == npc_type_normal)
        return nullptr;
    SLMapCell* cells[SEARCH_CELLS] = {};
    const int32_t count = npc->ObjAround(cells, SEARCH_CELLS, range);
    // The candidates first: the attack test must not see the lists change under it.
    std::vector<int32_t> candidates;
    for (int32_t c = 0; c < count; ++c)
        candidates.insert(candidates.end(), cells[c]->GetNpcs().begin(), cells[c]->GetNpcs().end());
    const uint64_t rangeSq = SLogicSquare(range);
    SNpc* found = nullptr;
    uint64_t best = 0;
    for (const int32_t index : candidates)
    {
        // The list holds pool indices, so each is looked up again here, and an NPC that has gone
        // in the meantime is skipped.
        SNpc* other = SNpcPool::Get().GetValidNpc(index);
        if (!other || other == npc || other->IsDead() ||
            (skipSceneObjs && other->GetKind() == npc_type_sceneobj))
            continue;
        const uint64_t d2 = PlaneSq(npc->GetPosition(), other->GetPosition());
        // The cheap distance test comes first, so the attack test runs only for NPCs in range.
        if (d2 > rangeSq || !npc->ChkAttackable(index, ATTACK_MASK))
            continue;
        // Without nearest, the first fit in cell order wins. With it, all candidates are compared,
        // and on equal distance the earlier one stays.
        if (!nearest)
            return other;
        if (!found || d2 < best)
        {
            found = other;
            best = d2;
        }
    }
    return found;
}

// The fight kinds' settings.

SNpcAI::SNpcAIFightSlot* SNpcAI::FightSlot(uint32_t skillId)
{
    if (m_act.kind != AIACT_FIGHT || skillId < 1 ||
        skillId > static_cast<uint32_t>(MAX_ACTION_SKILL))
        return nullptr;
    for (SNpcAIFightSlot& slot : m_act.slots)
        if (slot.skillId == static_cast<int32_t>(skillId))
            return &slot;
    return nullptr;
}

void SNpcAI::SetAtkTimeInt(int32_t interval)
{
    if (m_act.kind == AIACT_FIGHT)
        m_act.atkInterval = interval;
}

void SNpcAI::SetFollowAtkAttr(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e)
{
    if (m_act.kind != AIACT_FIGHT)
        return;
    const int32_t values[5] = {a, b, c, d, e};
    for (int32_t i = 0; i < 5; ++i)
    {
        // -1 leaves a bit as it is. The values (1, 0, -1, -1, -1) set bit 4, clear bit 8 and keep
        // the other three.
        if (values[i] == -1)
            continue;
        if (values[i])
            m_act.followAtkBits |= FOLLOW_ATK_BITS[i];
        else
            m_act.followAtkBits &= ~FOLLOW_ATK_BITS[i];
    }
}

void SNpcAI::AtkImmCastSkill(uint32_t skillId, uint32_t value)
{
    if (SNpcAIFightSlot* slot = FightSlot(skillId))
    {
        // FightSlot points into m_act.slots, so the difference is the slot's index.
        m_act.selectedSlot = static_cast<int32_t>(slot - m_act.slots);
        m_act.selectedValue = static_cast<int32_t>(value);
    }
}

void SNpcAI::SetSklSelSelfLifeP(uint32_t skillId, int32_t a, int32_t b, int32_t c)
{
    if (SNpcAIFightSlot* slot = FightSlot(skillId))
    {
        slot->lifeRule = SELF_LIFE_RULE;
        slot->lifeValues[0] = a;
        slot->lifeValues[1] = b;
        slot->lifeValues[2] = c;
    }
}

void SNpcAI::SetSklStatusFilter(uint32_t skillId, uint32_t a, uint32_t b, int32_t c)
{
    if (SNpcAIFightSlot* slot = FightSlot(skillId))
    {
        slot->statusFilter[0] = static_cast<int32_t>(a);
        slot->statusFilter[1] = static_cast<int32_t>(b);
        slot->statusFilter[2] = c;
    }
}
