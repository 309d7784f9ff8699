#pragma once

#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/scriptapi/ClientAllOpen.h"
#include "engine/script/SScriptObjectLuaOpen.h"
#include "tests/engine/script/ScriptEnvFixture.h"

// A "Client" environment with the package client_all opened, as the client
// core builds it; tests add the container extension where they need it.
class ClientScriptTest : public ScriptEnvFixture
{
protected:
    ClientScriptTest() { EXPECT_EQ(tolua_client_all_open(L), 1); }

    void OpenExtension() { EXPECT_EQ(SScriptObjectLuaOpen(L), 1); }

    // The error text of running `code` protected ("" when it ran).
    std::string ErrorOf(const std::string& code)
    {
        Run("local ok, message = pcall(function() " + code +
            " end) result = ok and '' or tostring(message)");
        return GlobalText("result");
    }
};
