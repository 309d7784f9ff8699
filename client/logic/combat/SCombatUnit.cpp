/*
 * Models one fighter as a pair of NPCs, current and pre, which are looked up anew at each use, so
 * one that has gone reads as null. Init must come first: it links the NPCs, resets the state and
 * draws the seeds. Tick then advances the current NPC and the effect progress unless the unit is
 * paused, and Unit cuts the links before the manager deletes it. Positions and directions go to
 * both NPCs, pauses to the current one. DataRollback copies current to pre, while ReplaceActState
 * copies the action state the other way.
 */
#include "client/logic/combat/SCombatUnit.h"

#include <cstdint>
#include <initializer_list>

#include "client/logic/combat/SCombatMgr.h"
#include "client/logic/combat/SNpcSkillList.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicRand.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/services/INpcHeadServices.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/services/INpcStatusListServices.h"
#include "client/logic/services/IPlayerCtrServices.h"
#include "engine/base/math/SLogicDistance.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SToluaSupport.h"

namespace
{
// The activity of an NPC that stands and may face the enemy.
constexpr int32_t DOING_STAND = 1;
// Ticks are 50 ms.
constexpr uint32_t TICK_MS = 50;
// The attribute members the roll-back copies (base, append, percent).
constexpr int32_t COPIED_MEMBERS = 3;

// The other side of `side`: 2 for side 1, else 1.
int32_t OtherSide(int32_t side)
{
    return side == 1 ? 2 : 1;
}

// One step of a seed; r in 0 .. 32767.
int32_t Step(uint32_t* seed)
{
    // The generator advances the seed in place, so each call changes what the next one draws.
    return SLogicRandBySeed(32768, reinterpret_cast<int32_t*>(seed));
}
} // namespace

SCombatUnit::SCombatUnit() = default;

SCombatUnit::~SCombatUnit()
{
    // A unit destroyed without its release (its map torn down at shut-down)
    // must not stay behind in NPCs that outlive it, wherever they stand now.
    for (const SNpcRef* ref : {&m_curNpc, &m_preNpc})
    {
        // Asks the pool directly, as NpcOf would miss an NPC that has changed maps. The serial
        // rules out another NPC in a reused pool place, and the last test spares one that already
        // belongs to another unit.
        SNpc* npc = SNpcPool::Get().GetValidNpc(ref->GetPoolIndex());
        if (npc && npc->GetSerial() == ref->GetSerial() && npc->GetCombatUnit() == this)
            npc->ClearCombatUnit();
    }
    // The manager's pool makes its next unit at this address: a handle a script kept past the
    // unit, or one into it (its action states, original position, gift seed), must reach
    // neither. The damage set's handles die with the set.
    IScriptEnv* env = SGetClientScriptEnv();
    lua_State* L = env ? env->GetLuaState() : nullptr;
    if (!L)
        return;
    SToluaForgetObject(L, this, "SCombatUnit");
    for (const SActState* state : {&m_curState, &m_preState, &m_exState})
        SToluaForgetObject(L, state, "SActState");
    SToluaForgetObject(L, &m_orgPos, "SLogicVector");
    SToluaForgetObject(L, &m_giftSeed, "SlPSeed");
}

// Links the unit to its NPCs and resets it for a new fight. Returns 0 with nothing changed if
// either NPC is missing.
int32_t SCombatUnit::Init(int32_t unitId, int32_t currentNpcIndex, int32_t preNpcIndex,
                          int32_t side, SCombatMgr* mgr)
{
    const SNpc* current = SNpcPool::Get().GetValidNpc(currentNpcIndex);
    const SNpc* pre = SNpcPool::Get().GetValidNpc(preNpcIndex);
    if (!current || !pre)
        return 0;
    m_curNpc.Set(current->GetSerial(), currentNpcIndex);
    m_preNpc.Set(pre->GetSerial(), preNpcIndex);
    // Both NPCs are later checked against this one index, so the pre NPC has to be on the current
    // NPC's map.
    m_mapIndex = current->GetMapIndex();

    m_unitId = unitId;
    m_side = side;
    m_mgr = mgr;
    m_flags = 0;
    m_orgDir = 0;
    m_orgLife = 0;
    m_orgCombatVal = 0;
    m_beginActFrame = 0;
    m_curRound = 0;
    for (int32_t& cd : m_cdRounds)
        cd = 0;
    m_actVal = 0;
    m_actSpeed.Clear();
    m_forceFirstAct = 0;

    // Every client draws the same unit seeds from the manager's gift seed.
    int32_t* gift = mgr ? reinterpret_cast<int32_t*>(mgr->GetGiftSeedP()) : nullptr;
    // Each draw moves the manager's seed on, so clients agree only if they create their units in
    // the same order. Without a manager the number comes from the general generator.
    const int32_t base =
        gift ? SLogicRandBySeed(BASE_SEED_RANGE, gift) : SLogicRand(BASE_SEED_RANGE);
    m_giftSeed = static_cast<uint32_t>(base);
    m_giftSeedCopy = m_giftSeed;
    // All channels start alike: a gift seed of 41 gives 42 in each, and they drift apart only as
    // they are used.
    for (uint32_t& seed : m_seeds)
        seed = m_giftSeed + 1;

    m_curState.Clear();
    m_preState.Clear();
    m_exState.Clear();
    m_dmgHelper.Clear();
    m_exOrgDir = 0;
    m_attachEfId = 0;
    m_efProcess = 0;
    m_prepareStrategy = 0;
    m_strategy = 0;
    m_curEfProcess = 1.0f;
    m_efSteps = 0;
    m_pauseTicks = 0;
    return 1;
}

// The NPCs are released first, since finding them needs the references and the map index cleared
// below. Afterwards the unit has no NPCs and counts as dead.
void SCombatUnit::Unit()
{
    if (SNpc* npc = NpcOf(m_curNpc))
        npc->ClearCombatUnit();
    if (SNpc* npc = NpcOf(m_preNpc))
        npc->ClearCombatUnit();
    m_curNpc.Reset();
    m_preNpc.Reset();
    m_mapIndex = -1;
    m_mgr = nullptr;
}

void SCombatUnit::Tick()
{
    // A paused tick does nothing else, so the effect progress stands still too.
    if (m_pauseTicks > 0)
    {
        --m_pauseTicks;
        return;
    }
    if (SNpc* npc = GetCurNpc())
    {
        // Kept aside because the NPC pointer may no longer be valid after the step.
        const int32_t index = npc->GetPoolIndex();
        npc->TimeTrigger20FPS();
        SGetNpcHeadServices().OnNpcCommonUpdate(index);
        // The step may have taken the NPC away.
        npc = GetCurNpc();
        INpcServices& npcs = SGetNpcServices();
        // Only a living NPC that stands and has no skill in its current action state is turned to
        // the enemy side, so a running skill keeps its direction.
        if (npc && m_mgr && !npc->IsDead() && npcs.GetDoing(index) == DOING_STAND &&
            m_curState.SkillId == 0)
            npcs.TurnTo(index, m_mgr->GetSidePos(OtherSide(m_side)), 0, 0);
    }
    StepEfProgress();
}

void SCombatUnit::StepEfProgress()
{
    if (m_efSteps <= 0)
        return;
    // Adds an equal share of what is left: from 0 to 100 in 4 steps gives 25, 50, 75 and 100. The
    // last step divides by 1 and so lands on the target.
    m_curEfProcess +=
        (static_cast<float>(m_efProcess) - m_curEfProcess) / static_cast<float>(m_efSteps);
    SGetPlayerCtrServices().ChangeEffectProgress(m_attachEfId, static_cast<int32_t>(TICK_MS),
                                                 m_curEfProcess / 100.0f);
    --m_efSteps;
}

// Any non-zero `set` raises the bits of the mask and zero clears them; other bits keep their
// value.
void SCombatUnit::ChgFlags(uint32_t mask, int32_t set)
{
    m_flags = set != 0 ? (m_flags | mask) : (m_flags & ~mask);
}

void SCombatUnit::ChgDmgFlags(uint32_t mask, int32_t set)
{
    m_dmgFlags = set != 0 ? (m_dmgFlags | mask) : (m_dmgFlags & ~mask);
}

// The NPCs.

SNpc* SCombatUnit::NpcOf(const SNpcRef& ref) const
{
    // An NPC that has left the unit's map counts as gone, even if the pool still holds it.
    return ref.IsInMap(m_mapIndex) ? SNpcPool::Get().GetValidNpc(ref.GetPoolIndex()) : nullptr;
}

SNpc* SCombatUnit::GetCurNpc() const
{
    return NpcOf(m_curNpc);
}

SNpc* SCombatUnit::GetPreNpc() const
{
    return NpcOf(m_preNpc);
}

int32_t SCombatUnit::IsCurDead() const
{
    const SNpc* npc = GetCurNpc();
    // A missing NPC counts as dead, so a unit that lost its NPC can't keep its side in the fight.
    return !npc || npc->IsDead() ? 1 : 0;
}

int32_t SCombatUnit::IsPreDead() const
{
    const SNpc* npc = GetPreNpc();
    return !npc || npc->IsDead() ? 1 : 0;
}

int32_t SCombatUnit::GetR() const
{
    const SNpc* npc = GetCurNpc();
    return npc ? npc->GetR() : 0;
}

int32_t SCombatUnit::GetH() const
{
    const SNpc* npc = GetCurNpc();
    return npc ? npc->GetH() : 0;
}

void SCombatUnit::SetPos(int32_t x, int32_t y, int32_t z)
{
    // Both NPCs are placed alike, so the pre NPC stands where the current one does.
    const SLogicVectorBase pos{x, y, z};
    INpcServices& npcs = SGetNpcServices();
    if (const SNpc* npc = GetCurNpc())
        npcs.PlaceAt(npc->GetPoolIndex(), pos, 1, 0, 1);
    if (const SNpc* npc = GetPreNpc())
        npcs.PlaceAt(npc->GetPoolIndex(), pos, 1, 0, 1);
}

void SCombatUnit::SetDir(int32_t dir)
{
    INpcServices& npcs = SGetNpcServices();
    if (const SNpc* npc = GetCurNpc())
        npcs.Turn(npc->GetPoolIndex(), dir, 1, 1, 1, 0);
    if (const SNpc* npc = GetPreNpc())
        npcs.Turn(npc->GetPoolIndex(), dir, 1, 1, 1, 0);
}

// Overwrites the pre NPC's attributes, life, mana, death state and statuses with those of the
// current NPC. Returns 0 without copying unless both exist.
int32_t SCombatUnit::DataRollback()
{
    SNpc* current = GetCurNpc();
    SNpc* pre = GetPreNpc();
    if (!current || !pre)
        return 0;
    for (int32_t attr = 0; attr < SNpc::COMPOUND_COUNT; ++attr)
    {
        for (int32_t member = 0; member < COPIED_MEMBERS; ++member)
            pre->SetCompoundAttr(attr, member, current->GetCompoundAttr(attr, member));
    }
    pre->SetLife(current->GetLife());
    pre->SetMana(current->GetMana());
    pre->SetCombatUnitDead(current->IsDead(), 0);
    SGetNpcStatusListServices().CopyStatusesFrom(pre->GetPoolIndex(), current->GetPoolIndex());
    return 1;
}

// Finds the nearest enemy whose pre NPC lives, or null for a non-zero flag. Distances run between
// original positions, so units that have moved during an action don't change the choice.
SCombatUnit* SCombatUnit::SearchCombat(int32_t flag, int32_t) const
{
    if (flag != 0 || !m_mgr)
        return nullptr;
    SCombatUnit* best = nullptr;
    uint64_t bestDist = 0;
    for (SCombatUnit* unit : m_mgr->GetSideUnits(OtherSide(m_side)))
    {
        if (!unit || unit->IsPreDead())
            continue;
        const uint64_t dist = SLogicPlaneSquaredDistance(unit->m_orgPos, m_orgPos);
        // The strict comparison keeps the lower slot when two enemies are equally far.
        if (!best || dist < bestDist)
        {
            bestDist = dist;
            best = unit;
        }
    }
    return best;
}

// Random numbers.

uint32_t SCombatUnit::GetRandSeed(int32_t channel) const
{
    return channel >= 0 && channel < SEED_COUNT ? m_seeds[channel] : 0;
}

void SCombatUnit::SetRandSeed(uint32_t seed)
{
    for (uint32_t& s : m_seeds)
        s = seed;
}

void SCombatUnit::SetOneRandSeed(uint32_t seed, int32_t channel)
{
    if (channel >= 0 && channel < SEED_COUNT)
        m_seeds[channel] = seed;
}

int32_t SCombatUnit::CombatRand(int32_t n, int32_t channel)
{
    // A refused call leaves the seed as it was, so it does not shift later draws.
    if (n == 0 || channel < 0 || channel >= SEED_COUNT)
        return 0;
    return SLogicRandBySeed(n, reinterpret_cast<int32_t*>(&m_seeds[channel]));
}

int32_t SCombatUnit::CombatRandP(int32_t percent, int32_t channel)
{
    if (channel < 0 || channel >= PERCENT_CHANNELS)
        return 0;
    // Percent channels count from 0 and use the seeds from PERCENT_SEED_BASE on. The seed advances
    // whatever the percentage is.
    const int32_t r = Step(&m_seeds[channel + PERCENT_SEED_BASE]);
    // Scales r to 0 .. 99: 16384 gives 50, which fails at 50 percent and passes at 51. So 0
    // percent never succeeds and 100 percent does each time.
    return ((r * 100) >> 15) < percent ? 1 : 0;
}

// Rounds and cool-downs.

int32_t SCombatUnit::GetCurCDRound(int32_t i) const
{
    return i >= 0 && i < CD_COUNT ? m_cdRounds[i] : 0;
}

void SCombatUnit::SetCurCDRound(int32_t i, int32_t rounds)
{
    if (i >= 0 && i < CD_COUNT)
        m_cdRounds[i] = rounds;
}

int32_t SCombatUnit::ChkCurCDRound() const
{
    for (int32_t cd : m_cdRounds)
    {
        if (cd > 0)
            return 1;
    }
    return 0;
}

void SCombatUnit::CoolDownRound(int32_t n)
{
    if (n <= 0)
        return;
    for (int32_t& cd : m_cdRounds)
    {
        // Stops at zero: with 3 rounds left, n = 2 leaves 1 and n = 5 leaves 0.
        if (cd > 0)
            cd = cd > n ? cd - n : 0;
    }
}

// Turn order.

void SCombatUnit::ModActVal(int32_t delta)
{
    // Adding as unsigned makes an overflow wrap around, where a signed addition would be
    // undefined.
    m_actVal = static_cast<int32_t>(static_cast<uint32_t>(m_actVal) + static_cast<uint32_t>(delta));
}

int32_t SCombatUnit::GetActSpeed(int32_t part) const
{
    return m_actSpeed.Get(part);
}

void SCombatUnit::SetActSpeed(int32_t value, int32_t part)
{
    m_actSpeed.Set(part, value);
}

void SCombatUnit::ModActSpeed(int32_t delta, int32_t part)
{
    m_actSpeed.Modify(part, delta);
}

// Action states.

SSkill* SCombatUnit::GetCurActSkill() const
{
    SNpc* npc = GetCurNpc();
    return npc ? npc->GetSkillList().FindSkill(static_cast<int32_t>(m_curState.SkillId)) : nullptr;
}

SSkill* SCombatUnit::GetPreActSkill() const
{
    SNpc* npc = GetPreNpc();
    return npc ? npc->GetSkillList().FindSkill(static_cast<int32_t>(m_preState.SkillId)) : nullptr;
}

SSkill* SCombatUnit::GetExActSkill() const
{
    // The Ex state has no NPC of its own; its skill is looked up on the current NPC.
    SNpc* npc = GetCurNpc();
    return npc ? npc->GetSkillList().FindSkill(static_cast<int32_t>(m_exState.SkillId)) : nullptr;
}

void SCombatUnit::ClearActState(int32_t pre)
{
    if (pre != 0)
        m_preState.Clear();
    else
        m_curState.Clear();
}

// Makes the pre action state the current one. With clearPre at 0 both hold the same state
// afterwards.
void SCombatUnit::ReplaceActState(int32_t clearPre)
{
    m_curState = m_preState;
    if (clearPre != 0)
        m_preState.Clear();
}

// Effect progress and pauses.

void SCombatUnit::ChgEfProgress(int32_t value, int32_t ms)
{
    // For a positive time only the target and the step count are stored, and Tick does the moving:
    // 200 ms gives 4 steps, starting from the progress reached so far.
    m_efSteps = ms / static_cast<int32_t>(TICK_MS);
    m_efProcess = value;
    // Without a duration the value applies at once, and no steps remain for Tick.
    if (ms <= 0)
    {
        m_curEfProcess = static_cast<float>(value);
        SGetPlayerCtrServices().ChangeEffectProgress(m_attachEfId, ms,
                                                     static_cast<float>(value) / 100.0f);
    }
}

// A new pause replaces what is left of an earlier one and is cut to whole ticks: 120 ms gives 2.
void SCombatUnit::Pause(int32_t ms)
{
    // The value is taken unsigned: -1 gives about 85.9 million ticks, a pause until GoOn.
    m_pauseTicks = static_cast<int32_t>(static_cast<uint32_t>(ms) / TICK_MS);
    if (SNpc* npc = GetCurNpc())
        npc->GetRepresent().PauseAction(ms);
}

// Ends a pause of any length, both the unit's tick count and the action of its current NPC.
void SCombatUnit::GoOn()
{
    m_pauseTicks = 0;
    if (SNpc* npc = GetCurNpc())
        npc->GetRepresent().ResumeAction();
}
