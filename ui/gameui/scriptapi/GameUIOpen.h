#pragma once

struct lua_State;

/// Registers the game UI's script package in `tolua_S`: module GameUI with its constants and
/// classes, the frame of module SLayout, and the program's widget classes with the stock
/// classes they build on in module CEGUI. The toolkit's package must be open in the same
/// state first. Opening again replaces the entries. Always 1; UI thread only.
int tolua_GameUI_open(lua_State* tolua_S);

/// The collector the package installs for Lua-owned `CEGUI::colour` values: deletes the
/// colour at argument 1. Pops nothing, pushes nothing.
int SGameUICollectColour(lua_State* tolua_S);

/// The collector the package installs for Lua-owned `CEGUI::Vector2` values (points too):
/// deletes the vector at argument 1. Pops nothing, pushes nothing.
int SGameUICollectVector2(lua_State* tolua_S);
