/*
 * Checks the scoped object through which the engine calls a Lua function: a name, a path or a
 * stack index picks the function at construction, then arguments are pushed, one call is made and
 * the results are read into typed variables. The fixture loads a few small Lua functions into an
 * environment named "Client" and records what it prints. Most tests keep the call object in an
 * inner block and compare GetTop before and after it, because the stack is restored when the
 * object goes out of scope. GetCallCount tells calls that were attempted from calls that never
 * began.
 */
#include "engine/script/SScriptCallHelper.h"

#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/script/SScriptEnv.h"
#include "tests/engine/script/ScriptTestSupport.h"

namespace
{
// A scoped enum does not turn into an integer by itself, so PushArg has to accept enums
// explicitly. The value 2 differs from the enumerator's position, 0.
enum class Colour
{
    Red = 2,
};

class ScriptCallHelperTest : public ::testing::Test
{
protected:
    ScriptCallHelperTest() : env(SCreateScriptEnv("Client"))
    {
        EXPECT_NE(env.env, nullptr);
        env->SetPrinter(&printer);
        EXPECT_EQ(
            env->DoString(
                "A = { B = { name = 'AB' } }\n"
                "function A.B:c(x) return self.name, x end\n"
                "function Echo(...) return ... end\n"
                "function Three() return 1, 2, 3 end\n"
                "function Types(...)\n"
                "  local out = {}\n"
                "  for i = 1, select('#', ...) do\n"
                "    out[#out + 1] = type((select(i, ...)))\n"
                "  end\n"
                "  return table.concat(out, ',')\n"
                "end\n"
                "function Fail() local t = nil return t.x end\n"
                "TaskEnv = { count = 0 }\n"
                "function TaskEnv:Refresh(n) self.count = self.count + n return self.count end\n"),
            1)
            << printer.Joined();
    }

    // Declared before env and so destroyed after it: the environment keeps a pointer to this
    // printer.
    RecordingPrinter printer;
    EnvHolder env;
};
} // namespace

TEST_F(ScriptCallHelperTest, MethodNamePassesTheTableAsSelf)
{
    int top = env->GetTop();
    {
        SScriptCallHelper call(env.env, "A.B:c", 0);
        ASSERT_EQ(call.IsPrepared(), 1);
        // The one pushed argument lands in x. The colon in "A.B:c" supplies the table A.B as self,
        // although the last constructor argument is 0, hence the results "AB" and 5.
        EXPECT_EQ(call.PushArg(5), 1);
        EXPECT_EQ(call.Call(), 1);
        std::string name;
        int32_t x = 0;
        EXPECT_EQ(call.GetResult(name, x), 1);
        EXPECT_EQ(name, "AB");
        EXPECT_EQ(x, 5);
    }
    EXPECT_EQ(env->GetTop(), top);
    EXPECT_EQ(env->GetCallCount(), 1u);
}

TEST_F(ScriptCallHelperTest, MissingFunctionIsNotCalled)
{
    // Gives the stack a value that belongs to the caller, which the failed calls below must leave
    // in place.
    env->PushInt(1);
    int top = env->GetTop();
    // Four ways to miss: no such method in an existing table, a missing table halfway along the
    // path, a missing global, and a field looked up in a function.
    const char* names[] = {"A.B:missing", "A.Missing.c", "Nothing", "Echo.x"};
    for (const char* name : names)
    {
        SScriptCallHelper call(env.env, name, 0);
        EXPECT_EQ(call.IsPrepared(), 0) << name;
        call.PushArg(1, 2u);
        EXPECT_EQ(call.Call(), 0) << name;
    }
    {
        SScriptCallHelper call(env.env, SScriptPath("TaskEnv", "Missing"), 1);
        EXPECT_EQ(call.IsPrepared(), 0);
        EXPECT_EQ(call.Call(), 0);
    }
    {
        SScriptCallHelper none(nullptr, "Echo", 0);
        EXPECT_EQ(none.IsPrepared(), 0);
        EXPECT_EQ(none.PushArg(1), 0);
        EXPECT_EQ(none.Call(), 0);
    }
    EXPECT_EQ(env->GetTop(), top);
    EXPECT_EQ(env->GetCallCount(), 0u);
    // A function that cannot be found is reported through the return values alone, whereas an
    // error inside a running function is printed.
    EXPECT_TRUE(printer.pieces.empty());
}

TEST_F(ScriptCallHelperTest, ResultsAndTheirIndices)
{
    SScriptCallHelper call(env.env, "Three", 0);
    ASSERT_EQ(call.Call(), 1);
    EXPECT_EQ(call.GetResultCount(), 3);
    EXPECT_EQ(call.GetResultIndex(-1), -1);
    EXPECT_EQ(call.GetResultIndex(3), -1);
    // Valid positions run from 0 to 2 for three results. Only the distance between two stack
    // indices is checked, as their absolute values depend on what lies below.
    EXPECT_EQ(call.GetResultIndex(2) - call.GetResultIndex(0), 2);
    uint32_t a = 0;
    int32_t b = 0;
    const char* c = nullptr;
    EXPECT_EQ(call.GetResult(a, b, c), 1);
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2);
    // Three returns numbers, so the third one read as text gives "3"; the next GetResult still
    // reads the same result as the integer 3.
    EXPECT_STREQ(c, "3");
    int32_t d = 0;
    int32_t e = 0;
    int32_t f = 0;
    // The 77 shows that a missing result leaves its variable untouched, while the ones before it
    // are still filled in.
    int32_t g = 77;
    EXPECT_EQ(call.GetResult(d, e, f, g), 0); // a fourth result is missing
    EXPECT_EQ(f, 3);
    EXPECT_EQ(g, 77);
    // A call object makes one call.
    EXPECT_EQ(call.Call(), 0);
}

TEST_F(ScriptCallHelperTest, ArgumentsArriveByTheirTypeRules)
{
    int top = env->GetTop();
    SScriptCallHelper call(env.env, "Echo", 0);
    int object = 0;
    // Values that a wrong conversion would change: 200 read as a signed char is -56, and
    // 4000000000 squeezed through a signed 32-bit integer is -294967296. 1.5 is exact in binary,
    // so comparing it with == is sound.
    short small = -3;
    unsigned char byte = 200;
    EXPECT_EQ(call.PushArg(true, small, byte, 4000000000u, 1.5f, "text", Colour::Red,
                           SSCRIPTOBJARG(&object, nullptr)),
              1);
    ASSERT_EQ(call.Call(), 1);
    ASSERT_EQ(call.GetResultCount(), 8);
    lua_State* L = env->GetLuaState();
    EXPECT_EQ(lua_type(L, call.GetResultIndex(0)), LUA_TNUMBER); // never a boolean
    EXPECT_EQ(lua_tonumber(L, call.GetResultIndex(0)), 1);
    EXPECT_EQ(lua_tonumber(L, call.GetResultIndex(1)), -3);
    EXPECT_EQ(lua_tonumber(L, call.GetResultIndex(2)), 200);
    EXPECT_EQ(lua_tonumber(L, call.GetResultIndex(3)), 4000000000.0);
    EXPECT_EQ(lua_tonumber(L, call.GetResultIndex(4)), 1.5);
    EXPECT_STREQ(lua_tostring(L, call.GetResultIndex(5)), "text");
    EXPECT_EQ(lua_tonumber(L, call.GetResultIndex(6)), 2);
    EXPECT_EQ(lua_touserdata(L, call.GetResultIndex(7)), &object);
    (void)top;
}

TEST_F(ScriptCallHelperTest, FailedPushStopsTheArguments)
{
    SScriptCallHelper call(env.env, "Types", 0);
    // The null string fails and ends the pushing: 1 is already on the stack, 2 is not pushed. The
    // call still goes ahead with what is there, so Types returns "number" rather than
    // "number,number".
    EXPECT_EQ(call.PushArg(1, static_cast<const char*>(nullptr), 2), 0);
    ASSERT_EQ(call.Call(), 1);
    std::string types;
    EXPECT_EQ(call.GetResult(types), 1);
    EXPECT_EQ(types, "number");
}

TEST_F(ScriptCallHelperTest, ScriptErrorIsPrintedAndTheStackRestored)
{
    env->PushString("keep");
    int top = env->GetTop();
    {
        SScriptCallHelper call(env.env, "Fail", 0);
        ASSERT_EQ(call.IsPrepared(), 1);
        EXPECT_EQ(call.Call(), 0);
        EXPECT_EQ(call.GetResultCount(), 0);
        int32_t value = 0;
        EXPECT_EQ(call.GetResult(value), 0);
    }
    EXPECT_EQ(env->GetTop(), top);
    // The failed call counts, since the function was entered; compare the missing functions above,
    // which leave the count at 0.
    EXPECT_EQ(env->GetCallCount(), 1u);
    ASSERT_EQ(printer.pieces.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(printer.pieces[0].rfind("[Client] Error:\n", 0), 0u);
    // Called from the engine, the function has no name Lua could tell.
    EXPECT_NE(printer.pieces[0].find("StackTrace:\n[string \"A = { B = { name = 'AB' } }...\"] "
                                     "Line:12 In function <[string \"A = { B = { name = 'AB' } "
                                     "}...\"],12\n"),
              std::string::npos)
        << printer.pieces[0];
}

TEST_F(ScriptCallHelperTest, PathWithSelfAndStackIndexForms)
{
    {
        // The final 1 makes TaskEnv the self of Refresh, which adds to the table's own count: 0 +
        // 4 = 4.
        SScriptCallHelper call(env.env, SScriptPath("TaskEnv", "Refresh"), 1);
        ASSERT_EQ(call.IsPrepared(), 1);
        call.PushArg(4);
        ASSERT_EQ(call.Call(), 1);
        int32_t count = 0;
        EXPECT_EQ(call.GetResult(count), 1);
        EXPECT_EQ(count, 4);
    }
    int top = env->GetTop();
    int32_t isMethod = 0;
    ASSERT_EQ(env->GetFunction("Echo", 0, &isMethod), 1); // Echo on top
    {
        SScriptCallHelper call(env.env, -1, 0);
        ASSERT_EQ(call.IsPrepared(), 1);
        call.PushArg("by index");
        ASSERT_EQ(call.Call(), 1);
        const char* text = nullptr;
        EXPECT_EQ(call.GetResult(text), 1);
        EXPECT_STREQ(text, "by index");
    }
    // The function given by index stays where the caller put it, hence one slot more than before;
    // removing it is left to the caller.
    EXPECT_EQ(env->GetTop(), top + 1);
    env->PushNil();
    {
        SScriptCallHelper call(env.env, -1, 0);
        EXPECT_EQ(call.IsPrepared(), 0);
        EXPECT_EQ(call.Call(), 0);
    }
    EXPECT_EQ(env->GetTop(), top + 2);
    // Refresh and Echo were called; the nil at the top of the stack was turned down at
    // construction and adds nothing.
    EXPECT_EQ(env->GetCallCount(), 2u);
}

TEST_F(ScriptCallHelperTest, NestedCallObjectsRestoreInReverseOrder)
{
    int top = env->GetTop();
    {
        SScriptCallHelper outer(env.env, "Three", 0);
        ASSERT_EQ(outer.Call(), 1);
        {
            // The inner object works on the stack above the results of the outer one, so it has to
            // be destroyed first. Its block ends before outer is read again, and the first result
            // is still 1.
            SScriptCallHelper inner(env.env, "Echo", 0);
            inner.PushArg(9);
            ASSERT_EQ(inner.Call(), 1);
        }
        int32_t first = 0;
        EXPECT_EQ(outer.GetResult(first), 1);
        EXPECT_EQ(first, 1);
    }
    EXPECT_EQ(env->GetTop(), top);
}
