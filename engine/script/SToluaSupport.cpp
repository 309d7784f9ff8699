#include "engine/script/SToluaSupport.h"

#include <lua.hpp>

namespace
{
// Sets ".collector" of the metatable registered under `typeName`, where
// tolua++ looks for the collector of a Lua-owned object of that type.
// Pushes nothing; 0 when the type is unknown to the state.
int SetCollectorOf(lua_State* L, const char* typeName, lua_CFunction collector)
{
    luaL_getmetatable(L, typeName); // mt
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1); //
        return 0;
    }
    lua_pushstring(L, ".collector"); // mt key
    lua_pushcfunction(L, collector); // mt key collector
    lua_rawset(L, -3);               // mt
    lua_pop(L, 1);                   //
    return 1;
}
} // namespace

int SToluaSetCollector(lua_State* L, const char* typeName, lua_CFunction collector)
{
    if (L == nullptr || typeName == nullptr || collector == nullptr)
    {
        return 0;
    }
    int plain = SetCollectorOf(L, typeName, collector);
    lua_pushfstring(L, "const %s", typeName); // constName
    int constant = SetCollectorOf(L, lua_tostring(L, -1), collector);
    lua_pop(L, 1); //
    return plain && constant ? 1 : 0;
}

int SToluaHasCollector(lua_State* L, const char* typeName)
{
    if (L == nullptr || typeName == nullptr || !lua_checkstack(L, 2))
    {
        return 0;
    }
    luaL_getmetatable(L, typeName); // mt
    int collects = 0;
    if (lua_istable(L, -1))
    {
        lua_pushstring(L, ".collector"); // mt key
        lua_rawget(L, -2);               // mt collector
        collects = lua_iscfunction(L, -1);
        lua_pop(L, 1); // mt
    }
    lua_pop(L, 1); //
    return collects;
}
