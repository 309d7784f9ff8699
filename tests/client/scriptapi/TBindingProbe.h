#pragma once

#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include "client/scriptapi/ClientAllOpen.h"
#include "engine/script/IScriptEnv.h"
#include "tests/client/logic/actor/bench/TBenchScript.h"

// client_all opened on a bench's "Client" state, with the runners of
// TActorBindingTest, for binding tests on benches of their own (the AI's, the
// combat display's).
class TBindingProbe
{
public:
    // Opens client_all on the state of `script`.
    void Open(TBenchScript* script)
    {
        m_script = script;
        ASSERT_NE(script->Env(), nullptr);
        L = script->Env()->GetLuaState();
        ASSERT_EQ(tolua_client_all_open(L), 1);
    }
    // Makes `object` of class `type` the Lua global `name` (nil for null).
    void Push(const char* name, void* object, const char* type)
    {
        tolua_pushusertype(L, object, type); // object
        lua_setglobal(L, name);              //
    }
    // Runs `code` and expects it to succeed.
    void Run(const std::string& code)
    {
        EXPECT_EQ(m_script->Env()->DoString(code.c_str()), 1) << code << "\n"
                                                              << m_script->Printed();
    }
    // The Lua expression `expression` as text ("nil" for nil).
    std::string Eval(const std::string& expression)
    {
        Run("TBenchResult = tostring(" + expression + ")");
        return m_script->Text("TBenchResult");
    }
    // The error text of running `code` protected ("" when it ran).
    std::string ErrorOf(const std::string& code)
    {
        Run("local ok, message = pcall(function() " + code +
            " end) TBenchResult = ok and '' or tostring(message)");
        return m_script->Text("TBenchResult");
    }

    lua_State* L = nullptr;

private:
    TBenchScript* m_script = nullptr;
};
