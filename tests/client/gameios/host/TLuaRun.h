#pragma once

// Runs Lua snippets in a test's state and gives back what they returned.
#include <string>

#include <lua.hpp>

// Runs `chunk` in `L`: its results as texts joined by "," ("nil" for nil, numbers as Lua
// writes them), or "error: " and the message. The stack is left as found.
inline std::string TLuaRun(lua_State* L, const std::string& chunk)
{
    const int top = lua_gettop(L);
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0)
    {
        std::string message = std::string("error: ") + lua_tostring(L, -1);
        lua_settop(L, top);
        return message;
    }
    std::string results;
    for (int i = top + 1; i <= lua_gettop(L); ++i)
    {
        if (i > top + 1)
            results += ",";
        if (lua_isnil(L, i))
            results += "nil";
        else if (lua_isstring(L, i))
            results += lua_tostring(L, i);
        else
            results += luaL_typename(L, i);
    }
    lua_settop(L, top);
    return results;
}
