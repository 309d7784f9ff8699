#include "engine/script/SScriptMemory.h"

#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/script/SScriptCallHelper.h"
#include "engine/script/SScriptEnv.h"
#include "tests/engine/script/ScriptTestSupport.h"

// A script state's memory has a limit: past it Lua raises its own "not
// enough memory" in the script, the environment reports it like any script
// error, and the state goes on.

namespace
{
constexpr uint64_t LIMIT = uint64_t(32) << 20;

class ScriptMemoryTest : public ::testing::Test
{
protected:
    ScriptMemoryTest() : env(SCreateScriptEnv("Client"))
    {
        EXPECT_NE(env.env, nullptr);
        env->SetPrinter(&printer);
        L = env->GetLuaState();
        memory = SScriptMemory::Of(L);
        EXPECT_NE(memory, nullptr);
        if (memory != nullptr)
        {
            memory->SetLimit(LIMIT);
        }
    }

    // Runs `text` and gives DoString's result; what it printed is in
    // `printer`.
    int32_t Run(const std::string& text)
    {
        printer.pieces.clear();
        return env->DoString(text.c_str());
    }

    double Number(const char* name)
    {
        lua_getglobal(L, name);
        double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }

    RecordingPrinter printer;
    EnvHolder env;
    lua_State* L;
    SScriptMemory* memory = nullptr;
};
} // namespace

TEST_F(ScriptMemoryTest, ARunawayScriptGetsNotEnoughMemoryAndTheStateGoesOn)
{
    ASSERT_NE(memory, nullptr);
    struct Case
    {
        const char* name;
        const char* code;
    };
    const Case cases[] = {
        {"a string past the limit", "S = string.rep('x', 64 * 2^20)"},
        {"a table past the limit", "T = {} for i = 1, 1e8 do T[i] = i end"},
        {"a string built by concatenation", "local s = 'x' while true do s = s .. s end"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(Run(test.code), 0);
        EXPECT_EQ(printer.Joined(), "not enough memory");
        EXPECT_LE(memory->GetUsed(), LIMIT);
        // The next script runs, with the memory the failed one held.
        EXPECT_EQ(Run("X = 1 + 1 T = nil S = nil"), 1) << printer.Joined();
        EXPECT_EQ(Number("X"), 2);
    }
}

TEST_F(ScriptMemoryTest, AScriptCatchesTheErrorWithPcall)
{
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(Run("local ok, message = pcall(string.rep, 'x', 64 * 2^20) "
                  "Message = message Small = string.rep('y', 1000)"),
              1)
        << printer.Joined();
    lua_getglobal(L, "Message");
    EXPECT_STREQ(lua_tostring(L, -1), "not enough memory");
    lua_pop(L, 1);
}

TEST_F(ScriptMemoryTest, TheEngineStillCallsAStateThatHoldsAllItsMemory)
{
    ASSERT_NE(memory, nullptr);
    // The script keeps all it took: a script's next allocation fails, but
    // the engine still calls it.
    EXPECT_EQ(Run("function Echo(...) return ... end Hold = {} local i = 0 "
                  "while true do i = i + 1 Hold[i] = string.rep('x', 4000) .. i end"),
              0);
    EXPECT_EQ(printer.Joined(), "not enough memory");
    printer.pieces.clear();
    for (int i = 0; i < 3; ++i)
    {
        SScriptCallHelper call(env.env, "Echo", 0);
        ASSERT_EQ(call.IsPrepared(), 1);
        EXPECT_EQ(call.PushArg("a text the engine pushes"), 1);
        std::string result;
        EXPECT_EQ(call.Call(), 1) << printer.Joined();
        EXPECT_EQ(call.GetResult(result), 1);
        EXPECT_EQ(result, "a text the engine pushes");
    }
    EXPECT_EQ(Run("Other = string.rep('y', 1e6)"), 0);
    EXPECT_EQ(printer.Joined(), "not enough memory");
    // Once the script lets go, the state has room again.
    EXPECT_EQ(Run("Hold = nil Other = nil collectgarbage()"), 1) << printer.Joined();
    EXPECT_EQ(Run("Again = {} for i = 1, 1e5 do Again[i] = i end"), 1) << printer.Joined();
    EXPECT_LE(memory->GetUsed(), LIMIT);
}

TEST_F(ScriptMemoryTest, BlocksReservedForScriptsCountAgainstTheLimit)
{
    ASSERT_NE(memory, nullptr);
    const uint64_t used = memory->GetUsed();
    EXPECT_EQ(memory->Reserve(LIMIT), 0);
    EXPECT_EQ(memory->GetUsed(), used);
    EXPECT_EQ(memory->Reserve(1024), 1);
    EXPECT_EQ(memory->GetUsed(), used + 1024);
    memory->Unreserve(1024);
    EXPECT_EQ(memory->GetUsed(), used);
}

TEST(ScriptMemory, TheDefaultLimitIsTheLimitOfEveryNewState)
{
    EXPECT_EQ(SScriptMemory::GetDefaultLimit(), SScriptMemory::DEFAULT_LIMIT);
    EXPECT_EQ(SScriptMemory::DEFAULT_LIMIT, uint64_t(1) << 30);
    SScriptMemory::SetDefaultLimit(LIMIT);
    {
        EnvHolder env(SCreateScriptEnv("Client"));
        ASSERT_NE(env.env, nullptr);
        RecordingPrinter printer;
        env->SetPrinter(&printer);
        EXPECT_EQ(SScriptMemory::Of(env->GetLuaState())->GetLimit(), LIMIT);
        EXPECT_EQ(env->DoString("S = string.rep('x', 64 * 2^20)"), 0);
        EXPECT_EQ(printer.Joined(), "not enough memory");
    }
    SScriptMemory::SetDefaultLimit(SScriptMemory::DEFAULT_LIMIT);
    // A state of no environment has no record.
    lua_State* bare = luaL_newstate();
    EXPECT_EQ(SScriptMemory::Of(bare), nullptr);
    lua_close(bare);
}
