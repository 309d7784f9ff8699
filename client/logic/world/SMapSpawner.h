#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math/SLogicVectorBase.h"

class SLMap;
class SMapSpawnCfg;

/// The spawn points of one logic map that the client populates itself: one
/// record per row of the map template's spawn table, which creates local
/// characters up to the row's count, counts those alive and creates
/// replacements after the template's revive time once characters leave the
/// map. Embedded in its map, which it reaches through the map pool. A
/// character created here keeps the point's index in its synchronised state
/// `SPAWN_STATE`, so that its map knows which point to refill when it leaves.
/// Logic thread, inside the logic frame.
class SMapSpawner
{
public:
    /// One spawn point.
    struct SSpawnPointListInfo
    {
        uint32_t row = 0;                     ///< 1-based row of the spawn table
        SLogicVectorBase lastPos{-1, -1, -1}; ///< where the last character was created
        int32_t alive = 0;                    ///< characters of this point now in the map
        int32_t maxCount = 0;                 ///< `map_spawn_count`
        uint32_t nextTime = 0;                ///< earliest unix time of the next creation; 0: now
        int32_t enabled = 0;                  ///< non-zero while the point may create characters
    };

    /// Room reserved for points at Build.
    static constexpr int32_t RESERVED_POINTS = 300;
    /// The most creations one pass of a point tries: the NPC pool holds no more characters.
    static constexpr int32_t MAX_CREATIONS_PER_PASS = 500;

    /// An empty list of no map.
    SMapSpawner() = default;

    /// Empties the list and binds the spawner to map `mapIndex`; when the map has a template and
    /// its spawn table exists, one point per row: enabled unless `map_spawn_initdisable`,
    /// `map_spawn_count` characters.
    void Build(int32_t mapIndex);
    /// Empties the list.
    void Clear();
    /// Spawn(i, -1, -1) for every priority point (a character template of `npcta_type` 4), then
    /// for every other point, in list order.
    void SpawnAll();
    /// A character of point `i` left the map: one alive less, the next creation after the revive
    /// delay. Nothing for an index outside the list.
    void OnNpcGone(int32_t i);
    /// One creation pass of point `i`: up to its missing characters, with `extra` handed to the
    /// NPC set and `level` (when above 0) as their level.
    void Spawn(int32_t i, int32_t extra, int32_t level);
    /// Switches every point of the named group on or off, restores its count and makes it spawn
    /// at once; nothing for a null or empty group.
    void EnableSpawn(const char* group, int32_t enable, int32_t extra, int32_t level);

    int32_t GetMapIndex() const { return m_mapIndex; }
    int32_t GetPointCount() const { return static_cast<int32_t>(m_points.size()); }
    /// Point `i`, null outside the list.
    const SSpawnPointListInfo* GetPoint(int32_t i) const;

private:
    /// The owning map (through the pool) while it is valid, else null.
    SLMap* GetMap() const;
    /// The spawn table of the owning map, null when none.
    const SMapSpawnCfg* GetSpawnCfg() const;
    /// 1 when row `row` creates characters of a template of `npcta_type` 4.
    bool IsPriorityPoint(const SMapSpawnCfg& cfg, int32_t row) const;
    /// Seconds until the next creation after one of row `row`'s characters: its template's
    /// revive frames / 20, at least 1.
    uint32_t ReviveDelay(const SMapSpawnCfg& cfg, int32_t row) const;
    /// One creation attempt of point `i` (its random offset drawn first); true when a character
    /// was created.
    bool SpawnOne(const SMapSpawnCfg& cfg, int32_t i, int32_t extra, int32_t level);

    int32_t m_mapIndex = -1;
    std::vector<SSpawnPointListInfo> m_points;
};
