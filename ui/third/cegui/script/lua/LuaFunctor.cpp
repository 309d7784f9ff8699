#include "ui/third/cegui/script/lua/LuaFunctor.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/event/EventArgs.h"

#include <lua.hpp>
#include <string>
#include <tolua++.h>

namespace CEGUI
{
namespace
{
void logHandlerFailure(const std::string& text)
{
    logThroughRoute(text.c_str());
}

// table[key] for the table and key on top of the stack, replacing both; an
// __index metamethod may raise, so the lookup runs protected (nil on error).
int indexTop(lua_State* L)
{
    lua_gettable(L, 1);
    return 1;
}

void protectedIndex(lua_State* L)
{
    lua_pushcfunction(L, &indexTop); // t k f
    lua_insert(L, -3);               // f t k
    if (lua_pcall(L, 2, 1, 0) != 0)  // v | err
    {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

// Pushes the arguments as the registered "const CEGUI::EventArgs", or nil
// while no package registered that type.
void pushArgs(lua_State* L, const EventArgs& args)
{
    luaL_getmetatable(L, "const CEGUI::EventArgs");
    const bool known = lua_istable(L, -1);
    lua_pop(L, 1);
    if (known)
        tolua_pushusertype(L, const_cast<EventArgs*>(&args), "const CEGUI::EventArgs");
    else
        lua_pushnil(L);
}
} // namespace

LuaFunctor::LuaFunctor(lua_State* state, const String& functionName)
    : d_state(state), d_name(functionName)
{
}

bool LuaFunctor::pushFunction() const
{
    lua_State* L = d_state;
    const std::string name = d_name.c_str();
    const int top = lua_gettop(L);
    size_t start = 0;
    int part = 1;
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    for (;;)
    {
        const size_t dot = name.find('.', start);
        const std::string piece = name.substr(start, dot == std::string::npos ? dot : dot - start);
        lua_pushlstring(L, piece.data(), piece.size());
        protectedIndex(L);
        if (dot == std::string::npos)
            break;
        if (!lua_istable(L, -1))
        {
            lua_settop(L, top);
            if (part == 1)
                logHandlerFailure("Unable to get the Lua event handler: '" + name +
                                  "' as first part is not a table");
            else
                logHandlerFailure("Unable to get the Lua event handler: '" + name + "' as part #" +
                                  std::to_string(part) + " (" + piece + ") is not a table");
            return false;
        }
        start = dot + 1;
        ++part;
    }
    if (!lua_isfunction(L, -1))
    {
        lua_settop(L, top);
        logHandlerFailure("The Lua event handler: '" + name +
                          "' does not represent a Lua function");
        return false;
    }
    return true;
}

bool LuaFunctor::operator()(const EventArgs& args) const
{
    lua_State* L = d_state;
    const int top = lua_gettop(L);
    if (!lua_checkstack(L, 6) || !pushFunction())
        return false;
    pushArgs(L, args);
    if (lua_pcall(L, 1, 1, 0) != 0)
    {
        const char* error = lua_tostring(L, -1);
        const std::string text = "Unable to evaluate the Lua event handler: '" +
                                 std::string(d_name.c_str()) + "'\n\n" +
                                 (error != nullptr ? error : "");
        lua_settop(L, top);
        logHandlerFailure(text);
        return false;
    }
    const bool handled = lua_toboolean(L, -1) != 0;
    lua_settop(L, top);
    return handled;
}
} // namespace CEGUI
