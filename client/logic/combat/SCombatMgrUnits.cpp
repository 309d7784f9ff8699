// SCombatMgr: units, slots, formations and results.

#include "client/logic/combat/SCombatMgr.h"

#include <algorithm>
#include <cstdio>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/world/SCombatCfgCfg.h"
#include "client/logic/world/SLMap.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/math/SLogicMath.h"

namespace
{
// The hiding of new unit NPCs: value 0 in visibility vote 6.
constexpr int32_t HIDE_VOTE = 6;
// One fade time serves both the hiding of new units and ShowHideUnits.
constexpr int32_t FADE_MS = 1250;
// Iteration filters.
constexpr int32_t FILTER_ANY = 0;
constexpr int32_t FILTER_ACTING = 1;
constexpr int32_t FILTER_IDLE = 2;
// AutoPushCombatUnit modes.
constexpr int32_t MODE_FIRST_EMPTY = 0;
constexpr int32_t MODE_LAST_EMPTY = 1;

// The formation keys of a side, by declaration index in the combat configuration.
struct SideKeys
{
    // Distance from the fight's centre to the anchor that the side's slots are laid out around.
    int32_t centerDistance;
    // Gap between neighbouring slots of one row.
    int32_t space;
    // Gap between one row and the next.
    int32_t spaceEx;
    // Slots per row; LayOutSide takes a value of zero or less as 1.
    int32_t columns;
};
// Indexed by side - 1, so side 1 reads keys 0 to 3 and side 2 reads keys 5 to 8.
constexpr SideKeys SIDE_KEYS[2] = {{0, 1, 2, 3}, {5, 6, 7, 8}};

// Turns a direction by half a circle on a scale where the full circle is 65536: 10000 becomes
// 42768, and 42768 becomes 10000 again. Choosing between adding and subtracting keeps the result
// from going negative or past the full circle.
int32_t Flip(int32_t dir)
{
    constexpr int32_t HALF_TURN = 32768;
    return dir <= HALF_TURN ? dir + HALF_TURN : dir - HALF_TURN;
}

bool IsSide(int32_t side)
{
    return side == 1 || side == 2;
}

// Keeps the low 32 bits of a sum, so a total past the int32 range wraps instead of being clamped:
// 2147483648 comes out as -2147483648.
int32_t Wrap(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// Grows the side so that it holds slot `pos`; a slot past the largest side a fight has is
// refused with a log line (a script's slot number sizes the side otherwise).
bool GrowSide(std::vector<SCombatUnit*>* units, int32_t side, int32_t pos)
{
    if (pos < static_cast<int32_t>(units->size()))
        return true;
    if (pos >= SCombatMgr::MAX_SIDE_SLOTS)
    {
        SClientLogPrintf("SCombatMgr: slot %d of side %d is past the %d slots", pos, side,
                         SCombatMgr::MAX_SIDE_SLOTS);
        return false;
    }
    // Slots between the old end and `pos` are filled with null: a side of 3 slots asked for slot 5
    // grows to 6, with 3, 4 and 5 empty.
    units->resize(static_cast<size_t>(pos) + 1, nullptr);
    return true;
}
} // namespace

// Sides are numbered from 1 and the array from 0. A bad side gives null, which the methods that
// change slots take as a refusal.
std::vector<SCombatUnit*>* SCombatMgr::SideOf(int32_t side)
{
    return IsSide(side) ? &m_sides[side - 1] : nullptr;
}

const std::vector<SCombatUnit*>& SCombatMgr::GetSideUnits(int32_t side) const
{
    // A bad side reads as this shared empty list, so callers can loop over the result or take its
    // size without checking the side first.
    static const std::vector<SCombatUnit*> none;
    return IsSide(side) ? m_sides[side - 1] : none;
}

// Takes a unit out of everything in the manager that refers to it, then deletes it. Null, or a
// unit the pool no longer counts as live, is ignored, so a second release does no harm.
void SCombatMgr::ReleaseUnit(SCombatUnit* unit)
{
    if (!unit || !m_units.IsLive(unit))
        return;
    // Cuts the links between the unit and its two NPCs while the unit still exists; afterwards the
    // NPCs no longer point at it.
    unit->Unit();
    // Nothing may keep the unit once it is gone.
    for (std::vector<SCombatUnit*>& side : m_sides)
        std::replace(side.begin(), side.end(), unit, static_cast<SCombatUnit*>(nullptr));
    m_commands.ForgetUnit(unit);
    m_exCommands.ForgetUnit(unit);
    ForgetUnitInDmgSets(unit);
    if (m_waitActUnit == unit)
        m_waitActUnit = nullptr;
    if (m_actingUnit == unit)
        m_actingUnit = nullptr;
    // Deletion comes last. The pool may build its next unit at the same address, so a pointer left
    // in a slot or a command would then name the wrong unit.
    m_units.Delete(unit);
}

// Counts up to MAX_UNIT_ID and then starts again at 1, not 0.
int32_t SCombatMgr::NextUnitId()
{
    m_unitIdCounter = m_unitIdCounter < MAX_UNIT_ID ? m_unitIdCounter + 1 : 1;
    return m_unitIdCounter;
}

// Makes the current NPC itself and leaves the second NPC and the unit to GenCombatUnitByNpc. The
// new unit stands in no slot until ChgCombatUnit puts it there.
SCombatUnit* SCombatMgr::GenCombatUnit(int32_t templateId, int32_t level, int32_t side,
                                       int32_t param)
{
    SNpcSet* npcs = SGetNpcSet();
    if (!npcs || !GetMap())
        return nullptr;
    const int32_t index = npcs->Create(templateId, level, param, 0, 0, 1, 1);
    // The pool lookup decides whether the creation worked, so a failed index needs no test of its
    // own.
    SNpc* npc = SNpcPool::Get().GetValidNpc(index);
    if (!npc)
        return nullptr;
    SCombatUnit* unit = GenCombatUnitByNpc(npc, side);
    // GenCombatUnitByNpc does not destroy the NPC it was given when it fails, so the one created
    // above has to go here.
    if (!unit)
        npcs->Destroy(index);
    return unit;
}

// Pairs the given NPC, which becomes the current one, with a newly made pre NPC of the same
// template and level. On failure the pre NPC and the unit are taken back, while the given NPC
// stays with the caller.
SCombatUnit* SCombatMgr::GenCombatUnitByNpc(SNpc* npc, int32_t side)
{
    SNpcSet* npcs = SGetNpcSet();
    SLMap* map = GetMap();
    if (!npcs || !map || !npc || !npc->IsValid())
        return nullptr;
    const int32_t current = npc->GetPoolIndex();
    const int32_t pre =
        npcs->Create(npc->GetTemplateId(), static_cast<int32_t>(npc->GetLevel()), -1, 0, 0, 1, 1);
    if (!SNpcPool::Get().GetValidNpc(pre))
        return nullptr;
    SCombatUnit* unit = m_units.New();
    if (!unit)
    {
        npcs->Destroy(pre);
        return nullptr;
    }
    // Both NPCs get the hiding vote before they enter the map, because they enter at the origin
    // and only a later layout gives them their places.
    npc->GetRepresent().SetVisible(HIDE_VOTE, 0, 0, FADE_MS);
    SNpcPool::Get().GetNpc(pre)->GetRepresent().SetVisible(HIDE_VOTE, 0, 0, FADE_MS);
    const SLogicVectorBase origin{0, 0, 0};
    // Both must be on the map before Init, which stores the current NPC's map index and later
    // finds both NPCs through it.
    const bool added = map->AddNpc(current, origin) && map->AddNpc(pre, origin);
    if (!added || !unit->Init(NextUnitId(), current, pre, side, this))
    {
        npcs->Destroy(pre);
        m_units.Delete(unit);
        return nullptr;
    }
    SNpc* preNpc = SNpcPool::Get().GetValidNpc(pre);
    npc->SetCombatUnit(unit);
    preNpc->SetCombatUnit(unit);
    INpcServices& services = SGetNpcServices();
    services.Revive(current, 1);
    services.Revive(pre, 1);
    // Read after Init, which zeroes these fields, and after Revive, so the original values are
    // those of the revived NPC.
    unit->SetOrgCombatVal(npc->CalcCombatVal());
    unit->SetOrgLife(npc->GetLife());
    // The copy comes last, so the pre NPC starts from the current NPC's state after the revival.
    preNpc->CombatCpyFrom(npc);
    return unit;
}

// Side -1 searches both sides, side 1 first; another number than 1 or 2 finds nothing.
SCombatUnit* SCombatMgr::FindCombatUnit(int32_t unitId, int32_t side) const
{
    for (int32_t s = 1; s <= 2; ++s)
    {
        if (side != -1 && side != s)
            continue;
        for (SCombatUnit* unit : m_sides[s - 1])
        {
            if (unit && unit->GetUnitId() == unitId)
                return unit;
        }
    }
    return nullptr;
}

// Counts slots, not units: a side with two units in six slots gives 6.
int32_t SCombatMgr::GetCombatUnitNum(int32_t side) const
{
    return static_cast<int32_t>(GetSideUnits(side).size());
}

// Null means either an empty slot or a position outside the side.
SCombatUnit* SCombatMgr::GetCombatUnitByPos(int32_t side, int32_t pos) const
{
    const std::vector<SCombatUnit*>& units = GetSideUnits(side);
    return pos >= 0 && pos < static_cast<int32_t>(units.size()) ? units[pos] : nullptr;
}

int32_t SCombatMgr::GetCombatUnitPos(int32_t side, int32_t unitId) const
{
    const std::vector<SCombatUnit*>& units = GetSideUnits(side);
    for (size_t i = 0; i < units.size(); ++i)
    {
        if (units[i] && units[i]->GetUnitId() == unitId)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Empties every slot, even when the size stays the same. A count below 1 or above MAX_SIDE_SLOTS
// leaves the side as it was.
void SCombatMgr::ResizeCombatUnits(int32_t side, int32_t n)
{
    std::vector<SCombatUnit*>* units = SideOf(side);
    if (!units || n < 1 || n > MAX_SIDE_SLOTS)
        return;
    // The units leave the side but stay alive: a script may put one back, and
    // Unload gives every unit of the pool back.
    units->assign(static_cast<size_t>(n), nullptr);
}

// Puts a unit into a slot and returns 1 on success. The former occupant is deleted, so pointers to
// it end here; a null unit just empties the slot.
int32_t SCombatMgr::ChgCombatUnit(int32_t side, int32_t pos, SCombatUnit* unit, int32_t grow)
{
    std::vector<SCombatUnit*>* units = SideOf(side);
    // A unit of another manager (or one already gone) must never enter a slot.
    if (!units || pos < 0 || (unit && !m_units.IsLive(unit)))
        return 0;
    // GrowSide runs only for a slot past the end and only when the caller allows growth, so the
    // index below is in range.
    if (pos >= static_cast<int32_t>(units->size()) && (grow == 0 || !GrowSide(units, side, pos)))
        return 0;
    SCombatUnit* occupant = (*units)[pos];
    // Must come before the release, which would otherwise delete the very unit being placed.
    if (occupant && occupant == unit)
        return 1;
    if (occupant)
        ReleaseUnit(occupant);
    if (!unit)
        return 1;
    // Looked up before the slot is written. For a move from slot 4 to slot 1, a later search would
    // find slot 1 first, and slot 4 would keep the unit as well.
    const int32_t previous = GetCombatUnitPos(side, unit->GetUnitId());
    (*units)[pos] = unit;
    if (previous >= 0 && previous != pos)
        (*units)[previous] = nullptr;
    return 1;
}

SCombatUnit* SCombatMgr::PushCombatUnit(int32_t side, int32_t pos, int32_t templateId,
                                        int32_t level, int32_t param)
{
    // Tested before anything is created, so a bad slot costs no NPCs.
    if (pos < 0 || pos >= GetCombatUnitNum(side))
        return nullptr;
    SCombatUnit* unit = GenCombatUnit(templateId, level, side, param);
    if (!unit)
        return nullptr;
    if (!ChgCombatUnit(side, pos, unit, 0))
    {
        ReleaseUnit(unit);
        return nullptr;
    }
    return unit;
}

// Like PushCombatUnit, but makes the slot first if the side is too short. The side stays grown if
// the unit then can't be created.
SCombatUnit* SCombatMgr::ForcePushCombatUnit(int32_t side, int32_t pos, int32_t templateId,
                                             int32_t level, int32_t param)
{
    std::vector<SCombatUnit*>* units = SideOf(side);
    if (!units || pos < 0 || !GrowSide(units, side, pos))
        return nullptr;
    return PushCombatUnit(side, pos, templateId, level, param);
}

// Picks the slot itself. With slots 0 and 2 taken and 1 and 3 empty, mode 0 takes slot 1 and mode
// 1 takes slot 3; another mode skips the search and goes straight to growth.
SCombatUnit* SCombatMgr::AutoPushCombatUnit(int32_t side, int32_t templateId, int32_t level,
                                            int32_t param, int32_t mode, int32_t grow)
{
    const std::vector<SCombatUnit*>& units = GetSideUnits(side);
    if (!IsSide(side))
        return nullptr;
    int32_t pos = -1;
    if (mode == MODE_FIRST_EMPTY || mode == MODE_LAST_EMPTY)
    {
        for (size_t i = 0; i < units.size(); ++i)
        {
            if (!units[i])
            {
                pos = static_cast<int32_t>(i);
                // The other mode runs on, so each later empty slot overwrites the result and the
                // last one wins.
                if (mode == MODE_FIRST_EMPTY)
                    break;
            }
        }
    }
    if (pos >= 0)
        return PushCombatUnit(side, pos, templateId, level, param);
    if (grow == 0)
        return nullptr;
    // The size is the index just past the end, so the side grows by one slot; a side already at
    // MAX_SIDE_SLOTS is refused by GrowSide.
    return ForcePushCombatUnit(side, static_cast<int32_t>(units.size()), templateId, level, param);
}

// Iteration.

void SCombatMgr::ResetIter(int32_t cursor, int32_t side)
{
    // A bad side is stored as -1, which makes NextIter return null at once.
    m_cursors[cursor].side = IsSide(side) ? side : -1;
    m_cursors[cursor].pos = 0;
}

SCombatUnit* SCombatMgr::NextIter(int32_t cursor, int32_t filter)
{
    // The cursor keeps a slot number and no iterator, so the side may grow or lose units between
    // two calls.
    SUnitCursor& at = m_cursors[cursor];
    if (!IsSide(at.side))
        return nullptr;
    const std::vector<SCombatUnit*>& units = m_sides[at.side - 1];
    while (at.pos < static_cast<int32_t>(units.size()))
    {
        // The position moves on before the tests, so the next call resumes behind this unit
        // whether or not it matched.
        SCombatUnit* unit = units[at.pos++];
        if (!unit)
            continue;
        const bool acting = unit->IsTriggering() != 0;
        if (filter == FILTER_ANY || (filter == FILTER_ACTING && acting) ||
            (filter == FILTER_IDLE && !acting))
            return unit;
    }
    return nullptr;
}

// Sums and results.

int32_t SCombatMgr::CalcOrgTotalCombatVal(int32_t side, int32_t skipDead) const
{
    int64_t sum = 0;
    for (const SCombatUnit* unit : GetSideUnits(side))
    {
        // IsCurDead also holds for a unit whose current NPC is gone, so skipDead leaves out both
        // kinds.
        if (unit && !(skipDead != 0 && unit->IsCurDead()))
            sum += unit->GetOrgCombatVal();
    }
    return Wrap(sum);
}

int32_t SCombatMgr::CalcOrgTotalLife(int32_t side, int32_t skipDead) const
{
    int64_t sum = 0;
    for (const SCombatUnit* unit : GetSideUnits(side))
    {
        if (unit && !(skipDead != 0 && unit->IsCurDead()))
            sum += unit->GetOrgLife();
    }
    return Wrap(sum);
}

int32_t SCombatMgr::CalcCurTotalLife(int32_t side, int32_t pre) const
{
    int64_t sum = 0;
    for (const SCombatUnit* unit : GetSideUnits(side))
    {
        // A unit whose chosen NPC is missing adds nothing to the sum.
        const SNpc* npc = !unit ? nullptr : pre != 0 ? unit->GetPreNpc() : unit->GetCurNpc();
        if (npc && !npc->IsDead())
            sum += npc->GetLife();
    }
    return Wrap(sum);
}

int32_t SCombatMgr::CalcDeadUnitNum(int32_t side, int32_t pre) const
{
    int32_t count = 0;
    for (const SCombatUnit* unit : GetSideUnits(side))
    {
        // A missing NPC counts as dead here; an empty slot does not count.
        if (unit && (pre != 0 ? unit->IsPreDead() : unit->IsCurDead()))
            ++count;
    }
    return count;
}

int32_t SCombatMgr::CheckResult(bool pre) const
{
    // A side is fallen until a living unit is found, so a side without units has lost.
    bool fallen[2] = {true, true};
    for (int32_t s = 0; s < 2; ++s)
    {
        for (const SCombatUnit* unit : m_sides[s])
        {
            if (unit && !(pre ? unit->IsPreDead() : unit->IsCurDead()))
                fallen[s] = false;
        }
    }
    // The result is the winning side, or -1 while both still stand. Side 1 is tested first, so
    // side 2 wins when both have fallen.
    if (fallen[0])
        return 2;
    return fallen[1] ? 1 : -1;
}

// Formations.

void SCombatMgr::LayOutSide(int32_t side)
{
    const auto CombatCfg = [](int32_t key) -> int32_t
    {
        const SCombatCfgCfg* cfg = SGetCombatCfgCfg();
        return cfg ? cfg->GetComVar(key) : -1;
    };
    const SLogicMath* math = SGetMathUtil();
    if (!GetMap() || !IsSide(side) || !math)
        return;
    const int32_t other = side == 1 ? 2 : 1;
    // Comes before the loop reads the other side's entry in m_sidePos, the point this side's units
    // are turned to.
    StoreSideCentre(other);
    const SideKeys& keys = SIDE_KEYS[side - 1];
    // The sides stand half a circle apart around the centre: with a centre direction of 0, side 2
    // lies at 0 and side 1 at 32768.
    const int32_t angle = side == 1 ? Flip(m_centerDir) : m_centerDir;
    SLogicVector anchor = m_centerPos;
    anchor.ExtendByAngle(angle, CombatCfg(keys.centerDistance));
    const int32_t space = CombatCfg(keys.space);
    const int32_t spaceEx = CombatCfg(keys.spaceEx);
    int32_t columns = CombatCfg(keys.columns);
    // Keeps the division and the remainder below from dividing by zero.
    if (columns <= 0)
        columns = 1;
    const SLogicVector& target = m_sidePos[other - 1];
    std::vector<SCombatUnit*>& units = m_sides[side - 1];
    for (size_t slot = 0; slot < units.size(); ++slot)
    {
        SCombatUnit* unit = units[slot];
        if (!unit)
            continue;
        const int32_t i = static_cast<int32_t>(slot);
        int32_t dx = 0;
        int32_t dy = 0;
        // The slot number gives row and column. With 3 columns, slots 3, 4 and 5 form row 1 at
        // local offsets (spaceEx, space), (spaceEx, 0) and (spaceEx, -space), so a row of three is
        // centred on the anchor.
        math->TransDeltaLocalToWorld(spaceEx * (i / columns), (1 - i % columns) * space, angle, &dx,
                                     &dy);
        const SLogicVectorBase pos{anchor.x + dx, anchor.y + dy, m_centerPos.z};
        unit->SetPos(pos.x, pos.y, pos.z);
        if (unit->GetCurNpc())
            unit->SetDir(math->RotByZAxis(target.x - pos.x, target.y - pos.y));
        unit->SetOrgPos(pos.x, pos.y, pos.z);
        // The original direction runs along the axis through the centre, from the anchor back to
        // it, while the direction set above depends on where each unit stands.
        unit->SetOrgDir(side == 1 ? m_centerDir : Flip(m_centerDir));
        unit->SetPriority(i + 1);
    }
}

// Pauses and visibility.

void SCombatMgr::PauseUnits(int32_t side, int32_t ms)
{
    // The time reaches SCombatUnit::Pause unchanged, so -1 holds the side until GoOnUnits.
    const std::vector<SCombatUnit*>& units = GetSideUnits(side);
    for (size_t i = 0; i < units.size(); ++i)
    {
        if (units[i])
            units[i]->Pause(ms);
    }
}

void SCombatMgr::GoOnUnits(int32_t side)
{
    const std::vector<SCombatUnit*>& units = GetSideUnits(side);
    for (size_t i = 0; i < units.size(); ++i)
    {
        if (units[i])
            units[i]->GoOn();
    }
}

void SCombatMgr::PauseAllUnits(int32_t ms)
{
    PauseUnits(1, ms);
    PauseUnits(2, ms);
}

void SCombatMgr::GoOnAllUnits()
{
    GoOnUnits(1);
    GoOnUnits(2);
}

void SCombatMgr::ShowHideUnits(int32_t side, int32_t show, int32_t)
{
    // The same vote that hides new units, so this is what brings them into view. The pre NPCs are
    // not touched.
    constexpr int32_t VOTE_SIDE_UNITS = 6;
    for (const SCombatUnit* unit : GetSideUnits(side))
    {
        if (SNpc* npc = unit ? unit->GetCurNpc() : nullptr)
            npc->GetRepresent().SetVisible(VOTE_SIDE_UNITS, show, 0, FADE_MS);
    }
}
