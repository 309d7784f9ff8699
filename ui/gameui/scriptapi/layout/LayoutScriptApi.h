#pragma once

struct lua_State;

/// Registers the layout element's script package in `tolua_S`: module SLayout with its
/// constants and the class `SLOElemInfo` with its collector. Opening again replaces the
/// entries. Always 1; UI thread only.
int tolua_SLayout_open(lua_State* tolua_S);

/// Lua's loader name for the same package: opens it and returns 1.
int luaopen_SLayout(lua_State* tolua_S);

/// What the UI manager calls after the game UI's package: opens the layout element's
/// package in `state`. Always 1.
int RegisterLayoutScriptApi(lua_State* state);
