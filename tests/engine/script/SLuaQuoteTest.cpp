#include "engine/script/SLuaQuote.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

// Texts quoted for Lua read back byte for byte and never end the literal.
TEST(SLuaQuoteTest, QuotedTextsReadBackByteForByte)
{
    const std::string texts[] = {
        "",
        "plain text",
        "a'b\")",
        "'); os.exit(1) --",
        "back\\slash\\",
        std::string("nul\0"
                    "9 after",
                    11),
        "\n\r\t\x01\x1f\x7f",
        "\x01"
        "23",
        "\xC3\xA9\xFF\xFE high bytes",
        "]] [[ --[[",
    };
    lua_State* state = luaL_newstate();
    ASSERT_NE(nullptr, state);
    for (const std::string& text : texts)
    {
        const std::string literal = SLuaQuote(text.data(), text.size());
        EXPECT_EQ(std::string::npos, literal.find('\n')) << "one line";
        const std::string chunk = "return " + literal;
        ASSERT_EQ(0, luaL_loadstring(state, chunk.c_str())) << chunk;
        ASSERT_EQ(0, lua_pcall(state, 0, 1, 0)) << chunk;
        size_t length = 0;
        const char* back = lua_tolstring(state, -1, &length);
        ASSERT_NE(nullptr, back);
        EXPECT_EQ(text, std::string(back, length)) << chunk;
        lua_pop(state, 1);
    }
    lua_close(state);
    EXPECT_EQ("'a\\'b\\\\\\010'", SLuaQuote("a'b\\\n", 5));
}
