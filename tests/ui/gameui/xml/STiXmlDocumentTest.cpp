#include "ui/gameui/xml/STiXmlDocument.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// Zero bytes behind the text, as LoadFromBuffer leaves them for the parser.
std::string Padded(const std::string& text)
{
    return text + std::string(4, '\0');
}

// The element nesting of a tree the library parsed (small trees only: it recurses).
uint32_t TreeDepth(const TiXmlNode* node)
{
    uint32_t deepest = 0;
    for (const TiXmlNode* child = node->FirstChild(); child != nullptr;
         child = child->NextSibling())
    {
        uint32_t depth = TreeDepth(child);
        if (depth > deepest)
            deepest = depth;
    }
    return deepest + (node->ToElement() != nullptr ? 1 : 0);
}

// How deep the library's own parser went: it links every element it began,
// also one it gave up inside.
uint32_t ParserDepth(const std::string& text)
{
    TiXmlDocument document;
    document.Parse(Padded(text).c_str());
    return TreeDepth(&document);
}

uint32_t Measured(const std::string& text)
{
    return STiXmlDocument::MeasureNesting(Padded(text).c_str(), 1000);
}

std::string Nested(uint32_t depth)
{
    std::string text;
    for (uint32_t i = 0; i < depth; ++i)
        text += "<a>";
    for (uint32_t i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

TEST(STiXmlDocumentTest, NestingUpToTheLimitParsesAndDeeperIsRefused)
{
    const uint32_t limit = STiXmlDocument::MAX_NESTING;
    EXPECT_EQ(limit, 256u);
    const std::string deepest = Nested(limit);
    STiXmlDocument accepted;
    EXPECT_TRUE(accepted.LoadFromBuffer(deepest.c_str(), uint32_t(deepest.size())));
    EXPECT_EQ(TreeDepth(&accepted), limit);

    const std::string deeper = Nested(limit + 1);
    STiXmlDocument refused;
    EXPECT_FALSE(refused.LoadFromBuffer(deeper.c_str(), uint32_t(deeper.size())));
    EXPECT_TRUE(refused.Error());
    EXPECT_EQ(refused.FirstChild(), nullptr);
    // Siblings are no nesting.
    std::string wide;
    for (int i = 0; i < 5000; ++i)
        wide += "<a><b/></a>";
    wide = "<r>" + wide + "</r>";
    STiXmlDocument flat;
    EXPECT_TRUE(flat.LoadFromBuffer(wide.c_str(), uint32_t(wide.size())));
    // The count stops one past the limit it is given.
    EXPECT_EQ(STiXmlDocument::MeasureNesting(Padded(Nested(5000)).c_str(), 10), 11u);
}

// Documents where what looks like markup is not, or the other way round.
struct TNestingCase
{
    const char* Name;
    std::string Text;
    uint32_t Depth;
};

TEST(STiXmlDocumentTest, NestingIsCountedAsTheParserReadsTheText)
{
    const std::vector<TNestingCase> cases = {
        {"plain", "<a><b><c/></b><b/></a>", 3},
        {"blanks and text", " \n<a> x <b>y</b > z </a>", 2},
        // A numeric character reference reaches up to the next ';': the end tags
        // inside are text.
        {"hex reference hides end tags", "<a>&#x</a>x41;<a>&#x</a>x41;<a/></a></a>", 3},
        {"decimal reference hides end tags", "<a>&#</a>#65;<a>&#</a>#65;<a/></a></a>", 3},
        {"bad reference stops the parser", "<a>&#x</a>y;<b><b></b></b></a>", 1},
        // With UTF-8 a lead byte takes the next bytes whatever they are.
        {"UTF-8 lead bytes after a mark", "\xEF\xBB\xBF<a>\xE0</a<a>\xE0</a<a/></a></a>", 3},
        {"UTF-8 declared", "<?xml version='1.0' encoding='utf-8'?><a>\xE0</a<a/></a>", 2},
        {"UTF-8 by an empty encoding", "<?xml version='1.0'?><a>\xE0</a<a/></a>", 2},
        {"bytes one by one otherwise", "<a>\xE0</a><a>\xE0</a><a/>", 1},
        {"other encodings one by one", "<?xml encoding='latin1'?><a>\xE0</a><a/>", 1},
        {"only the first declaration counts",
         "<?xml encoding='latin1'?><?xml encoding='utf-8'?><a>\xE0</a><a/>", 1},
        {"tags in comments", "<a><!-- <b><b><b> --><c/></a>", 2},
        {"tags in CDATA", "<a><![CDATA[<b><b><b>]]><c/></a>", 2},
        {"unknown tags end at '>'", "<a><!DOCTYPE <b><c/></a>", 2},
        {"quoted values hold markup", "<a x='/>' y=\"</a>\"><b/></a>", 2},
        {"unquoted values end at '/'", "<a x=1/><a/>", 1},
        {"declarations inside elements", "<a><?xml version='<b>'?><b/></a>", 2},
        {"a broken start tag stops the parser", "<a><b x><c><c/></c></b></a>", 2},
        {"an attribute named twice stops the parser", "<a><b x='1' x='2'><c/></b></a>", 2},
        {"another end tag stops the parser", "<a><b></a><c><c/></c></b></a>", 2},
        {"text outside elements stops the parser", "x<a><b/></a>", 0},
        {"no element at all", "<!-- only --> ", 0},
    };
    for (const TNestingCase& test : cases)
    {
        EXPECT_EQ(ParserDepth(test.Text), test.Depth) << test.Name;
        EXPECT_EQ(Measured(test.Text), test.Depth) << test.Name;
    }
}

TEST(STiXmlDocumentTest, HiddenEndTagsDoNotLetNestingPastTheLimit)
{
    std::string text;
    for (uint32_t i = 0; i <= STiXmlDocument::MAX_NESTING; ++i)
        text += "<a>&#x</a>x41;";
    STiXmlDocument document;
    EXPECT_FALSE(document.LoadFromBuffer(text.c_str(), uint32_t(text.size())));
    EXPECT_EQ(document.FirstChild(), nullptr);
}

// GBK bytes a UTF-8 reader takes for lead bytes: the last one would take the closing quote.
TEST(STiXmlDocumentTest, ATextThatIsNotUtf8IsReadByteForByteWhateverItsMarkSays)
{
    const std::string body = "<Root><Key Name=\"\xC4\xE3\xBA\xC3\" Value=\"\xEB\"/>"
                             "<Key Name=\"after\" Value=\"&#x41;\"/></Root>";
    for (const char* start : {"", "\xEF\xBB\xBF", "<?xml version=\"1.0\"?>",
                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"})
    {
        const std::string text = start + body;
        STiXmlDocument document;
        EXPECT_TRUE(document.LoadFromBuffer(text.c_str(), uint32_t(text.size()))) << start;
        const TiXmlElement* root = document.FirstChildElement();
        ASSERT_NE(root, nullptr) << start;
        EXPECT_STREQ(root->Value(), "Root") << "the mark is no part of the name";
        const TiXmlElement* first = root->FirstChildElement();
        ASSERT_NE(first, nullptr) << start;
        EXPECT_STREQ(first->Attribute("Name"), "\xC4\xE3\xBA\xC3") << start;
        EXPECT_STREQ(first->Attribute("Value"), "\xEB") << start;
        const TiXmlElement* second = first->NextSiblingElement();
        ASSERT_NE(second, nullptr) << start;
        EXPECT_STREQ(second->Attribute("Name"), "after") << start;
        EXPECT_STREQ(second->Attribute("Value"), "A") << start;
    }
    // In UTF-8 the library skips the mark, U+FFFE and U+FFFF where it skips blanks, also at the
    // start of a name, whose end tag then no longer matches: such a text is read byte for byte.
    for (const char* mark : {"\xEF\xBB\xBF", "\xEF\xBF\xBE", "\xEF\xBF\xBF"})
    {
        const std::string named =
            std::string("\xEF\xBB\xBF<Root><") + mark + "Group></" + mark + "Group><After/></Root>";
        STiXmlDocument document;
        EXPECT_TRUE(document.LoadFromBuffer(named.c_str(), uint32_t(named.size()))) << mark;
        const TiXmlElement* group = document.FirstChildElement()->FirstChildElement();
        ASSERT_NE(group, nullptr) << mark;
        EXPECT_EQ(std::string(group->Value()), std::string(mark) + "Group");
        ASSERT_NE(group->NextSiblingElement(), nullptr) << mark;
        EXPECT_STREQ(group->NextSiblingElement()->Value(), "After");
    }
    // UTF-8 text with its mark still reads as UTF-8: an entity becomes UTF-8 bytes.
    const std::string utf8 = "\xEF\xBB\xBF<Root a=\"\xE4\xBD\xA0\" b=\"&#x4F60;\"/>";
    STiXmlDocument document;
    ASSERT_TRUE(document.LoadFromBuffer(utf8.c_str(), uint32_t(utf8.size())));
    EXPECT_STREQ(document.FirstChildElement()->Attribute("a"), "\xE4\xBD\xA0");
    EXPECT_STREQ(document.FirstChildElement()->Attribute("b"), "\xE4\xBD\xA0");
}

// Random documents from pieces that change how the parser reads what
// follows them: the count must agree with the parser's own on every one.
TEST(STiXmlDocumentTest, CountAgreesWithTheParserOnRandomDocuments)
{
    const std::vector<std::string> pieces = {
        "<a>",
        "</a>",
        "<b x='1'>",
        "</b>",
        "<a/>",
        "<c x=\">\">",
        "<_>",
        "</_>",
        "<1>",
        "&#x",
        "x41;",
        "&#",
        "#65;",
        ";",
        "&amp;",
        "&",
        "\xE0",
        "\xC3",
        "\xF0",
        "\xEF\xBB\xBF",
        "<!--",
        "-->",
        "<![CDATA[",
        "]]>",
        "<?xml version='1.0' encoding='UTF-8'?>",
        "<?xml encoding=\"latin1\"?>",
        "<?xml",
        "?>",
        "<!DOCTYPE x>",
        "<!",
        " ",
        "\n",
        "t",
        "'",
        "\"",
        "/",
        ">",
        "<",
        "=",
        "x=",
        "</a >",
        "<a\n>",
        "<b/ >",
        "<d x=1 x=2>",
        " y=1",
    };
    std::mt19937 random(2718);
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> count(1, 40);
    for (int round = 0; round < 20000; ++round)
    {
        std::string text = round % 4 == 0 ? "\xEF\xBB\xBF" : "";
        for (int n = count(random); n > 0; --n)
            text += pieces[pick(random)];
        const uint32_t parser = ParserDepth(text);
        const uint32_t measured = Measured(text);
        ASSERT_EQ(measured, parser) << "round " << round << ": " << text;
    }
}
} // namespace
