#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/core/SClientCoreValues.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/IScriptPrinter.h"

// A script environment "Client" installed as the logic's environment for the
// life of the object, with a printer that keeps every printed piece.
class TClientScriptEnv : public IScriptPrinter
{
public:
    TClientScriptEnv()
    {
        m_env = SCreateScriptEnv("Client");
        EXPECT_NE(m_env, nullptr);
        if (m_env)
            m_env->SetPrinter(this);
        SSetClientScriptEnv(m_env);
    }
    ~TClientScriptEnv() override
    {
        SSetClientScriptEnv(nullptr);
        if (m_env)
            m_env->Release();
    }
    TClientScriptEnv(const TClientScriptEnv&) = delete;
    TClientScriptEnv& operator=(const TClientScriptEnv&) = delete;

    void PrintMsg(const char* text) override { Printed += text; }

    IScriptEnv* Env() const { return m_env; }

    // Runs a chunk and expects it to succeed.
    void Run(const char* text) { EXPECT_EQ(m_env->DoString(text), 1) << text; }

    // The global `name` as text ("<nil>" for nil).
    std::string Text(const char* name)
    {
        lua_State* L = m_env->GetLuaState();
        lua_getglobal(L, name);                                               // value
        std::string value = lua_isnil(L, -1) ? "<nil>" : lua_tostring(L, -1); //
        lua_pop(L, 1);
        return value;
    }

    std::string Printed;

private:
    IScriptEnv* m_env = nullptr;
};
