// How an NPC relates to other NPCs: its target, owner, leader and followers,
// the cast target, distances, attackability and the nearest-NPC search.

#include "client/logic/npc/SNpc.h"

#include <cstdint>

#include "client/logic/core/SClientCallScript.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/services/INpcAIServices.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SLMapCell.h"
#include "engine/base/math/SLogicDistance.h"

namespace
{
// State 1: this NPC cannot attack; the target cannot be attacked (0x2000) or attack (0x2).
constexpr uint32_t FLAG_NO_ATTACK = 0x2;
constexpr uint32_t FLAG_UNATTACKABLE = 0x2002;
// Attack flags: dead NPCs count too.
constexpr int32_t ATTACK_DEAD_TOO = 0x20;
// The nearest-NPC search: the cells around the NPC and the first bound.
constexpr int64_t SEARCH_BOUND = 4294967295LL;

// The NPC of (index, serial), null when the slot holds no valid NPC of that serial.
SNpc* Resolve(int32_t index, uint32_t serial)
{
    // A serial of 0 never resolves, so the empty reference gives null whatever the slot holds.
    SNpc* npc = SNpcPool::Get().GetValidNpc(index);
    return npc && serial != 0 && npc->GetSerial() == serial ? npc : nullptr;
}

// Bit `bit` of the attack flags.
int32_t FlagBit(int32_t flags, int32_t bit)
{
    return (flags >> bit) & 1;
}

// The NPC itself, or its owner when it has one in its map.
const SNpc* OwnerOrSelf(const SNpc* npc)
{
    const SNpc* owner = npc->GetOwner();
    return owner ? owner : npc;
}
} // namespace

// Target.

SNpc* SNpc::GetTargetNpc()
{
    // Clears a target that no longer shares this NPC's map before the lookup, so a stale one is
    // never returned.
    CheckTarget();
    return Resolve(m_target.GetPoolIndex(), m_target.GetSerial());
}

void SNpc::SetTargetNpc(SNpc* npc)
{
    SetTargetIndex(npc ? npc->GetPoolIndex() : -1);
}

void SNpc::SetTargetIndex(int32_t index)
{
    // Index -1 keeps serial 0 and so clears the target. Another index must name a valid NPC, or
    // the current target stays as it is.
    uint32_t serial = 0;
    if (index != -1)
    {
        const SNpc* target = SNpcPool::Get().GetValidNpc(index);
        if (!target)
            return;
        serial = target->GetSerial();
    }
    // Both halves are compared, so a slot now held by another NPC counts as a new target even
    // though the index is the same.
    if (index == m_target.GetPoolIndex() && serial == m_target.GetSerial())
        return;
    // Copied before the overwrite: OnTargetChged needs the previous pair to call EnableSelEF(0) on
    // the NPC targeted before.
    const SNpcRef old = m_target;
    m_target.Set(serial, index);
    if (m_playerIndex == 0)
        OnTargetChged(old.GetPoolIndex(), old.GetSerial());
}

void SNpc::OnTargetChged(int32_t oldIndex, uint32_t oldSerial)
{
    SNpc* old = Resolve(oldIndex, oldSerial);
    if (old)
        old->GetRepresent().EnableSelEF(0);
    SNpc* target = Resolve(m_target.GetPoolIndex(), m_target.GetSerial());
    // Targeting itself is reported to the script as no target, while m_target still holds this
    // NPC.
    if (target == this)
        target = nullptr;
    SClientCallScript("OnTargetNpcEvent", "TargetChged", 0, SSCRIPTOBJARG(old, "SNpc"),
                      SSCRIPTOBJARG(target, "SNpc"));
}

void SNpc::CheckTarget()
{
    if (m_target.GetSerial() != 0 && !m_target.IsInMapOfNpc(m_poolIndex))
        SetTargetIndex(-1);
}

// Owner.

int32_t SNpc::SetOwner(SNpc* owner)
{
    return owner ? SetOwnerIndex(owner->GetPoolIndex()) : 0;
}

int32_t SNpc::SetOwnerIndex(int32_t index)
{
    const SNpc* owner = SNpcPool::Get().GetValidNpc(index);
    // An owner still present in this NPC's map is not replaced; a new one is taken only once the
    // old has gone or left the map, and it must stand in the same map.
    if (!owner || m_owner.IsInMap(m_mapIndex) || owner->m_mapIndex != m_mapIndex)
        return 0;
    m_owner.Set(owner->GetSerial(), index);
    return 1;
}

SPlayer* SNpc::GetPlayer() const
{
    if (m_kind != npc_type_player)
        return nullptr;
    return SGetPlayerServices().GetPlayer(m_playerIndex);
}

SPlayer* SNpc::GetRltPlayer() const
{
    if (m_kind == npc_type_player)
        return GetPlayer();
    const SNpc* owner = GetOwner();
    return owner ? owner->GetPlayer() : nullptr;
}

// Leader, followers and the cast target.

void SNpc::LeaveLeader()
{
    // Resolved by serial, so that a slot since reused by another NPC does not have its followers
    // touched.
    SNpc* leader = Resolve(m_leader.GetPoolIndex(), m_leader.GetSerial());
    if (leader)
    {
        leader->m_followers.Remove(m_poolIndex, m_serial);
    }
    m_leader.Reset();
}

void SNpc::SetLeader(int32_t index)
{
    if (index == m_leader.GetPoolIndex())
        return;
    // The old link goes before the new leader is checked, so a leader that is invalid or in
    // another map leaves this NPC with none.
    LeaveLeader();
    if (index == -1 || !IsValid())
        return;
    SNpc* leader = SNpcPool::Get().GetValidNpc(index);
    if (!leader || leader->m_mapIndex != m_mapIndex)
        return;
    // Both ends of the link are written together; LeaveLeader removes the follower by this same
    // index and serial.
    leader->m_followers.Add(m_poolIndex, m_serial);
    m_leader.Set(leader->GetSerial(), index);
}

int32_t SNpc::GetLeaderIndex()
{
    if (Resolve(m_leader.GetPoolIndex(), m_leader.GetSerial()))
        return m_leader.GetPoolIndex();
    m_leader.Reset();
    return -1;
}

void SNpc::SetCastTarget(int32_t index)
{
    // Reset first, so an invalid index clears the cast target instead of keeping the old one.
    m_castTarget.Reset();
    if (const SNpc* target = SNpcPool::Get().GetValidNpc(index))
        m_castTarget.Set(target->GetSerial(), index);
}

// Distances.

int64_t SNpc::DistanceSquareTo(const SNpc* npc) const
{
    if (!npc)
        return INT64_MAX;
    return GetDistSqToNpc(npc->GetPoolIndex());
}

int32_t SNpc::IsInRange(const SNpc* npc, int32_t r) const
{
    // A released NPC measures 0 away; it is no longer anywhere, so it is not in range.
    if (!npc || !npc->IsValid())
        return 0;
    // The square in 64 bits: a range above 46340 would overflow 32.
    const int64_t range = r;
    // Strictly less: with r = 100 a squared distance of 9999 is in range and 10000 is not.
    return DistanceSquareTo(npc) < range * range ? 1 : 0;
}

int32_t SNpc::IsFarFromSpawn(int32_t r) const
{
    // Here the border counts as far: at exactly r the answer is 1.
    return SLogicPlaneSquaredDistance(m_pos, m_spawnPos) >= SLogicWideSquare(r) ? 1 : 0;
}

int32_t SNpc::IsPlayerInRadius(int32_t playerIndex) const
{
    IPlayerServices& players = SGetPlayerServices();
    if (!players.IsValid(playerIndex))
        return 0;
    const int32_t npcIndex = players.GetNpc(playerIndex);
    if (!SNpcPool::Get().GetValidNpc(npcIndex))
        return 0;
    const int64_t radius = GetTemplateRadius();
    // Inclusive, unlike IsInRange: an NPC exactly on the radius counts as inside.
    return GetDistSqToNpc(npcIndex) <= radius * radius ? 1 : 0;
}

// Attacks and searches.

int32_t SNpc::ChkAttackable(int32_t index, int32_t flags) const
{
    const SNpc* target = SNpcPool::Get().GetValidNpc(index);
    if (!target)
        return 0;
    const SLMap* map = GetMap();
    if (!map || target->GetMap() != map)
        return 0;
    if ((m_syncStates[1] & FLAG_NO_ATTACK) || (target->m_syncStates[1] & FLAG_UNATTACKABLE))
        return 0;
    if (!(flags & ATTACK_DEAD_TOO) && (target->m_combatDead || m_combatDead))
        return 0;
    if (target->m_action->GetCurKind() == INpcAction::KIND_REVIVE)
        return 0;
    // The relation is judged between owners, so an owned NPC attacks and is attacked as its owner
    // would be; the state, death and revive tests above look at the two NPCs themselves.
    const SNpc* attacker = OwnerOrSelf(this);
    const SNpc* victim = OwnerOrSelf(target);
    const SNpcSet* set = SGetNpcSet();
    if (!set)
        return 0;
    const bool player = victim->m_kind == npc_type_player;
    // Flag bits by case: 0 same, 1 enemy NPC, 2 friendly NPC, 3 enemy player, 4 friendly player.
    // Flags 0x0A (bits 1 and 3) thus accept enemies of both kinds and refuse friends.
    switch (set->GetRelation(attacker->GetPoolIndex(), victim->GetPoolIndex()))
    {
    case SNpcSet::RELATION_ENEMY:
        return FlagBit(flags, player ? 3 : 1);
    case SNpcSet::RELATION_FRIEND:
        return FlagBit(flags, player ? 4 : 2);
    case SNpcSet::RELATION_SAME:
        return FlagBit(flags, 0);
    default:
        return 0;
    }
}

// Walks the gathered cells and keeps the nearest NPC that passes the filters. A templateId of 0
// accepts any template; ownerFilter -1 accepts any owner, 1 only NPCs owned by this one, 0 only
// the others.
SNpc* SNpc::SearchNearestNpc(int32_t mask, int32_t range, int32_t ownerFilter,
                             int32_t templateId) const
{
    // The nearest-NPC search: the cells around the NPC and the first bound.
    constexpr int32_t SEARCH_CELLS = 9;
    const SLMap* map = GetMap();
    const SNpcSet* set = SGetNpcSet();
    if (!map || !set)
        return nullptr;
    SLMapCell* cells[SEARCH_CELLS] = {};
    // Here `range` only steers which cells are gathered; the loop compares distances with the best
    // so far, not with `range`.
    const int32_t count = map->ObjAround(m_pos, cells, SEARCH_CELLS, range);
    int32_t nearest = -1;
    // The comparison is strict, so an NPC 65535 away (squared 4294836225) can be picked, while one
    // 65536 away (4294967296) cannot.
    int64_t bound = SEARCH_BOUND;
    for (int32_t c = 0; c < count; ++c)
    {
        for (const int32_t index : cells[c]->GetNpcs())
        {
            const SNpc* npc = SNpcPool::Get().GetValidNpc(index);
            if (!npc || npc->m_pendingDestroy)
                continue;
            if (templateId != 0 && npc->m_templateId != templateId)
                continue;
            const bool owned =
                npc->m_owner.GetPoolIndex() == m_poolIndex && npc->m_owner.GetSerial() == m_serial;
            if (ownerFilter != -1 && ownerFilter != (owned ? 1 : 0))
                continue;
            if (!(mask & set->GetRelation(m_poolIndex, index)))
                continue;
            const int64_t distance = GetDistSqToNpc(index);
            // On a tie the first NPC found stays.
            if (distance < bound)
            {
                bound = distance;
                nearest = index;
            }
        }
    }
    return SNpcPool::Get().GetValidNpc(nearest);
}

void SNpc::SendInterActEvent(SNpc* npc, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e)
{
    if (npc && npc->IsValid())
        SGetNpcAIServices().SendInterActEvent(npc->GetPoolIndex(), m_poolIndex, a, b, c, d, e);
}
