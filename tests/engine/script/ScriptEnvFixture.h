#pragma once

#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/script/SScriptEnv.h"
#include "tests/engine/script/ScriptTestSupport.h"

// A fresh "Client" environment for each test, what its scripts print recorded and its Lua state
// at hand: the base of the fixtures that run scripts in one.
class ScriptEnvFixture : public ::testing::Test
{
protected:
    ScriptEnvFixture() : env(SCreateScriptEnv("Client"))
    {
        EXPECT_NE(env.env, nullptr);
        env->SetPrinter(&printer);
        L = env->GetLuaState();
    }

    // Runs `text`, inside a coroutine when `inCoroutine` is set; a failure shows the code run
    // and what it printed.
    void Run(const std::string& text)
    {
        const std::string code = inCoroutine ? TInCoroutine(text) : text;
        ASSERT_EQ(env->DoString(code.c_str()), 1) << code << "\n" << printer.Joined();
    }

    // The global `name`, a string, as text; the stack is left as it was.
    std::string GlobalText(const char* name)
    {
        lua_getglobal(L, name); // pushes the global's value
        std::string value = lua_tostring(L, -1);
        lua_pop(L, 1); // pops it
        return value;
    }

    // The Lua expression `expression` as text ("nil" for nil).
    std::string Eval(const std::string& expression)
    {
        Run("result = tostring(" + expression + ")");
        return GlobalText("result");
    }

    RecordingPrinter printer;
    EnvHolder env;
    lua_State* L = nullptr;
    bool inCoroutine = false;
};
