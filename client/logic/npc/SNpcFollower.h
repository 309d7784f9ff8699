#pragma once

#include <cstdint>

/// An NPC that follows its leader, kept by the leader.
struct SNpcFollower
{
    uint32_t removed = 0;
    int32_t npcIndex = -1;
    uint32_t serial = 0;
};
