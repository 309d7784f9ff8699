#include "client/scriptapi/SCastBinding.h"

#include "client/logic/core/SLogicRand.h"
#include "client/logic/creature/SRoleSkillSeries.h"
#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/npc/SCombatInfoDesc.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/world/SItemTemplateId.h"
#include "client/scriptapi/MeshUnitBind.h"
#include "client/scriptapi/SRepresentUnitBinding.h"
#include "engine/base/math/SNavBaseShape.h"
#include "engine/base/pak/SPakfile.h"
#include "engine/script/SBinaryPacker.h"
#include "engine/script/SScriptBlocks.h"
#include "engine/script/SToluaHandles.h"

#include <lua.hpp>
#include <tolua++.h>

#include <cstring>

namespace
{
// Pushes the text at `address` (nil for null): its bytes up to the zero byte, which must lie
// in the block of memory a script may use that holds the address; raises the error of
// `function` otherwise, before anything is read.
int PushText(lua_State* L, const char* function, const void* address)
{
    if (address == nullptr)
    {
        lua_pushnil(L); // nil
        return 1;
    }
    const uint64_t room = SScriptBlocks::Room(address);
    const void* end = room != 0 ? std::memchr(address, 0, static_cast<size_t>(room)) : nullptr;
    if (end == nullptr)
    {
        return luaL_error(L, "%s: the text at %p does not end inside memory a script may use",
                          function, address);
    }
    lua_pushlstring(L, static_cast<const char*>(address),
                    static_cast<size_t>(static_cast<const char*>(end) -
                                        static_cast<const char*>(address))); // text
    return 1;
}

// BCastStr and BCastStrStr: the text at the address the holder at argument 2 holds.
int PushHeldText(lua_State* L, const char* function, const char* failure)
{
    tolua_Error error;
    if (!tolua_isusertable(L, 1, "SCastUtility", 0, &error) ||
        !tolua_isusertype(L, 2, "SPBYTE", 0, &error) || !tolua_isnoobj(L, 3, &error))
    {
        tolua_error(L, failure, &error);
        return 0;
    }
    // Every holder is one a binding made or a copy a cast made: its own bytes.
    const SPBYTE* holder = static_cast<const SPBYTE*>(tolua_tousertype(L, 2, nullptr));
    return PushText(L, function, holder != nullptr ? *holder : nullptr);
}
} // namespace

int SCastScriptPCastStr(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertable(L, 1, "SCastUtility", 0, &error) || !tolua_isuserdata(L, 2, 0, &error) ||
        !tolua_isnoobj(L, 3, &error))
    {
        tolua_error(L, "#ferror in function 'PCastStr'.", &error);
        return 0;
    }
    return PushText(L, "PCastStr", tolua_touserdata(L, 2, nullptr));
}

int SCastScriptBCastStr(lua_State* L)
{
    return PushHeldText(L, "BCastStr", "#ferror in function 'BCastStr'.");
}

int SCastScriptBCastStrStr(lua_State* L)
{
    return PushHeldText(L, "BCastStrStr", "#ferror in function 'BCastStrStr'.");
}

void SCastScriptAllowClientAllValues(lua_State* L)
{
    struct Value
    {
        const char* type;
        size_t size;
    };
    static const Value values[] = {
        {"size_t", sizeof(size_t)},
        {"SPBYTE", sizeof(SPBYTE)},
        {"SPAKFILE_SET_ORIGIN", sizeof(SPAKFILE_SET_ORIGIN)},
        {"SNavBaseShape", sizeof(SNavBaseShape)},
        {"SMoveScenenodeType", sizeof(SMoveScenenodeType)},
        {"SFadingType", sizeof(SFadingType)},
        {"SActionControlSeekType", sizeof(SActionControlSeekType)},
        {"SSeekFrameType", sizeof(SSeekFrameType)},
        {"SRepresentUserData", sizeof(SRepresentUserData)},
        {"SEffectOffSetY", sizeof(SEffectOffSetY)},
        {"SNpcSyncCombatElemType", sizeof(SNpcSyncCombatElemType)},
        {"SNpcAttrParam", sizeof(SNpcAttrParam)},
        {"SItemTemplateId", sizeof(SItemTemplateId)},
        {"SRoleSkillSeries", sizeof(SRoleSkillSeries)},
        {"SLUUID", sizeof(SLUUID)},
        {"SlPSeed", sizeof(SlPSeed)},
    };
    for (const Value& value : values)
    {
        SToluaSetAddressCast(L, value.type, value.size);
    }
}
