#pragma once

struct lua_State;
class SScriptObject;

// The script objects a script made with `new` of a script class, kept per Lua
// state (in its registry) so that `delete` frees those and nothing else: the
// engine's objects of the derived classes (combat managers, combat units)
// reach Lua as the same class and belong to their owners. Main thread only.

/// Notes `object` as made by the script's `new` in the state of `L`.
void SScriptObjectScriptNoteMade(lua_State* L, SScriptObject* object);
/// True, forgetting it, when the script's `new` made `object` in the state of `L`; else false.
bool SScriptObjectScriptTakeMade(lua_State* L, SScriptObject* object);
