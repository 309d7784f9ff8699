/*
 * Creates a map's local characters from its spawn table and refills its points as characters
 * leave. Build makes one record per table row, and SpawnAll, EnableSpawn and direct calls all go
 * through Spawn, which decides whether a point may create now and how many, then leaves each
 * attempt to SpawnOne. OnNpcGone lowers the live count and sets the next creation time, but
 * creates nothing itself: a later Spawn call does the refill. Creating a character can change the
 * point list, so the code goes back to indexes and checks them again after each creation.
 */
#include "client/logic/world/SMapSpawner.h"

#include <algorithm>
#include <cstring>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicRand.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SLMapPool.h"
#include "client/logic/world/SMapSpawnCfg.h"
#include "engine/base/math/SLogicArith.h"

namespace
{
// `map_spawn_objtype` of a point that creates non-player characters.
constexpr int32_t OBJ_CHARACTER = 0;
// `npcta_type` of the characters whose points come first.
constexpr int32_t PRIORITY_TYPE = 4;
// Styles of the points the server populates.
constexpr int32_t SERVER_STYLE_0 = 0;
constexpr int32_t SERVER_STYLE_1 = 1;
// `npcta_special_flag` bits: the template keeps its height (no placement
// check), and at most one character of the template lives at a time.
constexpr int32_t FLAG_KEEP_HEIGHT = 0x2;
constexpr int32_t FLAG_UNIQUE = 0x10000;
} // namespace

void SMapSpawner::Build(int32_t mapIndex)
{
    m_points.clear();
    m_points.reserve(RESERVED_POINTS);
    // The index must be set before GetSpawnCfg, which finds the map, and through it the template
    // id, by this index.
    m_mapIndex = mapIndex;
    const SMapSpawnCfg* cfg = GetSpawnCfg();
    if (!cfg)
        return;
    const int32_t rows = cfg->GetRowNum();
    // Rows count from 1 here because GetIntAttr takes spawn ids, so list index i holds row i + 1.
    for (int32_t row = 1; row <= rows; ++row)
    {
        SSpawnPointListInfo point;
        point.row = static_cast<uint32_t>(row);
        point.maxCount = cfg->GetIntAttr(row, SMapSpawnCfg::COL_SPAWN_COUNT);
        point.enabled = cfg->GetIntAttr(row, SMapSpawnCfg::COL_INITDISABLE) == 0 ? 1 : 0;
        m_points.push_back(point);
    }
}

void SMapSpawner::Clear()
{
    m_points.clear();
}

SLMap* SMapSpawner::GetMap() const
{
    SLMapPool* pool = SLMapPool::GetInstance();
    SLMap* map = pool ? pool->GetElement(m_mapIndex) : nullptr;
    // The map is looked up on each call instead of being kept, so a pool slot that is gone or no
    // longer valid gives null.
    return map && map->IsValid() ? map : nullptr;
}

const SMapSpawnCfg* SMapSpawner::GetSpawnCfg() const
{
    const SLMap* map = GetMap();
    return map && map->GetTemplateID() >= 1 ? SGetMapSpawnCfg(map->GetTemplateID()) : nullptr;
}

const SMapSpawner::SSpawnPointListInfo* SMapSpawner::GetPoint(int32_t i) const
{
    return i >= 0 && i < GetPointCount() ? &m_points[static_cast<size_t>(i)] : nullptr;
}

bool SMapSpawner::IsPriorityPoint(const SMapSpawnCfg& cfg, int32_t row) const
{
    if (cfg.GetIntAttr(row, SMapSpawnCfg::COL_OBJTYPE) != OBJ_CHARACTER)
        return false;
    INpcServices& npcs = SGetNpcServices();
    const int32_t templateId = cfg.GetIntAttr(row, SMapSpawnCfg::COL_OBJID);
    // The template is checked first, so the type is read only for an id that the NPC set knows.
    return npcs.HasTemplate(templateId) && npcs.GetTemplateType(templateId) == PRIORITY_TYPE;
}

uint32_t SMapSpawner::ReviveDelay(const SMapSpawnCfg& cfg, int32_t row) const
{
    // Revive frames per second.
    constexpr int32_t FRAMES_PER_SECOND = 20;
    // A point that creates no characters keeps 0 frames and so gets the minimum delay of 1 second.
    int32_t frames = 0;
    if (cfg.GetIntAttr(row, SMapSpawnCfg::COL_OBJTYPE) == OBJ_CHARACTER)
        frames = SGetNpcServices().GetTemplateCol39(cfg.GetIntAttr(row, SMapSpawnCfg::COL_OBJID));
    if (frames < FRAMES_PER_SECOND)
        return 1;
    // Whole seconds, rounded down: 50 frames give 2, while 19 frames have already returned 1
    // above.
    return static_cast<uint32_t>(frames / FRAMES_PER_SECOND);
}

void SMapSpawner::SpawnAll()
{
    const SMapSpawnCfg* cfg = GetSpawnCfg();
    if (!cfg)
        return;
    // The list may change while characters are created; it is walked by
    // index and the priority of each point read as it is reached.
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        for (int32_t i = 0; i < GetPointCount(); ++i)
        {
            const bool priority =
                IsPriorityPoint(*cfg, static_cast<int32_t>(m_points[static_cast<size_t>(i)].row));
            // Pass 0 takes the points whose priority is true and pass 1 the rest, so an unchanged
            // list has each point tried once.
            if (priority == (pass == 0))
                Spawn(i, -1, -1);
        }
    }
}

void SMapSpawner::OnNpcGone(int32_t i)
{
    const SMapSpawnCfg* cfg = GetSpawnCfg();
    if (i < 0 || i >= GetPointCount())
        return;
    SSpawnPointListInfo& point = m_points[static_cast<size_t>(i)];
    // Only the count and the time change here. The point has a single nextTime, so each departure
    // restarts the wait for all its missing characters: with a delay of 5, departures at 100 and
    // 103 put the next creation at 108.
    --point.alive;
    const uint32_t delay = cfg ? ReviveDelay(*cfg, static_cast<int32_t>(point.row)) : 1;
    point.nextTime = SUnixTimeStamp() + delay;
}

// The checks run from the cheapest state to the table limits, and every early return leaves
// nextTime as it was. Once they pass, the delay is set before the attempts, so a pass in which
// every attempt fails still waits before the next one. The reference to the point is not used once
// creation starts, because the list may have moved by then.
void SMapSpawner::Spawn(int32_t i, int32_t extra, int32_t level)
{
    const SMapSpawnCfg* cfg = GetSpawnCfg();
    if (!cfg || i < 0 || i >= GetPointCount())
        return;
    SSpawnPointListInfo& point = m_points[static_cast<size_t>(i)];
    // Widened to 64 bits so that an extreme table count minus the live count cannot overflow. A
    // result below 1 means the point is already full.
    const int64_t need = static_cast<int64_t>(point.maxCount) - point.alive;
    if (!point.enabled || need < 1)
        return;

    const int32_t row = static_cast<int32_t>(point.row);
    // GetMap is not null here, since the table above was found through the same map.
    const int32_t mapLevel = GetMap()->GetInstanceLv();
    const int32_t levelMin = cfg->GetIntAttr(row, SMapSpawnCfg::COL_INSTANCE_LV_LIMIT);
    const int32_t levelMax = cfg->GetIntAttr(row, SMapSpawnCfg::COL_INSTANCE_LV_LIMIT_MAX);
    // Both limits are inclusive and a negative one is open: 10 and -1 admit level 10 and above, 0
    // and 5 admit levels 0 to 5.
    if ((levelMin >= 0 && mapLevel < levelMin) || (levelMax >= 0 && mapLevel > levelMax))
        return;

    const uint32_t now = SUnixTimeStamp();
    // A time of 0 skips the wait, which is how a new point or one reset by EnableSpawn can create
    // at once.
    if (point.nextTime != 0 && now < point.nextTime)
        return;
    if (cfg->GetIntAttr(row, SMapSpawnCfg::COL_OBJTYPE) == OBJ_CHARACTER)
    {
        const int32_t style = cfg->GetIntAttr(row, SMapSpawnCfg::COL_STYLE);
        if (style == SERVER_STYLE_0 || style == SERVER_STYLE_1)
            return;
    }
    point.nextTime = now + ReviveDelay(*cfg, row);

    // The count is a table value: the NPC pool holds no more characters than
    // one pass tries, and a huge count must not stall the frame.
    const int64_t attempts = std::min<int64_t>(need, MAX_CREATIONS_PER_PASS);
    // Failed attempts count too, so the pass may end below the target. With 2000 missing
    // characters it tries 500 and leaves the rest to later passes. When the table gives no
    // automatic rebirth, the point is then disabled even if nothing was created, until EnableSpawn
    // or Build enables it again.
    for (int64_t n = 0; n < attempts && i < GetPointCount(); ++n)
        SpawnOne(*cfg, i, extra, level);

    // Creating characters may have rebuilt or cleared the list.
    if (i < GetPointCount() && cfg->GetIntAttr(row, SMapSpawnCfg::COL_AUTOREBORN) == 0)
        m_points[static_cast<size_t>(i)].enabled = 0;
}

// The five draws come before any check that can fail, so an attempt uses up the same number of
// draws whether or not it creates a character. Moving a check above them would shift the random
// sequence for everything drawn later.
bool SMapSpawner::SpawnOne(const SMapSpawnCfg& cfg, int32_t i, int32_t extra, int32_t level)
{
    // The synchronised state that holds the spawn point.
    constexpr int32_t SPAWN_STATE = 4;
    const int32_t row = static_cast<int32_t>(m_points[static_cast<size_t>(i)].row);
    // Every client draws the same numbers in the same order: range, then the
    // two offsets, then the two signs.
    const int32_t range = SLogicRand(cfg.GetIntAttr(row, SMapSpawnCfg::COL_RANGE));
    const int32_t dy = SLogicRand(range);
    const int32_t dx = SLogicRand(range);
    const int32_t negateY = SLogicRandPercent(50);
    const int32_t negateX = SLogicRandPercent(50);
    const SLogicVectorBase centre{cfg.GetIntAttr(row, SMapSpawnCfg::COL_X),
                                  cfg.GetIntAttr(row, SMapSpawnCfg::COL_Y),
                                  cfg.GetIntAttr(row, SMapSpawnCfg::COL_Z)};
    // For a centre of (1000, 2000), dx 7, dy 12, negateX 0 and negateY 1, the position is (1007,
    // 1988) at the centre's height. The sums are made in 64 bits and cut to 32, so large table
    // coordinates wrap instead of overflowing.
    SLogicVectorBase pos{SLogicArith::Low32(static_cast<int64_t>(centre.x) + (negateX ? -dx : dx)),
                         SLogicArith::Low32(static_cast<int64_t>(centre.y) + (negateY ? -dy : dy)),
                         centre.z};

    if (cfg.GetIntAttr(row, SMapSpawnCfg::COL_OBJTYPE) != OBJ_CHARACTER)
        return false;
    INpcServices& npcs = SGetNpcServices();
    const int32_t templateId = cfg.GetIntAttr(row, SMapSpawnCfg::COL_OBJID);
    if (!npcs.HasTemplate(templateId))
        return false;
    const int32_t templateFlags = npcs.GetTemplateSpecialFlag(templateId);
    // A negative index means that no such character lives. A point with five missing characters of
    // a unique template thus creates one, and its other four attempts end here.
    if ((templateFlags & FLAG_UNIQUE) && npcs.FindNpcByTemplateID(templateId) >= 0)
        return false;
    // The placement check gets the position by pointer, so what is used below is the position as
    // it stands after the check.
    if (!(templateFlags & FLAG_KEEP_HEIGHT) &&
        !npcs.CheckPlacement(templateId, m_mapIndex, centre, &pos))
        return false;

    // A positive level from the caller wins; otherwise the table's level is used, raised to at
    // least 1, so -1 with a cell of 0 gives level 1.
    const int32_t npcLevel =
        level > 0 ? level : std::max(cfg.GetIntAttr(row, SMapSpawnCfg::COL_LV), 1);
    const int32_t flag = std::max(cfg.GetIntAttr(row, SMapSpawnCfg::COL_FLAG), 0);
    const int32_t direction = cfg.GetIntAttr(row, SMapSpawnCfg::COL_DIR);
    const int32_t npc =
        npcs.CreateNpcInMap(templateId, npcLevel, m_mapIndex, pos, flag, direction, extra);
    if (npc < 0)
        return false;
    // The creation may have rebuilt or cleared the list.
    if (i >= GetPointCount())
        return true;
    // Taken only after the creation, since a reference from before it could dangle if the list was
    // rebuilt.
    SSpawnPointListInfo& point = m_points[static_cast<size_t>(i)];
    point.lastPos = pos;
    npcs.Turn(npc, direction, 1, 1, 1, 0);
    ++point.alive;
    npcs.SetBirthPos(npc, pos);
    // The stored value is the list index that OnNpcGone and Spawn take, not the table row, which
    // is one higher.
    npcs.SetSyncState(npc, SPAWN_STATE, i);
    npcs.SetSpawnGroupName(npc, cfg.GetStrAttr(row, SMapSpawnCfg::COL_NAME));
    npcs.SetCamp(npc, cfg.GetIntAttr(row, SMapSpawnCfg::COL_CAMP));
    return true;
}

void SMapSpawner::EnableSpawn(const char* group, int32_t enable, int32_t extra, int32_t level)
{
    if (!group || group[0] == '\0')
        return;
    const SMapSpawnCfg* cfg = GetSpawnCfg();
    if (!cfg)
        return;
    for (int32_t i = 0; i < GetPointCount(); ++i)
    {
        const int32_t row = static_cast<int32_t>(m_points[static_cast<size_t>(i)].row);
        const char* name = cfg->GetStrAttr(row, SMapSpawnCfg::COL_NAME);
        if (name[0] == '\0' || std::strcmp(name, group) != 0)
            continue;
        SSpawnPointListInfo& point = m_points[static_cast<size_t>(i)];
        point.enabled = enable;
        point.maxCount = cfg->GetIntAttr(row, SMapSpawnCfg::COL_SPAWN_COUNT);
        // Clearing the time drops any pending revive delay. The live count is kept, so a group
        // point with 3 of 5 alive creates only the missing 2.
        point.nextTime = 0;
        // Also called when switching off, where Spawn returns at its enabled check. Characters
        // already alive stay in the map.
        Spawn(i, extra, level);
    }
}
