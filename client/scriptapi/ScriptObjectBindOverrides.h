#pragma once

// Belongs to the generated client_all bindings, included by them only. `new`
// and `delete` of SScriptObject stand in for the generated ones (the
// generator leaves out a function whose TOLUA_DISABLE_ name is defined), with
// the same checks and texts: `new` notes the object it makes, and `delete`
// frees only an object so noted. Every object of a derived class that the
// engine hands to Lua (a combat manager its map owns, a combat unit its
// manager owns) inherits this `delete`; for those, and for objects Lua owns
// through `new_local`, it raises the invalid-self error and frees nothing.

#include <lua.hpp>
#include <tolua++.h>

#include "engine/script/SToluaHandles.h"

#include "client/scriptapi/ScriptObjectBind.h"
#include "engine/script/SScriptObject.h"
#include "engine/script/SToluaObjectCache.h"

#define TOLUA_DISABLE_tolua_client_all_SScriptObject_new00
#define TOLUA_DISABLE_tolua_client_all_SScriptObject_delete00

static int tolua_client_all_SScriptObject_new00(lua_State* tolua_S)
{
    tolua_Error tolua_err;
    if (!tolua_isusertable(tolua_S, 1, "SScriptObject", 0, &tolua_err) ||
        !tolua_isnoobj(tolua_S, 2, &tolua_err))
    {
        tolua_error(tolua_S, "#ferror in function 'new'.", &tolua_err);
        return 0;
    }
    SScriptObject* object = new SScriptObject();
    SScriptObjectScriptNoteMade(tolua_S, object);
    SToluaPushUserType(tolua_S, object, "SScriptObject");
    SToluaMarkMade(tolua_S, -1);
    return 1;
}

static int tolua_client_all_SScriptObject_delete00(lua_State* tolua_S)
{
    tolua_Error tolua_err;
    if (!tolua_isusertype(tolua_S, 1, "SScriptObject", 0, &tolua_err) ||
        !tolua_isnoobj(tolua_S, 2, &tolua_err))
    {
        tolua_error(tolua_S, "#ferror in function 'delete'.", &tolua_err);
        return 0;
    }
    SScriptObject* self = static_cast<SScriptObject*>(tolua_tousertype(tolua_S, 1, 0));
    if (!self || !SScriptObjectScriptTakeMade(tolua_S, self))
        tolua_error(tolua_S, "invalid 'self' in function 'delete'", NULL);
    delete self;
    return 0;
}
