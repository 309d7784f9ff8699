/*
 * Drives a Lua script environment from both sides, through its C++ methods and through scripts run
 * inside it, and checks return codes, stack heights and printed text. A typical test runs a chunk
 * that leaves its findings in a global such as r, then reads that global back through the Lua
 * state and compares it. Output goes to a recording printer that keeps the pieces in the order
 * they were printed, so a test clears the list when earlier output would blur the next check.
 * Small fakes stand in for the loader, the file hook and the debug server. Several methods leave
 * values on the Lua stack even when they fail, which is why many tests reset the top between
 * steps.
 */
#include "engine/script/SScriptEnv.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/base/pak/SPakfileMgr.h"
#include "engine/script/IScriptDbgSessionHost.h"
#include "engine/script/IScriptDoFileHook.h"
#include "engine/script/IScriptLoader.h"
#include "engine/script/SScriptStackFrame.h"
#include "tests/engine/base/support/TZipMaker.h"
#include "tests/engine/script/ScriptEnvFixture.h"
#include "tests/engine/script/ScriptTestSupport.h"

namespace
{
const char* const FAILING_SCRIPT = "local t = {}\n"
                                   "function f()\n"
                                   "  local y = t.x + 1\n"
                                   "  return y\n"
                                   "end\n"
                                   "\n"
                                   "f()\n";

// Adds readers for globals, because scripts in these tests report through globals and not through
// return values.
class ScriptEnvTest : public ScriptEnvFixture
{
protected:
    // The global `name` as a number.
    double Number(const char* name)
    {
        lua_State* L = env->GetLuaState();
        lua_getglobal(L, name);
        // lua_tonumber gives 0 for a value that is no number, so an expected 0 cannot be told from
        // a global that was never set.
        double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }

    // The global `name` as text ("<nil>" for nil).
    std::string Text(const char* name)
    {
        lua_State* L = env->GetLuaState();
        lua_getglobal(L, name);
        // The text is copied into a std::string before the pop, since Lua keeps the pointer valid
        // only while the value is on the stack. lua_tostring returns null for tables, booleans and
        // functions, so scripts must pass such values through tostring first.
        std::string value = lua_isnil(L, -1) ? "<nil>" : lua_tostring(L, -1);
        lua_pop(L, 1);
        return value;
    }
};

} // namespace

// Before Init there is no Lua state. Calls that need one return 0 or null, while the setters for
// the hook and the loader and the clearing of the loaded set still report 1.
TEST(ScriptEnvLifetime, NotInitialisedOperationsDoNothing)
{
    SScriptEnv* env = new SScriptEnv();
    RecordingPrinter printer;
    EXPECT_STREQ(env->GetEnvName(), "");
    EXPECT_EQ(env->GetTop(), 0);
    EXPECT_EQ(env->GetLuaState(), nullptr);
    EXPECT_EQ(env->SetPrinter(&printer), nullptr);
    EXPECT_EQ(env->SetPrinter(nullptr), nullptr); // nothing was stored
    EXPECT_EQ(env->DoString("x = 1"), 0);
    EXPECT_EQ(env->PushInt(1), 0);
    EXPECT_EQ(env->CheckStack(1), 0);
    EXPECT_EQ(env->SetDoFileHook(nullptr), 1);
    EXPECT_EQ(env->SetScriptLoader(nullptr), 1);
    EXPECT_EQ(env->ClearLoaded(), 1);
    EXPECT_EQ(env->GetCallCount(), 0u);
    EXPECT_EQ(env->Release(), 0u);
}

// Covers the factory, which initialises the environment itself, so a later Init is refused with 0.
// AddRef and Release return the count after the change, so the last Release gives 0.
TEST(ScriptEnvLifetime, CreateInitialisesOnceAndCountsReferences)
{
    EXPECT_EQ(SCreateScriptEnv(nullptr), nullptr);
    SScriptEnv* env = static_cast<SScriptEnv*>(SCreateScriptEnv("CfgToolEnv"));
    ASSERT_NE(env, nullptr);
    EXPECT_STREQ(env->GetEnvName(), "CfgToolEnv");
    EXPECT_NE(env->GetLuaState(), nullptr);
    EXPECT_EQ(env->Init("Again"), 0);
    EXPECT_EQ(env->GetRefCount(), 1u);
    EXPECT_EQ(env->AddRef(), 2u);
    EXPECT_EQ(env->Release(), 1u);
    // A null name is refused with 0; the next call shows that a real one can still replace the
    // name given at creation.
    EXPECT_EQ(env->SetEnvName(nullptr), 0);
    EXPECT_EQ(env->SetEnvName("SPush"), 1);
    EXPECT_STREQ(env->GetEnvName(), "SPush");
    EXPECT_EQ(env->Release(), 0u);
}

TEST_F(ScriptEnvTest, OpensOnlyTheFixedLibraries)
{
    // Four absent globals each turn into "nil", so one joined string checks them together.
    Run("r = tostring(os) .. tostring(debug) .. tostring(package) .. tostring(module)");
    EXPECT_EQ(Text("r"), "nilnilnilnil");
    Run("r = type(table.concat) .. type(string.format) .. type(math.floor) .. type(io.open)");
    EXPECT_EQ(Text("r"), "functionfunctionfunctionfunction");
    // Compares function values, so the plain globals must be the very functions held in the Tolvek
    // table, not wrappers around them.
    Run("r = (print == Tolvek.Print and loadfile == Tolvek.Loadfile and dofile == Tolvek.Dofile"
        " and require == Tolvek.Require) and 1 or 0");
    EXPECT_EQ(Number("r"), 1);
    // Joins the environment's name "Client", the type "userdata" of the global Env and a memory
    // figure of 0.
    Run("r = Tolvek.GetEnvName() .. type(Env) .. Tolvek.GetCurMemUsed()");
    EXPECT_EQ(Text("r"), "Clientuserdata0");
    // These fields of the Debug table start out empty. StackFrame gets a value only when a frame
    // is published, as the debug tests further down do through Probe.
    Run("local d = Tolvek.Debug r = tostring(d.StackFrame) .. tostring(d.FrameEnv) .."
        " tostring(d.C2SRPCGate) .. tostring(d.S2CRPCGate)");
    EXPECT_EQ(Text("r"), "nilnilnilnil");
    Run("r = type(SScriptDbgHooker) .. type(SScriptRemoteDbgClient)");
    EXPECT_EQ(Text("r"), "tabletable");
}

TEST_F(ScriptEnvTest, CastsGiveNilForWhatNoBoundClassNames)
{
    // An unknown type name, a registry entry that is no class, an object the runtime did not
    // make, an address cast to a class: nil each, and the state goes on.
    Run("r = tostring(tolua.cast(Env, 'NoSuchClass')) .. tostring(tolua.cast(Env, 'FILE*')) .."
        " tostring(tolua.cast(io.stdout, 'SScriptDbgHooker')) .. tostring(tolua.cast(Env, 5))");
    EXPECT_EQ(Text("r"), "nilnilnilnil");
    // SScriptDbgHooker is a bound class, unlike the unknown name above, but Env is not an object
    // of it, so the cast still gives nil.
    Run("r = tostring(tolua.cast(Env, 'SScriptDbgHooker'))");
    EXPECT_EQ(Text("r"), "nil");
}

TEST_F(ScriptEnvTest, PrintSendsEachPieceSeparately)
{
    Run("print('a', 2, nil)");
    // Separators and the closing newline are pieces of their own, so three arguments make six
    // pieces.
    EXPECT_EQ(printer.pieces, (std::vector<std::string>{"a", "\t", "2", "\t", "nil", "\n"}));
    printer.pieces.clear();
    Run("print()");
    EXPECT_EQ(printer.pieces, std::vector<std::string>{"\n"});
    printer.pieces.clear();
    // The replaced tostring takes effect within the same chunk, so print looks the global up when
    // it is called. A result that is not a string makes print raise an error, and DoString then
    // returns 0.
    EXPECT_EQ(env->DoString("tostring = function() return {} end print(1)"), 0);
    EXPECT_NE(printer.Joined().find("'tostring' must return a string to 'print'"),
              std::string::npos);
}

TEST_F(ScriptEnvTest, ErrorHandlerWithoutTextGivesUnknownError)
{
    // Calls the handler directly with a table, which has no text to report.
    Run("r = Tolvek.ErrorFunc({})");
    EXPECT_EQ(Text("r"), "UnkownError");
    printer.pieces.clear();
    EXPECT_EQ(env->DoString("error({})"), 0);
    // Without a text the report is this one word alone, with neither the "[Client] Error:" heading
    // nor a stack trace.
    EXPECT_EQ(printer.pieces, std::vector<std::string>{"UnkownError"});
}

TEST_F(ScriptEnvTest, DoFileReportsErrorsWithStackTraceAndRecordsOnlySuccess)
{
    TempWorkDir dir;
    dir.Write("scripts/a.lua", FAILING_SCRIPT);
    // Remembered so that both the failed and the successful runs can be shown to leave the stack
    // as they found it.
    int top = env->GetTop();
    EXPECT_EQ(env->DoFile("scripts/a.lua"), 0);
    EXPECT_EQ(env->GetTop(), top);
    // The whole report arrives as a single piece. The trace runs from the innermost frame outwards
    // and uses the file name exactly as it was passed to DoFile.
    EXPECT_EQ(printer.pieces,
              std::vector<std::string>{
                  "[Client] Error:\n"
                  "scripts/a.lua:3: attempt to perform arithmetic on field 'x' (a nil value)\n"
                  "StackTrace:\n"
                  "scripts/a.lua Line:3 In function f\n"
                  "scripts/a.lua Line:7 in main chunk\n"});
    EXPECT_EQ(env->IsLoaded("scripts/a.lua"), 0);

    // Overwrites the failing script under the same name; the next DoFile must read the new text.
    dir.Write("scripts/a.lua", "loadedRuns = (loadedRuns or 0) + 1\n");
    EXPECT_EQ(env->DoFile("scripts/a.lua"), 1);
    EXPECT_EQ(env->IsLoaded("scripts/a.lua"), 1);
    // The loaded set compares names as they were given, so another spelling of the same path
    // counts as not loaded.
    EXPECT_EQ(env->IsLoaded("./scripts/a.lua"), 0);
    EXPECT_EQ(env->IsLoaded(nullptr), 0);
    // DoFile itself runs a file again; only Require consults the set.
    EXPECT_EQ(env->DoFile("scripts/a.lua"), 1);
    // Two successful runs each added one, which shows that being in the loaded set did not stop
    // the second.
    EXPECT_EQ(Number("loadedRuns"), 2);
    EXPECT_EQ(env->ClearLoaded(), 1);
    EXPECT_EQ(env->IsLoaded("scripts/a.lua"), 0);
    EXPECT_EQ(env->GetTop(), top);
}

TEST_F(ScriptEnvTest, DoFileFailures)
{
    TempWorkDir dir;
    EXPECT_EQ(env->DoFile("scripts/missing.lua"), 0);
    EXPECT_EQ(env->DoFile(nullptr), 0);
    // A missing file and a null name fail with 0 but print nothing, unlike a file that does not
    // compile.
    EXPECT_TRUE(printer.pieces.empty());

    dir.Write("scripts/bad.lua", "x = = 1\n");
    EXPECT_EQ(env->DoFile("scripts/bad.lua"), 0);
    // A compile error is printed as Lua words it, without the heading and stack trace that run
    // errors get.
    EXPECT_EQ(printer.pieces,
              std::vector<std::string>{"scripts/bad.lua:1: unexpected symbol near '='"});

    dir.Write("scripts/empty.lua", "");
    // An empty file is a valid chunk with nothing to do, so it succeeds and is recorded as loaded.
    EXPECT_EQ(env->DoFile("scripts/empty.lua"), 1);
    EXPECT_EQ(env->IsLoaded("scripts/empty.lua"), 1);
    EXPECT_EQ(env->GetTop(), 0);
}

TEST_F(ScriptEnvTest, LargeChunkIsReadWhole)
{
    TempWorkDir dir;
    // Over several buffer pages and not a multiple of the page size.
    std::string text = "total = 0\n";
    // Each line is 18 bytes, so the file has 10 + 3000 * 18 + 14 = 54024 bytes. A piece lost or
    // read twice between buffers would change the total or break the syntax.
    for (int i = 0; i < 3000; ++i)
    {
        text += "total = total + 1\n";
    }
    // There is no newline after this last line, so a reader that dropped a partly filled last
    // buffer would lose it.
    text += "ending = 'end'";
    dir.Write("big.lua", text);
    EXPECT_EQ(env->DoFile("big.lua"), 1) << printer.Joined();
    EXPECT_EQ(Number("total"), 3000);
    EXPECT_EQ(Text("ending"), "end");
}

TEST_F(ScriptEnvTest, RequireRunsOnceAndAgainAfterAFailedRun)
{
    TempWorkDir dir;
    // The first run sets runs to 1 and raises, so the file is not recorded. The second run sets it
    // to 2 and succeeds, and the third require finds the file recorded and leaves the count at 2.
    dir.Write("scripts/r.lua", "runs = (runs or 0) + 1\nif runs == 1 then error('first') end\n");
    Run("require('scripts/r.lua')");
    EXPECT_EQ(Number("runs"), 1);
    Run("require('scripts/r.lua')");
    EXPECT_EQ(Number("runs"), 2);
    Run("require('scripts/r.lua')");
    EXPECT_EQ(Number("runs"), 2);
    // The result is two digits side by side: 1 for the loaded file and 0 for an argument that is a
    // number.
    Run("r = Tolvek.IsLoaded('scripts/r.lua') .. Tolvek.IsLoaded(1)");
    EXPECT_EQ(Text("r"), "10");
}

TEST_F(ScriptEnvTest, LoadfileCompilesWithoutRunning)
{
    TempWorkDir dir;
    dir.Write("scripts/f.lua", "ran = 1\nreturn 42\n");
    dir.Write("scripts/bad.lua", "return +\n");
    // The type shows that a function came back, and the "nil" from tostring(ran) that the chunk's
    // body has not run yet.
    Run("f = loadfile('scripts/f.lua') r = type(f) .. tostring(ran)");
    EXPECT_EQ(Text("r"), "functionnil");
    Run("r = f()");
    EXPECT_EQ(Number("r"), 42);
    // select('#') counts results, so 0 means that loadfile returns nothing at all here, which a
    // plain comparison could not tell from a returned nil.
    Run("r = select('#', loadfile('scripts/missing.lua')) .. select('#', loadfile({}))");
    EXPECT_EQ(Text("r"), "00");
    Run("r = select('#', Tolvek.Loadfile('x', 'scripts/bad.lua'))");
    EXPECT_EQ(Number("r"), 0);
    // Only the file with the syntax error printed something; the missing file and the table
    // argument before it failed silently.
    EXPECT_EQ(printer.pieces.size(), 1u);
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
    EXPECT_EQ(printer.pieces[0].rfind("scripts/bad.lua:1: unexpected symbol near '+'", 0), 0u)
        << printer.pieces[0];
}

namespace
{
// Serves one script from memory and refuses other names with 0. The pointer it hands out leads
// into its own text member, so the loader must outlive its use and the text must not change
// meanwhile.
class MapLoader : public IScriptLoader
{
public:
    int LoadScript(const char* name, const char** data, uint32_t* size) override
    {
        // Recorded before the name is checked, so refused names appear in the list as well.
        asked.emplace_back(name);
        if (std::string(name) != "mem.lua")
        {
            return 0;
        }
        *data = text.data();
        *size = static_cast<uint32_t>(text.size());
        return 1;
    }

    std::string text = "fromLoader = 7";
    std::vector<std::string> asked;
};

// A result of 1 lets the file run and 0 refuses it; only one name is refused.
class RefusingHook : public IScriptDoFileHook
{
public:
    int OnDoFile(const char* name) override { return std::string(name) != "refused.lua"; }
};
} // namespace

TEST_F(ScriptEnvTest, LoaderSuppliesChunksAndHookRefusesFiles)
{
    TempWorkDir dir;
    // The file on disk shares its name with the loader's script but sets a different global, so
    // the test can tell which source was used.
    dir.Write("mem.lua", "fromFile = 1");
    dir.Write("refused.lua", "refusedRan = 1");
    MapLoader loader;
    EXPECT_EQ(env->SetScriptLoader(&loader), 1);
    EXPECT_EQ(env->DoFile("mem.lua"), 1);
    EXPECT_EQ(Number("fromLoader"), 7);
    EXPECT_EQ(Text("fromFile"), "<nil>");
    EXPECT_EQ(env->DoFile("other.lua"), 0);
    EXPECT_EQ(loader.asked, (std::vector<std::string>{"mem.lua", "other.lua"}));
    // Without the loader DoFile reads from disk again, which the end of the test relies on. The
    // loader is a local while the environment belongs to the fixture, so it must not stay
    // registered.
    env->SetScriptLoader(nullptr);

    RefusingHook hook;
    EXPECT_EQ(env->SetDoFileHook(&hook), 1);
    // The file exists and would run, so the 0 comes from the hook. A refusal is silent, as the
    // empty printer below shows.
    EXPECT_EQ(env->DoFile("refused.lua"), 0);
    EXPECT_EQ(Text("refusedRan"), "<nil>");
    EXPECT_TRUE(printer.pieces.empty());
    EXPECT_EQ(env->DoFile("mem.lua"), 1);
    // This global is set only by the copy on disk, so the file passed the hook and was read
    // without the loader.
    EXPECT_EQ(Number("fromFile"), 1);
}

TEST_F(ScriptEnvTest, DoStringReportsCompileAndRunErrors)
{
    EXPECT_EQ(env->DoString(nullptr), 0);
    EXPECT_EQ(env->DoString("x = "), 0);
    ASSERT_EQ(printer.pieces.size(), 1u);
    // A chunk from a string has no file name, so Lua names it by its source text, and the message
    // starts with that.
    EXPECT_EQ(printer.pieces[0], "[string \"x = \"]:1: unexpected symbol near '<eof>'");
    printer.pieces.clear();
    EXPECT_EQ(env->DoString("error('boom')"), 0);
    ASSERT_EQ(printer.pieces.size(), 1u);
    // The trace begins with error itself, a C function, which is shown as "[C]" with no line
    // number.
    EXPECT_EQ(printer.pieces[0], "[Client] Error:\n"
                                 "[string \"error('boom')\"]:1: boom\n"
                                 "StackTrace:\n"
                                 "[C] In function error\n"
                                 "[string \"error('boom')\"] Line:1 in main chunk\n");
    EXPECT_EQ(env->GetTop(), 0);
}

TEST_F(ScriptEnvTest, StackTraceNamesAnonymousFunctionsByDefinition)
{
    EXPECT_EQ(env->DoString("local t = {};\n(function()\n  return t.x.y\nend)()"), 0);
    ASSERT_EQ(printer.pieces.size(), 1u);
    EXPECT_NE(printer.pieces[0].find("\n[string \"local t = {};...\"] Line:3 In function "
                                     "<[string \"local t = {};...\"],2\n"),
              std::string::npos)
        << printer.pieces[0];
}

TEST_F(ScriptEnvTest, PrintWithoutPrinterGoesToStandardOutput)
{
    // Removing the printer sends text to standard output, which is captured only from the next
    // line on.
    env->SetPrinter(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(env->Print("plain"), 1);
    // Null text is refused and writes nothing, so the captured output holds just the first call's
    // text.
    EXPECT_EQ(env->Print(nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "plain");
    // Puts the fixture's printer back; the null result agrees with there having been none in
    // between.
    EXPECT_EQ(env->SetPrinter(&printer), nullptr);
}

TEST_F(ScriptEnvTest, GlobalModiModeGuardsNewGlobals)
{
    EXPECT_EQ(env->SetGlobalModiMode(0), 1);
    Run("existing = 1");
    // Drops whatever the assignment above printed, so that the next check sees the output for g
    // alone.
    printer.pieces.clear();
    Run("g = 1");
    // In mode 0 the assignment is skipped with a message, not raised as an error, so g stays nil.
    // Mode 1 below lets the same assignment through.
    EXPECT_EQ(printer.pieces, (std::vector<std::string>{"Can't create global var...", "\n"}));
    EXPECT_EQ(Text("g"), "<nil>");
    EXPECT_EQ(env->SetGlobalModiMode(1), 1);
    Run("g = 1");
    EXPECT_EQ(Number("g"), 1);
}

TEST_F(ScriptEnvTest, ToIntAndToUIntTruncateAndClamp)
{
    // One Lua expression with the expected result code and value for each of the two conversions.
    // Where a conversion fails, the expected value is the preset 99, meaning that the output was
    // left untouched.
    struct Case
    {
        const char* expression;
        int32_t ok;
        int32_t asInt;
        int32_t uintOk;
        uint32_t asUInt;
    };
    // Fractions are cut towards zero, so -2.9 becomes -2 as a signed value, while the unsigned one
    // is raised to 0. 3e10 exceeds both ranges and becomes each type's largest value, and the NaN
    // from 0/0 becomes 0. Booleans and numeric strings convert; tables, other strings and nil do
    // not.
    const Case cases[] = {
        {"true", 1, 1, 1, 1},
        {"false", 1, 0, 1, 0},
        {"2.9", 1, 2, 1, 2},
        {"-2.9", 1, -2, 1, 0},
        {"3e10", 1, 2147483647, 1, 4294967295u},
        {"-3e10", 1, -2147483647 - 1, 1, 0},
        {"0/0", 1, 0, 1, 0},
        {"'12'", 1, 12, 1, 12},
        {"-5", 1, -5, 1, 0},
        {"{}", 0, 99, 0, 99},
        {"'abc'", 0, 99, 0, 99},
        {"nil", 0, 99, 0, 99},
    };
    for (const Case& c : cases)
    {
        std::string text = std::string("return ") + c.expression;
        lua_State* L = env->GetLuaState();
        ASSERT_EQ(luaL_loadstring(L, text.c_str()), 0);
        lua_call(L, 0, 1);
        int32_t i = 99;
        uint32_t u = 99;
        EXPECT_EQ(env->ToInt(-1, &i), c.ok) << c.expression;
        EXPECT_EQ(i, c.asInt) << c.expression;
        // Reads the same stack slot again, so the signed conversion must have left the value in
        // place.
        EXPECT_EQ(env->ToUInt(-1, &u), c.uintOk) << c.expression;
        EXPECT_EQ(u, c.asUInt) << c.expression;
        env->Pop(1);
    }
    int32_t i = 0;
    EXPECT_EQ(env->ToInt(1, &i), 0); // nothing on the stack
}

TEST_F(ScriptEnvTest, TextAndFloatAndUserTypeReads)
{
    lua_State* L = env->GetLuaState();
    const char* text = "unset";
    std::string copy = "unset";
    env->PushNil();
    // Nil is treated differently by the two text readers: this one fails but still sets the text
    // to "", while ToStdString succeeds with an empty string.
    EXPECT_EQ(env->ToCString(-1, &text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(env->ToStdString(-1, copy), 1);
    EXPECT_EQ(copy, "");
    env->PushInt(5);
    EXPECT_EQ(env->ToCString(-1, &text), 1);
    EXPECT_STREQ(text, "5");
    // The explicit length keeps the zero byte and the "b" after it; ToStdString must take the
    // length from Lua to return all three bytes.
    lua_pushlstring(L, "a\0b", 3);
    EXPECT_EQ(env->ToStdString(-1, copy), 1);
    EXPECT_EQ(copy, std::string("a\0b", 3));
    env->NewTable();
    EXPECT_EQ(env->ToCString(-1, &text), 0);
    EXPECT_EQ(env->ToStdString(-1, copy), 0);
    float f = 0;
    EXPECT_EQ(env->ToFloat(-1, &f), 0);
    lua_pushstring(L, "1.5");
    EXPECT_EQ(env->ToFloat(-1, &f), 1);
    EXPECT_EQ(f, 1.5f);
    lua_pushnumber(L, 1e300);
    EXPECT_EQ(env->ToFloat(-1, &f), 1);
    // 1e300 is a valid Lua number but beyond the range of float, so the read succeeds with
    // infinity.
    EXPECT_EQ(f, std::numeric_limits<float>::infinity());

    int object = 0;
    void* found = &object;
    EXPECT_EQ(env->PushObject(SSCRIPTOBJARG(&object, nullptr)), 1);
    EXPECT_EQ(env->ToUserType(-1, &found), 1);
    EXPECT_EQ(found, &object);
    // The object is really an int. Only its address is pushed and compared, so the class name
    // serves just to choose the typed form.
    EXPECT_EQ(env->PushObject(SSCRIPTOBJARG(&object, "SScriptDbgHooker")), 1);
    found = nullptr;
    EXPECT_EQ(env->ToUserType(-1, &found), 1);
    EXPECT_EQ(found, &object);
    env->PushInt(3);
    // A value that is no user object still gives 1, with a null pointer, so callers must test the
    // pointer and not the result. An index above the top behaves the same way below.
    EXPECT_EQ(env->ToUserType(-1, &found), 1);
    EXPECT_EQ(found, nullptr);
    found = &object;
    EXPECT_EQ(env->ToUserType(env->GetTop() + 1, &found), 1);
    EXPECT_EQ(found, nullptr);
    // Full userdata that are not user objects hold no object pointer: a file
    // of the io library, a proxy, an empty block.
    const char* foreign[] = {"io.stdout", "newproxy(true)", "newproxy(false)"};
    for (const char* expression : foreign)
    {
        ASSERT_EQ(env->DoString((std::string("foreign = ") + expression).c_str()), 1);
        lua_getglobal(L, "foreign");
        // Set to a non-null address beforehand, so the null expected below can only come from the
        // call.
        found = &object;
        EXPECT_EQ(env->ToUserType(-1, &found), 1);
        EXPECT_EQ(found, nullptr) << expression;
        lua_pop(L, 1);
    }
    // Filled with 0xAB so that taking the block's first bytes for an object pointer would give a
    // non-null address and fail the check.
    memset(lua_newuserdata(L, 16), 0xAB, 16);
    found = &object;
    EXPECT_EQ(env->ToUserType(-1, &found), 1);
    EXPECT_EQ(found, nullptr);
    lua_pop(L, 1);
    // A user object below other values is still found at its negative index.
    EXPECT_EQ(env->PushObject(SSCRIPTOBJARG(&object, "SScriptDbgHooker")), 1);
    env->PushInt(1);
    EXPECT_EQ(env->ToUserType(-2, &found), 1);
    EXPECT_EQ(found, &object);
}

TEST_F(ScriptEnvTest, PushObjectTypedUntypedAndUnknown)
{
    int object = 0;
    int top = env->GetTop();
    // A type name that is not registered is refused and leaves the stack alone, whereas the null
    // object below is pushed as nil and counts as success.
    EXPECT_EQ(env->PushObject(SSCRIPTOBJARG(&object, "NoSuchType")), 0);
    EXPECT_EQ(env->GetTop(), top);
    EXPECT_EQ(env->PushObject(SSCRIPTOBJARG(nullptr, nullptr)), 1);
    EXPECT_EQ(lua_type(env->GetLuaState(), -1), LUA_TNIL);
    EXPECT_EQ(env->PushObject(SSCRIPTOBJARG(&object, "SScriptDbgHooker")), 1);
    lua_setglobal(env->GetLuaState(), "hooker");
    Run("r = tolua.type(hooker)");
    EXPECT_EQ(Text("r"), "SScriptDbgHooker");
    // Lua does not own the object: collecting its value must not free it.
    Run("hooker = nil");
    EXPECT_EQ(env->CollectGarbage(-1), 1);
    EXPECT_EQ(env->CollectGarbage(10), 1);
}

TEST_F(ScriptEnvTest, StackOperationsCheckTheirIndices)
{
    EXPECT_EQ(env->PushInt(-7), 1);
    // The largest 32-bit unsigned value survives exactly because Lua numbers are doubles here.
    EXPECT_EQ(env->PushUInt(4294967295u), 1);
    EXPECT_EQ(env->PushFloat(0.25f), 1);
    EXPECT_EQ(env->PushString("s"), 1);
    EXPECT_EQ(env->PushString(nullptr), 0);
    EXPECT_EQ(env->GetTop(), 4);
    lua_State* L = env->GetLuaState();
    EXPECT_EQ(lua_tonumber(L, 1), -7);
    EXPECT_EQ(lua_tonumber(L, 2), 4294967295.0);
    EXPECT_EQ(lua_tonumber(L, 3), 0.25);
    // With four values on the stack, 5 and -5 are just out of range; -4 is the lowest value and
    // pushes a second -7.
    EXPECT_EQ(env->PushValue(5), 0);
    EXPECT_EQ(env->PushValue(-5), 0);
    EXPECT_EQ(env->PushValue(-4), 1);
    EXPECT_EQ(lua_tonumber(L, -1), -7);
    // Five values are now on the stack, so popping six is refused without removing any, and
    // popping two leaves three.
    EXPECT_EQ(env->Pop(6), 0);
    EXPECT_EQ(env->Pop(2), 1);
    EXPECT_EQ(env->GetTop(), 3);
    EXPECT_EQ(env->SetTop(-5), 0);
    // Raising the top fills the new slots with nil. 30 is more than the 20 free slots Lua promises
    // by default, so room has to be reserved first.
    EXPECT_EQ(env->SetTop(30), 1);
    EXPECT_EQ(env->GetTop(), 30);
    EXPECT_EQ(env->SetTop(0), 1);
    EXPECT_EQ(env->CheckStack(100), 1);
}

TEST_F(ScriptEnvTest, TableOperations)
{
    env->NewTable();
    // A null object is stored as nil, which adds no entry to the table. The table is addressed by
    // -1 here and by 1 below; both must mean the table as it lay before the call pushed anything
    // of its own.
    EXPECT_EQ(env->SetTabelField(-1, "name", SSCRIPTOBJARG(nullptr, nullptr)), 1);
    EXPECT_EQ(env->SetTabelField(1, 3, 4u), 1);
    EXPECT_EQ(env->SetTabelField(-1, "count", 5), 1);
    EXPECT_EQ(env->SetTabelField(1, 2, "two"), 1);
    EXPECT_EQ(env->SetTabelField(1, 7u, -1), 1);
    // A null string is refused, unlike the null object above, and the later "nil" shows that no
    // such field was made.
    EXPECT_EQ(env->SetTabelField(1, "null", static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(env->GetTop(), 1);
    lua_setglobal(env->GetLuaState(), "t");
    Run("r = t[3] .. t.count .. t[2] .. t[7] .. tostring(t.null)");
    EXPECT_EQ(Text("r"), "45two-1nil");

    env->PushInt(1);
    EXPECT_EQ(env->SetTabelField(1, 1, 1), 0); // not a table
    EXPECT_EQ(env->GetTop(), 1);
    env->SetTop(0);

    lua_getglobal(env->GetLuaState(), "t"); // t
    env->PushString("count");               // t "count"
    EXPECT_EQ(env->GetTable(1), 1);         // t 5
    int32_t count = 0;
    EXPECT_EQ(env->ToInt(-1, &count), 1);
    EXPECT_EQ(count, 5);
    // Index 2 now holds the number 5, which is not a table, so the lookup is refused.
    EXPECT_EQ(env->GetTable(2), 0);
    env->SetTop(1);
    // A nil key starts a Lua table traversal at the first entry.
    env->PushNil();
    int entries = 0;
    while (env->Next(1))
    {
        ++entries;
        // Next pushes a key and a value. Popping only the value leaves the key, from which the
        // following call goes on.
        env->Pop(1);
    }
    // The keys 3, "count", 2 and 7 hold values; "name" was set to nil and "null" was refused.
    EXPECT_EQ(entries, 4);
    env->PushInt(1);
    env->PushNil();
    EXPECT_EQ(env->Next(2), 0); // not a table: no Lua error
}

TEST_F(ScriptEnvTest, GetFunctionPushesEveryStep)
{
    // Preset to a value that is neither 0 nor 1, so the checks show that the call wrote its
    // answer.
    int32_t isMethod = -1;
    EXPECT_EQ(env->GetFunction("Tolvek.Debug:DoStringAtLayer", 0, &isMethod), 1);
    // Each step of the path stays on the stack: Tolvek, then Debug, then the function. The colon
    // before the last name is what sets isMethod.
    EXPECT_EQ(env->GetTop(), 3);
    EXPECT_EQ(isMethod, 1);
    EXPECT_EQ(lua_type(env->GetLuaState(), -1), LUA_TFUNCTION);
    env->SetTop(0);

    isMethod = -1;
    EXPECT_EQ(env->GetFunction("Tolvek.Debug.DumpExp", 0, &isMethod), 1);
    EXPECT_EQ(isMethod, 0);
    env->SetTop(0);

    EXPECT_EQ(env->GetFunction("NoTable.f", 0, nullptr), 0);
    // The walk ends at the first missing step and leaves its nil on the stack, so the caller has
    // to clean up after a failure too.
    EXPECT_EQ(env->GetTop(), 1);
    EXPECT_EQ(lua_type(env->GetLuaState(), -1), LUA_TNIL);
    env->SetTop(0);

    // A path segment may have at most 255 characters. The table with the 256-character name
    // exists, so the failure comes from the length alone, and the 255-character one is found.
    std::string longSegment(256, 'a');
    Run(("_G['" + longSegment + "'] = { f = 1 }").c_str());
    EXPECT_EQ(env->GetFunction((longSegment + ".f").c_str(), 0, nullptr), 0);
    std::string longest(255, 'b');
    Run(("_G['" + longest + "'] = { f = 1 }").c_str());
    env->SetTop(0);
    // The field holds the number 1, so success means that a value was found at the path, not that
    // it can be called.
    EXPECT_EQ(env->GetFunction((longest + ".f").c_str(), 0, nullptr), 1);
    env->SetTop(0);
    Run("A = { b = 1 }");
    // An empty segment between two dots makes the whole path fail, although A.b exists.
    EXPECT_EQ(env->GetFunction("A..b", 0, nullptr), 0);
    env->SetTop(0);
    EXPECT_EQ(env->GetFunction("Single", 0, nullptr), 0);
    env->SetTop(0);
    EXPECT_EQ(env->GetFunction(nullptr, 0, nullptr), 0);
}

TEST_F(ScriptEnvTest, PathStepsOnValuesThatCannotBeIndexedFailQuietly)
{
    Run("x = 5 s = 'text'");
    EXPECT_EQ(env->GetFunction("x.y", 0, nullptr), 0);
    env->SetTop(0);
    EXPECT_EQ(env->GetFunction("x.y.z", 0, nullptr), 0);
    env->SetTop(0);
    // Strings index their library.
    EXPECT_EQ(env->GetFunction("s.len", 0, nullptr), 1);
    env->SetTop(0);
    // A metamethod that raises ends the lookup like a nil step.
    Run("strict = setmetatable({}, { __index = function() error('strict') end })");
    EXPECT_EQ(env->GetFunction("strict.a", 0, nullptr), 0);
    env->SetTop(0);
    const char* names[] = {"x", "y", nullptr};
    // The same steps given as an array of names fail just as quietly as the dotted path.
    EXPECT_EQ(env->PushFieldPath(names), 0);
    env->SetTop(0);
    env->PushInt(1);
    // The failed assignment still takes the value off the stack, as the next line checks.
    EXPECT_EQ(env->SetGlobalByPath("x.y"), 0);
    EXPECT_EQ(env->GetTop(), 0);
    // The error raised by the metamethod above was caught without reaching the printer.
    EXPECT_TRUE(printer.pieces.empty());
}

TEST_F(ScriptEnvTest, SetGlobalByPath)
{
    env->PushInt(1);
    EXPECT_EQ(env->SetGlobalByPath("TVK_CLIENT"), 1);
    EXPECT_EQ(Number("TVK_CLIENT"), 1);
    EXPECT_EQ(env->GetTop(), 0);

    Run("a = { b = {} }");
    env->PushString("deep");
    // A colon separates steps just as a dot does. The tables a and a.b must exist already; the
    // call adds only the last field.
    EXPECT_EQ(env->SetGlobalByPath("a.b:c"), 1);
    Run("r = a.b.c");
    EXPECT_EQ(Text("r"), "deep");
    EXPECT_EQ(env->GetTop(), 0);

    env->PushInt(2);
    EXPECT_EQ(env->SetGlobalByPath("missing.b"), 0);
    // The value is consumed on failure as well as on success, in contrast to SetFieldPath, which
    // keeps it after a failed walk.
    EXPECT_EQ(env->GetTop(), 0);
    EXPECT_EQ(env->SetGlobalByPath("nothing"), 0); // no value on the stack
    env->PushInt(3);
    EXPECT_EQ(env->SetGlobalByPath((std::string(256, 'p') + ".x").c_str()), 0);
    EXPECT_EQ(env->GetTop(), 0);
}

TEST_F(ScriptEnvTest, FieldPaths)
{
    Run("P = { Q = { R = { S = 4 } } }");
    // The array ends with a null pointer, which is how the path functions know its length.
    const char* four[] = {"P", "Q", "R", "S", nullptr};
    EXPECT_EQ(env->PushFieldPath(four), 1);
    // All four steps stay on the stack, with the value of S on top.
    EXPECT_EQ(env->GetTop(), 4);
    EXPECT_EQ(lua_tonumber(env->GetLuaState(), -1), 4);
    env->SetTop(0);
    const char* missing[] = {"P", "X", "R", nullptr};
    EXPECT_EQ(env->PushFieldPath(missing), 0);
    // P and the nil found for X were pushed; R was never looked up.
    EXPECT_EQ(env->GetTop(), 2);
    env->SetTop(0);

    env->PushInt(9);
    EXPECT_EQ(env->SetFieldPath(four), 1);
    EXPECT_EQ(env->GetTop(), 0);
    Run("r = P.Q.R.S");
    EXPECT_EQ(Number("r"), 9);
    env->PushInt(10);
    const char* one[] = {"P", nullptr};
    // A single name is refused here, since at least one table and a field within it are needed.
    // SetGlobalByPath does accept a single name.
    EXPECT_EQ(env->SetFieldPath(one), 0);
    EXPECT_EQ(env->SetFieldPath(missing), 0);
    EXPECT_EQ(env->GetTop(), 1); // the value stays after a failed walk
}

TEST_F(ScriptEnvTest, RegisterFunctions)
{
    // A null pair ends the list, as is usual for luaL_Reg. The lambda captures nothing, which is
    // what lets it convert to a Lua C function.
    static const luaL_Reg functions[] = {
        {"EnvName",
         [](lua_State* L) -> int
         {
             SScriptEnv* found = SScriptEnv::FromLuaState(L);
             lua_pushstring(L, found != nullptr ? found->GetEnvName() : "none");
             return 1;
         }},
        {nullptr, nullptr},
    };
    EXPECT_EQ(env->RegisterFunctions("Lib", functions), 1);
    // With a null library name the functions become plain globals, so the script below can call
    // EnvName with and without Lib.
    EXPECT_EQ(env->RegisterFunctions(nullptr, functions), 1);
    Run("r = Lib.EnvName() .. EnvName()");
    EXPECT_EQ(Text("r"), "ClientClient");
    Run("Lib.Other = 1");
    // Registering into an existing table adds to it, so the field a script put there is kept.
    EXPECT_EQ(env->RegisterFunctions("Lib", functions), 1);
    Run("r = Lib.Other");
    EXPECT_EQ(Number("r"), 1);
    Run("NotTable = 3");
    // A global of that name that is not a table is refused, and nothing is left on the stack.
    EXPECT_EQ(env->RegisterFunctions("NotTable", functions), 0);
    EXPECT_EQ(env->GetTop(), 0);
}

TEST_F(ScriptEnvTest, FromLuaStateFindsTheEnvironmentWhateverTheGlobalEnvHolds)
{
    lua_State* L = env->GetLuaState();
    EXPECT_EQ(SScriptEnv::FromLuaState(L), env.env);
    // A bound function without upvalues, as the generated bindings are.
    static IScriptEnv* expected;
    // The function below has no captures and cannot see locals, so the expected pointer is passed
    // through a static. It is assigned here on its own line because an initialiser would run only
    // once in the process.
    expected = env.env;
    lua_pushcfunction(L,
                      [](lua_State* state) -> int
                      {
                          lua_pushboolean(state, SScriptEnv::FromLuaState(state) == expected);
                          return 1;
                      });
    lua_setglobal(L, "IsEnv");
    // A script may replace or remove the global; the engine does not read it.
    Run("r = IsEnv() and 1 or 0");
    EXPECT_EQ(Number("r"), 1);
    Run("Env = nil r = IsEnv() and 1 or 0");
    EXPECT_EQ(Number("r"), 1);
    Run("Env = io.stdout r = IsEnv() and 1 or 0");
    EXPECT_EQ(Number("r"), 1);
    // A coroutine has its own lua_State, different from L, so this shows that the lookup does not
    // depend on being given the main state.
    Run(TInCoroutine("r = IsEnv() and 1 or 0").c_str());
    EXPECT_EQ(Number("r"), 1);
    // A state of no environment has none, whatever it names.
    lua_State* bare = luaL_newstate();
    // The global holds a real environment's address, yet the lookup must still find nothing,
    // because this state was not set up by any environment.
    lua_pushlightuserdata(bare, env.env);
    lua_setglobal(bare, "Env");
    EXPECT_EQ(SScriptEnv::FromLuaState(bare), nullptr);
    lua_close(bare);
}

TEST_F(ScriptEnvTest, PCallCountsAndPrints)
{
    lua_State* L = env->GetLuaState();
    // The handler goes to index 1, below the function, and the last argument of PCall points at
    // that index.
    env->PushErrorHandler();
    luaL_loadstring(L, "error('pcall failed')");
    EXPECT_EQ(env->PCall(0, 0, 1), 0);
    // The call failed and was still counted, whereas the refused one at the end of the test is
    // not.
    EXPECT_EQ(env->GetCallCount(), 1u);
    EXPECT_EQ(env->GetTop(), 2); // handler message
    ASSERT_EQ(printer.pieces.size(), 1u);
    EXPECT_EQ(printer.pieces[0].rfind("[Client] Error:\n[string \"error('pcall failed')\"]:1: "
                                      "pcall failed\nStackTrace:\n",
                                      0),
              0u);
    env->SetTop(0);
    EXPECT_EQ(env->PCall(0, 0, 0), 0); // nothing to call
    EXPECT_EQ(env->GetCallCount(), 1u);
}

TEST_F(ScriptEnvTest, PushPackedValuesEmptyAndNull)
{
    char byte = 0;
    // Null data with a size is refused, while a size of 0 is valid and pushes no values.
    EXPECT_EQ(env->PushPackedValues(SSCRIPTPACKEDBUF{nullptr, 4}), 0);
    EXPECT_EQ(env->PushPackedValues(SSCRIPTPACKEDBUF{&byte, 0}), 1);
    EXPECT_EQ(env->GetTop(), 0);
}

namespace
{
// Hands out whatever id the test has set and records both calls, so the tests can check which
// sessions were opened and closed, and in what order.
class FakeDebugServer : public IScriptDbgSessionHost
{
public:
    uint32_t AddSession(IScriptEnv* env) override
    {
        added.push_back(env);
        return nextId;
    }
    void RemoveSession(uint32_t id) override { removed.push_back(id); }

    uint32_t nextId = 5;
    std::vector<IScriptEnv*> added;
    std::vector<uint32_t> removed;
};
} // namespace

TEST_F(ScriptEnvTest, AttachDebuggerRegistersOneSession)
{
    FakeDebugServer server;
    FakeDebugServer other;
    EXPECT_EQ(env->IsDebuggerAttached(), 0);
    EXPECT_EQ(env->AttachDebugger(&server), 1);
    EXPECT_EQ(env->IsDebuggerAttached(), 1);
    EXPECT_EQ(env->AttachDebugger(&server), 1);
    // Attaching the same server again succeeds without opening a second session.
    EXPECT_EQ(server.added, std::vector<IScriptEnv*>{env.env});

    // Attached, no stack is dumped.
    EXPECT_EQ(env->DumpStackOnNextCall(), 1);
    Run("local function f() end f()");
    EXPECT_TRUE(printer.pieces.empty());

    // This id stands for a refused session. The environment has already left its former server by
    // then, closing session 5, and ends up attached to neither.
    other.nextId = 0xFFFFFFFFu;
    EXPECT_EQ(env->AttachDebugger(&other), 0);
    EXPECT_EQ(env->IsDebuggerAttached(), 0);
    EXPECT_EQ(server.removed, std::vector<uint32_t>{5});
    EXPECT_EQ(env->AttachDebugger(&server), 1);
    EXPECT_EQ(env->AttachDebugger(nullptr), 1);
    EXPECT_EQ(server.removed, (std::vector<uint32_t>{5, 5}));
    // Detaching when nothing is attached succeeds and closes no session; the last check of the
    // test would show an extra id otherwise.
    EXPECT_EQ(env->AttachDebugger(nullptr), 1);

    // Releasing an attached environment detaches it.
    IScriptEnv* second = SCreateScriptEnv("Second");
    ASSERT_NE(second, nullptr);
    // A different id lets the final list tell this environment's session from the earlier ones.
    server.nextId = 8;
    EXPECT_EQ(second->AttachDebugger(&server), 1);
    second->Release();
    EXPECT_EQ(server.removed, (std::vector<uint32_t>{5, 5, 8}));
}

TEST_F(ScriptEnvTest, DumpStackOnNextCallPrintsOnce)
{
    EXPECT_EQ(env->DumpStackOnNextCall(), 1);
    // Two calls of f follow the request, but only one dump may appear, since the request is used
    // up by the first.
    Run("local function f() end f() f()");
    int dumps = 0;
    for (const std::string& piece : printer.pieces)
    {
        // The comparison with 0 accepts only a piece that begins with this heading.
        if (piece.find("[Client] Error:\nStack for Client ") == 0)
        {
            ++dumps;
        }
    }
    EXPECT_EQ(dumps, 1) << printer.Joined();
    printer.pieces.clear();
    Run("local function f() end f()");
    EXPECT_TRUE(printer.pieces.empty());
}

namespace
{
// probe() publishes the frame of its caller.
int Probe(lua_State* L)
{
    lua_Debug frame;
    // Level 0 is this C function itself, so level 1 is the script function that called it.
    if (lua_getstack(L, 1, &frame))
    {
        SScriptStackFrame::Publish(L, &frame);
    }
    return 0;
}
} // namespace

TEST_F(ScriptEnvTest, DebugLocalsAndUpvaluesOfThePublishedFrame)
{
    lua_register(env->GetLuaState(), "probe", Probe);
    // The script changes the published frame step by step, so order matters. The local a starts at
    // 5, SetLocal makes it 7, the expression a+1 then gives 8, and a = a * 2 leaves 14 for seen.
    // The upvalue up likewise goes from "u" to "v", which h itself reads at the end.
    Run("local up = 'u'\n"
        "function h()\n"
        "  local a = 5\n"
        "  local unused = up\n"
        "  for i = 1, 1 do\n"
        "    probe()\n"
        "    Tolvek.Debug.FrameEnv = _G\n"
        "    r1 = Tolvek.Debug.GetLocal('a')\n"
        "    r2 = Tolvek.Debug.SetLocal('a', 7)\n"
        "    r3 = tostring(Tolvek.Debug.GetLocal('(for index)'))\n"
        "    r4 = Tolvek.Debug.GetUpValue('up')\n"
        "    r5 = Tolvek.Debug.SetUpValue('up', 'v')\n"
        "    r6 = Tolvek.Debug.SetLocal('(for index)', 3)\n"
        "    r7 = select('#', Tolvek.Debug.SetLocal('a'))\n"
        "    r8 = select('#', Tolvek.Debug.GetUpValue(1))\n"
        "    r9 = Tolvek.Debug.GetLocal('i')\n"
        "    e1, e2 = Tolvek.Debug:ExpParseToDumpAtLayer('a+1')\n"
        "    e3, e4 = Tolvek.Debug:ExpParseToDumpAtLayer('a+')\n"
        "    e5, e6 = Tolvek.Debug:ExpParseToDumpAtLayer('nosuch.field')\n"
        "    Tolvek.Debug:DoStringAtLayer('a = a * 2')\n"
        "    Tolvek.Debug:DoStringAtLayer('a = ')\n"
        "    Tolvek.Debug:DoStringAtLayer('error(\"in layer\")')\n"
        "  end\n"
        "  seen = a\n"
        "  seenUp = up\n"
        "end\n"
        "h()\n");
    EXPECT_EQ(Number("r1"), 5);
    EXPECT_EQ(Number("r2"), 1);
    // Lua's hidden loop variables have names in parentheses. They are reported as nil here, and
    // setting one gives 0 in r6, while the visible i can be read in r9.
    EXPECT_EQ(Text("r3"), "nil");
    EXPECT_EQ(Text("r4"), "u");
    EXPECT_EQ(Number("r5"), 1);
    EXPECT_EQ(Number("r6"), 0);
    // SetLocal without a value and GetUpValue with a number as name return no results at all,
    // neither nil nor 0.
    EXPECT_EQ(Number("r7"), 0);
    EXPECT_EQ(Number("r8"), 0);
    EXPECT_EQ(Number("r9"), 1);
    EXPECT_EQ(Text("e1"), "number");
    EXPECT_EQ(Text("e2"), "8");
    // An expression that does not compile and one that fails while running give the same pair of
    // texts.
    EXPECT_EQ(Text("e3"), "Unkown");
    EXPECT_EQ(Text("e4"), "Unkown");
    EXPECT_EQ(Text("e5"), "Unkown");
    EXPECT_EQ(Text("e6"), "Unkown");
    EXPECT_EQ(Number("seen"), 14);
    EXPECT_EQ(Text("seenUp"), "v");
    // Only the error raised by the running chunk was printed, as its text and a newline. The chunk
    // that did not compile and the two failed expressions printed nothing.
    ASSERT_EQ(printer.pieces.size(), 2u);
    EXPECT_NE(printer.pieces[0].find("in layer"), std::string::npos);
    EXPECT_EQ(printer.pieces[1], "\n");
}

TEST_F(ScriptEnvTest, DebugFunctionsWithoutAFrame)
{
    Run("r = tostring(Tolvek.Debug.GetLocal('a')) .. tostring(Tolvek.Debug.GetUpValue('a'))"
        " .. Tolvek.Debug.SetLocal('a', 1) .. Tolvek.Debug.SetUpValue('a', 1)");
    // Without a frame the getters give nil and the setters 0, which joins to "nilnil00".
    EXPECT_EQ(Text("r"), "nilnil00");
    // Anything but a published frame in the field counts as no frame.
    Run("Tolvek.Debug.StackFrame = Env r = tostring(Tolvek.Debug.GetLocal('a'))");
    EXPECT_EQ(Text("r"), "nil");
    // A frame that has returned is no longer found.
    lua_register(env->GetLuaState(), "probe", Probe);
    // g has returned before GetLocal runs, so its frame is no longer on the call stack even though
    // it was published.
    Run("function g() local gone = 1 probe() end g()"
        " r = tostring(Tolvek.Debug.GetLocal('gone'))");
    EXPECT_EQ(Text("r"), "nil");
    // Publishing null clears the field, so the value left by probe is gone afterwards.
    EXPECT_EQ(SScriptStackFrame::Publish(env->GetLuaState(), nullptr), 1);
    Run("r = tostring(Tolvek.Debug.StackFrame)");
    EXPECT_EQ(Text("r"), "nil");
}

TEST_F(ScriptEnvTest, DumpExpWritesTypesAndTables)
{
    Run("t1, v1 = Tolvek.Debug.DumpExp({1})");
    EXPECT_EQ(Text("t1"), "table");
    // DumpExp returns a type name and a text. A table is written with its keys in brackets, so the
    // single element 1 at index 1 becomes "[1]=1".
    EXPECT_EQ(Text("v1"), "{[1]=1}");
    Run("t2, v2 = Tolvek.Debug.DumpExp('s') t3, v3 = Tolvek.Debug.DumpExp(nil)");
    EXPECT_EQ(Text("t2"), "string");
    EXPECT_EQ(Text("v2"), "s");
    EXPECT_EQ(Text("t3"), "nil");
    EXPECT_EQ(Text("v3"), "nil");
}

// Scripts of the game come from its packages: a base package holds the
// script, a second one the same name with other text, and the script package
// name narrows the choice among base packages.
TEST_F(ScriptEnvTest, RunsScriptsFromAFixturePackage)
{
    TempWorkDir dir;
    dir.Write("paklist.txt",
              "[PakDir]\r\n./res/\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
              "[AutoDownload]\r\n./autodownload\r\n[AutoDownloadDir]\r\n./download\r\n"
              "[Paks]\r\nscript.spk\r\nother.spk\r\n\r\n[Local]\r\n0\r\n");
    std::filesystem::create_directories("res");
    // Both packages hold the same script path in different case, and each sets fromPak to its own
    // name, so the global tells which one was read.
    ASSERT_EQ(
        TMakeZips({{"res/script.spk",
                    {{"Scripts/Pak.lua", "fromPak = 'script'\nlocal t = {}\nreturn t.x.y\n", 8}}},
                   {"res/other.spk", {{"scripts/pak.lua", "fromPak = 'other'\n", 0}}}})
            .size(),
        2u);
    SPakfileMgr manager;
    ASSERT_EQ(manager.Init("paklist.txt", 0, nullptr), 1);
    // The environment reaches packages through this shared instance, so the manager must be
    // registered before the first DoFile.
    SPakfileMgr::SetInstance(&manager);

    int top = env->GetTop();
    EXPECT_EQ(env->DoFile("scripts/pak.lua"), 0);
    // script.spk comes first in the list and wins. The global is set before the line that fails,
    // so the source is known although DoFile returned 0.
    EXPECT_EQ(Text("fromPak"), "script");
    // The trace uses the name passed to DoFile, in lower case, and not the spelling stored in the
    // package.
    EXPECT_EQ(printer.pieces, std::vector<std::string>{
                                  "[Client] Error:\n"
                                  "scripts/pak.lua:3: attempt to index field 'x' (a nil value)\n"
                                  "StackTrace:\n"
                                  "scripts/pak.lua Line:3 in main chunk\n"});
    EXPECT_EQ(env->GetTop(), top);

    // The name is the package's stored path, as the package list makes it.
    EXPECT_EQ(env->SetScriptPak("./Res/other.spk"), 1);
    // Case, backslashes and a leading "./" make no difference to finding the file in a package.
    // The loaded set keeps the name as it was given, so the plain spelling still counts as not
    // loaded.
    EXPECT_EQ(env->DoFile("./Scripts\\PAK.lua"), 1) << printer.Joined();
    EXPECT_EQ(Text("fromPak"), "other");
    EXPECT_EQ(env->IsLoaded("./Scripts\\PAK.lua"), 1);
    EXPECT_EQ(env->IsLoaded("scripts/pak.lua"), 0);
    EXPECT_EQ(env->GetTop(), top);

    manager.Shutdown();
    // The manager is a local of this test, so the shared pointer has to be cleared before it goes
    // out of scope.
    SPakfileMgr::SetInstance(nullptr);
}
