#pragma once

struct lua_State;

/// Registers the game-logic script package client_all (classes, root
/// functions and constants) in `tolua_S`; always 1. Called once, on the
/// thread that owns the state, right after the Client environment is made.
int tolua_client_all_open(lua_State* tolua_S);
