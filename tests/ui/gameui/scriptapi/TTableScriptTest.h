#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include <string>

#include "engine/script/SToluaObjectCache.h"
#include "tests/ui/gameui/widgets/table/TTableTest.h"
#include "ui/gameui/scriptapi/GameUIOpen.h"
#include "ui/third/cegui/script/lua/LuaScriptModule.h"

// The UI's Lua state of the table binding tests: the standard libraries and the toolkit's script
// module. It is a base of the fixture placed before the UI system's, so that the Lua state outlives
// the windows that hold Lua subscribers.
class TTableScriptState
{
protected:
    TTableScriptState() : L(luaL_newstate()), module(L) { luaL_openlibs(L); }
    ~TTableScriptState() { lua_close(L); }

    lua_State* L;
    CEGUI::LuaScriptModule module;
};

// The table tests' UI system (800 x 600, the table's looks) with the toolkit's package and the game
// UI's package open in its Lua state, as the UI manager leaves them. `Eval` runs a chunk and gives
// its results as text; tables and cells made in C++ reach Lua through `Push`.
class TTableScriptTest : protected TTableScriptState, public TTableTest
{
protected:
    TTableScriptTest()
    {
        CEGUI::System::getSingleton().setScriptingModule(&module);
        tolua_GameUI_open(L);
        log.lines.clear();
    }

    /// The Lua global `name`: `object` as the registered type `type`.
    void Push(const char* name, void* object, const char* type)
    {
        SToluaPushUserType(L, object, type);
        lua_setglobal(L, name);
    }
    /// The object of the Lua global `name` (null for nil).
    template <class T> T* Global(const char* name)
    {
        lua_getglobal(L, name);
        T* object = static_cast<T*>(tolua_tousertype(L, -1, nullptr));
        lua_pop(L, 1);
        return object;
    }
    /// Runs `chunk`; its results as text joined by "," (numbers as Lua writes them, bound
    /// objects as "[userdata]"), or "error: " and the error raised.
    std::string Eval(const std::string& chunk)
    {
        const int top = lua_gettop(L);
        int status = luaL_loadbuffer(L, chunk.data(), chunk.size(), "=run");
        if (status == 0)
            status = lua_pcall(L, 0, LUA_MULTRET, 0);
        std::string text;
        if (status != 0)
        {
            const char* error = lua_tostring(L, -1);
            text = std::string("error: ") + (error != nullptr ? error : "(no text)");
        }
        else
        {
            for (int i = top + 1; i <= lua_gettop(L); ++i)
                text += (i > top + 1 ? "," : "") + Text(i);
        }
        lua_settop(L, top);
        return text;
    }
    /// Runs `chunk` and expects it to raise no error.
    void Run(const std::string& chunk)
    {
        const std::string result = Eval(chunk);
        EXPECT_EQ(result.rfind("error: ", 0), std::string::npos) << chunk << " -> " << result;
    }

private:
    std::string Text(int index)
    {
        switch (lua_type(L, index))
        {
        case LUA_TNIL:
            return "nil";
        case LUA_TBOOLEAN:
            return lua_toboolean(L, index) ? "true" : "false";
        case LUA_TNUMBER:
        case LUA_TSTRING:
        {
            size_t size = 0;
            lua_pushvalue(L, index);
            const char* text = lua_tolstring(L, -1, &size);
            std::string value(text, size);
            lua_pop(L, 1);
            return value;
        }
        default:
            return std::string("[") + luaL_typename(L, index) + "]";
        }
    }
};
