#pragma once

struct lua_State;

// The casts of SCastUtility that read a text at an address a script hands them, and the
// declared value types that tolua.cast may make from memory a script may use.
//
// PCastStr, BCastStr and BCastStrStr stand in for the generated functions (the generator
// leaves out a function whose TOLUA_DISABLE_ name is defined), with the same checks and
// texts. What they add: the text must start inside memory a script may use
// (engine/script/SScriptBlocks.h) and end, with its zero byte, inside the same block; any
// other address raises a Lua error before a byte is read. A null address gives nil, as before.

/// SCastUtility:PCastStr(p).
int SCastScriptPCastStr(lua_State* L);
/// SCastUtility:BCastStr(b).
int SCastScriptBCastStr(lua_State* L);
/// SCastUtility:BCastStrStr(b).
int SCastScriptBCastStrStr(lua_State* L);

/// Lets tolua.cast make, from memory a script may use, a value of each declared type of
/// client_all that is plain data (numbers, enumerations, records of numbers, byte addresses):
/// the sizes the memory functions take, byte-address holders, file origins, move and fading
/// kinds, shapes, ids and seeds. Objects of declared types stay out of reach of a cast.
void SCastScriptAllowClientAllValues(lua_State* L);

#define TOLUA_DISABLE_tolua_client_all_SCastUtility_PCastStr00
#define tolua_client_all_SCastUtility_PCastStr00 SCastScriptPCastStr
#define TOLUA_DISABLE_tolua_client_all_SCastUtility_BCastStr00
#define tolua_client_all_SCastUtility_BCastStr00 SCastScriptBCastStr
#define TOLUA_DISABLE_tolua_client_all_SCastUtility_BCastStrStr00
#define tolua_client_all_SCastUtility_BCastStrStr00 SCastScriptBCastStrStr
