#pragma once

// Belongs to the generated client_all bindings, included by them only. The
// getter of a pick result's kind stands in for the generated one (the
// generator leaves out a function whose TOLUA_DISABLE_ name is defined), with
// the same self check and text: `Type` is held signed, yet scripts read it
// unsigned (a written -1 reads 4294967295); its generated setter converts the
// number signed and stays.

#include <cstdint>

#include <lua.hpp>
#include <tolua++.h>

#include "client/logic/control/SClientPlayerCtrMgr.h"

#define TOLUA_DISABLE_tolua_get_SLogicPickResult_Type

static int tolua_get_SLogicPickResult_Type(lua_State* tolua_S)
{
    SLogicPickResult* self = static_cast<SLogicPickResult*>(tolua_tousertype(tolua_S, 1, 0));
    if (!self)
        tolua_error(tolua_S, "invalid 'self' in accessing variable 'Type'", NULL);
    tolua_pushnumber(tolua_S, static_cast<lua_Number>(static_cast<uint32_t>(self->Type)));
    return 1;
}
