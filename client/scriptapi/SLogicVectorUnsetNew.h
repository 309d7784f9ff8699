#pragma once

// Belongs to the generated client_all bindings, included by them only. The
// constructor form of SLogicVector without arguments makes the unset
// position (-1, -1, -1), where the generated form would value-initialise
// the vector to (0, 0, 0). The two functions below stand in for the
// generated ones of that form (the generator leaves out a function whose
// TOLUA_DISABLE_ name is defined) with the same checks and the same
// fallback to the form registered before it.

#include <lua.hpp>
#include <tolua++.h>

#include "engine/script/SToluaHandles.h"

#include "client/logic/core/SLogicVector.h"
#include "engine/script/SToluaObjectCache.h"

#define TOLUA_DISABLE_tolua_client_all_SLogicVector_new01
#define TOLUA_DISABLE_tolua_client_all_SLogicVector_new01_local

// The generated form (x, y, z = 0), registered first; the bindings that
// include this file define it (alone, the file only declares it).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
static int tolua_client_all_SLogicVector_new00(lua_State* tolua_S);
static int tolua_client_all_SLogicVector_new00_local(lua_State* tolua_S);
#pragma GCC diagnostic pop

// Pushes a new unset vector, Lua-owned when `local`; 0 when the arguments
// are not the class table alone.
static int SLogicVectorScriptPushUnset(lua_State* tolua_S, bool local)
{
    tolua_Error tolua_err;
    if (!tolua_isusertable(tolua_S, 1, "SLogicVector", 0, &tolua_err) ||
        !tolua_isnoobj(tolua_S, 2, &tolua_err))
        return 0;
    SLogicVector* vector = new SLogicVector(-1, -1, -1);
    SToluaPushUserType(tolua_S, vector, "SLogicVector");
    if (local)
        tolua_register_gc(tolua_S, lua_gettop(tolua_S));
    else
        SToluaMarkMade(tolua_S, -1);
    return 1;
}

static int tolua_client_all_SLogicVector_new01(lua_State* tolua_S)
{
    if (SLogicVectorScriptPushUnset(tolua_S, false))
        return 1;
    return tolua_client_all_SLogicVector_new00(tolua_S);
}

static int tolua_client_all_SLogicVector_new01_local(lua_State* tolua_S)
{
    if (SLogicVectorScriptPushUnset(tolua_S, true))
        return 1;
    return tolua_client_all_SLogicVector_new00_local(tolua_S);
}
