#include "engine/base/system/SConvert.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace
{
// A destination of `size` bytes followed by guard bytes that must survive.
struct Guarded
{
    explicit Guarded(uint32_t size) : size(size) { memset(bytes, 0x5A, sizeof(bytes)); }
    bool GuardsIntact() const
    {
        for (uint32_t i = size; i < sizeof(bytes); ++i)
        {
            if (bytes[i] != 0x5A)
                return false;
        }
        return true;
    }
    uint16_t* Units() { return reinterpret_cast<uint16_t*>(bytes); }
    char* Chars() { return reinterpret_cast<char*>(bytes); }

    alignas(2) unsigned char bytes[64];
    uint32_t size;
};

TEST(SConvertTest, ToUtf16TerminatesInsideTheSize)
{
    Guarded fits(8);
    EXPECT_EQ(SConvertToUtf16("abc", 3, fits.Units(), fits.size, "utf-8"), 6);
    const unsigned char expected[] = {'a', 0, 'b', 0, 'c', 0, 0, 0};
    EXPECT_EQ(memcmp(fits.bytes, expected, sizeof(expected)), 0);
    EXPECT_TRUE(fits.GuardsIntact());

    // Six bytes hold the text but not its terminator.
    Guarded tight(6);
    EXPECT_EQ(SConvertToUtf16("abc", 3, tight.Units(), tight.size, "utf-8"), -1);
    EXPECT_TRUE(tight.GuardsIntact());

    Guarded odd(7);
    EXPECT_EQ(SConvertToUtf16("abc", 3, odd.Units(), odd.size, "utf-8"), -1);
    EXPECT_TRUE(odd.GuardsIntact());
}

struct FailCase
{
    const char* name;
    const char* text;
    uint32_t length;
    uint32_t size;
    const char* charset;
};

TEST(SConvertTest, FailuresGiveMinusOneAndStayInside)
{
    const FailCase cases[] = {
        {"invalid byte", "\xFF", 1, 16, "utf-8"},
        {"incomplete sequence", "\xE4\xBD", 2, 16, "utf-8"},
        {"unknown character set", "abc", 3, 16, "no-such-charset"},
        {"no room for the terminator", "abc", 3, 3, "utf-8"},
        {"no room at all", "abc", 3, 0, "utf-8"},
    };
    for (const FailCase& c : cases)
    {
        Guarded out(c.size);
        EXPECT_EQ(SConvertToUtf8(c.text, c.length, out.Chars(), out.size, c.charset), -1) << c.name;
        EXPECT_TRUE(out.GuardsIntact()) << c.name;
    }
    Guarded out(16);
    EXPECT_EQ(SConvertToUtf8("abc", 3, out.Chars(), out.size, nullptr), -1);
    EXPECT_EQ(SConvertToUtf8("abc", 3, nullptr, 16, "utf-8"), -1);
}

// iconv's UTF-8 reader takes the old long forms of code points past U+10FFFF and writes them out
// again; the output up to such a code point stays, the conversion fails.
TEST(SConvertTest, CodePointsPastTheUnicodeRangeAreBadInput)
{
    const char* const cases[] = {
        "a\xF4\x90\x80\x80",         // U+110000
        "a\xF7\x9D\xB8\x81\x7F",     // U+1DDE01, then DEL
        "a\xF8\x88\x80\x80\x80",     // a five-byte form
        "a\xFC\x9D\x9D\x9D\x9D\x9D", // a six-byte form
    };
    for (const char* text : cases)
    {
        const uint32_t length = static_cast<uint32_t>(strlen(text));
        for (const char* charset : {"utf-8", "UTF8"})
        {
            Guarded out(16);
            EXPECT_EQ(SConvertToUtf8(text, length, out.Chars(), out.size, charset), -1) << text;
            EXPECT_STREQ(out.Chars(), "a") << text;
            // Nothing of the long form is left behind the terminator either.
            for (uint32_t i = 0; i < out.size; ++i)
                EXPECT_LT(out.bytes[i], 0x80) << text << " byte " << i;
            EXPECT_TRUE(out.GuardsIntact()) << text;
            Guarded back(16);
            EXPECT_EQ(SConvertFromUtf8(text, length, back.Chars(), back.size, charset), -1) << text;
            EXPECT_STREQ(back.Chars(), "a") << text;
        }
    }
    // The last code point there is converts.
    Guarded last(16);
    EXPECT_EQ(SConvertToUtf8("\xF4\x8F\xBF\xBF", 4, last.Chars(), last.size, "utf-8"), 4);
    EXPECT_STREQ(last.Chars(), "\xF4\x8F\xBF\xBF");
}

TEST(SConvertTest, RoundTripThroughOtherCharacterSets)
{
    const char gbk[] = "\xC4\xE3\xBA\xC3";          // two Chinese characters in GBK
    const char utf8[] = "\xE4\xBD\xA0\xE5\xA5\xBD"; // the same in UTF-8
    Guarded out(7);
    EXPECT_EQ(SConvertToUtf8(gbk, 4, out.Chars(), out.size, "gbk"), 6);
    EXPECT_STREQ(out.Chars(), utf8);
    EXPECT_TRUE(out.GuardsIntact());

    Guarded back(5);
    EXPECT_EQ(SConvertFromUtf8(utf8, 6, back.Chars(), back.size, "gbk"), 4);
    EXPECT_STREQ(back.Chars(), gbk);
    EXPECT_TRUE(back.GuardsIntact());

    Guarded wide(16);
    EXPECT_EQ(SConvertToUtf16(utf8, 6, wide.Units(), wide.size, "utf-8"), 4);
    EXPECT_EQ(SWideStrLen(wide.Units()), 2u);
    Guarded narrow(5);
    EXPECT_EQ(SConvertFromUtf16(wide.Units(), 2, narrow.Chars(), narrow.size, "gbk"), 4);
    EXPECT_STREQ(narrow.Chars(), gbk);
    EXPECT_TRUE(narrow.GuardsIntact());

    // A character the target set lacks.
    const uint16_t snowman[] = {0x2603, 0};
    Guarded latin(16);
    EXPECT_EQ(SConvertFromUtf16(snowman, 1, latin.Chars(), latin.size, "iso-8859-1"), -1);
}

TEST(SConvertTest, EmptyInputGivesAnEmptyTerminatedText)
{
    Guarded out(1);
    EXPECT_EQ(SConvertToUtf8("", 0, out.Chars(), out.size, "utf-8"), 0);
    EXPECT_EQ(out.bytes[0], 0);
    EXPECT_TRUE(out.GuardsIntact());
}

TEST(SConvertTest, WideStrLen)
{
    const uint16_t text[] = {'a', 'b', 0x4F60, 0, 'c'};
    EXPECT_EQ(SWideStrLen(text), 3u);
    EXPECT_EQ(SWideStrLen(text + 3), 0u);
    EXPECT_EQ(SWideStrLen(nullptr), 0u);
}
} // namespace
