#pragma once

struct lua_State;

/// Registers the push-service script package (memory, Base64, CRC-32 and time functions, the
/// INI, tab and date classes and SPushService) in `tolua_S`; always 1. Called on the thread that
/// owns the state.
int tolua_push_open(lua_State* tolua_S);
