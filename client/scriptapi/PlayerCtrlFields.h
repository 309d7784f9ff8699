#pragma once

// Belongs to the generated client_all bindings, included by them only. The
// getter of a pick result's kind stands in for the generated one (the
// generator leaves out a function whose TOLUA_DISABLE_ name is defined), with
// the same self check and text: `Type` is held signed, yet scripts read it
// unsigned (a written -1 reads 4294967295); its generated setter converts the
// number signed and stays. The NPC and the object picked are read only while
// they are the ones the record names (nil once they left: the record outlives
// them, and a new handle of the bare address would reach a destroyed record);
// assigning one names it.

#include <cstdint>

#include <lua.hpp>
#include <tolua++.h>

#include "client/logic/control/SClientPlayerCtrMgr.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/world/SObj.h"
#include "client/logic/world/SObjPool.h"
#include "engine/script/SToluaCalls.h"
#include "engine/script/SToluaObjectCache.h"

#define TOLUA_DISABLE_tolua_get_SLogicPickResult_Type

static int tolua_get_SLogicPickResult_Type(lua_State* tolua_S)
{
    SLogicPickResult* self =
        static_cast<SLogicPickResult*>(SToluaVariableSelf(tolua_S, "const SLogicPickResult"));
    if (!self)
        tolua_error(tolua_S, "invalid 'self' in accessing variable 'Type'", NULL);
    tolua_pushnumber(tolua_S, static_cast<lua_Number>(static_cast<uint32_t>(self->Type)));
    return 1;
}

#define TOLUA_DISABLE_tolua_get_SLogicPickResult_pNodeNpc_ptr
#define TOLUA_DISABLE_tolua_set_SLogicPickResult_pNodeNpc_ptr
#define TOLUA_DISABLE_tolua_get_SLogicPickResult_pObj_ptr
#define TOLUA_DISABLE_tolua_set_SLogicPickResult_pObj_ptr

// The pick result at index 1 of a variable access; raises the generated null-self error.
static SLogicPickResult* SLogicPickResultScriptSelf(lua_State* tolua_S, const char* variable)
{
    SLogicPickResult* self =
        static_cast<SLogicPickResult*>(SToluaVariableSelf(tolua_S, "const SLogicPickResult"));
    if (!self)
        luaL_error(tolua_S, "invalid 'self' in accessing variable '%s'", variable);
    return self;
}

static int tolua_get_SLogicPickResult_pNodeNpc_ptr(lua_State* tolua_S)
{
    const SLogicPickResult* self = SLogicPickResultScriptSelf(tolua_S, "pNodeNpc");
    SNpc* npc = SNpcPool::Get().GetValidNpc(self->npcIndex);
    if (npc != self->pNodeNpc || (npc != nullptr && npc->GetSerial() != self->npcSerial))
        npc = nullptr;
    SToluaPushUserType(tolua_S, npc, "SNpc");
    return 1;
}

static int tolua_set_SLogicPickResult_pNodeNpc_ptr(lua_State* tolua_S)
{
    SLogicPickResult* self = SLogicPickResultScriptSelf(tolua_S, "pNodeNpc");
    tolua_Error tolua_err;
    if (!tolua_isusertype(tolua_S, 2, "SNpc", 0, &tolua_err))
        tolua_error(tolua_S, "#vinvalid type in variable assignment.", &tolua_err);
    SNpc* npc = static_cast<SNpc*>(tolua_tousertype(tolua_S, 2, 0));
    self->pNodeNpc = npc;
    self->npcIndex = npc != nullptr ? npc->GetPoolIndex() : -1;
    self->npcSerial = npc != nullptr ? npc->GetSerial() : 0;
    return 0;
}

static int tolua_get_SLogicPickResult_pObj_ptr(lua_State* tolua_S)
{
    const SLogicPickResult* self = SLogicPickResultScriptSelf(tolua_S, "pObj");
    const SObjPool* objects = SObjPool::GetInstance();
    SObj* obj = objects != nullptr ? objects->GetElement(self->objIndex) : nullptr;
    if (obj != self->pObj || (obj != nullptr && obj->GetID() != self->objId))
        obj = nullptr;
    SToluaPushUserType(tolua_S, obj, "SObj");
    return 1;
}

static int tolua_set_SLogicPickResult_pObj_ptr(lua_State* tolua_S)
{
    SLogicPickResult* self = SLogicPickResultScriptSelf(tolua_S, "pObj");
    tolua_Error tolua_err;
    if (!tolua_isusertype(tolua_S, 2, "SObj", 0, &tolua_err))
        tolua_error(tolua_S, "#vinvalid type in variable assignment.", &tolua_err);
    SObj* obj = static_cast<SObj*>(tolua_tousertype(tolua_S, 2, 0));
    self->pObj = obj;
    self->objIndex = obj != nullptr ? obj->GetPoolIndex() : -1;
    self->objId = obj != nullptr ? obj->GetID() : 0;
    return 0;
}
