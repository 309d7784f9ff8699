#pragma once

#include <cstdint>

struct lua_State;

/// Opens tolua++ in `L` and adds the hand-written Lua functions of the script
/// containers to the class tables that the game's script package registered:
/// ToTable and FromTable to the twelve containers and SScriptObject, NextIter
/// to the four maps, Sort to SScriptObjectVector, WriteScriptVal to
/// SBinaryPacker and ReadScriptVal to SBinaryParser. Runs once per state,
/// after the package, on the state's thread. 1 when all fifteen class tables
/// were there; 0 when some were missing (they get nothing).
int32_t SScriptObjectLuaOpen(lua_State* L);
