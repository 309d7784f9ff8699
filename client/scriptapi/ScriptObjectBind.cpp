#include "client/scriptapi/ScriptObjectBind.h"

#include <lua.hpp>

namespace
{
// The registry key of the table of made objects (light user data to true).
const char MADE_KEY[] = "tolvek.SScriptObject.made";

// Pushes the table of made objects, making it on first use.
void PushMade(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, MADE_KEY); // made?
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);                                // (empty)
    lua_newtable(L);                              // made
    lua_pushvalue(L, -1);                         // made made
    lua_setfield(L, LUA_REGISTRYINDEX, MADE_KEY); // made
}
} // namespace

void SScriptObjectScriptNoteMade(lua_State* L, SScriptObject* object)
{
    PushMade(L);                      // made
    lua_pushlightuserdata(L, object); // made object
    lua_pushboolean(L, 1);            // made object true
    lua_rawset(L, -3);                // made
    lua_pop(L, 1);                    //
}

bool SScriptObjectScriptTakeMade(lua_State* L, SScriptObject* object)
{
    PushMade(L);                      // made
    lua_pushlightuserdata(L, object); // made object
    lua_rawget(L, -2);                // made mark
    const bool made = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1); // made
    if (made)
    {
        lua_pushlightuserdata(L, object); // made object
        lua_pushnil(L);                   // made object nil
        lua_rawset(L, -3);                // made
    }
    lua_pop(L, 1); //
    return made;
}
