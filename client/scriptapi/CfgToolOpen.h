#pragma once

struct lua_State;

/// Registers the configuration-tool script package (configuration tables and creators, the
/// scheduler's script callbacks and their constants, compound values, NPC numerics and the
/// script data containers) in `tolua_S`; always 1. Called on the thread that owns the state.
int tolua_cfgtool_open(lua_State* tolua_S);
