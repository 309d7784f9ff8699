/*
 * Feeds a Lua state scripts, globals and event handlers that fail, and compares what the module
 * logs with the exact text expected. Run defines the Lua side, then Check walks a table of
 * failures, clearing the log before each one so that every count belongs to a single call. The
 * tests and the module work on the same Lua state, so the helpers empty its stack behind them and
 * Check can demand a depth of zero.
 */
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/third/cegui/input/TInputFixture.h"
#include "ui/third/cegui/event/EventArgs.h"
#include "ui/third/cegui/event/EventSet.h"
#include "ui/third/cegui/script/lua/LuaScriptModule.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// The toolkit's Lua script module when scripts fail: each failure logged once, byte for byte,
// with the Lua error where there is one, the call without effect and the stack as it was.
namespace
{
using namespace CEGUI;

class LuaModuleFailuresTest : public TInputFixture
{
protected:
    LuaModuleFailuresTest() : L(luaL_newstate()), module(L)
    {
        luaL_openlibs(L);
        provider.setResourceGroupDirectory("scripts", dir.Path().c_str());
        module.setDefaultResourceGroup("scripts");
    }
    ~LuaModuleFailuresTest() override { lua_close(L); }

    void Run(const char* chunk)
    {
        ASSERT_EQ(luaL_dostring(L, chunk), 0) << lua_tostring(L, -1);
        // luaL_dostring leaves whatever the chunk returned on the stack, and Check expects it
        // empty.
        lua_settop(L, 0);
    }
    /// The global `name` as text ("nil" when unset).
    std::string Global(const char* name)
    {
        lua_getglobal(L, name);
        // Copied into a std::string before the stack is cleared, as the pointer belongs to the Lua
        // value. The global has to be nil, a string or a number; the number 1 reads as "1".
        const std::string text = lua_isnil(L, -1) ? "nil" : lua_tostring(L, -1);
        lua_settop(L, 0);
        return text;
    }

    struct Failure
    {
        std::string text;
        // Runs the failing call; true when it had no effect.
        std::function<bool()> run;
    };
    void Check(const std::vector<Failure>& failures)
    {
        for (const Failure& failure : failures)
        {
            SCOPED_TRACE(failure.text);
            log->Clear();
            EXPECT_TRUE(failure.run()) << "not without effect";
            EXPECT_EQ(lua_gettop(L), 0);
            const auto& lines = log->Messages();
            // Compares whole lines, so a message logged twice fails as surely as one never logged;
            // other lines are tolerated.
            EXPECT_EQ(std::count(lines.begin(), lines.end(), failure.text), 1)
                << (lines.empty() ? std::string("nothing logged") : lines.back());
        }
    }

    TTempDir dir;
    // Declared before module, which takes it in the constructor's initialiser list.
    lua_State* L;
    LuaScriptModule module;
};

TEST_F(LuaModuleFailuresTest, ScriptsAndGlobals)
{
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is run. Level 0 keeps Lua from putting a position before the message.
    std::ofstream(dir / "bad.lua", std::ios::binary) << "ran = 'file' error('file says no', 0)";
    Run("ran = 'no' function Fails() error('down', 0) end function Text() return 'ten' end "
        "NotAFunction = 5");
    Check({
        {"Unable to execute Lua script file: 'missing.lua'",
         [this]
         {
             module.executeScriptFile("missing.lua", "");
             return Global("ran") == "no";
         }},
        {"Unable to execute Lua script file: 'bad.lua'\n\nfile says no",
         [this]
         {
             // The script sets ran to 'file' before it raises its error, so the missing.lua row,
             // which expects 'no', has to come first.
             module.executeScriptFile("bad.lua", "");
             return true;
         }},
        {"Unable to execute Lua script string: 'x = = 1'\n\n[string \"x = = 1\"]:1: unexpected "
         "symbol near '='",
         [this]
         {
             module.executeString("x = = 1");
             return Global("x") == "nil";
         }},
        {"Unable to evaluate Lua global: 'Fails'\n\ndown",
         [this] { return module.executeScriptGlobal("Fails") == 0; }},
        {"Unable to get Lua global: 'NotAFunction' as name not represent a global Lua function",
         [this] { return module.executeScriptGlobal("NotAFunction") == 0; }},
        {"Unable to get Lua global : 'Text' return value as it's not a number",
         [this] { return module.executeScriptGlobal("Text") == 0; }},
    });
}

// A failing handler counts as handled (the script's subscriber contract); a name that leads to no
// function counts as not handled.
TEST_F(LuaModuleFailuresTest, EventHandlers)
{
    Run("calls = 0 Dialog = {Inner = {}} function Broken(e) calls = calls + 1 error('broke', 0) "
        "end");
    EventSet set;
    const auto fire = [&](const char* handler, unsigned handled)
    {
        return [this, &set, handler, handled]
        {
            // Without this, Broken would stay subscribed and raise the handled count of the next
            // row, which expects 0.
            set.removeAllEvents();
            module.subscribeEvent(&set, 7, handler);
            EventArgs args;
            set.fireEvent(7, args);
            return args.handled == handled;
        };
    };
    Check({
        {"Unable to call Lua event handler:\n\nbroke\n", fire("Broken", 1)},
        {"The Lua event handler: 'Dialog.Inner' does not represent a Lua function",
         fire("Dialog.Inner", 0)},
        {"Unable to get the Lua event handler: 'Nowhere.OnClose' as first part is not a table",
         fire("Nowhere.OnClose", 0)},
        {"Unable to get the Lua event handler: 'Dialog.Missing.OnClose' as part #2 (Missing) is "
         "not a table",
         fire("Dialog.Missing.OnClose", 0)},
    });
    // Broken counts before it raises its error, so 1 shows that it really ran, and only for its
    // own row.
    EXPECT_EQ(Global("calls"), "1");
}
} // namespace
