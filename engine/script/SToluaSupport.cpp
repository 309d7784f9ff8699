#include "engine/script/SToluaSupport.h"

#include <lua.hpp>

#include <cstdio>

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

void SToluaGuardMessage(char (&buffer)[SToluaGuardSize], const char* typeName, const char* function,
                        const char* message)
{
    std::snprintf(buffer, sizeof buffer,
                  "Exception of type '%s' was thrown by function '%s'\nMessage: %s",
                  typeName != nullptr ? typeName : "", function != nullptr ? function : "",
                  message != nullptr ? message : "");
}

void SToluaGuardUnknown(char (&buffer)[SToluaGuardSize], const char* function)
{
    std::snprintf(buffer, sizeof buffer, "Unknown exception thrown by function '%s'",
                  function != nullptr ? function : "");
}

int SToluaGuardRaise(lua_State* L, const char* buffer)
{
    // The text as it is: never a format, so a '%' in it stays a '%'.
    lua_pushstring(L, buffer);
    return lua_error(L);
}
