// The NPC's level, kind and the eight synchronised state words with the
// reactions to their changes; the collision class it gives its map.

#include "client/logic/npc/SNpc.h"

#include <algorithm>

#include "client/logic/core/SClientCallScript.h"
#include "client/logic/creature/SPlayerCfg.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/movie/IRepresentCameraServices.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/services/IPlayerCtrServices.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/world/ITeamServices.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapSpawnCfg.h"

namespace
{
constexpr int32_t STATE_FLAGS = 1;
constexpr int32_t STATE_ACT_SPEED = 2;
constexpr int32_t STATE_SPAWN = 4;
constexpr int32_t STATE_VIP = 5;
constexpr int32_t STATE_COLOUR = 6;
// Bits of state 1.
constexpr uint32_t FLAG_FIGHT = 0x4;
constexpr uint32_t FLAG_BLOCKING = 0x8;
// Three bits wide, 4 to 6, so it is tested as a group and not as a single switch.
constexpr uint32_t FLAG_MINISTUN = 0x70;
constexpr uint32_t FLAG_MARKED = 0x100;
constexpr uint32_t FLAG_ANGER = 0x200;
// Must stay the bit position of FLAG_ANGER: 1 << 9 is 0x200.
constexpr int32_t ANGER_SHIFT = 9;
constexpr uint32_t FLAG_DEATH = 0x400;
// The action rate is the state's percent, at most 255.
constexpr int32_t ACT_SPEED_MAX = 255;
// Spawn table columns: the facing, the group name and the stay-visible-in-cut-scenes flag.
constexpr int32_t SPAWN_DIR = SMapSpawnCfg::COL_DIR;
constexpr int32_t SPAWN_NAME = SMapSpawnCfg::COL_NAME;
constexpr int32_t SPAWN_VOTE = 1;
constexpr int32_t SPAWN_FADE_MS = 1250;
// Collision marks.
constexpr int32_t SPECIAL_MARK_6 = 0x100000;
constexpr int32_t MAP_FLAG_NO_BODIES = 0x20;
constexpr int32_t MARK_NONE = 0;
constexpr int32_t MARK_OPEN = 4;
constexpr int32_t MARK_CODE_2 = 5;
constexpr int32_t MARK_CODE_1 = 6;
constexpr int32_t MARK_OTHER = 7;

// The spawn table of the map the NPC stands in, null when none.
const SMapSpawnCfg* SpawnTable(const SNpc& npc)
{
    const SLMap* map = npc.GetMap();
    return map && map->GetTemplateID() >= 1 ? SGetMapSpawnCfg(map->GetTemplateID()) : nullptr;
}

// The spawn table's row of a spawn point state (row id = point + 1); -1 has none.
int32_t SpawnRow(uint32_t spawnPoint)
{
    // Point 0 is row 1. The cast turns the stored 0xFFFFFFFF back into -1, which gives row 0.
    return static_cast<int32_t>(spawnPoint) + 1;
}
} // namespace

// The new level is clamped and stored before the script and the player services run, so both see
// it on the NPC; the old one survives only in `oldLevel`. A drop in level takes the same path as a
// rise.
void SNpc::SetLevel(uint32_t level)
{
    if (level == m_level)
        return;
    const uint32_t oldLevel = m_level;
    m_level = std::min(MAX_LEVEL, std::max(MIN_LEVEL, level));
    SClientCallScript("OnMapEvent", "OnNpcLvUp", 0, SSCRIPTOBJARG(this, "SNpc"));
    if (IsClientPlayer())
        SGetPlayerServices().OnLevelUp(m_playerIndex, static_cast<int32_t>(m_level),
                                       static_cast<int32_t>(oldLevel));
    if (m_kind == npc_type_player && !m_hideAction && m_represent.IsVisible())
    {
        const SPlayerCfg* common = SPlayerComVar();
        const int32_t effect = common ? common->GetInt(0, player_lvup_effect) : 0;
        if (effect > 0)
            m_represent.CastImdEF(effect, -1, 1);
    }
}

// The single way in for changes that need a reaction. The value is stored first, so the handlers
// read the new word from m_syncStates and get the old one as an argument. A repeated value causes
// no reaction, which also ends a handler's attempt to set the same value again.
void SNpc::SetSyncState(int32_t index, uint32_t value)
{
    if (index < 0 || index >= SYNC_STATE_COUNT || m_syncStates[index] == value)
        return;
    const uint32_t old = m_syncStates[index];
    m_syncStates[index] = value;
    OnSyncStateChg(index, old);
}

void SNpc::OnSyncStateChg(int32_t index, uint32_t oldValue)
{
    constexpr int32_t STATE_TEAM = 0;
    constexpr int32_t STATE_RES_ID = 3;
    switch (index)
    {
    case STATE_TEAM:
    {
        IPlayerServices& players = SGetPlayerServices();
        const int32_t own = players.GetClientPlayer();
        // Team 0 stands for no team, and having no own player reads the same way; neither leaves a
        // mark to update.
        const uint32_t ownTeam = own >= 0 ? players.GetTeamId(own) : 0;
        if (ownTeam == 0 || m_playerIndex == 0)
            break;
        // The new value is known to differ from the old, so an old value equal to the own team
        // means the NPC has just left it. With own team 7, a change from 7 to 0 is a leave and a
        // change from 0 to 7 goes to ApplyMemberMark.
        if (oldValue == ownTeam)
            SGetTeamServices().NtyMembLeave(m_poolIndex);
        else
            SGetTeamServices().ApplyMemberMark(m_poolIndex);
        break;
    }
    case STATE_FLAGS:
        OnStateFlagsChg(oldValue);
        break;
    case STATE_ACT_SPEED:
        ApplyActRate(m_syncStates[STATE_ACT_SPEED]);
        break;
    case STATE_RES_ID:
        OnResChged(0, 1);
        break;
    case STATE_SPAWN:
        OnSpawnPointChg();
        break;
    case STATE_VIP:
        SClientCallScript("OnPlayerEvent", "VipNpcHeadChged", 0, SSCRIPTOBJARG(this, "SNpc"),
                          static_cast<int32_t>(oldValue));
        m_dirtyFlags |= DIRTY_HEAD;
        break;
    default:
        break;
    }
}

void SNpc::OnStateFlagsChg(uint32_t oldFlags)
{
    const uint32_t flags = m_syncStates[STATE_FLAGS];
    // Only flipped bits remain: 0x4 becoming 0xC gives 0x8, so the body is registered anew but the
    // fight reaction is not run.
    const uint32_t changed = flags ^ oldFlags;
    if ((changed & FLAG_FIGHT) && m_playerIndex == 0)
        SGetPlayerCtrServices().OnFightChged();
    if (changed & FLAG_BLOCKING)
    {
        // The body has to come off the map before it is registered again under the new flags,
        // which are already stored here.
        UnregisterBody();
        RegisterBody();
    }
    // Uses the union and not `changed`: going from 0x10 to 0x14 still calls the handler although
    // no ministun bit moved.
    if ((oldFlags | flags) & FLAG_MINISTUN)
    {
        OnMinistunLStateChged();
    }
    if (changed & FLAG_ANGER)
        OnAngerStateChg();
    if (changed & FLAG_DEATH)
        OnDeathStateChg(oldFlags);
}

void SNpc::OnAngerStateChg()
{
    const int32_t anger = static_cast<int32_t>((m_syncStates[STATE_FLAGS] >> ANGER_SHIFT) & 1u);
    SClientCallScript("OnRepresentEvent", "AngerStateChg", 0, SSCRIPTOBJARG(this, "SNpc"), anger);
}

void SNpc::OnDeathStateChg(uint32_t oldFlags)
{
    (void)oldFlags;
    // Copied before OnRevive, which can release this NPC; afterwards the members can't be read
    // until the pool confirms the object.
    const int32_t index = m_poolIndex;
    const uint32_t serial = m_serial;
    if (!(m_syncStates[STATE_FLAGS] & FLAG_DEATH))
    {
        OnRevive();
        // The revive's scripts may have released the NPC.
        const SNpc* self = SNpcPool::Get().GetValidNpc(index);
        // The pointer is compared first, so m_serial is read only while the slot still yields this
        // object. The serial then catches a slot that was given to another NPC at the same
        // address.
        if (self != this || m_serial != serial)
            return;
    }
    // Reached both when the death bit is set and after a revive; m_combatDead, not the bit,
    // chooses the branch.
    if (m_combatDead)
        OnDeath();
    else if (m_playerIndex == 0)
        SGetRepresentCameraServices().SetCameraParam(0);
}

void SNpc::OnSpawnPointChg()
{
    constexpr int32_t SPAWN_MOVIESTAY = 18;
    const SMapSpawnCfg* spawns = SpawnTable(*this);
    if (!spawns)
        return;
    const int32_t row = SpawnRow(m_syncStates[STATE_SPAWN]);
    // The stay-visible vote is cast only while a scene is playing; the group name below is
    // refreshed either way.
    if (spawns->GetIntAttr(row, SPAWN_MOVIESTAY) != 0 && SGetMovieSceneServices().IsPlaying())
        m_represent.SetVisible(SPAWN_VOTE, 1, 0, SPAWN_FADE_MS);
    SetSpawnGroupName(spawns->GetStrAttr(row, SPAWN_NAME));
}

void SNpc::ApplyActRate(uint32_t value)
{
    constexpr float ACT_RATE_UNIT = 100.0f;
    // Read as signed, so a wrapped negative becomes 0. A state of 150 gives a rate of 1.5, and 400
    // is cut to 255 and gives 2.55.
    const int32_t speed = std::min(ACT_SPEED_MAX, std::max(0, static_cast<int32_t>(value)));
    m_represent.SetActionDeltaRate(static_cast<float>(speed) / ACT_RATE_UNIT);
}

// Writes the word directly, past SetSyncState, so the head is marked for a redraw even when the
// colour is the same.
void SNpc::SetColor(uint32_t colour)
{
    m_syncStates[STATE_COLOUR] = colour;
    m_dirtyFlags |= DIRTY_HEAD;
}

// The sum is stored unclamped and only the applied rate is limited, so a change can be taken back
// exactly: 200 plus 100 stores 300 and plays at 255 percent, and minus 100 returns to 200. A
// negative delta works through unsigned wrap-around.
void SNpc::ModActAccPercent(int32_t delta)
{
    m_syncStates[STATE_ACT_SPEED] += static_cast<uint32_t>(delta);
    ApplyActRate(m_syncStates[STATE_ACT_SPEED]);
}

int32_t SNpc::GetActSpeed() const
{
    const int32_t speed = static_cast<int32_t>(m_syncStates[STATE_ACT_SPEED]);
    return std::min(ACT_SPEED_MAX, std::max(0, speed));
}

// Builds the whole new word and passes it through SetSyncState, so switching a bit to the value it
// already has triggers nothing. Clearing 0x4 in 0x5 leaves 0x1.
void SNpc::ChgStateFlags(uint32_t bits, uint32_t on)
{
    const uint32_t flags = m_syncStates[STATE_FLAGS];
    SetSyncState(STATE_FLAGS, on != 0 ? flags | bits : flags & ~bits);
}

void SNpc::SetFightState(uint32_t on, uint32_t ignored)
{
    (void)ignored;
    ChgStateFlags(FLAG_FIGHT, on);
}

void SNpc::SetBroadcastFlag(uint32_t bits, uint32_t on)
{
    ChgStateFlags(bits, on);
}

void SNpc::SetBarrier(uint32_t on)
{
    // Both sides are reduced to true or false, so any non-zero `on` matches a set flag.
    if (((m_syncStates[STATE_FLAGS] & FLAG_BLOCKING) != 0) == (on != 0))
        return;
    ChgStateFlags(FLAG_BLOCKING, on);
    UnregisterBody();
    RegisterBody();
}

int32_t SNpc::GetMarkState() const
{
    if (!(m_syncStates[STATE_FLAGS] & FLAG_MARKED))
        return MARK_NONE;
    // Tested before the map, so a template with this flag gets its class even when the NPC stands
    // in no map.
    if (GetTemplateFlags() & SPECIAL_MARK_6)
        return MARK_CODE_1;
    const SLMap* map = GetMap();
    if (!map || map->HaveSpecialFlagBit(MAP_FLAG_NO_BODIES))
        return MARK_NONE;
    const int32_t code = m_mapBody.blockC;
    // The code counts only while the body is registered; before that the NPC reads as open
    // whatever blockC holds.
    if (code == 0 || !m_bodyRegistered)
        return MARK_OPEN;
    if (code == 2)
        return MARK_CODE_2;
    if (code == 1)
        return MARK_CODE_1;
    return MARK_OTHER;
}

int32_t SNpc::GetFuncMask() const
{
    return GetMap() ? 0 : m_collisionMask;
}

int32_t SNpc::GetSpawnRowValue7() const
{
    const SMapSpawnCfg* spawns = SpawnTable(*this);
    const uint32_t point = m_syncStates[STATE_SPAWN];
    // Point -1 must be caught here, since SpawnRow would turn it into row 0 and a facing would be
    // read from there.
    if (!spawns || static_cast<int32_t>(point) == -1)
        return 0;
    return spawns->GetIntAttr(SpawnRow(point), SPAWN_DIR);
}
