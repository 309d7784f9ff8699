#include "engine/script/SLuaLibraryGuard.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "tests/engine/script/ScriptEnvFixture.h"
#include "tests/engine/script/ScriptTestSupport.h"

// The stock functions that a one-line script crashes, and the loaders of
// precompiled chunks, in the environment's own state.

namespace
{
class LuaLibraryGuardTest : public ScriptEnvFixture
{
protected:
    // The values of `expression` as text, joined by blanks.
    std::string Values(const std::string& expression)
    {
        Run("local function pack(...) return {n = select('#', ...), ...} end "
            "local v = pack(" +
            expression +
            ") for i = 1, v.n do v[i] = tostring(v[i]) end "
            "Result = table.concat(v, ' ', 1, v.n)");
        return GlobalText("Result");
    }

    // The error `code` raises ("(no error)" when it runs).
    std::string ErrorOf(const std::string& code)
    {
        Run("local ok, message = pcall(function() " + code +
            " end) Result = ok and '(no error)' or tostring(message)");
        return GlobalText("Result");
    }
};

const std::string REFUSED = SLuaLibraryGuard::CHUNK_REFUSED;

// A chunk that writes the precompiled form of a function returning 7 into
// the file `name`.
std::string WriteDumped(const std::string& name)
{
    return "local f = io.open('" + name +
           "', 'wb') f:write(string.dump(function() return 7 end)) f:close()";
}
} // namespace

TEST_F(LuaLibraryGuardTest, OneLineCrashesOfTheStockLibraryRaiseAnErrorAndSoundCallsAreKept)
{
    struct Case
    {
        const char* code;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"unpack({}, -2^31, 2^31 - 1)", "too many results to unpack"},
        {"unpack({}, 0, 2^31 - 1)", "too many results to unpack"},
        {"string.find(string.rep('a', 1e6), string.rep('a?', 1e6))", "pattern too complex"},
        {"string.match(string.rep('a', 1e3), string.rep('a*', 1e5))", "pattern too complex"},
        {"string.gsub(string.rep('a', 1e3), string.rep('a-', 1e5) .. 'b', '')",
         "pattern too complex"},
        {"for w in string.gmatch('aaa', string.rep('a+', 1e5)) do end", "pattern too complex"},
        {"for w in string.gfind('aaa', string.rep('a*', 1e5)) do end", "pattern too complex"},
        {"('aaa'):find(string.rep('(a?)', 1e5))", "pattern too complex"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.code);
        EXPECT_NE(ErrorOf(test.code).find(test.error), std::string::npos) << ErrorOf(test.code);
    }

    // Every sound call of the guarded functions gives what it gave before.
    struct Sound
    {
        const char* expression;
        const char* value;
    };
    const std::vector<Sound> sound = {
        {"unpack({1, 2, 3})", "1 2 3"},
        {"unpack({1, 2, 3}, 2)", "2 3"},
        {"unpack({1, 2, 3}, -1, 1)", "nil nil 1"},
        {"select('#', unpack({}, 1, 0))", "0"},
        {"select('#', unpack({}, 1, 100))", "100"},
        {"select('#', unpack({}, 5, 3))", "0"},
        {"string.find('hello world', 'o w')", "5 7"},
        {"string.find(string.rep('a', 300), string.rep('a?', 200))", "1 200"},
        {"string.find(string.rep('a', 10), string.rep('a?', 1e6), 1, true)", "nil"},
        {"string.find('a.b', '.', 1, true)", "2 2"},
        {"string.gsub('a-b-c', '%-', '+')", "a+b+c 2"},
        {"string.match('key = value', '(%w+)%s*=%s*(%w+)')", "key value"},
        {"string.match('[x] (y)', '%[(.-)%]%s*%b()')", "x"},
        {"string.match('THE (quick) fox', '%f[%a]%a+', 5)", "quick"},
        {"string.gsub('abc', '', '-')", "-a-b-c- 4"},
        {"(function() local t = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do "
         "t[#t + 1] = k .. v end return table.concat(t, ',') end)()",
         "a1,b2"},
    };
    for (const Sound& test : sound)
    {
        SCOPED_TRACE(test.expression);
        EXPECT_EQ(Values(test.expression), test.value);
    }
    // The stock errors stay the stock ones.
    EXPECT_NE(ErrorOf("unpack(5)").find("bad argument #1 to 'unpack' (table expected, got number)"),
              std::string::npos);
    EXPECT_NE(ErrorOf("string.find('a', '%')").find("malformed pattern (ends with '%')"),
              std::string::npos);
    EXPECT_NE(ErrorOf("string.find('a', '[a')").find("malformed pattern (missing ']')"),
              std::string::npos);
}

TEST(LuaLibraryGuard, PatternDepthCountsTheItemsThatNestTheMatcher)
{
    struct Case
    {
        std::string pattern;
        int32_t depth;
    };
    const std::vector<Case> cases = {
        {"abc", 0},
        {"a?", 1},
        {"%a+b*c-d?", 4},
        {"[a-z]*", 1},
        {"[%]]?", 1},
        {"(a)(b)", 4},
        {"()", 2},
        {"%b()", 0},
        {"%b()*", 0},
        {"%f[%w]x", 0},
        {"%%*", 1},
        {"-a", 0},
        {"^a*$", 1},
        {"a%", 0},
        {"[a", 0},
        {"%1?", 1},
        {".-", 1},
        {"[^%s]+", 1},
        // The stock matcher stops at a zero byte.
        {std::string("x\0y*", 4), 0},
        // Counting stops once the pattern is refused.
        {std::string(2000, '?').insert(0, "a"), SLuaLibraryGuard::MAX_PATTERN_DEPTH + 1},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.pattern);
        EXPECT_EQ(SLuaLibraryGuard::PatternDepth(test.pattern.data(), test.pattern.size()),
                  test.depth);
    }
}

TEST_F(LuaLibraryGuardTest, LoadAndLoadstringRefusePrecompiledChunks)
{
    EXPECT_EQ(Values("loadstring(string.dump(function() return 7 end))"),
              "nil loadstring: " + REFUSED);
    // The pieces of load: the first one decides, as it does for Lua. The
    // reader's errors are raised inside load, so the script's pcall gets
    // them as they are.
    EXPECT_EQ(Values("select(2, pcall(load, (function() "
                     "local code = string.dump(function() return 7 end) local i = 0 "
                     "return function() i = i + 1 "
                     "if i == 1 then return code:sub(1, 1) elseif i == 2 then return code:sub(2) "
                     "end end end)()))"),
              "nil load: " + REFUSED);
    // A forged chunk never reaches Lua's reader of precompiled chunks.
    EXPECT_EQ(Values("loadstring('\\27Lua\\81\\0\\1\\4\\8\\4\\8\\0' .. string.rep('\\240', 64))"),
              "nil loadstring: " + REFUSED);
    // Text chunks load as before, with the stock messages.
    EXPECT_EQ(Values("loadstring('return 7')()"), "7");
    EXPECT_EQ(Values("(function() local parts = {'return ', '7'} local i = 0 "
                     "return load(function() i = i + 1 return parts[i] end)() end)()"),
              "7");
    EXPECT_EQ(Values("select(2, pcall(load, function() return {} end))"),
              "nil reader function must return a string");
    EXPECT_EQ(Values("loadstring('x = ', 'named')"),
              "nil [string \"named\"]:1: unexpected symbol near '<eof>'");
    EXPECT_EQ(Values("type(load(function() end, '=chunk'))"), "function");
}

TEST_F(LuaLibraryGuardTest, TheEnvironmentsLoadersRefusePrecompiledFiles)
{
    TempWorkDir folder;
    folder.Write("text.lua", "Loaded = (Loaded or 0) + 1");
    Run(WriteDumped("dumped.lua"));
    printer.pieces.clear();
    Run("Dumped = loadfile('dumped.lua')");
    EXPECT_EQ(Values("Dumped"), "nil");
    EXPECT_EQ(printer.Joined(), "dumped.lua: " + REFUSED);
    printer.pieces.clear();
    Run("Dumped = dofile('dumped.lua')");
    EXPECT_EQ(Values("Dumped"), "nil");
    EXPECT_EQ(printer.Joined(), "dumped.lua: " + REFUSED);
    printer.pieces.clear();
    Run("require('dumped.lua')");
    EXPECT_EQ(printer.Joined(), "dumped.lua: " + REFUSED);
    EXPECT_EQ(env->IsLoaded("dumped.lua"), 0);
    printer.pieces.clear();
    EXPECT_EQ(env->DoFile("dumped.lua"), 0);
    EXPECT_EQ(printer.Joined(), "dumped.lua: " + REFUSED);
    // Text files load as before.
    Run("require('text.lua') dofile('text.lua') loadfile('text.lua')() require('text.lua')");
    EXPECT_EQ(Values("Loaded"), "3");
}

TEST_F(LuaLibraryGuardTest, TheEngineRunsNoPrecompiledText)
{
    Run("Code = string.dump(function() Ran = 1 end)");
    lua_getglobal(L, "Code");
    const std::string code = lua_tostring(L, -1);
    lua_pop(L, 1);
    EXPECT_EQ(env->DoString(code.c_str()), 0);
    EXPECT_EQ(printer.Joined(), REFUSED);
    EXPECT_EQ(Values("Ran"), "nil");
}
