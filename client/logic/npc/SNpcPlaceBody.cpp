// The NPC's collision body in its map's geometry, and its entry into and exit
// from a map.

#include "client/logic/npc/SNpc.h"

#include "client/logic/config/STabConfigRow.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/creature/SNpcMotionSet.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapSet.h"
#include "client/logic/world/SMapTemplateSet.h"

namespace
{
// Map flags: no bodies (special flags), and the fight switch of the template's flag word.
constexpr int32_t MAP_NO_BODIES = 0x20;
constexpr int32_t MAP_FIGHT_FIXED = 0x20;
constexpr int32_t MAP_FIGHT_ON = 0x40;
constexpr int32_t MAP_FIGHT_OFF = 0x80;
// Body shapes: a cylinder, and the shape of the current act's motion.
constexpr uint32_t SHAPE_CYLINDER = 5;
constexpr uint32_t SHAPE_MOTION = 1;
constexpr int32_t BARRIER_MOTION = 2;
// The function type bit copied into the body.
constexpr int32_t FUNCTION_BOSS_SHIFT = 8;

struct BlockCodes
{
    int32_t c;
    int32_t d;
};

// The blocking codes of the body by NPC type (and, for the other types, whether it blocks).
BlockCodes CodesFor(int32_t kind, int32_t barrierKind)
{
    switch (kind)
    {
    case npc_type_player:
        return {2, 1};
    case npc_type_dialoger:
        return {0, -1};
    case npc_type_sceneobj:
        return {4, 2};
    default:
        return barrierKind != 0 ? BlockCodes{1, 0} : BlockCodes{0, -1};
    }
}

bool IsCurrentMap(int32_t mapIndex)
{
    const SMapSet* maps = SGetMapSet();
    return maps && mapIndex >= 0 && maps->GetClientMapIndex() == mapIndex;
}
} // namespace

int32_t SNpc::GetBodyMotionHeight() const
{
    const SNpcMotionSet* motions = SGetNpcMotionSet();
    return motions ? motions->FindMoveLine(GetResId(), m_action->GetCurAct(), GetFigureValue()) : 0;
}

void SNpc::BuildBody()
{
    const int32_t barrier = GetBarrierKind();
    const BlockCodes codes = CodesFor(m_kind, barrier);
    SNpcMapBody& body = m_mapBody;
    body.shape = barrier == BARRIER_MOTION ? SHAPE_MOTION : SHAPE_CYLINDER;
    body.facing = m_direction;
    body.bossFlag = static_cast<uint32_t>(GetFunctionType() >> FUNCTION_BOSS_SHIFT) & 1u;
    body.pos = m_pos;
    body.height = barrier == BARRIER_MOTION ? GetBodyMotionHeight() : GetH();
    body.radius = GetR();
    body.blockC = codes.c;
    body.unusedWord = -1;
    body.ownerIndex = m_poolIndex;
    body.blockD = codes.d;
    body.blockC2 = codes.c;
    body.pos2 = m_pos;
    body.radius2 = body.radius;
    body.height2 = body.height;
}

void SNpc::RegisterBody()
{
    SLMap* map = GetMap();
    if (!map || map->HaveSpecialFlagBit(MAP_NO_BODIES))
        return;
    BuildBody();
    if (GetBarrierKind() != 0 && (m_syncStates[1] & STATE1_BLOCKING) && !m_bodyRegistered)
    {
        map->GetGeometry().FlagNpc(&m_mapBody.nav);
        m_bodyRegistered = 1;
    }
}

void SNpc::UnregisterBody()
{
    SLMap* map = GetMap();
    if (!map || map->HaveSpecialFlagBit(MAP_NO_BODIES) || !m_bodyRegistered)
        return;
    map->GetGeometry().UnflagNpc(&m_mapBody.nav);
    m_bodyRegistered = 0;
}

void SNpc::RefreshBodyMotion()
{
    if (GetBarrierKind() != BARRIER_MOTION || !(m_syncStates[1] & STATE1_BLOCKING) ||
        m_mapBody.shape != SHAPE_MOTION)
        return;
    // The body's height follows the act; the model takes its shape from its own animation.
    m_mapBody.height = GetBodyMotionHeight();
    m_modelUpdate = 0;
}

void SNpc::OnEnterMap()
{
    const SLMap* map = GetMap();
    if (!map)
        return;
    if (m_kind == npc_type_player)
    {
        STabConfigRow row;
        const int32_t flags = SGetMapTemplateRow(&row, map->GetTemplateID())
                                  ? row.GetInt(SMapTemplateCol::MAP_FLAGS)
                                  : 0;
        if (!(flags & MAP_FIGHT_FIXED))
        {
            if (flags & MAP_FIGHT_ON)
                SetFightState(1);
            if (flags & MAP_FIGHT_OFF)
                SetFightState(0);
        }
    }
    IPlayerServices& players = SGetPlayerServices();
    const int32_t own = players.GetClientPlayer();
    if (!IsCurrentMap(m_mapIndex) || !players.IsValid(own))
        return;
    const int32_t isOwnBody = m_playerRoleId != 0 && players.GetID(own) == m_playerRoleId ? 1 : 0;
    players.OnNpcEnterMap(own, m_poolIndex, isOwnBody);
}

void SNpc::LeaveMap()
{
    SetLeader(-1);
    SLMap* map = GetMap();
    if (m_mapAreaId != 0)
    {
        if (map)
            map->OnNpcLeaveTrap(m_poolIndex, static_cast<int32_t>(m_mapAreaId));
        m_mapAreaId = 0;
    }
    ReleasePendingDrops();
    // The maps unloaded after the player module went (the shutdown) have no player to tell.
    IPlayerServices* players = SLogicEnv::Get().playerServices;
    if (!players)
        return;
    const int32_t own = players->GetClientPlayer();
    if (IsCurrentMap(m_mapIndex) && players->IsValid(own))
        players->OnNpcLeaveMap(own, m_poolIndex);
}
