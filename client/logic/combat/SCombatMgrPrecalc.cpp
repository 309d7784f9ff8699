// The manager's Ex pre-calculation and the choice of the unit that acts next.

#include "client/logic/combat/SCombatMgr.h"

#include <algorithm>
#include <vector>

#include "client/logic/combat/SNpcSkillList.h"
#include "client/logic/combat/SSkill.h"
#include "client/logic/combat/SSkillDDData.h"
#include "client/logic/core/SLogicVector.h"
#include "client/logic/npc/SNpc.h"

namespace
{
// The most acting and idle units the wait of a unit looks at.
constexpr size_t MAX_ACTING = 12;
constexpr int32_t MAX_IDLE = 512;

// Clamps instead of cutting off high bits, so an oversized 64-bit result keeps its sign and
// becomes the nearest 32-bit limit.
int32_t Sat32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The range of one other idle unit q, in frame offsets; false when it leaves none.
bool PairWindow(int64_t a, int64_t s, int64_t aq, int64_t sq, int64_t* first, int64_t* last)
{
    *first = 0;
    *last = INT32_MAX;
    // With equal speeds the gap never changes, so the present order decides for every offset. This
    // also keeps the division below from dividing by zero.
    if (s == sq)
        return a >= aq;
    // 64 bits: the differences of two 32-bit values do not fit in 32.
    const int64_t g = (a - aq) / (sq - s);
    if (g == 0)
        return true;
    // This unit is ahead, so a faster rival limits how late it may start. With values 100 against
    // 40 and speeds 10 against 30, g is 60 / 20 = 3: both reach 130 at offset 3, which becomes the
    // last one. A slower rival sets no limit.
    if (aq < a)
    {
        *last = g > 0 ? g : INT32_MAX;
        return true;
    }
    // This unit is behind and must be the faster one to catch up. With values 100 against 160 and
    // speeds 30 against 10, g is -60 / -20 = 3, the first offset allowed; a negative g means it
    // never catches up.
    if (g <= 0)
        return false;
    *first = g;
    return true;
}
} // namespace

// Hands the shared m_exDmgHelper to the target selection. PrecalcExActSkill and PrecalcExDamage
// work on that same set, so this call has to precede them.
int32_t SCombatMgr::CalcExDefTargetByAtker(int32_t unitId, int32_t skillId)
{
    SCombatUnit* unit = FindCombatUnit(unitId);
    SNpc* npc = unit ? unit->GetCurNpc() : nullptr;
    SSkill* skill = npc ? npc->GetSkillList().FindSkill(skillId) : nullptr;
    if (!skill)
        return 0;
    return unit->SelectTargets(skill, &m_exDmgHelper, false);
}

int32_t SCombatMgr::PrecalcExActSkill(int32_t unitId, int32_t skillId)
{
    constexpr int64_t SCALE_UNIT = 1000;
    SCombatUnit* unit = FindCombatUnit(unitId);
    SNpc* npc = unit ? unit->GetCurNpc() : nullptr;
    SSkill* skill = npc ? npc->GetSkillList().FindSkill(skillId) : nullptr;
    const SSkillDDData* data = skill ? skill->GetCtrlData() : nullptr;
    // The data is reached only through a found unit, NPC and skill, so this one test covers all
    // four pointers used below.
    if (!data)
        return 0;
    // Without any usable target the action starts from the unit's own original position and
    // direction 0.
    SLogicVector start(unit->GetOrgPos());
    int32_t dir = 0;
    int64_t reach = 0;
    const int32_t count = m_exDmgHelper.GetDmgCnt();
    if (count > 0)
    {
        int64_t sum[3] = {0, 0, 0};
        int64_t n = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            const SCombatUnit* target = m_exDmgHelper.GetDmgData(i)->DamageUnit;
            if (!target)
                continue;
            sum[0] += target->GetOrgPos().x;
            sum[1] += target->GetOrgPos().y;
            sum[2] += target->GetOrgPos().z;
            // Only the largest target radius counts, so the distance added later clears the widest
            // of them.
            reach = std::max<int64_t>(reach, target->GetR());
            ++n;
            const SNpc* targetNpc = target->GetCurNpc();
            // Each target overwrites the direction, so the last one in the set decides it.
            dir = targetNpc ? targetNpc->GetDirection() : 0;
        }
        if (n > 0)
            start = SLogicVector(static_cast<int32_t>(sum[0] / n), static_cast<int32_t>(sum[1] / n),
                                 static_cast<int32_t>(sum[2] / n));
    }
    // The scale is in thousandths and multiplied in 64 bits: radius 150 at scale 1200 gives 180.
    // With a target radius of 50 and a unit radius of 40, the start point moves 270 along the
    // direction.
    const int64_t skillReach = int64_t(data->Radius) * npc->GetScaleP() / SCALE_UNIT;
    start.ExtendByAngle(dir, Sat32(reach + skillReach + unit->GetR()));
    SActState* state = unit->GetExActState();
    state->SkillId = static_cast<uint32_t>(skillId);
    state->TriggerPos = start;
    state->ActDir = SCombatUnit::FlipDir(dir);
    state->CastSkillFrame = 0;
    state->ActEndFrame = static_cast<int32_t>(data->DoneFrame);
    state->MoveBackFrame = static_cast<int32_t>(data->DoneFrame);
    state->TargetEndFrame = static_cast<int32_t>(data->TotalFrames);
    return 1;
}

// The skill comes from the unit's Ex action rather than from the caller, so the second parameter
// stays unnamed. The damage goes into the targets already held in m_exDmgHelper.
int32_t SCombatMgr::PrecalcExDamage(int32_t unitId, int32_t)
{
    SCombatUnit* unit = FindCombatUnit(unitId);
    const SNpc* npc = unit ? unit->GetCurNpc() : nullptr;
    SSkill* skill = npc ? unit->GetExActSkill() : nullptr;
    if (!skill)
        return 0;
    skill->CalcDamageAll(&m_exDmgHelper, npc->GetPoolIndex());
    return 1;
}

// Damage sets hold plain unit pointers that are dereferenced later, as in PrecalcExActSkill. A
// unit must therefore be dropped from the other live units' sets and from the shared Ex set before
// its pointer goes stale.
void SCombatMgr::ForgetUnitInDmgSets(const SCombatUnit* unit)
{
    for (SCombatUnit* other : m_units.GetLive())
    {
        if (other != unit)
            other->GetDamageHelper()->ForgetUnit(unit);
    }
    m_exDmgHelper.ForgetUnit(unit);
}

// Gathers the idle units, orders them by act value and picks one. If nobody is acting, the front
// unit starts on the current frame; otherwise the unit with the shortest wait wins. Null means
// that no unit can go now.
SCombatUnit* SCombatMgr::PrecalcNextUnit()
{
    std::vector<SCombatUnit*> queue;
    bool acting = false;
    for (int32_t side = 1; side <= 2; ++side)
    {
        for (SCombatUnit* unit : GetSideUnits(side))
        {
            if (!unit || unit->IsPreDead())
                continue;
            if (unit->IsTriggering())
            {
                acting = true;
                continue;
            }
            unit->ClearActState(0);
            unit->ClearActState(1);
            // Collecting into a local list keeps the loops below independent of the side lists,
            // which the pre-calculation may change.
            queue.push_back(unit);
        }
    }
    if (queue.empty())
        return nullptr;
    // Highest act value first. The stable sort keeps equal units in side order, side 1 before side
    // 2, so the choice is repeatable.
    std::stable_sort(queue.begin(), queue.end(),
                     [](const SCombatUnit* a, const SCombatUnit* b)
                     { return a->GetActVal() > b->GetActVal(); });
    if (!acting)
    {
        SCombatUnit* first = queue.front();
        first->PrecalcActSkill();
        if (!m_units.IsLive(first))
            return nullptr;
        first->SetBeginActFrame(m_procFrame);
        return first;
    }
    SCombatUnit* best = nullptr;
    int32_t bestWait = 0;
    for (SCombatUnit* unit : queue)
    {
        // The user functions of the pre-calculation may have given units back.
        if (!m_units.IsLive(unit))
            continue;
        const int32_t wait = CalcUnitWait(unit);
        if (!m_units.IsLive(unit))
            continue;
        if (wait == -1)
        {
            unit->ClearActState(1);
            continue;
        }
        // The pre-calculation just run for this unit may have given back the earlier favourite,
        // whose wait must then no longer compete.
        if (best && !m_units.IsLive(best))
            best = nullptr;
        // Strictly less: on equal waits the earlier unit in the queue, the one with the higher or
        // equal act value, is kept.
        if (!best || wait < bestWait)
        {
            if (best)
                best->ClearActState(1);
            best = unit;
            bestWait = wait;
        }
    }
    // Checked once more because a pass that ended early with continue skipped the test of the
    // favourite above.
    return best && m_units.IsLive(best) ? best : nullptr;
}

// Returns how many frames from now the unit may begin, or -1 if it cannot. On success against
// acting units it also sets the unit's begin frame.
int32_t SCombatMgr::CalcUnitWait(SCombatUnit* unit)
{
    std::vector<SCombatUnit*> acting;
    for (int32_t side = 1; side <= 2 && acting.size() < MAX_ACTING; ++side)
    {
        for (SCombatUnit* other : GetSideUnits(side))
        {
            if (acting.size() >= MAX_ACTING)
                break;
            if (other && !other->IsPreDead() && other->IsTriggering())
                acting.push_back(other);
        }
    }
    if (acting.empty())
        return unit->PrecalcActSkill() ? 0 : -1;
    if (unit->IsTriggering() || !unit->PrecalcActSkill() || !m_units.IsLive(unit))
        return -1;
    int64_t a = 0;
    const SActState& pre = *unit->GetPreActState();
    for (SCombatUnit* other : acting)
    {
        // The list was filled before the unit's pre-calculation, which can give units back, so
        // each pointer is tested before use.
        if (!m_units.IsLive(other))
            continue;
        const SActState& cur = other->GetCurActStateRef();
        // If either unit targets the other, the whole action must end first. Otherwise they may
        // overlap: with MoveBackFrame 40 and CastSkillFrame 15 the unit can begin at 25 and cast
        // at 40.
        const bool meets = unit->IsActTargeting(other) || other->IsActTargeting(unit);
        const int64_t frames =
            meets ? int64_t(cur.ActEndFrame) : int64_t(cur.MoveBackFrame) - pre.CastSkillFrame;
        a = std::max(a, frames);
    }
    int32_t first = 0;
    int32_t last = 0;
    // The wait must reach both the window's start and a, yet not pass its end. For a window of 3
    // to 20, an a of 1 gives 3, 10 gives 10, and 25 gives -1.
    if (!CalcActValWindow(unit, &first, &last) || last < a)
        return -1;
    const int32_t wait = Sat32(std::max<int64_t>(first, a));
    unit->SetBeginActFrame(
        static_cast<int32_t>(static_cast<uint32_t>(wait) + static_cast<uint32_t>(m_procFrame)));
    return wait;
}

// Intersects the ranges PairWindow gives for the other idle units. Ranges 3 to 50 and 0 to 20
// leave 3 to 20; a further 0 to 2 empties it and yields false, with the outputs unwritten.
bool SCombatMgr::CalcActValWindow(const SCombatUnit* unit, int32_t* first, int32_t* last) const
{
    int64_t lo = 0;
    int64_t hi = INT32_MAX;
    int32_t considered = 0;
    const int64_t a = unit->GetActVal();
    const int64_t s = unit->GetActSpeed();
    for (int32_t side = 1; side <= 2; ++side)
    {
        for (const SCombatUnit* other : GetSideUnits(side))
        {
            if (!other || other == unit || other->IsPreDead() || other->IsTriggering())
                continue;
            // The count runs across both sides and skips units filtered out above. Idle units
            // beyond the limit have no influence on the window.
            if (considered++ >= MAX_IDLE)
                break;
            int64_t otherFirst = 0;
            int64_t otherLast = 0;
            if (!PairWindow(a, s, other->GetActVal(), other->GetActSpeed(), &otherFirst,
                            &otherLast))
                return false;
            lo = std::max(lo, otherFirst);
            hi = std::min(hi, otherLast);
            if (lo > hi)
                return false;
        }
    }
    *first = Sat32(lo);
    *last = Sat32(hi);
    return true;
}
