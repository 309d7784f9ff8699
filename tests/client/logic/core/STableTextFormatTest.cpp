/*
 * Checks a small formatter that fills placeholders from typed arguments in order and cuts the
 * result to a buffer size that includes the terminator.
 */
#include "client/logic/core/STableTextFormat.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace
{
TEST(STableTextFormatTest, FillsTextsAndNumbersWhateverTheLetter)
{
    struct Case
    {
        const char* format;
        std::string expected;
    };
    // Each %s, %d, %i or %u takes the next argument as it is, so %d can print Ann. Other
    // directives are copied unchanged, and a placeholder without an argument left becomes empty.
    const Case cases[] = {
        {"%s has %d points", "Ann has 42 points"},
        {"%i/%u", "Ann/42"},
        {"%d then %s", "Ann then 42"},
        {"100%% of %s", "100% of Ann"},
        {"%x %5d %", "%x %5d %"},
        {"%s %s %s %s", "Ann 42 -7 "},
        {"", ""},
    };
    const STableTextArg args[] = {"Ann", 42, int64_t(-7)};
    for (const Case& c : cases)
        EXPECT_EQ(STableTextFormat::Format(c.format, args, 3, 256), c.expected) << c.format;
    EXPECT_EQ(STableTextFormat::Format(nullptr, args, 3, 256), "");
}

TEST(STableTextFormatTest, ArgumentTextsAreNeverFormats)
{
    // Inserted text is not scanned again, so its percent signs stay literal.
    EXPECT_EQ(STableTextFormat::Format("<%s>", {"%s%n%d"}, 64), "<%s%n%d>");
}

TEST(STableTextFormatTest, CutsToTheBufferAndTerminates)
{
    EXPECT_EQ(STableTextFormat::Format("ab%s", {"cdef"}, 5), "abcd");
    EXPECT_EQ(STableTextFormat::Format("abc", {}, 1), "");
    EXPECT_EQ(STableTextFormat::Format("abc", {}, 0), "");
    char out[6];
    std::memset(out, 'x', sizeof(out));
    const STableTextArg arg(1234567);
    // The returned length leaves out the terminator: 5 characters plus it fill all 6 bytes.
    EXPECT_EQ(STableTextFormat::FormatTo(out, sizeof(out), "n=%d", &arg, 1), 5u);
    EXPECT_STREQ(out, "n=123");
}
} // namespace
