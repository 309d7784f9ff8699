#include "ui/third/cegui/widgets/TextUtils.h"

#include <gtest/gtest.h>

// The word boundaries that Control+arrow keys and the double click use.
namespace
{
using CEGUI::String;
using CEGUI::TextUtils;

struct WordCase
{
    const char* text;
    size_t index;
    size_t wordStart;
    size_t nextWordStart;
};

TEST(TextUtilsTest, WordStartsBeforeAndAfterAnIndex)
{
    const WordCase cases[] = {
        // Two blanks between words: the next word starts after both, the word before an index
        // inside the second word starts at it.
        {"ab  cd", 0, 0, 4},
        {"ab  cd", 5, 4, 6},
        // Trailing blanks before the index are skipped first.
        {"ab  cd", 4, 0, 6},
        // One code point or none left: 0.
        {"a bc", 1, 0, 2},
        {"", 0, 0, 0},
        // Punctuation forms runs of its own.
        {"ab..cd", 4, 2, 6},
        {"ab..cd", 2, 0, 4},
        {"x=,;y", 4, 1, 5},
        // Past the end: the length for the next word, the text's end for the word start.
        {"ab cd", 9, 3, 5},
        // Tabs, carriage returns and line feeds separate like blanks.
        {"ab\t\r\ncd", 0, 0, 5},
    };
    for (const WordCase& c : cases)
    {
        EXPECT_EQ(TextUtils::getWordStartIdx(String(c.text), c.index), c.wordStart)
            << '"' << c.text << "\" before " << c.index;
        EXPECT_EQ(TextUtils::getNextWordStartIdx(String(c.text), c.index), c.nextWordStart)
            << '"' << c.text << "\" from " << c.index;
    }
}

TEST(TextUtilsTest, OnlyAsciiLettersAndDigitsMakeWords)
{
    // "é" is neither a letter here nor a blank: it is punctuation between the two words.
    const String text(reinterpret_cast<const CEGUI::utf8*>("ab\xC3\xA9"
                                                           "cd"));
    EXPECT_EQ(TextUtils::getNextWordStartIdx(text, 0), 2u);
    EXPECT_EQ(TextUtils::getNextWordStartIdx(text, 2), 3u);
    EXPECT_EQ(TextUtils::getWordStartIdx(text, 3), 2u);
}
} // namespace
