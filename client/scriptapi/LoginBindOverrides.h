#pragma once

// Belongs to the generated client_all bindings, included by them only. Two
// bindings stand in for the generated ones (the generator leaves out a
// function whose TOLUA_DISABLE_ name is defined), with the same checks and
// texts:
// - TransPwd pushes the digest and then has the login module forget it, so the
//   password's digest stays nowhere but in the script's string;
// - assigning `Rp` of a role slot gives the slot its own model made like the
//   assigned one (SRoleTWayDsplyScriptSetRp) where the generated setter would
//   copy the representation with its unit handles, leaving one scene node to
//   two owners.

#include <lua.hpp>
#include <tolua++.h>

#include "client/logic/control/SClientLoginScence.h"
#include "client/logic/login/SClientLoginMgr.h"
#include "client/logic/represent/SNpcRepresent.h"
#include "client/scriptapi/LoginBind.h"
#include "engine/script/SToluaCalls.h"

#define TOLUA_DISABLE_tolua_client_all_SClientLoginMgr_TransPwd00
#define TOLUA_DISABLE_tolua_set_SRoleTWayDsply_Rp

static int tolua_client_all_SClientLoginMgr_TransPwd00(lua_State* tolua_S)
{
    tolua_Error tolua_err;
    if (!tolua_isusertype(tolua_S, 1, "SClientLoginMgr", 0, &tolua_err) ||
        !tolua_isstring(tolua_S, 2, 0, &tolua_err) || !tolua_isstring(tolua_S, 3, 0, &tolua_err) ||
        !tolua_isnoobj(tolua_S, 4, &tolua_err))
    {
        tolua_error(tolua_S, "#ferror in function 'TransPwd'.", &tolua_err);
        return 0;
    }
    SClientLoginMgr* self = static_cast<SClientLoginMgr*>(tolua_tousertype(tolua_S, 1, 0));
    if (!self)
        tolua_error(tolua_S, "invalid 'self' in function 'TransPwd'", NULL);
    const char* account = tolua_tostring(tolua_S, 2, 0);
    const char* password = tolua_tostring(tolua_S, 3, 0);
    // Pushing copies the text; a failed push (out of memory) leaves the buffer until the next
    // digest or the module's end.
    tolua_pushstring(tolua_S, self->TransPwd(account, password));
    self->ClearDigest();
    return 1;
}

static int tolua_set_SRoleTWayDsply_Rp(lua_State* tolua_S)
{
    tolua_Error tolua_err;
    SRoleTWayDsply* self =
        static_cast<SRoleTWayDsply*>(SToluaVariableSelf(tolua_S, "const SRoleTWayDsply"));
    if (!self)
        tolua_error(tolua_S, "invalid 'self' in accessing variable 'Rp'", NULL);
    if (tolua_isvaluenil(tolua_S, 2, &tolua_err) ||
        !tolua_isusertype(tolua_S, 2, "SNpcRepresent", 0, &tolua_err))
        tolua_error(tolua_S, "#vinvalid type in variable assignment.", &tolua_err);
    const SNpcRepresent* source = static_cast<SNpcRepresent*>(tolua_tousertype(tolua_S, 2, 0));
    if (!source)
        tolua_error(tolua_S, "#vinvalid type in variable assignment.", &tolua_err);
    SRoleTWayDsplyScriptSetRp(self, *source);
    return 0;
}
