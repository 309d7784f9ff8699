#include "client/logic/common/STextFilter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/client/logic/common/TCoreCfgFixture.h"

namespace
{
const char FILTER_FILE[] = "settings/chat/textfilter.txt";

class STextFilterTest : public TCoreCfgFixture
{
protected:
    // The filter of the rows (flag, text, list) under the head rows.
    void InstallFilter(const std::vector<std::string>& entries)
    {
        std::vector<std::string> rows{"flag\ttext\tlist", "\t\t"};
        rows.insert(rows.end(), entries.begin(), entries.end());
        WriteGameFile(FILTER_FILE, Rows(rows));
        ASSERT_EQ(Install("TextFilter", STextFilterCreator::GetInstance(),
                          &SGetClientCfgReaders()->textFilter),
                  1);
        ASSERT_NE(SGetTextFilter(), nullptr);
    }

    // The one fixture table of most tests.
    void InstallCommon()
    {
        InstallFilter({
            "0\tbad\t0",
            "0\t\xA1"
            "a\t0",      // a word that begins with the second byte of a character
            "1\tx+y\t0", // a pattern of list 0
            "0\t\t0",    // an empty word: no effect
            "0\tfoo\t1", //
            "1\tq[0-9]\t1",
            "0\tspam\t2", //
            "0\tevil\t3", // lists outside 0 to 2 are skipped
            "0\tugly\t-1",
            "\tplain\t", // defaults: a word of list 0
        });
    }

    // Filters a copy; the masked text and the result.
    static std::pair<std::string, int32_t> Filter(const std::string& text, int32_t fill = '*')
    {
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        int32_t result = SFilterText(buffer.data(), fill);
        return {std::string(buffer.data()), result};
    }
};

TEST_F(STextFilterTest, RowsFillTheirListsAndOthersAreSkipped)
{
    InstallCommon();
    const STextFilter* filter = SGetTextFilter();
    EXPECT_EQ(filter->GetWordCount(0), 4);
    EXPECT_EQ(filter->GetPatternCount(0), 1);
    EXPECT_EQ(filter->GetWordCount(1), 1);
    EXPECT_EQ(filter->GetPatternCount(1), 1);
    EXPECT_EQ(filter->GetWordCount(2), 1);
    EXPECT_EQ(filter->GetPatternCount(2), 0);
    EXPECT_EQ(filter->GetWordCount(3), 0);
    for (int32_t list = 0; list < 3; ++list)
    {
        EXPECT_EQ(SIsTextPass("evil", list), 1) << list;
        EXPECT_EQ(SIsTextPass("ugly", list), 1) << list;
    }
    EXPECT_EQ(Filter("evil ugly"), std::make_pair(std::string("evil ugly"), 0));
    EXPECT_EQ(SIsTextPass("so plain", 0), 0);
}

TEST_F(STextFilterTest, PassCheckRemovesBlanksAndLooksAtOneList)
{
    InstallCommon();
    const struct
    {
        const char* text;
        int32_t list;
        int32_t pass;
        const char* why;
    } cases[] = {
        {nullptr, 0, 1, "no text"},
        {"", 0, 1, "empty"},
        {"", 7, 1, "empty before the list is looked at"},
        {"abc", 3, 0, "no such list"},
        {"abc", -1, 0, "no such list"},
        {"good", 0, 1, "clean"},
        {"a bad day", 0, 0, "a word"},
        {"b a d", 0, 0, "blanks go first"},
        {"BAD", 0, 1, "words are case-sensitive"},
        {"bad", 1, 1, "another list"},
        {"xxy", 0, 0, "the pattern of list 0"},
        {"XXY", 0, 0, "patterns are caseless"},
        {"x y", 0, 0, "patterns see the text without blanks"},
        {"food", 1, 0, "a word of list 1"},
        {"q7", 1, 0, "a pattern of list 1"},
        {"q", 1, 1, "no match"},
        {"spam", 2, 0, "a word of list 2"},
        {"spam", 0, 1, "another list"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(SIsTextPass(c.text, c.list), c.pass)
            << (c.text ? c.text : "(null)") << " in list " << c.list << ": " << c.why;
    }
}

TEST_F(STextFilterTest, PassCheckLooksAtTheFirst1022BytesWithoutBlanks)
{
    InstallCommon();
    EXPECT_EQ(SIsTextPass((std::string(1019, 'a') + "bad").c_str(), 0), 0);
    EXPECT_EQ(SIsTextPass((std::string(1020, 'a') + "bad").c_str(), 0), 1);
    EXPECT_EQ(SIsTextPass((std::string(1019, 'a') + std::string(40, ' ') + "bad").c_str(), 0), 0);
    // A character that would pass the limit ends the copy before it.
    for (const char* character : {"\xC2\xA1", "\xE4\xBD\xA0", "\xF0\x9F\x98\x80"})
    {
        const size_t length = std::char_traits<char>::length(character);
        std::string text = std::string(1023 - length, 'a') + character + "bad";
        EXPECT_EQ(SIsTextPass(text.c_str(), 0), 1) << length;
        // Whole up to the limit: the word right after it still fits.
        text = std::string(1019 - length, 'a') + character + "bad";
        EXPECT_EQ(SIsTextPass(text.c_str(), 0), 0) << length;
    }
}

TEST_F(STextFilterTest, WordsStartOnlyAtCharacterBoundaries)
{
    InstallCommon();
    // C2 A1 is one character: the word A1 61 does not begin inside it.
    EXPECT_EQ(SIsTextPass("\xC2\xA1\x61", 0), 1);
    EXPECT_EQ(Filter("\xC2\xA1\x61").first, "\xC2\xA1\x61");
    // After a one-byte character it is found.
    EXPECT_EQ(SIsTextPass("x\xA1\x61", 0), 0);
    EXPECT_EQ(Filter("x\xA1\x61").first, "x**");
    // Bytes that are no well-formed sequence are characters by themselves.
    EXPECT_EQ(Filter("\xB0\xA1\x61").first, "\xB0**");
    EXPECT_EQ(Filter("\xB0z\xA1\x61").first, "\xB0z**");
    // A lead byte followed by a low byte stands alone: the word right after it is found.
    const struct
    {
        const char* text;
        const char* masked;
    } leads[] = {
        {"\xC3"
         "bad",
         "\xC3***"},
        {"\xE4\xBD"
         "bad",
         "\xE4\xBD***"},
        {"\xF0\x9F\x98"
         "bad",
         "\xF0\x9F\x98***"},
        {"\xE0\x80"
         "bad",
         "\xE0\x80***"}, // an overlong form is no sequence either
    };
    for (const auto& c : leads)
    {
        EXPECT_EQ(Filter(c.text).first, c.masked);
        EXPECT_EQ(SIsTextPass(c.text, 0), 0);
    }
}

// Whether a word is caught must not depend on how many bytes the characters
// before it take.
TEST_F(STextFilterTest, Utf8WordsAreCaughtAfterAnyCharacters)
{
    const std::string good = "\xE5\xA5\xBD"; // a three-byte word
    InstallFilter({"0\t" + good + "\t0", "0\t\x98\x80\t0", "0\tspam\t2"});
    const std::string you = "\xE4\xBD\xA0";
    const std::string smile = "\xF0\x9F\x98\x80";
    const std::vector<std::string> prefixes{
        "",        you,        you + you, you + you + you,
        "a" + you, "\xC3\xA9", smile,     "ab" + smile + "\xC3\xA9"};
    for (const std::string& prefix : prefixes)
    {
        SCOPED_TRACE(prefix.size());
        EXPECT_EQ(SIsTextPass((prefix + good).c_str(), 0), 0);
        EXPECT_EQ(Filter(prefix + good + "!").first, prefix + "***!");
        EXPECT_EQ(SIsRoleNamePass((prefix + good).c_str()), 0);
        EXPECT_EQ(Filter(prefix + "spam").second, 1);
    }
    // The word 98 80 is the tail of the four-byte character: not found inside it.
    EXPECT_EQ(SIsTextPass(smile.c_str(), 0), 1);
    EXPECT_EQ(Filter(smile).first, smile);
    EXPECT_EQ(SIsRoleNamePass((you + smile).c_str()), 1);
}

TEST_F(STextFilterTest, FilterMasksListZeroWordsAndReportsListTwo)
{
    InstallCommon();
    EXPECT_EQ(Filter("a bad day"), std::make_pair(std::string("a *** day"), 0));
    // Spaced letters are not masked.
    EXPECT_EQ(Filter("b a d"), std::make_pair(std::string("b a d"), 0));
    // A list-2 word is reported and stays.
    EXPECT_EQ(Filter("so spam here"), std::make_pair(std::string("so spam here"), 1));
    EXPECT_EQ(Filter("spam bad"), std::make_pair(std::string("spam ***"), 1));
    // Patterns never change a text.
    EXPECT_EQ(Filter("xxy"), std::make_pair(std::string("xxy"), 0));
    // Only the fill's low byte is used.
    EXPECT_EQ(Filter("bad", 0x100 + '#').first, "###");
    EXPECT_EQ(SFilterText(nullptr, '*'), 0);
}

TEST_F(STextFilterTest, OneWordIsMaskedInItsFirstTenPlaces)
{
    InstallCommon();
    std::string text;
    for (int32_t i = 0; i < 12; ++i)
        text += "bad";
    EXPECT_EQ(Filter(text).first, std::string(30, '*') + "badbad");
    EXPECT_EQ(Filter("badbad-bad").first, "******-***");
}

TEST_F(STextFilterTest, RoleNamesTakeLettersDigitsAndOtherCharacters)
{
    InstallCommon();
    const struct
    {
        const char* name;
        int32_t pass;
    } cases[] = {
        {nullptr, 0},
        {"", 0},
        {"ab12", 1},
        {"a b", 0},
        {"a_b", 0},
        {"a-b", 0},
        {"\xE4\xBD\xA0\xE5\xA5\xBD", 1},
        {"\xC3\xA9t\xC3\xA9"
         "2",
         1},
        {"\xB0\xA1\xB0\xA2", 1}, // high bytes outside sequences are taken one by one
        {"x\x80y", 1},           // a high byte alone
        {"\x81\x5C", 0},         // a backslash after a high byte
        {"\xB0\x7C", 0},         // a vertical bar after one
        // The byte after a character or a stray high byte is checked as well.
        {"\xE4\xBD\xA0_", 0},
        {"\xE4@", 0},
        {"\xC3\xA9 ", 0},
        {"mybad", 0}, // list 0
        {"xfoox", 0}, // list 1
        {"q1", 0},    // a pattern of list 1
        {"xxy", 0},   // a pattern of list 0
        {"spam", 1},  // list 2 only reports
    };
    for (const auto& c : cases)
        EXPECT_EQ(SIsRoleNamePass(c.name), c.pass) << (c.name ? c.name : "(null)");
}

TEST_F(STextFilterTest, EmptyPatternFailsEveryTextOfItsList)
{
    InstallFilter({"1\t\t1", "0\tbad\t0"});
    EXPECT_EQ(SIsTextPass("anything", 1), 0);
    EXPECT_EQ(SIsTextPass("", 1), 1);
    EXPECT_EQ(SIsTextPass("anything", 0), 1);
    EXPECT_EQ(SIsRoleNamePass("ab12"), 0);
}

TEST_F(STextFilterTest, FileWithoutEntriesLoadsAndMissingFileFails)
{
    InstallFilter({});
    EXPECT_EQ(SIsTextPass("bad", 0), 1);
    EXPECT_EQ(SIsRoleNamePass("ab12"), 1);
    EXPECT_EQ(SGetTextFilter()->GetMemSize(), 0u);

    STextFilter* fresh = static_cast<STextFilter*>(STextFilterCreator::GetInstance()->Create());
    std::filesystem::remove(FILTER_FILE);
    fresh->ReadFile();
    EXPECT_EQ(fresh->Load(nullptr), 0);
    EXPECT_EQ(fresh->GetRefCount(), 1u);
    fresh->Release();
}

TEST_F(STextFilterTest, WithoutATableNothingPasses)
{
    EXPECT_EQ(SGetTextFilter(), nullptr);
    EXPECT_EQ(SIsTextPass("abc", 0), 0);
    EXPECT_EQ(SIsRoleNamePass("ab12"), 0);
    char text[] = "bad";
    EXPECT_EQ(SFilterText(text, '*'), 0);
    EXPECT_STREQ(text, "bad");
}
} // namespace
