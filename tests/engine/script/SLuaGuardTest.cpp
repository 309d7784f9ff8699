#include "engine/script/SLuaGuard.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/script/SScriptCallHelper.h"
#include "engine/script/SScriptEnv.h"
#include "engine/script/SScriptObjectLuaOpen.h"
#include "engine/script/SToluaHandles.h"
#include "tests/engine/script/ScriptEnvFixture.h"
#include "tests/engine/script/ScriptTestSupport.h"

// A script's finaliser that raises, run by a collection while the engine
// calls into the environment between scripts, is a Lua error printed like any
// other: the process goes on and the next call works.

namespace
{
// Plants an object whose finaliser raises, and makes the collector finish a
// whole cycle at each allocation: once it is dropped, the next allocation
// anywhere runs the finaliser.
// A finaliser's error stops the collection it ran in, so one object is
// planted: its error is the engine call's.
const char* const PLANT_FINALISERS =
    "collectgarbage('setpause', 0) collectgarbage('setstepmul', 1000000) collectgarbage()\n"
    "Planted = newproxy(true)\n"
    "getmetatable(Planted).__gc = function() error('finaliser failed') end\n";

class LuaGuardTest : public ScriptEnvFixture
{
protected:
    LuaGuardTest() { Run("function Echo(...) return ... end"); }

    // Plants the finaliser and lets its object go; the collector then runs
    // it at the next allocation. A chunk that dropped the object would
    // collect it itself as its call returns: the global goes without an
    // allocation, so that the next one is the engine call's.
    void PlantAndDrop()
    {
        Run(PLANT_FINALISERS);
        lua_pushnil(L);
        lua_setglobal(L, "Planted");
        printer.pieces.clear();
    }

    // Back to the collector's usual pace (from the end of the next cycle).
    void NormalPace()
    {
        Run("collectgarbage('setpause', 200) collectgarbage('setstepmul', 200) collectgarbage()");
    }

    // Echo(text) through a call object: its string argument is the
    // allocation.
    std::string EchoText(const char* text)
    {
        SScriptCallHelper call(env.env, "Echo", 0);
        std::string result;
        if (!call.IsPrepared() || !call.PushArg(text) || !call.Call() || !call.GetResult(result))
        {
            return "(failed)";
        }
        return result;
    }
};

struct EngineCall
{
    const char* name;
    // Runs one engine operation from outside every script, on `env`.
    std::function<void(IScriptEnv* env)> run;
};

const std::vector<EngineCall>& EngineCalls()
{
    static const std::vector<EngineCall> calls = {
        {"PushString", [](IScriptEnv* env) { env->PushString("a new string to intern"); }},
        {"NewTable", [](IScriptEnv* env) { env->NewTable(); }},
        {"SetTableField",
         [](IScriptEnv* env)
         {
             env->NewTable();
             env->SetTabelField(-1, "key", 42);
         }},
        {"GetFunction",
         [](IScriptEnv* env) { env->GetFunction("Tolvek.Debug.DumpExp", 0, nullptr); }},
        {"PushFieldPath",
         [](IScriptEnv* env)
         {
             const char* names[] = {"Tolvek", "Debug", nullptr};
             env->PushFieldPath(names);
         }},
        {"SetGlobalByPath",
         [](IScriptEnv* env)
         {
             env->PushInt(5);
             env->SetGlobalByPath("Tolvek.NewField");
         }},
        {"ToCString of a number",
         [](IScriptEnv* env)
         {
             const char* text = nullptr;
             env->PushFloat(1.5f);
             env->ToCString(-1, &text);
         }},
        {"PushPackedValues",
         [](IScriptEnv* env)
         {
             // A table holding a text: 't', 'S' (the empty text), 'o' 'x', 'n'.
             char packed[] = {'t', 'S', '\0', '\0', 'o', 'x', 'n'};
             env->PushPackedValues(SSCRIPTPACKEDBUF{packed, int32_t(sizeof packed)});
         }},
        {"CollectGarbage", [](IScriptEnv* env) { env->CollectGarbage(-1); }},
        {"SetGlobalModiMode", [](IScriptEnv* env) { env->SetGlobalModiMode(1); }},
        {"SScriptObjectLuaOpen", [](IScriptEnv* env) { SScriptObjectLuaOpen(env->GetLuaState()); }},
    };
    return calls;
}
} // namespace

TEST_F(LuaGuardTest, AFailingFinaliserDuringAnEngineCallIsPrintedAndTheNextCallWorks)
{
    for (const EngineCall& call : EngineCalls())
    {
        SCOPED_TRACE(call.name);
        PlantAndDrop();
        const int top = env->GetTop();
        call.run(env.env);
        env->SetTop(top);
        EXPECT_NE(printer.Joined().find("finaliser failed"), std::string::npos) << printer.Joined();
        NormalPace();
        EXPECT_EQ(EchoText("after"), "after") << printer.Joined();
        EXPECT_EQ(env->GetTop(), top);
    }
}

TEST_F(LuaGuardTest, ACallObjectWhosePushRunsAFailingFinaliserFailsAndTheNextSucceeds)
{
    PlantAndDrop();
    EXPECT_EQ(EchoText("first"), "(failed)");
    EXPECT_NE(printer.Joined().find("finaliser failed"), std::string::npos);
    NormalPace();
    EXPECT_EQ(EchoText("second"), "second");
    EXPECT_EQ(env->GetTop(), 0);
}

TEST_F(LuaGuardTest, LettingGoOfADestroyedObjectsHandleRunsNoFinaliser)
{
    // The debugger's classes are bound in every environment: a script holds
    // the handle of one such object, which the engine then destroys.
    static int object;
    lua_State* state = L;
    ASSERT_EQ(env->PushObject(SSCRIPTOBJARG(&object, "SScriptDbgHooker")), 1);
    lua_setglobal(state, "Held");
    PlantAndDrop();
    // The handle dies whatever a collection would run meanwhile: none runs.
    EXPECT_EQ(SToluaForgetObject(L, &object, "SScriptDbgHooker"), 1);
    EXPECT_EQ(printer.Joined(), "");
    // The finaliser runs at the next collection instead.
    EXPECT_EQ(env->CollectGarbage(-1), 0);
    EXPECT_NE(printer.Joined().find("finaliser failed"), std::string::npos);
    NormalPace();
    Run("ok, message = pcall(function() return Held.x end)");
    lua_getglobal(L, "message");
    const char* message = lua_tostring(L, -1);
    EXPECT_NE(std::string(message != nullptr ? message : "").find("SScriptDbgHooker"),
              std::string::npos);
    lua_pop(L, 1);
    EXPECT_EQ(EchoText("after"), "after");
}

TEST_F(LuaGuardTest, AReplacedCollectorOfALibraryClassRaisesInsideTheEngineCall)
{
    // The files of the io library share one metatable, which a script can
    // reach and whose collector it can replace.
    TempWorkDir folder;
    Run("collectgarbage('setpause', 0) collectgarbage('setstepmul', 1000000) collectgarbage()\n"
        "getmetatable(io.stdout).__gc = function() error('finaliser failed') end\n"
        "Files = io.open('file', 'w') Files:close()");
    lua_pushnil(L);
    lua_setglobal(L, "Files");
    printer.pieces.clear();
    const int top = env->GetTop();
    EXPECT_EQ(env->CollectGarbage(-1), 0);
    EXPECT_NE(printer.Joined().find("finaliser failed"), std::string::npos);
    EXPECT_EQ(env->GetTop(), top);
    NormalPace();
    EXPECT_EQ(env->CollectGarbage(-1), 1);
    EXPECT_EQ(EchoText("after"), "after");
}

TEST_F(LuaGuardTest, AMetamethodThatRaisesFailsTheEngineReadAloneAndAScriptsReadRaises)
{
    Run("Guarded = setmetatable({}, {__index = function() error('index failed') end,"
        " __newindex = function() error('store failed') end})");
    const char* names[] = {"Guarded", nullptr};
    ASSERT_EQ(env->PushFieldPath(names), 1); // Guarded
    const int table = env->GetTop();
    env->PushString("missing");
    EXPECT_EQ(env->GetTable(table), 0);
    EXPECT_EQ(env->GetTop(), table);
    env->PushString("missing");
    env->PushInt(1);
    EXPECT_EQ(env->SetTable(table), 0);
    EXPECT_EQ(env->GetTop(), table);
    EXPECT_NE(printer.Joined().find("index failed"), std::string::npos);
    EXPECT_NE(printer.Joined().find("store failed"), std::string::npos);
    // A key the table does not hold ends a walk.
    env->PushString("not a key of the table");
    EXPECT_EQ(env->Next(table), 0);
    EXPECT_EQ(env->GetTop(), table);
    env->SetTop(0);
    EXPECT_EQ(EchoText("after"), "after");

    // A C function a script calls uses the same operation: there the error
    // reaches the script's own pcall, as a binding's error does.
    static IScriptEnv* current;
    current = env.env;
    lua_pushcfunction(L,
                      [](lua_State* state) -> int
                      {
                          lua_pushvalue(state, 1); // key
                          current->GetTable(LUA_GLOBALSINDEX);
                          return 1;
                      });
    lua_setglobal(L, "ReadGlobal");
    Run("setmetatable(_G, {__index = function(t, k) error('no global ' .. k, 0) end})\n"
        "local ok, message = pcall(ReadGlobal, 'nothing')\n"
        "setmetatable(_G, nil)\n"
        "Result = tostring(ok) .. ' ' .. message");
    lua_getglobal(L, "Result");
    EXPECT_STREQ(lua_tostring(L, -1), "false no global nothing");
    lua_pop(L, 1);
}

TEST(LuaGuard, RunReportsTheErrorOfItsWork)
{
    lua_State* L = luaL_newstate();
    int ran = 0;
    EXPECT_EQ(SLuaGuard::Run(
                  L,
                  [](lua_State* state, void* context) -> int
                  {
                      ++*static_cast<int*>(context);
                      return luaL_error(state, "work failed");
                  },
                  &ran),
              LUA_ERRRUN);
    EXPECT_EQ(ran, 1);
    char number[64];
    EXPECT_STREQ(SLuaGuard::ErrorText(L, -1, number, sizeof number), "work failed");
    lua_pushnumber(L, 2.5);
    EXPECT_STREQ(SLuaGuard::ErrorText(L, -1, number, sizeof number), "2.5");
    lua_newtable(L);
    EXPECT_EQ(SLuaGuard::ErrorText(L, -1, number, sizeof number), nullptr);
    EXPECT_EQ(SLuaGuard::IsRunning(L), 0);
    lua_close(L);
}
