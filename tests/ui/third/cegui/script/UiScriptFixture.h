#pragma once

#include "engine/script/IScriptEnv.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/script/lua/LuaScriptModule.h"
#include "ui/third/cegui/system/Logger.h"
#include "ui/third/cegui/system/System.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

// Real Lua on the real bound classes: a Lua state with the standard
// libraries (or, with `projectEnvironment`, the state of one of the project's
// own script environments: its libraries, its sandbox and its checks), a UI
// System (no renderer) with the toolkit's Lua script module installed, so the
// package CEGUI is open. `Run` runs a chunk and gives its results as text or
// its error exactly as Lua raised it. The System's log lines are recorded. UI
// binding tests derive from it.
class UiScriptFixture : public ::testing::Test
{
protected:
    /// What a chunk gave: its results as text, or the error it raised.
    struct Result
    {
        bool ok = false;
        std::vector<std::string> values;
        std::string error;
    };

    explicit UiScriptFixture(bool projectEnvironment = false)
        : env(projectEnvironment ? SCreateScriptEnv("Client") : nullptr),
          L(env != nullptr ? env->GetLuaState() : luaL_newstate()), module(L)
    {
        if (env == nullptr)
            luaL_openlibs(L);
        CEGUI::System::create(&provider, nullptr);
        CEGUI::System::getSingleton().setLogSink(&log);
        CEGUI::System::getSingleton().setScriptingModule(&module);
    }

    ~UiScriptFixture() override
    {
        CEGUI::System::destroy();
        if (env != nullptr)
            env->Release();
        else
            lua_close(L);
    }

    /// Runs `chunk` (named "=run", so Lua's positions read "run:<line>: ").
    Result Run(const std::string& chunk)
    {
        Result result;
        const int top = lua_gettop(L);
        int status = luaL_loadbuffer(L, chunk.data(), chunk.size(), "=run");
        if (status == 0)
            status = lua_pcall(L, 0, LUA_MULTRET, 0);
        if (status != 0)
        {
            const char* error = lua_tostring(L, -1);
            result.error = error != nullptr ? error : "(no text)";
        }
        else
        {
            result.ok = true;
            for (int i = top + 1; i <= lua_gettop(L); ++i)
                result.values.push_back(Text(i));
        }
        lua_settop(L, top);
        return result;
    }

    /// The first result of `return <expression>`; the error text when it fails.
    std::string Eval(const std::string& expression)
    {
        Result result = Run("return " + expression);
        if (!result.ok)
            return "error: " + result.error;
        return result.values.empty() ? std::string("(none)") : result.values[0];
    }

    /// The error `chunk` raises ("(no error)" when it runs).
    std::string ErrorOf(const std::string& chunk)
    {
        Result result = Run(chunk);
        return result.ok ? std::string("(no error)") : result.error;
    }

    /// The function entries of the class table `path` ("CEGUI.Rect"), sorted and joined by
    /// blanks: constructors and operator entries (".add") included, metamethods and the
    /// collector left out.
    std::string Functions(const std::string& path)
    {
        return Eval(
            "(function() local names = {} for k, v in pairs(" + path +
            ") do if type(v) == 'function' and k:sub(1, 2) ~= '__' and k ~= '.collector' then "
            "names[#names + 1] = k end end table.sort(names) "
            "return table.concat(names, ' ') end)()");
    }

    /// The variables of the class table `path`, sorted and joined by blanks.
    std::string Variables(const std::string& path)
    {
        return Eval("(function() local names = {} for k in pairs(rawget(" + path +
                    ", '.get') or {}) do names[#names + 1] = k end table.sort(names) "
                    "return table.concat(names, ' ') end)()");
    }

    /// Records the System's log lines.
    class RecordingLogger : public CEGUI::Logger
    {
    public:
        void logEvent(const CEGUI::String& message, CEGUI::LoggingLevel) override
        {
            lines.emplace_back(message.c_str());
        }
        void setLogFilename(const CEGUI::String&, bool) override {}
        std::vector<std::string> lines;
    };

    IScriptEnv* env;
    lua_State* L;
    CEGUI::DefaultResourceProvider provider;
    CEGUI::LuaScriptModule module;
    RecordingLogger log;

private:
    // A value as text: numbers with %.14g, booleans as true/false, bound
    // objects as their tolua type name in brackets.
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
