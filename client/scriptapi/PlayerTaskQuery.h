#pragma once

// Belongs to the generated client_all bindings, included by them only. The
// task state's GetProcTaskQuery stands in for the generated one (the
// generator leaves out a function whose TOLUA_DISABLE_ name is defined), with
// the same checks and texts: it hands the script a handle Lua owns that names
// the process task, or nil, instead of the task state's own queryer, which goes
// with its task while the script may still hold it.

#include <cstdint>

#include <lua.hpp>
#include <tolua++.h>

#include "client/logic/task/SPlayerTask.h"
#include "client/scriptapi/PlayerTaskBind.h"
#include "engine/script/SToluaSupport.h"

#define TOLUA_DISABLE_tolua_client_all_SPlayerTask_GetProcTaskQuery00

static int tolua_client_all_SPlayerTask_GetProcTaskQuery00(lua_State* tolua_S)
{
    tolua_Error tolua_err;
    if (!tolua_isusertype(tolua_S, 1, "SPlayerTask", 0, &tolua_err) ||
        !tolua_isnumber(tolua_S, 2, 0, &tolua_err) || !tolua_isnoobj(tolua_S, 3, &tolua_err))
    {
        tolua_error(tolua_S, "#ferror in function 'GetProcTaskQuery'.", &tolua_err);
        return 0;
    }
    SPlayerTask* self = static_cast<SPlayerTask*>(tolua_tousertype(tolua_S, 1, 0));
    if (!self)
        tolua_error(tolua_S, "invalid 'self' in function 'GetProcTaskQuery'", NULL);
    const uint32_t id = SToluaToUInt32(tolua_tonumber(tolua_S, 2, 0));
    return SPlayerTaskScriptPushProcTaskQuery(tolua_S, self, id);
}
