#pragma once

#include <cstdint>

/// The NPC types (script constants `npc_type_player` .. `npc_type_sceneobj`).
enum SNpcType : int32_t
{
    npc_type_player = 0,
    npc_type_normal = 1,
    npc_type_dialoger = 2,
    npc_type_creature = 3,
    npc_type_sceneobj = 4,
};
