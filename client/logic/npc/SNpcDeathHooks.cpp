// The NPC's deaths, hits and revivals: the settling of a death, a hit that lowers the life and
// feeds the attacker's combat display, the revive and its reaction, and the tilt of a lying body.

#include "client/logic/npc/SNpc.h"

#include <cstdint>
#include <limits>

#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicVector.h"
#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/npc/INpcCombatEF.h"
#include "client/logic/npc/SCombatInfoDesc.h"
#include "client/logic/npc/SNpcMotion.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/services/INpcAIServices.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/world/SLMap.h"
#include "engine/base/math/SLogicMath.h"

namespace
{
// Bit 0 of `npcta_barrier_autoflag`: the body stops blocking when the NPC dies.
constexpr int32_t BARRIER_OFF_ON_DEATH = 0x1;
// The values a hit's records leave unset (life percent, parameters).
constexpr int32_t RECORD_NONE = -1;
// Ground tilt: the points ahead and behind at a sixth of the height, probed from this far above.
constexpr int32_t TILT_STEP_DIVISOR = 6;
constexpr int32_t TILT_PROBE_RAISE = 150;
constexpr int32_t TILT_POINTS = 3;

// The NPC of `index` while it is still the one of `serial`.
SNpc* StillThere(int32_t index, uint32_t serial)
{
    SNpc* npc = SNpcPool::Get().GetValidNpc(index);
    return npc && npc->GetSerial() == serial ? npc : nullptr;
}

// The floor height under (x, y) below `top`, or `fallback` when the map finds none.
int32_t FloorBelow(SLMap* map, SNpcMapBody& body, int32_t mark, int32_t funcMask, int32_t x,
                   int32_t y, int32_t top, int32_t fallback)
{
    const SLogicVectorBase from{x, y, top};
    SLogicVectorBase floor = from;
    if (map->GetFloorHeight(from, &floor, &body.nav, mark, nullptr, funcMask) != 0)
        return fallback;
    return floor.z;
}
} // namespace

void SNpc::OnDeath()
{
    // `npc_func_boos` of the template's function bits.
    constexpr int32_t FUNC_BOSS = 0x100;
    SLMap* map = GetMap();
    if (!map)
        return;
    const int32_t index = m_poolIndex;
    const uint32_t serial = m_serial;
    // Scripts run at most steps; a step that released this NPC ends the settling.
    SGetNpcAIServices().OnDeath(index, index);
    if (!StillThere(index, serial))
        return;
    if (GetPlayer())
    {
        const int32_t mapIndex = m_mapIndex;
        SGetPlayerServices().OnDeath(m_playerIndex);
        if (!StillThere(index, serial) || m_mapIndex != mapIndex)
            return;
    }
    if (ChkFunctionType(FUNC_BOSS))
    {
        if (SLMap* current = GetMap())
            current->OnBossDead(this);
        if (!StillThere(index, serial))
            return;
    }
    SNpcTemplateRow row;
    row.Fetch(m_templateId);
    const int32_t buffId = row.IsValid() ? row.GetInt(SNpcTemplateCol::NPCTA_BUFFID_ONDEATH) : 0;
    if (buffId != 0)
    {
        // The status keeps its template's lifetime.
        m_statusList->AddStatus(index, buffId, 0, 0, 0, 0, 0, 0, INpcStatusList::KEEP_PERSIST,
                                nullptr);
        if (!StillThere(index, serial))
            return;
    }
    if (INpcCombatEF* helper = GetCombatEFPart())
        helper->OnDead();
    if (!StillThere(index, serial))
        return;
    if (GetLifeUpLimit() >= 0)
        SetLife(0);
    RefreshHeadInfo();
    if (!StillThere(index, serial))
        return;
    ReleasePendingDrops();
    if (m_kind == npc_type_normal || m_kind == npc_type_creature || m_kind == npc_type_sceneobj)
        m_represent.ResetPickFlag(0);
    m_dirtyFlags |= DIRTY_HEAD;
    if (GetBarrierAutoFlag() & BARRIER_OFF_ON_DEATH)
        SetBarrier(0);
    if (SCombatUnit* unit = m_combatUnit)
        m_action->OnCombatUnitDeath(*unit, *this);
}

int32_t SNpc::IsDeathEFAllowed(int32_t skillId, int32_t frame) const
{
    return m_skillList->IsDeathEFAllowed(skillId, frame);
}

void SNpc::OnDamaged(int32_t attackerIndex, int32_t damage, int32_t unread, int32_t skillId,
                     int32_t d, int32_t e, int32_t f, int32_t g1, int32_t g2, int32_t h)
{
    (void)unread;
    const SNpc* attacker = SNpcPool::Get().GetValidNpc(attackerIndex);
    if (!attacker)
        return;
    const uint32_t attackerSerial = attacker->GetSerial();
    const int32_t index = m_poolIndex;
    const uint32_t serial = m_serial;
    if (damage != 0 && !m_combatDead)
    {
        // The opposite of the smallest value saturates.
        ModLife(damage == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max()
                                                              : -damage);
        // The life change may raise script events that release either NPC.
        if (!StillThere(index, serial))
            return;
        if (GetLife() <= 0)
            SetCombatUnitDead(1, 0);
    }
    const int32_t deathEF = m_combatDead && d == 0 && IsDeathEFAllowed(skillId, g2);
    const int32_t percent = GetLifePercent();
    const SNpc* source = StillThere(attackerIndex, attackerSerial);
    INpcCombatEF* helper = source ? source->GetCombatEFPart() : nullptr;
    if (!helper)
        return;
    helper->OnCombatInfoCome(f, serial, npc_sync_combat_life, d, e, static_cast<uint32_t>(skillId),
                             damage, percent, static_cast<uint32_t>(g1), g2, nullptr, nullptr,
                             nullptr, 0, 0, h, RECORD_NONE, RECORD_NONE, RECORD_NONE, 0, 0);
    if (!deathEF || !StillThere(attackerIndex, attackerSerial))
        return;
    helper->OnCombatInfoCome(f, serial, npc_sync_combat_kill, d, 0, helper->GetCurDlySkillAFId(), 0,
                             RECORD_NONE, static_cast<uint32_t>(g1), g2, nullptr, nullptr, nullptr,
                             0, 0, RECORD_NONE, RECORD_NONE, RECORD_NONE, RECORD_NONE, 0, 0);
}

void SNpc::Revive(int32_t silent)
{
    if (m_kind == npc_type_player)
        return;
    m_vitals.Restore(GetLifeUpLimit());
    m_tickCount = 0;
    if (silent)
        m_action->Revive();
    else
        OnRevive();
}

void SNpc::OnRevive()
{
    const int32_t index = m_poolIndex;
    const uint32_t serial = m_serial;
    if (IsClientPlayer())
    {
        SClientCallScript("OnPlayerEvent", "Revive", 0, SSCRIPTOBJARG(this, "SNpc"));
        if (!StillThere(index, serial))
            return;
    }
    m_dirtyFlags |= DIRTY_HEAD;
    SGetNpcAIServices().OnRevive(index);
}

void SNpc::OnDisplayDead(SNpc* other)
{
    SClientCallScript("G_CombatMgr", "OnDisplayDead", 1, SSCRIPTOBJARG(this, "SNpc"),
                      SSCRIPTOBJARG(other, "SNpc"));
}

void SNpc::KillSelf(SNpc* killer)
{
    Kill(killer ? killer->GetPoolIndex() : m_poolIndex);
}

void SNpc::ForceImeDead()
{
    constexpr int32_t STATE_RES_ID = 3;
    // The resource's change reaction makes the representation again, now without a model.
    if (m_kind == npc_type_player || m_pendingDestroy || GetSyncState(STATE_RES_ID) == 0)
        return;
    SetSyncState(STATE_RES_ID, 0);
}

void SNpc::UpdateGroundTilt()
{
    constexpr int32_t HALF_TURN = 32768;
    SLMap* map = GetMap();
    const SLogicMath* math = SGetMathUtil();
    if (!map || !math)
        return;
    const int32_t step = GetH() / TILT_STEP_DIVISOR;
    const int32_t top = SNpcMotion::Saturate(int64_t{m_pos.z} + TILT_PROBE_RAISE);
    const int32_t mark = GetMarkState();
    const int32_t funcMask = GetFuncMask();
    // The mean of the NPC's position and the two points at one and two steps toward `angle`.
    auto side = [&](int32_t angle)
    {
        int64_t sum[3] = {m_pos.x, m_pos.y, m_pos.z};
        for (int32_t k = 1; k < TILT_POINTS; ++k)
        {
            SLogicVector point(m_pos);
            point.ExtendByAngle(angle, step * k);
            sum[0] += point.x;
            sum[1] += point.y;
            sum[2] += FloorBelow(map, m_mapBody, mark, funcMask, point.x, point.y, top, m_pos.z);
        }
        return SLogicVectorBase{static_cast<int32_t>(sum[0] / TILT_POINTS),
                                static_cast<int32_t>(sum[1] / TILT_POINTS),
                                static_cast<int32_t>(sum[2] / TILT_POINTS)};
    };
    const int32_t facing = static_cast<int32_t>(m_direction);
    const SLogicVectorBase front = side(facing);
    const SLogicVectorBase back = side(facing + HALF_TURN);
    const int64_t dx = int64_t{front.x} - back.x;
    const int64_t dy = int64_t{front.y} - back.y;
    const int32_t distance = math->Sqrt(dx * dx + dy * dy);
    const int32_t rise = SNpcMotion::Saturate(int64_t{front.z} - back.z);
    SetGroundTilt(-math->AngleAtan(distance, rise), 1);
}
