// The cut-scene module's operations (client/logic/movie) on the NPCs and model units of its
// roles, defined in the layer of the modules they call, as the layer order requires.

#include <string>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/movie/SMovieEffectRole.h"
#include "client/logic/movie/SMovieEntityRole.h"
#include "client/logic/movie/SMovieSceneMgr.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/world/SLMap.h"

namespace
{
// The figure part no movie copy follows.
constexpr int32_t UNFOLLOWED_PART = 4;
} // namespace

// Null covers two cases: no role of that name is found, or the role holds no NPC. The methods
// below that change or detach a role's NPC go through here and treat both alike.
SNpc* SMovieSceneMgr::FindNpcRole(const char* name)
{
    const SMovieEntityRole* role = FindEntityRole(name);
    return role ? role->GetNpc() : nullptr;
}

// Walks the roles one by one and compares the serial of the NPC each holds, because the role map
// is not keyed by serial. The returned pointer is the role's own NPC, not a copy.
SNpc* SMovieSceneMgr::FindNpcRoleById(uint32_t serial)
{
    for (const auto& entry : m_roles)
    {
        // This test must stay ahead of the static_cast below, which checks nothing itself and
        // would misread a role of another kind.
        if (entry.second->GetKind() != SMovieRole::ROLE_NPC)
            continue;
        SNpc* npc = static_cast<const SMovieEntityRole*>(entry.second.get())->GetNpc();
        if (npc && npc->GetSerial() == serial)
            return npc;
    }
    return nullptr;
}

// An effect role answers with its own unit, an NPC role with the object behind its NPC's active
// unit; a role of another kind has none.
SRepresentUnit* SMovieSceneMgr::FindNodeRoleUnit(const char* name)
{
    SMovieRole* role = FindRole(name);
    if (!role)
        return nullptr;
    if (role->GetKind() == SMovieRole::ROLE_EFFECT)
        return static_cast<SMovieEffectRole*>(role)->GetRepresent();
    if (role->GetKind() != SMovieRole::ROLE_NPC)
        return nullptr;
    const SNpc* npc = static_cast<SMovieEntityRole*>(role)->GetNpc();
    return npc ? SGetRepresentUnitServices().GetUnitObject(npc->GetRepresent().GetActiveUnit())
               : nullptr;
}

int32_t SMovieSceneMgr::FindNodeRole(const char* name)
{
    SMovieRole* role = FindRole(name);
    if (!role)
        return -1;
    // As int32_t this value is -1, so a role of another kind, or an NPC role without an NPC, gives
    // the same result as a missing role.
    uint32_t id = 0xFFFFFFFFu;
    if (role->GetKind() == SMovieRole::ROLE_EFFECT)
    {
        id = static_cast<SMovieEffectRole*>(role)->GetUnit().GetRepresentID();
    }
    else if (role->GetKind() == SMovieRole::ROLE_NPC)
    {
        if (const SNpc* npc = static_cast<SMovieEntityRole*>(role)->GetNpc())
            id = SGetRepresentUnitServices().GetRepresentID(npc->GetRepresent().GetActiveUnit());
    }
    return static_cast<int32_t>(id);
}

// Returns 1 only if the NPC was on a map. Nothing here releases the NPC or frees its pool slot.
int32_t SMovieSceneMgr::DetachMap(const char* name)
{
    const SNpc* npc = FindNpcRole(name);
    SLMap* map = npc ? npc->GetMap() : nullptr;
    if (!map)
        return 0;
    map->RmvNpc(npc->GetPoolIndex());
    return 1;
}

// Both NPCs are checked before the first change, so a refused call leaves the role's look as it
// was. After the resource, figure parts 0 up to SEEK_FIGURE_PARTS - 1 are copied one by one.
int32_t SMovieSceneMgr::ChgRoleByNpc(const char* name, SNpc* npc)
{
    SNpc* own = FindNpcRole(name);
    if (!own || !npc || !npc->IsValid())
        return 0;
    own->ChgRes(npc->GetResId());
    for (int32_t part = 0; part < SMovieEntityRole::SEEK_FIGURE_PARTS; ++part)
        own->ChgFigure(part, static_cast<int32_t>(npc->GetFigure(part)));
    return 1;
}

int32_t SMovieSceneMgr::ChgRoleRes(const char* name, int32_t res)
{
    SNpc* npc = FindNpcRole(name);
    if (!npc)
        return 0;
    npc->ChgRes(res);
    return 1;
}

// `part` and `res` are passed on unchecked; a result of 1 tells only that the role has an NPC.
int32_t SMovieSceneMgr::ChgRoleFigure(const char* name, int32_t part, int32_t res)
{
    SNpc* npc = FindNpcRole(name);
    if (!npc)
        return 0;
    npc->ChgFigure(part, res);
    return 1;
}

// Repeats a figure change of the own player's NPC on the roles that play the player, so the copies
// keep matching it. Local movies, part 4 and negative indices are ignored.
void SMovieSceneMgr::OnNpcFigureChged(int32_t npcIndex, int32_t part, int32_t res)
{
    if (m_ctrl.Local || part == UNFOLLOWED_PART || npcIndex < 0)
        return;
    const SNpc* changed = SNpcPool::Get().GetNpc(npcIndex);
    // Compares pointers: a change on an NPC other than the client's own ends here.
    if (!changed || !changed->IsValid() || changed != SGetClientNpc())
        return;
    for (const auto& entry : m_roles)
    {
        if (entry.second->GetKind() != SMovieRole::ROLE_NPC)
            continue;
        const auto* role = static_cast<const SMovieEntityRole*>(entry.second.get());
        // NPC roles with another runtime type keep the figure they have.
        if (role->GetRtType() != SMovieEntityRole::RUNTIME_PLAYER)
            continue;
        if (SNpc* npc = role->GetNpc())
            npc->ChgFigure(part, res);
    }
}
