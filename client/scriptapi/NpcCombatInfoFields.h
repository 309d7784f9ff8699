#pragma once

// Belongs to the generated client_all bindings, included by them only. Four
// field getters of the combat records stand in for the generated ones (the
// generator leaves out a function whose TOLUA_DISABLE_ name is defined), with
// the same self check and text:
// - `ComabatType` is held signed, as the server sends it, yet scripts read it
//   unsigned (a written -1 reads 4294967295); its generated setter converts
//   the number signed and stays.
// - The effect names are pushed at most 63 bytes long, whatever the 64-byte
//   field holds, so a read never runs past the field.

#include <cstring>

#include <lua.hpp>
#include <tolua++.h>

#include "client/logic/npc/SCombatInfoDesc.h"
#include "engine/script/SToluaCalls.h"

#define TOLUA_DISABLE_tolua_get_SCombatInfoDesc_ComabatType
#define TOLUA_DISABLE_tolua_get_SCombatInfoNormalParam_HitEf
#define TOLUA_DISABLE_tolua_get_SCombatInfoNormalParam_BeatenEf
#define TOLUA_DISABLE_tolua_get_SCombatInfoNormalParam_CallbackEf

static int tolua_get_SCombatInfoDesc_ComabatType(lua_State* tolua_S)
{
    SCombatInfoDesc* self =
        static_cast<SCombatInfoDesc*>(SToluaVariableSelf(tolua_S, "const SCombatInfoDesc"));
    if (!self)
        tolua_error(tolua_S, "invalid 'self' in accessing variable 'ComabatType'", NULL);
    tolua_pushnumber(tolua_S, static_cast<lua_Number>(static_cast<uint32_t>(self->ComabatType)));
    return 1;
}

// Pushes the effect name `field` of the parameter block at stack index 1, named `variable` in
// the null-self error.
template <char (SCombatInfoNormalParam::*field)[SCombatInfoNormalParam::NAME_SIZE]>
static int SCombatInfoScriptPushName(lua_State* tolua_S, const char* error)
{
    SCombatInfoNormalParam* self = static_cast<SCombatInfoNormalParam*>(
        SToluaVariableSelf(tolua_S, "const SCombatInfoNormalParam"));
    if (!self)
        tolua_error(tolua_S, error, NULL);
    const char* name = self->*field;
    lua_pushlstring(tolua_S, name, strnlen(name, SCombatInfoNormalParam::NAME_SIZE - 1));
    return 1;
}

static int tolua_get_SCombatInfoNormalParam_HitEf(lua_State* tolua_S)
{
    return SCombatInfoScriptPushName<&SCombatInfoNormalParam::HitEf>(
        tolua_S, "invalid 'self' in accessing variable 'HitEf'");
}

static int tolua_get_SCombatInfoNormalParam_BeatenEf(lua_State* tolua_S)
{
    return SCombatInfoScriptPushName<&SCombatInfoNormalParam::BeatenEf>(
        tolua_S, "invalid 'self' in accessing variable 'BeatenEf'");
}

static int tolua_get_SCombatInfoNormalParam_CallbackEf(lua_State* tolua_S)
{
    return SCombatInfoScriptPushName<&SCombatInfoNormalParam::CallbackEf>(
        tolua_S, "invalid 'self' in accessing variable 'CallbackEf'");
}
