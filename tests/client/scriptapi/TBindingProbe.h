#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include "client/scriptapi/ClientAllOpen.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SToluaObjectCache.h"
#include "tests/client/logic/actor/bench/TBenchScript.h"
#include "tests/client/logic/support/TClientScriptEnv.h"

// client_all opened on a bench's "Client" state, with the runners of
// TActorBindingTest, for binding tests on benches of their own (the AI's, the
// combat display's, a module's test bench).
class TBindingProbe
{
public:
    // Opens client_all on the state of `script`.
    void Open(TBenchScript* script)
    {
        Open(script->Env(), [script]() { return script->Printed(); });
    }
    void Open(TClientScriptEnv* script)
    {
        Open(script->Env(), [script]() { return script->Printed; });
    }
    // Makes `object` of class `type` the Lua global `name` (nil for null).
    void Push(const char* name, void* object, const char* type)
    {
        SToluaPushUserType(L, object, type); // object
        lua_setglobal(L, name);              //
    }
    // Runs `code` and expects it to succeed.
    void Run(const std::string& code)
    {
        EXPECT_EQ(m_env->DoString(code.c_str()), 1) << code << "\n" << m_printed();
    }
    // The Lua expression `expression` as text ("nil" for nil).
    std::string Eval(const std::string& expression)
    {
        Run("TBenchResult = tostring(" + expression + ")");
        lua_getglobal(L, "TBenchResult"); // value
        std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<not set>";
        lua_pop(L, 1); //
        return value;
    }
    // The error text of running `code` protected ("" when it ran).
    std::string ErrorOf(const std::string& code)
    {
        return Eval("(function() local ok, message = pcall(function() " + code +
                    " end) return ok and '' or message end)()");
    }

    lua_State* L = nullptr;

private:
    void Open(IScriptEnv* env, std::function<std::string()> printed)
    {
        ASSERT_NE(env, nullptr);
        m_env = env;
        m_printed = std::move(printed);
        L = env->GetLuaState();
        ASSERT_EQ(tolua_client_all_open(L), 1);
    }

    IScriptEnv* m_env = nullptr;
    std::function<std::string()> m_printed;
};
