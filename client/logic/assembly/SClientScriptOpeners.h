#pragma once

#include <cstdint>

struct lua_State;

/// The script packages the client core opens on its script environments. They
/// are generated from the script API, which sits above the logic, so the
/// program (or a test) installs them at start-up, before the core is made.
struct SClientScriptOpeners
{
    /// Registers the game-logic package client_all on a state.
    int (*ClientAllOpen)(lua_State* L) = nullptr;
    /// Registers the configuration-tool package on a state.
    int (*CfgToolOpen)(lua_State* L) = nullptr;
};

/// Installs the openers (null: none). Before the client core starts.
void SSetClientScriptOpeners(const SClientScriptOpeners* openers);
/// A copy of the installed openers.
SClientScriptOpeners SGetClientScriptOpeners();

/// Runs `opener` on `L` as a protected call, so that a Lua error while it registers (out of
/// memory) is caught rather than ending the process; 1 when it ran without an error, 0 for a
/// null state or opener or after an error (its message is popped).
int32_t SOpenScriptPackage(lua_State* L, int (*opener)(lua_State* L));
