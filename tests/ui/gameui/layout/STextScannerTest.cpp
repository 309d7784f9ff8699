/*
 * Tests the scanner that reads numbers, words and character sets from a sized byte range, and the
 * format class that compiles a small subset of scanf conversions and runs them. The scanner cases
 * check the result, the stored value and the position after the read, since a failed read may
 * still consume input. The format cases go from what Compile accepts, through whether one format's
 * kinds fit another's, to what Run stores. The last case compares Run with the C library's sscanf
 * on the same inputs.
 */
#include "ui/gameui/layout/STextScanner.h"

#include "ui/gameui/layout/SScanFormat.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace
{
// The text in a heap buffer of exactly its size, so that a read past the end
// is caught.
class ExactText
{
public:
    explicit ExactText(const std::string& text)
        : m_Bytes(new char[text.size() + 1]), m_Size(text.size())
    {
        std::memcpy(m_Bytes.get(), text.data(), text.size());
    }
    // The scanner receives a pointer into this object's buffer, so the cases keep the ExactText
    // alive for as long as they scan.
    STextScanner Scanner() const { return STextScanner(m_Bytes.get(), m_Size); }

private:
    std::unique_ptr<char[]> m_Bytes;
    size_t m_Size;
};

// One input with the expected result; end is the position after the read, also when it fails.
struct DecimalCase
{
    const char* input;
    bool read;
    int32_t value;
    size_t end;
};

TEST(STextScannerTest, DecimalReadsSignedNumbersAndClampsToInt32)
{
    // Numbers beyond the range stick at its nearest limit, but all their digits are still
    // consumed. White space and a sign are consumed even if no digit follows: "-" fails at
    // position 1 and three blanks fail at 3. "0x10" reads as 0 and stops before the x.
    const DecimalCase cases[] = {
        {"12|", true, 12, 2},
        {" \t\n+5x", true, 5, 5},
        {"-3", true, -3, 2},
        {"007", true, 7, 3},
        {"2147483647", true, INT32_MAX, 10},
        {"2147483648", true, INT32_MAX, 10},
        {"99999999999", true, INT32_MAX, 11},
        {"-2147483648", true, INT32_MIN, 11},
        {"-2147483649", true, INT32_MIN, 11},
        {"-99999999999999999999999999", true, INT32_MIN, 27},
        {"", false, 0, 0},
        {"   ", false, 0, 3},
        {"-", false, 0, 1},
        {"+x", false, 0, 1},
        {"x1", false, 0, 0},
        {"0x10", true, 0, 1},
    };
    for (const DecimalCase& c : cases)
    {
        SCOPED_TRACE(c.input);
        const ExactText text(c.input);
        STextScanner scanner = text.Scanner();
        int32_t value = 0;
        EXPECT_EQ(scanner.Decimal(value), c.read);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(scanner.Position(), c.end);
    }
}

struct HexCase
{
    const char* input;
    // The most characters the number may take, with its 0x prefix included; 0 means no limit.
    size_t width;
    bool read;
    uint32_t value;
    size_t end;
    bool overflow;
};

TEST(STextScannerTest, HexCountsThePrefixInItsWidthAndSaturatesUnboundedNumbers)
{
    // With a width of 8, "0x12345678" spends two characters on the prefix and keeps six digits,
    // giving 0x123456. Leading white space is not counted: "  \t1a|" ends at 5. Without a limit, a
    // number above 32 bits gives 0xFFFFFFFF, consumes all its digits and sets the overflow flag. A
    // sign is refused without being consumed.
    const HexCase cases[] = {
        {"FF00FF00|2", 8, true, 0xFF00FF00u, 8, false},
        {"00ff00ff", 8, true, 0x00FF00FFu, 8, false},
        {"0x12345678", 8, true, 0x123456u, 8, false},
        {"0X1a", 8, true, 0x1Au, 4, false},
        {"123456789", 8, true, 0x12345678u, 8, false},
        {"  \t1a|", 8, true, 0x1Au, 5, false},
        {"0", 8, true, 0, 1, false},
        {"0|5", 8, true, 0, 1, false},
        // A prefix alone is no number: the scan stops and the value stays.
        {"0x", 8, false, 77, 2, false},
        {"0x|5", 8, false, 77, 2, false},
        {"0xg", 8, false, 77, 2, false},
        {"-1", 8, false, 77, 0, false},
        {"g", 8, false, 77, 0, false},
        {"", 8, false, 77, 0, false},
        {"ffffffff", 0, true, 0xFFFFFFFFu, 8, false},
        {"100000000", 0, true, 0xFFFFFFFFu, 9, true},
        {"0x123456789abcdef0123", 0, true, 0xFFFFFFFFu, 21, true},
    };
    for (const HexCase& c : cases)
    {
        SCOPED_TRACE(c.input);
        const ExactText text(c.input);
        STextScanner scanner = text.Scanner();
        // 77 is a value that no case reads, so it shows whether a failed read left the destination
        // alone.
        uint32_t value = 77;
        bool overflow = false;
        EXPECT_EQ(scanner.Hex(value, c.width, &overflow), c.read);
        EXPECT_EQ(value, c.read ? c.value : 77u);
        EXPECT_EQ(scanner.Position(), c.end);
        EXPECT_EQ(overflow, c.overflow);
    }
}

TEST(STextScannerTest, WordAndSpanNeedOneByteAndKeepOnlyTheirLimit)
{
    // The steps below share one scanner, so each starts where the previous one stopped and their
    // order matters.
    const ExactText text("  abcdef ghi|||  x");
    STextScanner scanner = text.Scanner();
    std::string word = "old";
    ASSERT_TRUE(scanner.Word(&word, 3));
    EXPECT_EQ(word, "abc");
    EXPECT_EQ(scanner.Position(), 8u); // the rest of the word is read
    SScanCharSet notBar;
    notBar.Add('|');
    // Inverting after adding '|' makes the set match everything except the bar.
    notBar.Invert();
    std::string span;
    ASSERT_TRUE(scanner.Span(notBar, &span, 100));
    EXPECT_EQ(span, " ghi"); // a set skips no white space
    span = "kept";
    // The next byte is a bar, so the set matches nothing. That is a failure, and the destination
    // keeps its old text.
    EXPECT_FALSE(scanner.Span(notBar, &span, 100));
    EXPECT_EQ(span, "kept");
    SScanCharSet barOrBlank;
    barOrBlank.Add('|');
    barOrBlank.Add(' ');
    // A null destination consumes the match without storing it, here the three bars and two blanks
    // before the x.
    ASSERT_TRUE(scanner.Span(barOrBlank, nullptr, 0));
    EXPECT_TRUE(scanner.Literal('x'));
    EXPECT_TRUE(scanner.AtEnd());
    EXPECT_FALSE(scanner.Literal('x'));
    EXPECT_FALSE(scanner.Word(&word, 10));
    EXPECT_EQ(word, "abc");
}

TEST(STextScannerTest, ZeroBytesAreOrdinaryBytes)
{
    // The explicit length is needed because a string built from the literal alone would end at the
    // zero byte.
    const std::string bytes("a\0b c", 5);
    const ExactText text(bytes);
    STextScanner scanner = text.Scanner();
    std::string word;
    ASSERT_TRUE(scanner.Word(&word, 10));
    EXPECT_EQ(word, bytes.substr(0, 3));
}

TEST(SScanFormatTest, CompilesOnlyThePayloadConversions)
{
    const struct
    {
        const char* format;
        bool accepted;
    } cases[] = {
        {"%d", true},
        {"%8X", true},
        {"%s", true},
        {"%[^|]%*[| ]%d|%8X|%d|%d|%d", true},
        {"%[^,],%d,%d", true},
        {"%[^]x]", true},
        {"%*[a-z]", true},
        {" %d %s", true},
        {"", true},
        {"literal only", true},
        {"%n", false},
        {"%99999s", false},
        {"%5d", false},
        {"%X", false},
        {"%x", false},
        {"%9X", false},
        {"%c", false},
        {"%%", false},
        {"%", false},
        {"%[^", false},
        {"%[^]", false},
        {"%*[", false},
        {"%[abc]", false},
        {"%*d", false},
        {"%ld", false},
        {"%p", false},
        {"%d%", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        SScanFormat format;
        EXPECT_EQ(format.Compile(c.format), c.accepted);
        if (!c.accepted)
        {
            EXPECT_TRUE(format.Kinds().empty());
        }
    }
    SScanFormat format;
    // The zero byte does not cut the format short; read as a C string, it would be "%d" and pass.
    EXPECT_FALSE(format.Compile(std::string("%d\0%n", 5)));
}

TEST(SScanFormatTest, FitsWithinWhenItsKindsArePrefixOfTheDefaults)
{
    SScanFormat skill;
    // The suppressed set stores nothing, so the kinds here are one text and two numbers.
    ASSERT_TRUE(skill.Compile("%[^|]%*[| ]%d|%d"));
    const struct
    {
        const char* filter;
        bool fits;
    } cases[] = {
        {"%[^,],%d,%d", true},
        {"%s %8X", true},
        {"%[^,]", true},
        {"no conversion", true},
        {"%s,%d,%d,%d", false},
        {"%d", false},
        {"%s%s", false},
        {"%s%s%s%s%s%s%s%s", false},
        {"%d%d%d%d%d%d%d%d%d%d", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.filter);
        SScanFormat filter;
        ASSERT_TRUE(filter.Compile(c.filter));
        EXPECT_EQ(filter.FitsWithin(skill), c.fits);
    }
}

TEST(SScanFormatTest, RunStopsAtTheFirstMismatchAndNeverPassesItsDestinations)
{
    SScanFormat format;
    ASSERT_TRUE(format.Compile("%[^,],%d,%d,%d"));
    std::string text;
    int32_t numbers[2] = {0, 0};
    SScanFormat::Destinations to;
    to.m_Text = &text;
    to.m_TextLimit = 2;
    to.m_Numbers = numbers;
    to.m_NumberCount = 2;
    // The text is cut to two characters but read up to the comma, so the numbers still line up.
    // The format asks for a third number, but m_NumberCount allows two, and the 5 is not stored.
    EXPECT_TRUE(format.Run("Bolt,3,4,5", to));
    EXPECT_EQ(text, "Bo");
    EXPECT_EQ(numbers[0], 3);
    EXPECT_EQ(numbers[1], 4);

    numbers[0] = numbers[1] = 0;
    // Without a comma the set takes the whole input and the scan ends before the first number. Run
    // still returns true, so true does not mean that the format was completed.
    EXPECT_TRUE(format.Run("Bolt;3;4", to));
    EXPECT_EQ(numbers[0], 0);

    SScanFormat noText;
    ASSERT_TRUE(noText.Compile("%s"));
    to.m_Text = nullptr;
    // The only conversion has nowhere to store its text, so Run reports false.
    EXPECT_FALSE(noText.Run("word", to));
}

// What the C library's own scan stores for one payload format.
struct CScan
{
    char text[128] = {};
    int32_t numbers[6] = {};
};

using CScanFunc = void (*)(const char* input, CScan& out);

struct LibraryCase
{
    const char* format;
    CScanFunc scan;
};

// The formats of the tag payloads against the C library's own scan, on the
// inputs where both must agree (the scanner parts from it only on a bare
// "0x", a sign before a hexadecimal number and numbers beyond 32 bits). Each
// yardstick spells its format as a literal.
TEST(SScanFormatTest, MatchesTheCLibraryOnThePayloadFormats)
{
    // The C formats carry a width of 127 to leave room for the closing zero in text[128].
    // Hexadecimal fields are stored through an unsigned pointer because %X requires one, while the
    // comparison uses the signed bits.
    const LibraryCase formats[] = {
        {"%[^|]%*[| ]%d|%8X|%d|%d|%d",
         [](const char* input, CScan& o)
         {
             std::sscanf(input, "%127[^|]%*[| ]%d|%8X|%d|%d|%d", o.text, &o.numbers[0],
                         reinterpret_cast<unsigned*>(&o.numbers[1]), &o.numbers[2], &o.numbers[3],
                         &o.numbers[4]);
         }},
        {"%[^|]%*[| ]%8X|%d",
         [](const char* input, CScan& o)
         {
             std::sscanf(input, "%127[^|]%*[| ]%8X|%d", o.text,
                         reinterpret_cast<unsigned*>(&o.numbers[0]), &o.numbers[1]);
         }},
        {"%[^|]%*[| ]%8X|%8X",
         [](const char* input, CScan& o)
         {
             std::sscanf(input, "%127[^|]%*[| ]%8X|%8X", o.text,
                         reinterpret_cast<unsigned*>(&o.numbers[0]),
                         reinterpret_cast<unsigned*>(&o.numbers[1]));
         }},
        {"%d|%d|%s", [](const char* input, CScan& o)
         { std::sscanf(input, "%d|%d|%127s", &o.numbers[0], &o.numbers[1], o.text); }},
        {"%d|%d|%d|%d|%d|%d",
         [](const char* input, CScan& o)
         {
             std::sscanf(input, "%d|%d|%d|%d|%d|%d", &o.numbers[0], &o.numbers[1], &o.numbers[2],
                         &o.numbers[3], &o.numbers[4], &o.numbers[5]);
         }},
    };
    // The inputs cover complete payloads and early stops. "|1|2" gives a negated set nothing to
    // match, "4|x|6" stops at the x, and "1 |2" has a blank where the format wants a bar.
    const char* const inputs[] = {
        "Go  ||5|00FF00FF|1|2|3",
        "Hello|FF00FF00|2",
        "Hi|0x12345678|1",
        "|1|2",
        "Fire bolt",
        "a| |  | 7|  1a|  -8|+9|x",
        "3|7|Town Square",
        "3|7|  \tTown",
        "4|x|6",
        "1|2|3|4|5|6|7",
        "1 |2",
        " 1| 2| 3",
        "text|12345678|12345678",
        "x||",
        "",
    };
    for (const LibraryCase& c : formats)
    {
        SScanFormat format;
        ASSERT_TRUE(format.Compile(c.format));
        for (const char* input : inputs)
        {
            SCOPED_TRACE(std::string(c.format) + " on " + input);
            CScan expected;
            c.scan(input, expected);
            std::string text;
            int32_t numbers[6] = {};
            SScanFormat::Destinations to;
            to.m_Text = &text;
            // The same limit as the width in the C formats, so a long text would be cut at the
            // same place.
            to.m_TextLimit = 127;
            to.m_Numbers = numbers;
            to.m_NumberCount = 6;
            format.Run(input, to);
            EXPECT_EQ(text, expected.text);
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(numbers[i], expected.numbers[i]) << "number " << i;
        }
    }
}
} // namespace
