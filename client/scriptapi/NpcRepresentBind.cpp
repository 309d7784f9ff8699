#include "client/scriptapi/NpcRepresentBind.h"

#include <lua.hpp>
#include <tolua++.h>

#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/movie/SMeshUnit.h"
#include "client/logic/represent/SNpcRepresent.h"
#include "engine/script/SToluaClassGuards.h"

namespace
{
// What the hit effect's last value holds when a script casts it: the script's own last number
// is not used, and the effect looks the same whatever it is.
constexpr int32_t HIT_EF_UNUSED = 0;
// The registry table of the representations `new` made that are still the script's, keyed by
// their address.
constexpr const char* SCRIPT_OWNED = "SNpcRepresent.scriptOwned";

// Pushes the table of script-owned representations, made on first use.
void PushScriptOwned(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, SCRIPT_OWNED); // owned
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);                                    //
    lua_newtable(L);                                  // owned
    lua_pushvalue(L, -1);                             // owned, owned
    lua_setfield(L, LUA_REGISTRYINDEX, SCRIPT_OWNED); // owned
}

// The class collector: the representation is Lua's, yet a script may have handed one that
// `new` made to Lua (tolua.takeownership); either way it is no longer the script's.
int CollectRepresent(lua_State* L)
{
    SNpcRepresent* self = static_cast<SNpcRepresent*>(SToluaCollectSelf(L, "SNpcRepresent"));
    SNpcRepresentScriptForget(L, self);
    delete self;
    return 0;
}
} // namespace

int32_t SNpcRepresentScriptSetDir(SNpcRepresent* self, int32_t& direction, uint32_t instant,
                                  uint32_t checkRestore, int32_t time, int32_t mode)
{
    return self->SetDir(direction, static_cast<int32_t>(instant),
                        static_cast<int32_t>(checkRestore), time, mode);
}

SMeshUnit* SNpcRepresentScriptGetMainUnit(SNpcRepresent* self)
{
    SRepresentUnit* unit = SGetRepresentUnitServices().GetUnitObject(self->GetMainUnit());
    return dynamic_cast<SMeshUnit*>(unit);
}

void SNpcRepresentScriptCastHitEF(SNpcRepresent* self, const char* name, int32_t x, int32_t y,
                                  int32_t z, int32_t height, int32_t radius, uint32_t unit, int32_t)
{
    const int32_t values[7] = {x, y, z, height, radius, static_cast<int32_t>(unit), HIT_EF_UNUSED};
    self->CastHitEF(name, values);
}

void SNpcRepresentScriptExportChgMovement(SNpcRepresent* self, int32_t x, int32_t y, int32_t z,
                                          uint32_t value)
{
    self->ChgMovement(SLogicVectorBase{x, y, z}, static_cast<int32_t>(value));
}

SLogicVector SNpcRepresentScriptGetExportScreenPos(SNpcRepresent* self)
{
    SLogicVectorBase pos{0, 0, 0};
    self->GetExportScreenPos(&pos);
    return SLogicVector(pos);
}

void SNpcRepresentScriptTrack(lua_State* L, SNpcRepresent* represent)
{
    PushScriptOwned(L);                  // owned
    lua_pushlightuserdata(L, represent); // owned, key
    lua_pushboolean(L, 1);               // owned, key, true
    lua_rawset(L, -3);                   // owned
    lua_pop(L, 1);                       //
}

int32_t SNpcRepresentScriptForget(lua_State* L, SNpcRepresent* represent)
{
    PushScriptOwned(L);                  // owned
    lua_pushlightuserdata(L, represent); // owned, key
    lua_rawget(L, -2);                   // owned, mark
    const int32_t owned = lua_toboolean(L, -1) ? 1 : 0;
    lua_pop(L, 1); // owned
    if (owned)
    {
        lua_pushlightuserdata(L, represent); // owned, key
        lua_pushnil(L);                      // owned, key, nil
        lua_rawset(L, -3);                   // owned
    }
    lua_pop(L, 1); //
    return owned;
}

void SNpcRepresentScriptInstallCollector(lua_State* L)
{
    luaL_getmetatable(L, "SNpcRepresent"); // class
    if (lua_istable(L, -1))
    {
        lua_pushliteral(L, ".collector");       // class, key
        lua_pushcfunction(L, CollectRepresent); // class, key, collector
        lua_rawset(L, -3);                      // class
    }
    lua_pop(L, 1); //
}
