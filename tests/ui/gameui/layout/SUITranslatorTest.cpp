/*
 * Checks how one translator object turns rich-text elements into markup and back, and how it
 * splits item types and chat commands. Writing passes an SLOElemInfo and a delimiter byte to
 * ElemInfoToText; reading passes `<key=fields>` text to TextToElemInfo, which fills an element the
 * translator owns. That element, the scratch element and the item record are each reused by the
 * next call of the same method, so results have to be checked before that call. Narrow texts are
 * bytes of the UI code page, which the fixture sets to GBK and two tests override.
 */
#include "ui/gameui/layout/SUITranslator.h"

#include "tests/ui/gameui/layout/TLayoutText.h"
#include "tests/ui/third/cegui/TRecordingLogRoute.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
using tlayout::ScopedCodePage;
using tlayout::Utf16;

const std::string ZHONGWEN_GBK = "\xD6\xD0\xCE\xC4"; // "中文" in GBK
// The same delimiter that the tests pass as 0xFF, as a std::string so that it can be joined with
// literals.
const std::string MARK(1, '\xFF');

// Fills the id slots from index 0 and leaves those past the list as the default constructor set
// them. Pass at most six ids, the number `Ids` reads back.
SLOElemInfo GameObject(int type, std::vector<uint32_t> ids, const char* content = "",
                       const char* description = "")
{
    SLOElemInfo elem;
    elem.SetGameObjType(type);
    for (uint32_t i = 0; i < ids.size(); ++i)
        elem.SetGameObjIdByIdx(i, ids[i]);
    elem.SetContent(content);
    elem.SetDescription(description);
    return elem;
}

// Copies all six slots, so a comparison also covers the ones a markup did not set.
std::vector<uint32_t> Ids(const SLOElemInfo& elem)
{
    return std::vector<uint32_t>(elem.m_GameObjId, elem.m_GameObjId + 6);
}

// A new fixture is built for each test, so the code page is set before the body runs and restored
// after it. The translator is the same object throughout and carries its state from one test to
// the next.
class SUITranslatorTest : public ::testing::Test
{
protected:
    SUITranslator& translator = SUITranslator::Instance();
    ScopedCodePage codePage{"gbk"};
};

// The digit in the key is the number of ids written, in lower-case hex without padding; C adds the
// content and CD the description as well. So {26, 255} with "Sword" under C2C becomes 1a|ff|Sword.
// Empty content still leaves its bar, as in 1|2|3|, while SLOGOT_NOTHING writes the bare content
// with neither ids nor delimiters.
TEST_F(SUITranslatorTest, WritesMarkupBetweenDelimiters)
{
    const struct
    {
        SLOElemInfo elem;
        std::string markup;
    } cases[] = {
        {GameObject(SLOGOT_COM1, {0}), MARK + "C1=0" + MARK},
        {GameObject(SLOGOT_COM2C, {26, 255}, "Sword"), MARK + "C2C=1a|ff|Sword" + MARK},
        {GameObject(SLOGOT_COM1CD, {0x1a}, "Sword", "Sharp"), MARK + "C1CD=1a|Sword|Sharp" + MARK},
        {GameObject(SLOGOT_COM6, {1, 0x10, 0xABCDEF, 0, 0xFFFFFFFF, 7}),
         MARK + "C6=1|10|abcdef|0|ffffffff|7" + MARK},
        {GameObject(SLOGOT_COM3C, {1, 2, 3}), MARK + "C3C=1|2|3|" + MARK},
        {GameObject(SLOGOT_COM2CD, {5, 6}, ZHONGWEN_GBK.c_str(), "x"),
         MARK + "C2CD=5|6|" + ZHONGWEN_GBK + "|x" + MARK},
        {GameObject(SLOGOT_NOTHING, {9}, "hello"), "hello"},
        {GameObject(SLOGOT_NOTHING, {}), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(translator.ElemInfoToText(&c.elem, 0xFF), c.markup);
    }
    // A type with no key, whether too large or negative, gives an empty text even though the
    // element has an id and content.
    SLOElemInfo strange = GameObject(SLOGOT_COM1, {1}, "x");
    strange.m_GameObjType = 19;
    EXPECT_EQ(translator.ElemInfoToText(&strange, 0xFF), "");
    strange.m_GameObjType = -1;
    EXPECT_EQ(translator.ElemInfoToText(&strange, 0xFF), "");
    EXPECT_EQ(translator.ElemInfoToText(&cases[0].elem, '#'), "#C1=0#");
}

// One character that GBK lacks empties the whole content, so the a and b around it go too. The id
// and the bar after it are still written.
TEST_F(SUITranslatorTest, TextTheCodePageCannotHoldIsWrittenEmpty)
{
    SLOElemInfo elem = GameObject(SLOGOT_COM1C, {1});
    elem.m_Content.SetUtf16(Utf16(u"a\u0E01b").data()); // Thai: no GBK character
    EXPECT_EQ(translator.ElemInfoToText(&elem, 0xFF), MARK + "C1C=1|" + MARK);
    EXPECT_EQ(translator.GetAnsiContext(&elem), "");
}

// On null each method returns its empty value and logs one message. Comparing the whole list fixes
// the number, the order and the trailing blank of the messages.
TEST_F(SUITranslatorTest, NullElementsAreLogged)
{
    TRecordingLogRoute log;
    EXPECT_EQ(translator.ElemInfoToText(nullptr, 0xFF), "");
    EXPECT_EQ(translator.GetElemInfoUIntCount(nullptr), 0u);
    EXPECT_EQ(translator.ElemInfoToUIntByIdx(nullptr, 0), 0u);
    EXPECT_EQ(translator.GetAnsiContext(nullptr), "");
    EXPECT_EQ(translator.GetAnsiDescription(nullptr), "");
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "error param at calling SUITranslator::ElemInfoToText. ",
                                  "error param at calling SUITranslator::GetElemInfoUIntCount. ",
                                  "error param at calling SUITranslator::ElemInfoToUIntByIdx. ",
                                  "error param at calling SUITranslator::GetAnsiContext. ",
                                  "error param at calling SUITranslator::GetAnsiDescription. ",
                              }));
}

struct ReadCase
{
    std::string text;
    int type;
    std::vector<uint32_t> ids;
    std::string content;
    std::string description;
};

// Ids are hex with an optional 0x and end at the first field that is not a number: in <C3=5|x|7>
// the 7 is dropped. A number too big for 32 bits becomes 0xFFFFFFFF and reading goes on, so the 10
// after it still gives 16.
TEST_F(SUITranslatorTest, ReadsMarkupIntoTheResultElement)
{
    const std::string longKey(300, 'K');
    // Content starts only after as many id fields as the key names: in <C2C=1a|Sword> the word
    // stands in the second id's place, so both that id and the content stay empty. Blanks in the
    // content are kept, whereas blanks and bars ahead of the description are skipped. Keys are
    // case-sensitive, and a blank between key and equals sign makes the key unknown.
    const ReadCase cases[] = {
        {"<C2=1A|FF>", SLOGOT_COM2, {26, 255, 0, 0, 0, 0}, "", ""},
        {"<C3=5>", SLOGOT_COM3, {5, 0, 0, 0, 0, 0}, "", ""},
        {"<C3=5|x|7>", SLOGOT_COM3, {5, 0, 0, 0, 0, 0}, "", ""},
        {"<<  C2= =  0x1a|\t0XFF>", SLOGOT_COM2, {26, 255, 0, 0, 0, 0}, "", ""},
        {"<C2=123456789abc|10>", SLOGOT_COM2, {0xFFFFFFFFu, 16, 0, 0, 0, 0}, "", ""},
        {"<C1C=1a|Sword|extra>", SLOGOT_COM1C, {26, 0, 0, 0, 0, 0}, "Sword", ""},
        {"<C1C=1a|  Sword >", SLOGOT_COM1C, {26, 0, 0, 0, 0, 0}, "  Sword ", ""},
        {"<C2C=1a|Sword>", SLOGOT_COM2C, {26, 0, 0, 0, 0, 0}, "", ""},
        {"<C1CD=1a||Sharp>", SLOGOT_COM1CD, {26, 0, 0, 0, 0, 0}, "", ""},
        {"<C1CD=1a|Sword| || Sharp|edge>",
         SLOGOT_COM1CD,
         {26, 0, 0, 0, 0, 0},
         "Sword",
         "Sharp|edge"},
        {"<C1CD=1a|Sword>", SLOGOT_COM1CD, {26, 0, 0, 0, 0, 0}, "Sword", ""},
        {"<C6CD=1|2|3|4|5|6|" + ZHONGWEN_GBK + "|x>rest",
         SLOGOT_COM6CD,
         {1, 2, 3, 4, 5, 6},
         ZHONGWEN_GBK,
         "x"},
        // No markup: a plain text element of the whole text.
        {"C2=1a|ff", SLOGOT_NOTHING, {0, 0, 0, 0, 0, 0}, "C2=1a|ff", ""},
        {"<C2=", SLOGOT_NOTHING, {0, 0, 0, 0, 0, 0}, "<C2=", ""},
        {"<C2= >", SLOGOT_NOTHING, {0, 0, 0, 0, 0, 0}, "<C2= >", ""},
        {"<=1>", SLOGOT_NOTHING, {0, 0, 0, 0, 0, 0}, "<=1>", ""},
        {ZHONGWEN_GBK, SLOGOT_NOTHING, {0, 0, 0, 0, 0, 0}, ZHONGWEN_GBK, ""},
        // Markup of an unknown key: the default element, no content.
        {"< C1 = 5>", SLOGOT_NOTHING, {0, 0, 0, 0, 0, 0}, "", ""},
        {"<X9=1>", SLOGOT_NOTHING, {0, 0, 0, 0, 0, 0}, "", ""},
        {"<c1=1>", SLOGOT_NOTHING, {0, 0, 0, 0, 0, 0}, "", ""},
        {"<" + longKey + "=1>", SLOGOT_NOTHING, {0, 0, 0, 0, 0, 0}, "", ""},
        {"", SLOGOT_NOTHING, {0, 0, 0, 0, 0, 0}, "", ""},
    };
    for (const ReadCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        const SLOElemInfo& elem = translator.TextToElemInfo(c.text);
        EXPECT_EQ(elem.m_GameObjType, c.type);
        EXPECT_EQ(elem.m_ElemType, SLOET_TEXT);
        EXPECT_EQ(Ids(elem), c.ids);
        EXPECT_EQ(translator.GetAnsiContext(&elem), c.content);
        EXPECT_EQ(translator.GetAnsiDescription(&elem), c.description);
    }
}

// The limit of 255 bytes covers the whole payload, ids and bars included. "1|" takes 2 bytes and
// leaves 253 of the 600 a's; "1|c|" takes 4 and leaves 251 of the 300 d's.
TEST_F(SUITranslatorTest, KeysUpTo255BytesAndPayloadsCutTo255Bytes)
{
    const std::string payload = "1|" + std::string(600, 'a');
    const SLOElemInfo& elem = translator.TextToElemInfo("<C1C=" + payload + ">");
    EXPECT_EQ(elem.m_GameObjType, SLOGOT_COM1C);
    EXPECT_EQ(translator.GetAnsiContext(&elem), std::string(253, 'a'));

    const std::string description = "1|c|" + std::string(300, 'd');
    // This call refills the object `elem` refers to, so the checks on `elem` have to come before
    // it.
    const SLOElemInfo& cut = translator.TextToElemInfo("<C1CD=" + description + ">");
    EXPECT_EQ(translator.GetAnsiDescription(&cut), std::string(251, 'd'));
}

// The reader takes only angle brackets as markup, so text in the form ElemInfoToText writes with
// 0xFF is not parsed back.
TEST_F(SUITranslatorTest, DelimitedMarkupReadsAsPlainText)
{
    const SLOElemInfo& elem = translator.TextToElemInfo(MARK + "C1=0" + MARK);
    EXPECT_EQ(elem.m_GameObjType, SLOGOT_NOTHING);
    // GBK has no character for a lone 0xFF: the conversion fails as a whole.
    EXPECT_EQ(translator.GetAnsiContext(&elem), "");
    EXPECT_EQ(elem.m_Content.Length(), 0u);
}

// The first result is given a font size and a colour so that anything left over would show in the
// second. Its content and description must be gone too, since <C1=8> brings neither.
TEST_F(SUITranslatorTest, ReadingRebuildsTheElementEachTime)
{
    SLOElemInfo& first = translator.TextToElemInfo("<C1CD=7|a|b>");
    first.SetFontSize(30);
    first.SetColorNum(0x123456);
    SLOElemInfo& second = translator.TextToElemInfo("<C1=8>");
    EXPECT_EQ(&first, &second);
    const SLOElemInfo fresh;
    EXPECT_EQ(second.m_FontSize, fresh.m_FontSize);
    EXPECT_EQ(second.m_HexColor, fresh.m_HexColor);
    EXPECT_TRUE(second.m_Colours == fresh.m_Colours);
    EXPECT_EQ(second.m_Content.Length(), 0u);
    EXPECT_EQ(second.m_Description.Length(), 0u);
}

// The ids include 0xFFFFFFFF and 0x80000000 to cover the full 32 bits. Markup carries only type,
// ids, content and description, so the font size, colour and underline set here come back as
// defaults.
TEST_F(SUITranslatorTest, WrittenMarkupReadsBackTheSameElement)
{
    SLOElemInfo written = GameObject(SLOGOT_COM6CD, {1, 0xFFFFFFFF, 0, 0x1a, 77, 0x80000000},
                                     ZHONGWEN_GBK.c_str(), "x");
    written.SetFontSize(24);
    written.SetColorNum(0xFF0000);
    written.SetDrawUnderLine(true);
    const std::string markup = translator.ElemInfoToText(&written, 0xFF);
    // Stops the test on a short text, for which size() - 2 below would wrap around.
    ASSERT_GE(markup.size(), 2u);
    const SLOElemInfo& read =
        translator.TextToElemInfo("<" + markup.substr(1, markup.size() - 2) + ">");
    EXPECT_EQ(read.m_GameObjType, SLOGOT_COM6CD);
    EXPECT_EQ(Ids(read), Ids(written));
    EXPECT_EQ(translator.GetAnsiContext(&read), ZHONGWEN_GBK);
    EXPECT_EQ(translator.GetAnsiDescription(&read), "x");
    const SLOElemInfo fresh;
    EXPECT_EQ(read.m_FontSize, fresh.m_FontSize);
    EXPECT_EQ(read.m_HexColor, fresh.m_HexColor);
    EXPECT_EQ(read.m_Flags, fresh.m_Flags);
    EXPECT_TRUE(read.m_Colours == fresh.m_Colours);
}

// Three characters give a count of 6, so indices below the count can already lie past the text.
// Those read as 0, and so do indices beyond the count, up to 0xFFFFFFFF.
TEST_F(SUITranslatorTest, ContentUnitsFollowTheArraySize)
{
    // Destroyed before the fixture's own guard, so GBK is back first and the original code page
    // after it.
    ScopedCodePage ascii("ascii");
    SLOElemInfo elem;
    elem.SetContent("abc");
    EXPECT_EQ(translator.GetElemInfoUIntCount(&elem), 6u);
    const uint32_t expected[] = {'a', 'b', 'c', 0, 0, 0, 0, 0};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(translator.ElemInfoToUIntByIdx(&elem, i), expected[i]) << i;
    EXPECT_EQ(translator.ElemInfoToUIntByIdx(&elem, 0xFFFFFFFFu), 0u);
    EXPECT_EQ(translator.GetAnsiContext(&elem), "abc");
}

// Each of these characters takes three bytes in UTF-8, so 3 units become 9 bytes; the output
// cannot be sized by the unit count.
TEST_F(SUITranslatorTest, Utf8CodePageKeepsWholeCharacters)
{
    ScopedCodePage utf8("utf-8");
    SLOElemInfo elem;
    elem.m_Content.SetUtf16(Utf16(u"\u4E2D\u6587\u5B57").data());
    elem.m_Description.SetUtf16(Utf16(u"\u4E2D").data());
    ASSERT_EQ(elem.m_Content.Size(), 3u);
    EXPECT_EQ(translator.GetAnsiContext(&elem), "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97");
    EXPECT_EQ(translator.GetAnsiDescription(&elem), "\xE4\xB8\xAD");
    // A longer text first, then a shorter one: the shared buffer holds no leftovers.
    EXPECT_EQ(translator.GetAnsiContext(&elem).size(), 9u);
    EXPECT_EQ(translator.GetAnsiDescription(&elem).size(), 3u);
}

// Fields are hex, and parsing ends at the first bad one, leaving the rest at -1. A value over 32
// bits counts as bad here: 1|100000000|3 gives only the 1. ffffffff also reads as -1, the same as
// an unset field. A blank is accepted before a number but not after it.
TEST_F(SUITranslatorTest, ParsesItemTypesIntoOneSharedRecord)
{
    const struct
    {
        const char* text;
        int32_t genre, detail, particular, level;
    } cases[] = {
        {"a|ff|10", 10, 255, 16, -1},
        {"0x1|zz", 1, -1, -1, -1},
        {"1|2|3|4|5", 1, 2, 3, 4},
        {" 1| 0X2|\t3|ffffffff", 1, 2, 3, -1},
        {"7fffffff|80000000", 0x7FFFFFFF, INT32_MIN, -1, -1},
        {"1|100000000|3", 1, -1, -1, -1},
        {"1 |2", 1, -1, -1, -1},
        {"", -1, -1, -1, -1},
        {"|1", -1, -1, -1, -1},
    };
    const SUITranslator::SItemType* first = translator.ParseItemType("1");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const SUITranslator::SItemType* type = translator.ParseItemType(c.text);
        EXPECT_EQ(type, first);
        EXPECT_EQ(type->m_Genre, c.genre);
        EXPECT_EQ(type->m_Detail, c.detail);
        EXPECT_EQ(type->m_Particular, c.particular);
        EXPECT_EQ(type->m_Level, c.level);
    }
}

// The result is the number of words found, or -1 for an empty text. Only the space separates
// words, so a tab stays inside the command, and text after the second word is dropped.
TEST_F(SUITranslatorTest, SplitsChatCommandsAtBlanks)
{
    const struct
    {
        std::string text;
        int words;
        std::string command, param;
    } cases[] = {
        {"/w Bob hello there", 2, "w", "Bob"},
        {"/quit", 1, "quit", ""},
        {"/quit   ", 1, "quit", ""},
        {"/w\tBob", 1, "w\tBob", ""},
        {"hello", 0, "", ""},
        {"/", 0, "", ""},
        {"/ Bob", 0, "", ""},
        {" /w Bob", 0, "", ""},
        {"", -1, "", ""},
        {"/" + std::string(254, 'c'), 1, std::string(254, 'c'), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Stores two words first, so the rows with empty results prove that the old ones were
        // cleared.
        translator.ParseCommand("/old words");
        EXPECT_EQ(translator.ParseCommand(c.text), c.words);
        EXPECT_EQ(translator.GetCommand(), c.command);
        EXPECT_EQ(translator.GetParam(), c.param);
    }
    // A command of 254 bytes is accepted above, but one of 255 is refused with 0, and the words of
    // the previous call then stay in place.
    ASSERT_EQ(translator.ParseCommand("/old words"), 2);
    EXPECT_EQ(translator.ParseCommand("/" + std::string(255, 'c')), 0);
    EXPECT_EQ(translator.GetCommand(), "old");
    EXPECT_EQ(translator.GetParam(), "words");
}

TEST_F(SUITranslatorTest, ScratchElementIsResetAtEachCall)
{
    SLOElemInfo& first = translator.GetTmpElem();
    first.SetGameObjType(SLOGOT_COM1);
    first.SetContent("x");
    first.SetFontSize(12);
    SLOElemInfo& second = translator.GetTmpElem();
    EXPECT_EQ(&first, &second);
    // The reference is an element after Reset(), not merely a default-constructed one.
    SLOElemInfo reset;
    reset.Reset();
    EXPECT_TRUE(second == reset);
}
} // namespace
