#pragma once

// Belongs to the generated client_all bindings, included by them only. Field
// accessors of the assisting player's record stand in for the generated ones
// (the generator leaves out a function whose TOLUA_DISABLE_ name is defined),
// with the same checks and texts:
// - `CombatVal`, `AssistTimes` and `FriendPoint` are held signed and read
//   signed, yet a script's number is stored through its unsigned 32-bit
//   conversion (-5 stores 0, 2^31 reads -2^31).
// - The name is pushed at most NAME_SIZE - 1 bytes long, whatever the field
//   holds, so a read never runs past the field.

#include <cstdint>
#include <cstring>

#include <lua.hpp>
#include <tolua++.h>

#include "client/logic/world/SAssistInfo.h"
#include "engine/script/SToluaCalls.h"
#include "engine/script/SToluaSupport.h"

#define TOLUA_DISABLE_tolua_set_SAssistInfo_CombatVal
#define TOLUA_DISABLE_tolua_set_SAssistInfo_AssistTimes
#define TOLUA_DISABLE_tolua_set_SAssistInfo_FriendPoint
#define TOLUA_DISABLE_tolua_get_SAssistInfo_PlayerName

// Stores the number at stack index 2 into `field` of the record at index 1 as its unsigned
// 32-bit conversion; `variable` is named in the null-self error.
template <int32_t SAssistInfo::*field>
static int SAssistInfoScriptSetUnsigned(lua_State* tolua_S, const char* error)
{
    SAssistInfo* self = static_cast<SAssistInfo*>(SToluaVariableSelf(tolua_S, "const SAssistInfo"));
    tolua_Error tolua_err;
    if (!self)
        tolua_error(tolua_S, error, NULL);
    if (!tolua_isnumber(tolua_S, 2, 0, &tolua_err))
        tolua_error(tolua_S, "#vinvalid type in variable assignment.", &tolua_err);
    self->*field = static_cast<int32_t>(SToluaToUInt32(tolua_tonumber(tolua_S, 2, 0)));
    return 0;
}

static int tolua_set_SAssistInfo_CombatVal(lua_State* tolua_S)
{
    return SAssistInfoScriptSetUnsigned<&SAssistInfo::CombatVal>(
        tolua_S, "invalid 'self' in accessing variable 'CombatVal'");
}

static int tolua_set_SAssistInfo_AssistTimes(lua_State* tolua_S)
{
    return SAssistInfoScriptSetUnsigned<&SAssistInfo::AssistTimes>(
        tolua_S, "invalid 'self' in accessing variable 'AssistTimes'");
}

static int tolua_set_SAssistInfo_FriendPoint(lua_State* tolua_S)
{
    return SAssistInfoScriptSetUnsigned<&SAssistInfo::FriendPoint>(
        tolua_S, "invalid 'self' in accessing variable 'FriendPoint'");
}

static int tolua_get_SAssistInfo_PlayerName(lua_State* tolua_S)
{
    SAssistInfo* self = static_cast<SAssistInfo*>(SToluaVariableSelf(tolua_S, "const SAssistInfo"));
    if (!self)
        tolua_error(tolua_S, "invalid 'self' in accessing variable 'PlayerName'", NULL);
    lua_pushlstring(tolua_S, self->PlayerName,
                    strnlen(self->PlayerName, SAssistInfo::NAME_SIZE - 1));
    return 1;
}
