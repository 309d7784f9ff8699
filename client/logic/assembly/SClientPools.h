#pragma once

#include <cstdint>

/// The fixed pools of logic objects that live for the whole run: the
/// players, maps, world objects and missiles pools with their recorded slot
/// counts, then the map-cell, NPC, skill and status pools and the collision
/// cache of the map templates. The core makes them in start stage 0 and
/// releases them at shut-down. Logic thread only.
class SClientPools
{
public:
    /// The pools whose slot counts are recorded and checked for leaks, in creation order.
    enum SPoolKind : int32_t
    {
        POOL_PLAYERS = 0,
        POOL_MAPS,
        POOL_OBJS,
        POOL_MISSLES,
        POOL_KIND_NUM
    };

    /// Creates the checked pools (their own failures do not count), records each one's slot
    /// count, then the map-cell, NPC, skill and status pools, then the collision cache; 1, or 0
    /// at the first of the four later pools that cannot be made.
    static int32_t Create();
    /// The slot count recorded for the pool (0 before Create and after Release).
    static int32_t GetSlotCount(int32_t kind);
    /// The slots of the pool that are taken now.
    static int32_t GetUsedCount(int32_t kind);
    /// Writes "<name><taken>" as a line of the client log for each checked pool with slots still
    /// taken (nothing without a log), then releases the collision cache, the players and maps
    /// pools (their slot counts become 0), the map-cell, NPC, skill and status pools. The world
    /// objects and missiles pools stay until the process ends.
    static void CheckLeaksAndRelease();
};

/// SClientPools::CheckLeaksAndRelease: the leak report and release of the core's pools.
void SCheckPoolLeaks();
