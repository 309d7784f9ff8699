/*
 * Checks the conversion between text in a named code page and UTF-8, in both directions, through
 * the static functions of String. The code page is global to the process, so the fixture stores
 * its name before a test and puts it back afterwards; each test picks its own with Use before it
 * converts. A conversion that fails is expected to give an empty text, the same result as for
 * empty input.
 */
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/base/String.h"

#include <string>

#include <gtest/gtest.h>

namespace
{
using CEGUI::String;
using CEGUI::utf8;

// Sets the UI code page for one test and restores the previous one.
class StringAnsiTest : public ::testing::Test
{
protected:
    void SetUp() override { m_previous = CEGUI::getCodePageName(); }
    void TearDown() override { CEGUI::setCodePageName(m_previous); }

    static void Use(const char* codePage) { CEGUI::setCodePageName(String(codePage)); }

private:
    String m_previous;
};

String Utf8(const char* text)
{
    return String(reinterpret_cast<const utf8*>(text));
}

TEST_F(StringAnsiTest, ChineseRoundTripsThroughGbkAndGb18030)
{
    for (const char* codePage : {"GBK", "GB18030", "CP936"})
    {
        Use(codePage);
        // EXPECT_EQ on two char pointers would compare addresses, so the result becomes a
        // std::string first.
        EXPECT_EQ(std::string(String::ansiToUtf8("\xD6\xD0\xCE\xC4")), "\xE4\xB8\xAD\xE6\x96\x87")
            << codePage;
        EXPECT_EQ(std::string(String::utf8ToAnsi(Utf8("\xE4\xB8\xAD\xE6\x96\x87"))),
                  "\xD6\xD0\xCE\xC4")
            << codePage;
    }
}

TEST_F(StringAnsiTest, FailedConversionsGiveTheEmptyText)
{
    Use("GBK");
    EXPECT_STREQ(String::ansiToUtf8("\xD6"), "") << "an incomplete sequence";
    EXPECT_STREQ(String::ansiToUtf8("\xFF\xFF"), "") << "an invalid sequence";
    EXPECT_STREQ(String::utf8ToAnsi(Utf8("\xF0\x9F\x98\x80")), "") << "not in the code page";
    EXPECT_STREQ(String::ansiToUtf8(""), "");
    EXPECT_STREQ(String::utf8ToAnsi(String()), "");
    // With an unknown code page name even plain ASCII gives the empty text. TearDown puts the
    // valid name back.
    Use("NOPE");
    EXPECT_STREQ(String::ansiToUtf8("abc"), "");
    EXPECT_STREQ(String::utf8ToAnsi(String("abc")), "");
}

TEST_F(StringAnsiTest, AnsiTextLongerThanItsUtf8FormFits)
{
    Use("GB18030");
    // Two-byte UTF-8 sequences that take four bytes each in GB18030.
    EXPECT_EQ(std::string(String::utf8ToAnsi(Utf8("\xC2\xB5\xC2\xB5"))),
              "\x81\x30\x85\x38\x81\x30\x85\x38");
    std::string many;
    std::string expected;
    for (int i = 0; i < 300; ++i)
    {
        many += "\xC2\xB5";
        expected += "\x81\x30\x85\x38";
    }
    // The 600 UTF-8 bytes become 1200 bytes, so space sized from the input length would not hold
    // the result.
    EXPECT_EQ(std::string(String::utf8ToAnsi(Utf8(many.c_str()))), expected);
    EXPECT_EQ(std::string(String::ansiToUtf8(expected.c_str())), many);
}
} // namespace
