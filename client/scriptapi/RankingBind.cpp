#include "client/scriptapi/RankingBind.h"

#include <cstdint>
#include <cstring>

#include <lua.hpp>
#include <tolua++.h>

#include "client/logic/world/SClientIBShop.h"
#include "client/logic/world/SClientRankingMgr.h"
#include "engine/script/SToluaCalls.h"
#include "engine/script/SToluaClassGuards.h"
#include "engine/script/SToluaObjectCache.h"
#include "engine/script/SToluaSupport.h"

namespace
{
// Pushes the text of a fixed field of `size` bytes, stopping at its end when it holds no zero.
void PushField(lua_State* L, const char* field, size_t size)
{
    lua_pushlstring(L, field, strnlen(field, size));
}

// The record at index 1 of a variable access, an object of the class whose const form is
// `constType`; raises the generated null-self error for anything else.
template <typename T> T* VariableSelf(lua_State* L, const char* constType, const char* variable)
{
    T* self = static_cast<T*>(SToluaVariableSelf(L, constType));
    if (!self)
        luaL_error(L, "invalid 'self' in accessing variable '%s'", variable);
    return self;
}

// Copies the SItemTemplateId at index 2 into `field`; nil and other values raise.
int SetTemplateId(lua_State* L, SItemTemplateId SClientIbItemDesc::*field, const char* variable)
{
    SClientIbItemDesc* self =
        VariableSelf<SClientIbItemDesc>(L, "const SClientIbItemDesc", variable);
    tolua_Error tolua_err;
    if (tolua_isvaluenil(L, 2, &tolua_err) ||
        !tolua_isusertype(L, 2, "SItemTemplateId", 0, &tolua_err))
        tolua_error(L, "#vinvalid type in variable assignment.", &tolua_err);
    self->*field = *static_cast<SItemTemplateId*>(tolua_tousertype(L, 2, 0));
    return 0;
}
// The record behind the array value at index 1, through the record's handle the array keeps;
// raises for a record destroyed since and for any other value.
SClientInstRkLsdata* ArraySelf(lua_State* L)
{
    return static_cast<SClientInstRkLsdata*>(SToluaArraySelf(L, "SClientInstRkLsdata"));
}

// The player index at index 2, counted from 0; raises unless it is a number from 0 to 4.
int32_t PlayerIndex(lua_State* L)
{
    tolua_Error tolua_err;
    if (!tolua_isnumber(L, 2, 0, &tolua_err))
        tolua_error(L, "#vinvalid type in array indexing.", &tolua_err);
    const int32_t index = SToluaToInt32(tolua_tonumber(L, 2, 0));
    if (index < 0 || index >= SClientInstRkLsdata::PLAYER_COUNT)
        tolua_error(L, "array indexing out of range.", NULL);
    return index;
}
} // namespace

int tolua_client_all_SRkLsRecord_GetColInfo00(lua_State* tolua_S)
{
    tolua_Error tolua_err;
    if (!tolua_isusertype(tolua_S, 1, "SRkLsRecord", 0, &tolua_err) ||
        !tolua_isnumber(tolua_S, 2, 0, &tolua_err) || !tolua_isnoobj(tolua_S, 3, &tolua_err))
    {
        tolua_error(tolua_S, "#ferror in function 'GetColInfo'.", &tolua_err);
        return 0;
    }
    SRkLsRecord* self = static_cast<SRkLsRecord*>(tolua_tousertype(tolua_S, 1, 0));
    if (!self)
        tolua_error(tolua_S, "invalid 'self' in function 'GetColInfo'", NULL);
    const char* text = self->GetColInfo(SToluaToInt32(tolua_tonumber(tolua_S, 2, 0)));
    if (text)
        PushField(tolua_S, text, SRkLsRecord::CELL_SIZE);
    else
        lua_pushnil(tolua_S);
    return 1;
}

int tolua_get_SInstPlayerInfo_Name(lua_State* tolua_S)
{
    const SInstPlayerInfo* self =
        VariableSelf<SInstPlayerInfo>(tolua_S, "const SInstPlayerInfo", "Name");
    PushField(tolua_S, self->Name, sizeof(self->Name));
    return 1;
}

int tolua_get_SClientInstRkLsdata_FormatStr(lua_State* tolua_S)
{
    const SClientInstRkLsdata* self =
        VariableSelf<SClientInstRkLsdata>(tolua_S, "const SClientInstRkLsdata", "FormatStr");
    PushField(tolua_S, self->FormatStr, sizeof(self->FormatStr));
    return 1;
}

int SClientInstRkLsdataScriptGetPlayerInfo(lua_State* tolua_S)
{
    SClientInstRkLsdata* self = ArraySelf(tolua_S);
    const int32_t index = PlayerIndex(tolua_S);
    SToluaPushUserType(tolua_S, &self->PlayerInfo[index], "SInstPlayerInfo");
    return 1;
}

int SClientInstRkLsdataScriptSetPlayerInfo(lua_State* tolua_S)
{
    SClientInstRkLsdata* self = ArraySelf(tolua_S);
    const int32_t index = PlayerIndex(tolua_S);
    tolua_Error tolua_err;
    if (tolua_isvaluenil(tolua_S, 3, &tolua_err) ||
        !tolua_isusertype(tolua_S, 3, "SInstPlayerInfo", 0, &tolua_err))
        tolua_error(tolua_S, "#vinvalid type in variable assignment.", &tolua_err);
    self->PlayerInfo[index] = *static_cast<SInstPlayerInfo*>(tolua_tousertype(tolua_S, 3, 0));
    return 0;
}

int tolua_get_SClientIbItemDesc_Name(lua_State* tolua_S)
{
    const SClientIbItemDesc* self =
        VariableSelf<SClientIbItemDesc>(tolua_S, "const SClientIbItemDesc", "Name");
    PushField(tolua_S, self->Name, sizeof(self->Name));
    return 1;
}

int tolua_set_SClientIbItemDesc_TmltId(lua_State* tolua_S)
{
    return SetTemplateId(tolua_S, &SClientIbItemDesc::TmltId, "TmltId");
}

int tolua_set_SClientIbItemDesc_GroupId(lua_State* tolua_S)
{
    return SetTemplateId(tolua_S, &SClientIbItemDesc::GroupId, "GroupId");
}

int SInstPlayerInfoScriptCollect(lua_State* tolua_S)
{
    delete static_cast<SInstPlayerInfo*>(SToluaCollectSelf(tolua_S, "SInstPlayerInfo"));
    return 0;
}
