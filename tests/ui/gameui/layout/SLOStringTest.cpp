/*
 * Exercises SLOString, a zero-terminated array of 16-bit units filled from code page text or from
 * UTF-16. The tests compare whole arrays through Units, terminator and spare zeros included,
 * because equality and later edits depend on the array and not just on the visible text. Length
 * counts up to the first zero, while Size counts all units but the last. Tests that convert narrow
 * text first set up a ScopedCodePage, so their results do not depend on the code page in force
 * before. Logging is checked by a TRecordingLogRoute created before the conversion.
 */
#include "ui/gameui/layout/SLOString.h"

#include "tests/ui/gameui/layout/TLayoutText.h"
#include "tests/ui/third/cegui/TRecordingLogRoute.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
using tlayout::ScopedCodePage;
using tlayout::Units;
using tlayout::Utf16;
using UnitList = std::vector<uint16_t>;

// The Utf16 buffer is a temporary that dies at the end of the return statement, so this relies on
// the constructor copying the units. The array comes out exactly as long as the text plus its
// terminator.
SLOString FromUtf16(const char16_t* text)
{
    return SLOString(Utf16(text).data());
}

TEST(SLOStringTest, DefaultIsOneZeroUnitWithRoomFor128)
{
    const SLOString text;
    EXPECT_EQ(Units(text), UnitList{0});
    EXPECT_EQ(text.Size(), 0u);
    EXPECT_EQ(text.Length(), 0u);
    // MemSize is in bytes: 128 units of two bytes make 256. The reserved room shows in neither
    // Size nor Units.
    EXPECT_GE(text.MemSize(), 256u);
    EXPECT_EQ(SLOString(static_cast<const char*>(nullptr)), text);
    EXPECT_EQ(SLOString(static_cast<const uint16_t*>(nullptr)), text);
}

TEST(SLOStringTest, AnsiTextKeepsSpareZeroUnitsAndDiffersFromUtf16)
{
    ScopedCodePage codePage("ascii");
    const SLOString ansi("abc");
    // Converted text gets two units per input byte plus a terminator: 3 bytes give 2 * 3 + 1 = 7
    // units, hence Size 6 beside Length 3.
    EXPECT_EQ(Units(ansi), (UnitList{'a', 'b', 'c', 0, 0, 0, 0}));
    EXPECT_EQ(ansi.Length(), 3u);
    EXPECT_EQ(ansi.Size(), 6u);

    const SLOString wide = FromUtf16(u"abc");
    EXPECT_EQ(wide.Size(), 3u);
    // Both read "abc", but the arrays have 7 and 4 units, and the comparison covers the spare
    // zeros. DiffersFrom likewise finds the narrow text equal to the converted string and
    // different from the UTF-16 one.
    EXPECT_FALSE(ansi == wide);
    EXPECT_FALSE(ansi.DiffersFrom("abc"));
    EXPECT_TRUE(wide.DiffersFrom("abc"));
    EXPECT_TRUE(ansi.DiffersFrom("abd"));
}

TEST(SLOStringTest, SetAnsiConvertsFromTheUiCodePage)
{
    ScopedCodePage codePage("gbk");
    SLOString text("\xd6\xd0\xce\xc4");
    EXPECT_EQ(Units(text), (UnitList{0x4E2D, 0x6587, 0, 0, 0, 0, 0, 0, 0}));

    // A lone lead byte is an incomplete sequence: the text becomes empty.
    text.SetAnsi("\x81");
    EXPECT_EQ(text.Length(), 0u);
    // The 9 units come from the first text, 2 * 4 bytes + 1. A failed conversion zeroes them but
    // does not shrink the array.
    EXPECT_EQ(Units(text), UnitList(9, 0));

    text.SetAnsi("");
    EXPECT_EQ(text.Length(), 0u);

    text.SetAnsi("ok");
    // A null pointer leaves the text as it was, unlike "", which empties it.
    text.SetAnsi(nullptr);
    EXPECT_EQ(Units(text), (UnitList{'o', 'k', 0, 0, 0, 0, 0, 0, 0}));
}

TEST(SLOStringTest, ShorterAnsiTextClearsTheOlderUnits)
{
    ScopedCodePage codePage("ascii");
    SLOString text("abcdef");
    text.SetAnsi("ab");
    UnitList expected(13, 0);
    expected[0] = 'a';
    expected[1] = 'b';
    EXPECT_EQ(Units(text), expected);
}

TEST(SLOStringTest, UnknownCodePageGivesTheEmptyText)
{
    ScopedCodePage codePage("no-such-code-page");
    const SLOString text("abc");
    EXPECT_EQ(Units(text), UnitList(7, 0));
}

// Escape sequences of a stateful code page are input that yields no output:
// fewer than half as many bytes come out as went in.
constexpr const char* SHRINKING_TEXT = "\x1b(B\x1b(B\x1b(Ba";

TEST(SLOStringTest, PartialConversionLogsBothListsOnlyWhenNotQuiet)
{
    ScopedCodePage codePage("ISO-2022-JP");
    TRecordingLogRoute log;
    SLOString text;
    // The input is 10 bytes plus the terminator, 11 in all, and yields two units, 4 bytes. That is
    // below half, so both byte lists are logged, each ending with its zero.
    text.SetAnsi(SHRINKING_TEXT);
    EXPECT_EQ(text.Length(), 1u);
    EXPECT_EQ(*text.At(0), 'a');
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{"Miss characters. Original str is: "
                                        "{0x1b,0x28,0x42,0x1b,0x28,0x42,0x1b,0x28,0x42,0x61,0x0}",
                                        "Miss characters. Converted str is: {0x61,0x0}"}));

    log.Clear();
    SLOString masked;
    masked.SetAnsiQuiet(SHRINKING_TEXT);
    EXPECT_EQ(masked, text);
    EXPECT_TRUE(log.Messages().empty());
}

TEST(SLOStringTest, FullConversionAndFailureLogNothing)
{
    ScopedCodePage codePage("gbk");
    TRecordingLogRoute log;
    SLOString text("\xd6\xd0 plain");
    // The failed conversion is silent too: the message belongs to a conversion that succeeds with
    // too little output, not to an error.
    text.SetAnsi("\x81");
    EXPECT_TRUE(log.Messages().empty());
}

TEST(SLOStringTest, SetUtf16SizesTheArrayToTheText)
{
    ScopedCodePage codePage("ascii");
    SLOString text("longer text");
    text.SetUtf16(Utf16(u"hi").data());
    EXPECT_EQ(Units(text), (UnitList{'h', 'i', 0}));
    text.SetUtf16(nullptr);
    EXPECT_EQ(Units(text), UnitList{0});
}

TEST(SLOStringTest, SubStringTable)
{
    // Both indices are inclusive. The end is first bounded to the array's last index, 5 for
    // "hello", and the result then has last - first + 1 units plus a terminator. For 2..0xFFFFFFFF
    // that is 2..5, so 4 + 1 = 5 units, of which "llo" fills three.
    struct Case
    {
        uint32_t first;
        uint32_t last;
        UnitList expected;
    };
    const Case cases[] = {
        {1, 5, {'e', 'l', 'l', 'o', 0, 0}}, // stops before the array's last unit
        {0, 1, {'h', 'e', 0}},
        {4, 4, {'o', 0}},
        {3, 1, {0}},                             // end before start
        {5, 9, {0}},                             // start at the terminator
        {9, 12, {0}},                            // start beyond the array
        {2, 0xFFFFFFFFu, {'l', 'l', 'o', 0, 0}}, // a huge end is bounded by the array
    };
    const SLOString hello = FromUtf16(u"hello");
    for (const Case& c : cases)
        EXPECT_EQ(Units(hello.SubString(c.first, c.last)), c.expected) << c.first << ".." << c.last;
}

TEST(SLOStringTest, InsertMovesTheTailUp)
{
    SLOString text = FromUtf16(u"heo");
    text.Insert(Utf16(u"ll").data(), 2);
    EXPECT_EQ(Units(text), Utf16(u"hello"));
    text.Insert(Utf16(u"!").data(), 5);
    EXPECT_EQ(Units(text), Utf16(u"hello!"));
    // Position 5 equalled the length of "hello" and was accepted as an append; 7 lies past the 6
    // units of "hello!", so the call changes nothing, as does a null text.
    text.Insert(Utf16(u"?").data(), 7);
    text.Insert(nullptr, 0);
    EXPECT_EQ(Units(text), Utf16(u"hello!"));
}

TEST(SLOStringTest, InsertKeepsALargerArray)
{
    ScopedCodePage codePage("ascii");
    SLOString text("abc");
    // The result needs 5 units and the array already has 7, so its size stays and the surplus
    // remains zero.
    text.Insert(Utf16(u"X").data(), 0);
    EXPECT_EQ(Units(text), (UnitList{'X', 'a', 'b', 'c', 0, 0, 0}));
}

TEST(SLOStringTest, AppendAddsAtTheEndOfTheText)
{
    ScopedCodePage codePage("ascii");
    SLOString wide = FromUtf16(u"ab");
    wide.Append(FromUtf16(u"cd"));
    EXPECT_EQ(Units(wide), Utf16(u"abcd"));

    // The spare units of a converted text do not swallow the appended one.
    SLOString ansi("ab");
    ansi.Append(FromUtf16(u"cd"));
    EXPECT_EQ(Units(ansi), (UnitList{'a', 'b', 'c', 'd', 0}));

    SLOString self = FromUtf16(u"xy");
    // Source and target are the same object, so the source text must survive the growth of the
    // target.
    self.Append(self);
    EXPECT_EQ(Units(self), Utf16(u"xyxy"));
}

TEST(SLOStringTest, AtClampsToTheLastUnit)
{
    SLOString text = FromUtf16(u"abc");
    EXPECT_EQ(*text.At(1), 'b');
    // Index 3 is the terminator of "abc"; an index beyond it yields that same unit instead of a
    // pointer outside the array.
    EXPECT_EQ(text.At(999), text.At(3));
    *text.At(0) = 'z';
    EXPECT_EQ(Units(text), Utf16(u"zbc"));
}

TEST(SLOStringTest, CopiesAreDeep)
{
    SLOString original = FromUtf16(u"abc");
    SLOString copy(original);
    SLOString assigned;
    assigned.Assign(original);
    *original.At(0) = 'z';
    EXPECT_EQ(Units(copy), Utf16(u"abc"));
    EXPECT_EQ(Units(assigned), Utf16(u"abc"));
    EXPECT_EQ(copy.Size(), 3u);
}

TEST(SLOStringTest, EveryChangeLeavesTheOtherCopiesAlone)
{
    // Whichever side changes, through whichever operation, the other copy keeps its text.
    ScopedCodePage codePage("ascii");
    struct Change
    {
        const char* name;
        void (*apply)(SLOString&);
    };
    // Append and SetUtf16 are given the string's own text, SetUtf16 even a pointer into its
    // middle, so these two also cover a source that overlaps the target.
    const Change changes[] = {
        {"At", [](SLOString& s) { *s.At(1) = 'z'; }},
        {"Insert", [](SLOString& s) { s.Insert(Utf16(u"xy").data(), 1); }},
        {"Append", [](SLOString& s) { s.Append(s); }},
        {"SetAnsi", [](SLOString& s) { s.SetAnsi("q"); }},
        {"SetUtf16", [](SLOString& s) { s.SetUtf16(s.At(1)); }},
    };
    for (const Change& change : changes)
    {
        for (const bool changeCopy : {false, true})
        {
            SCOPED_TRACE(std::string(change.name) + (changeCopy ? " on the copy" : ""));
            SLOString original = FromUtf16(u"abc");
            SLOString copy = original;
            change.apply(changeCopy ? copy : original);
            const SLOString& kept = changeCopy ? original : copy;
            EXPECT_EQ(Units(kept), Utf16(u"abc"));
            // Guards against an operation that does nothing, which would pass the check on the
            // kept text.
            EXPECT_FALSE(original == copy);
        }
    }
}
} // namespace
