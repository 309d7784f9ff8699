#pragma once

// Belongs to the generated client_all bindings, included by them only. The
// ranking and shop records hold fixed text fields that the server fills; a
// field the server filled to its end has no terminating zero, so these
// accessors stand in for the generated ones (the generator leaves out a
// function whose TOLUA_DISABLE_ name is defined) and push at most the
// field's width. A player copied into an instance record, and the good's
// template ids, are copied on assignment; nil or another
// value, which the generated setters would dereference, is refused with the
// assignment's usual error. Checks and texts are the generated ones.

struct lua_State;

#define TOLUA_DISABLE_tolua_client_all_SRkLsRecord_GetColInfo00
#define TOLUA_DISABLE_tolua_get_SInstPlayerInfo_Name
#define TOLUA_DISABLE_tolua_get_SClientInstRkLsdata_FormatStr
#define TOLUA_DISABLE_tolua_get_SClientIbItemDesc_Name
#define TOLUA_DISABLE_tolua_set_SClientIbItemDesc_TmltId
#define TOLUA_DISABLE_tolua_set_SClientIbItemDesc_GroupId

/// `GetColInfo(c)`: the text of column c (0 .. 6), nil for any other c.
int tolua_client_all_SRkLsRecord_GetColInfo00(lua_State* tolua_S);
int tolua_get_SInstPlayerInfo_Name(lua_State* tolua_S);
int tolua_get_SClientInstRkLsdata_FormatStr(lua_State* tolua_S);
/// The array variable `PlayerInfo` (registered by hand: the generated element setter would
/// copy from nil): `record.PlayerInfo[i]` is player i (0 .. 4) inside the record, not owned;
/// `record.PlayerInfo[i] = player` copies the player whole.
int SClientInstRkLsdataScriptGetPlayerInfo(lua_State* tolua_S);
int SClientInstRkLsdataScriptSetPlayerInfo(lua_State* tolua_S);
int tolua_get_SClientIbItemDesc_Name(lua_State* tolua_S);
int tolua_set_SClientIbItemDesc_TmltId(lua_State* tolua_S);
int tolua_set_SClientIbItemDesc_GroupId(lua_State* tolua_S);

/// The collector of SInstPlayerInfo: deletes a record Lua owns.
int SInstPlayerInfoScriptCollect(lua_State* tolua_S);
