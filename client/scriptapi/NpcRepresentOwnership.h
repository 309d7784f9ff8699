#pragma once

// Belongs to the generated client_all bindings, included by them only. The
// class functions `new`, `new_local` (also the class call) and `delete` of
// SNpcRepresent stand in for the generated ones (the generator leaves out a
// function whose TOLUA_DISABLE_ name is defined) with the same checks and
// texts. What they add: `delete` frees only a representation that `new` made
// and that is still the script's, so a script that calls it on an NPC's
// representation or on one Lua owns gets an error instead of freeing memory
// it does not own; and the class collector forgets a representation it frees.

#include <lua.hpp>
#include <tolua++.h>

#include "engine/script/SToluaHandles.h"

#include "client/logic/represent/SNpcRepresent.h"
#include "client/scriptapi/NpcRepresentBind.h"
#include "engine/script/SToluaObjectCache.h"

#define TOLUA_DISABLE_tolua_client_all_SNpcRepresent_new00
#define TOLUA_DISABLE_tolua_client_all_SNpcRepresent_new00_local
#define TOLUA_DISABLE_tolua_client_all_SNpcRepresent_delete00

// Pushes a new representation, Lua-owned when `local`; raises the generated
// text when the arguments are not the class table alone.
static int SNpcRepresentScriptPushNew(lua_State* tolua_S, bool local)
{
    tolua_Error tolua_err;
    if (!tolua_isusertable(tolua_S, 1, "SNpcRepresent", 0, &tolua_err) ||
        !tolua_isnoobj(tolua_S, 2, &tolua_err))
    {
        tolua_error(tolua_S, "#ferror in function 'new'.", &tolua_err);
        return 0;
    }
    SNpcRepresentScriptInstallCollector(tolua_S);
    SNpcRepresent* represent = new SNpcRepresent();
    if (!local)
        SNpcRepresentScriptTrack(tolua_S, represent);
    SToluaPushUserType(tolua_S, represent, "SNpcRepresent");
    if (local)
        tolua_register_gc(tolua_S, lua_gettop(tolua_S));
    else
        SToluaMarkMade(tolua_S, -1);
    return 1;
}

static int tolua_client_all_SNpcRepresent_new00(lua_State* tolua_S)
{
    return SNpcRepresentScriptPushNew(tolua_S, false);
}

static int tolua_client_all_SNpcRepresent_new00_local(lua_State* tolua_S)
{
    return SNpcRepresentScriptPushNew(tolua_S, true);
}

static int tolua_client_all_SNpcRepresent_delete00(lua_State* tolua_S)
{
    tolua_Error tolua_err;
    if (!tolua_isusertype(tolua_S, 1, "SNpcRepresent", 0, &tolua_err) ||
        !tolua_isnoobj(tolua_S, 2, &tolua_err))
    {
        tolua_error(tolua_S, "#ferror in function 'delete'.", &tolua_err);
        return 0;
    }
    SNpcRepresent* self = static_cast<SNpcRepresent*>(tolua_tousertype(tolua_S, 1, 0));
    if (!self || !SNpcRepresentScriptForget(tolua_S, self))
        tolua_error(tolua_S, "invalid 'self' in function 'delete'", NULL);
    delete self;
    return 0;
}
