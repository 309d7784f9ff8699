#include "engine/script/SScriptStackFrame.h"

#include <lua.hpp>

namespace
{
// The registry name of the user datum's metatable, which tells the datum
// from any other value a script might store in the field.
const char* const FRAME_TYPE = "SScriptStackFrame";
} // namespace

int32_t SScriptStackFrame::Publish(lua_State* L, const lua_Debug* frame)
{
    if (L == nullptr || !lua_checkstack(L, 4) || !PushDebugTable(L)) // Debug
    {
        return 0;
    }
    lua_pushstring(L, "StackFrame"); // Debug "StackFrame"
    if (frame == nullptr)
    {
        lua_pushnil(L); // Debug "StackFrame" nil
    }
    else
    {
        void* datum = lua_newuserdata(L, sizeof(lua_Debug)); // Debug "StackFrame" datum
        *static_cast<lua_Debug*>(datum) = *frame;
        luaL_newmetatable(L, FRAME_TYPE); // Debug "StackFrame" datum mt
        lua_setmetatable(L, -2);          // Debug "StackFrame" datum
    }
    lua_rawset(L, -3); // Debug
    lua_pop(L, 1);     //
    return 1;
}

int32_t SScriptStackFrame::Find(lua_State* L, lua_Debug* frame)
{
    if (L == nullptr || frame == nullptr || !lua_checkstack(L, 4) || !PushDebugTable(L)) // Debug
    {
        return 0;
    }
    lua_pushstring(L, "StackFrame"); // Debug "StackFrame"
    lua_rawget(L, -2);               // Debug datum
    int found = 0;
    if (lua_type(L, -1) == LUA_TUSERDATA && lua_getmetatable(L, -1)) // Debug datum mt
    {
        luaL_getmetatable(L, FRAME_TYPE); // Debug datum mt frameMt
        if (lua_rawequal(L, -1, -2) && lua_objlen(L, -3) == sizeof(lua_Debug))
        {
            *frame = *static_cast<const lua_Debug*>(lua_touserdata(L, -3));
            found = 1;
        }
        lua_pop(L, 2); // Debug datum
    }
    lua_pop(L, 2); //
    if (!found)
    {
        return 0;
    }
    // The record names its frame by the frame's position among the active
    // calls. Only a position below the running function is still an active
    // frame; any other would make Lua read outside its call list.
    lua_Debug running;
    if (!lua_getstack(L, 0, &running) || frame->i_ci <= 0 || frame->i_ci >= running.i_ci)
    {
        return 0;
    }
    return 1;
}

int32_t SScriptStackFrame::PushDebugTable(lua_State* L)
{
    lua_pushstring(L, "Tolvek");     // "Tolvek"
    lua_rawget(L, LUA_GLOBALSINDEX); // Tolvek
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1); //
        return 0;
    }
    lua_pushstring(L, "Debug"); // Tolvek "Debug"
    lua_rawget(L, -2);          // Tolvek Debug
    lua_remove(L, -2);          // Debug
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1); //
        return 0;
    }
    return 1;
}
