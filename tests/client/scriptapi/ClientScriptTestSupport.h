#pragma once

#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/scriptapi/ClientAllOpen.h"
#include "engine/script/SScriptEnv.h"
#include "engine/script/SScriptObjectLuaOpen.h"
#include "tests/engine/script/ScriptTestSupport.h"

// A "Client" environment with the package client_all opened, as the client
// core builds it; tests add the container extension where they need it.
class ClientScriptTest : public ::testing::Test
{
protected:
    ClientScriptTest() : env(SCreateScriptEnv("Client"))
    {
        EXPECT_NE(env.env, nullptr);
        env->SetPrinter(&printer);
        L = env->GetLuaState();
        EXPECT_EQ(tolua_client_all_open(L), 1);
    }

    void OpenExtension() { EXPECT_EQ(SScriptObjectLuaOpen(L), 1); }

    // Runs `text`, inside a coroutine when `inCoroutine` is set.
    void Run(const std::string& text)
    {
        std::string code = inCoroutine ? TInCoroutine(text) : text;
        ASSERT_EQ(env->DoString(code.c_str()), 1) << code << "\n" << printer.Joined();
    }

    // The Lua expression `expression` as text ("nil" for nil).
    std::string Eval(const std::string& expression)
    {
        Run("result = tostring(" + expression + ")");
        lua_getglobal(L, "result");
        std::string value = lua_tostring(L, -1);
        lua_pop(L, 1);
        return value;
    }

    // The error text of running `code` protected ("" when it ran).
    std::string ErrorOf(const std::string& code)
    {
        Run("local ok, message = pcall(function() " + code +
            " end) result = ok and '' or tostring(message)");
        lua_getglobal(L, "result");
        std::string value = lua_tostring(L, -1);
        lua_pop(L, 1);
        return value;
    }

    RecordingPrinter printer;
    EnvHolder env;
    lua_State* L;
    bool inCoroutine = false;
};
