#include "engine/script/SLuaQuote.h"

#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

// A quoted text is read back by Lua itself as the same bytes, whatever it holds.
namespace
{
std::string RoundTrip(const std::string& text)
{
    lua_State* state = luaL_newstate();
    const std::string chunk = "return " + SLuaQuote(text);
    std::string result = "<error>";
    if (luaL_loadbuffer(state, chunk.data(), chunk.size(), "quote") == 0 &&
        lua_pcall(state, 0, 1, 0) == 0 && lua_type(state, -1) == LUA_TSTRING)
    {
        size_t length = 0;
        const char* bytes = lua_tolstring(state, -1, &length);
        result.assign(bytes, length);
    }
    lua_close(state);
    return result;
}
} // namespace

TEST(SLuaQuoteTest, EscapesQuotesBackslashesAndControlBytes)
{
    EXPECT_EQ("'abc'", SLuaQuote("abc"));
    EXPECT_EQ("'a\\'b'", SLuaQuote("a'b"));
    EXPECT_EQ("'a\\\\b'", SLuaQuote("a\\b"));
    // Three digits always, so that the 1 after the line feed stays a character of its own.
    EXPECT_EQ("'\\0101'", SLuaQuote("\n1"));
    EXPECT_EQ("'\\000\\127'", SLuaQuote(std::string("\0\x7f", 2)));
}

TEST(SLuaQuoteTest, LuaReadsEveryTextBackUnchanged)
{
    const std::string cases[] = {
        "",
        "a'b",
        "x') os.exit() --",
        "back\\slash\\",
        "\"double\"",
        std::string("nul\0inside", 10),
        "line\r\nbreaks\t1",
        "\xe4\xbd\xa0\xe5\xa5\xbd",
        "]]==]'",
    };
    for (const std::string& text : cases)
        EXPECT_EQ(text, RoundTrip(text)) << SLuaQuote(text);
}
