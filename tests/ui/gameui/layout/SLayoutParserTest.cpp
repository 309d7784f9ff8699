/*
 * Feeds small markup documents through reset, parsing and the handing down of defaults, then
 * checks the resulting segment list. The first tests cover the shape of a document, the attributes
 * of its three levels (layout, segment, element), colours, content and odd or over-long input. The
 * split tests hold the handwritten attribute splitter against the regular expression it has to
 * agree with, on fixed and on random tags. The last tests pin the size limits at their exact byte.
 * Helpers at the top turn a list into plain strings or pick out its single element, so each table
 * row needs only markup and expected values.
 */
#include "ui/gameui/layout/SLayoutParser.h"

#include "engine/base/codec/SRegexp.h"
#include "tests/ui/gameui/layout/TLayoutText.h"
#include "tests/ui/third/cegui/TRecordingLogRoute.h"
#include "ui/gameui/layout/SLayoutSegList.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
using tlayout::ScopedCodePage;

// What a layout does with new markup: reset, parse, hand the defaults down.
SLayoutSegList ParseMarkup(const std::string& markup)
{
    SLayoutSegList list;
    // A refused document leaves the list as it is here, which the tables below show as width 2000,
    // height 10000 and no segments.
    list.Reset();
    SLayoutParser::Instance().Parse(markup.c_str(), list);
    // Has to follow Parse: elements without a size, font or glyph type of their own take the
    // segment's, which is known only once the segment has been read.
    list.ApplyDefaults();
    return list;
}

// The contents of every element of every segment, as ASCII.
std::vector<std::vector<std::string>> Contents(const SLayoutSegList& list)
{
    std::vector<std::vector<std::string>> out;
    for (const SLayoutSeg& seg : list.m_Segs)
    {
        out.emplace_back();
        for (const SLayoutElement& elem : seg.m_Elems)
        {
            std::string text;
            // The cast keeps the low byte of each unit, so this helper suits ASCII content only;
            // the code page test reads the units directly.
            for (uint32_t i = 0; i < elem.m_Content.Length(); ++i)
                text += static_cast<char>(*elem.m_Content.At(i));
            out.back().push_back(text);
        }
    }
    return out;
}

const SLayoutElement& OnlyElement(const SLayoutSegList& list)
{
    // Static, because the function returns a reference that must outlive the call. After a failure
    // the caller goes on with this default element instead of reaching into an empty list.
    static const SLayoutElement none;
    if (list.m_Segs.size() != 1 || list.m_Segs.front().m_Elems.size() != 1)
    {
        ADD_FAILURE() << "expected one segment with one element";
        return none;
    }
    return list.m_Segs.front().m_Elems.front();
}

const std::string SIMPLE = "<Layout w=300><Seg tha=left><a t=text>Hi</a></Seg></Layout>";

class SLayoutParserTest : public ::testing::Test
{
protected:
    ScopedCodePage m_codePage{"gbk"};
};

// A document is taken or refused as a whole. One newline after the last tag is allowed, but a
// second one, a carriage return or a blank there refuses everything, so even the width stays 2000.
// Text before the root tag is skipped and the root may have another name, yet a lone segment
// without a root around it yields nothing.
TEST_F(SLayoutParserTest, DocumentShapes)
{
    using Segs = std::vector<std::vector<std::string>>;
    struct Case
    {
        std::string markup;
        int32_t width;
        Segs contents;
    };
    // Tag names match loosely: "seg", "SEG" and "Segment" all serve as segment tags, and an
    // element may be closed under another name. Text between elements is dropped. In the row with
    // "br/" that tag is not self-closing: it opens an element whose content runs to the next
    // closing tag, hence the content that still holds the "c" tag. An element that is never closed
    // leaves its segment empty.
    const Case cases[] = {
        {SIMPLE, 300, {{"Hi"}}},
        {SIMPLE + "\n", 300, {{"Hi"}}},
        {SIMPLE + "\n\n", 2000, {}},
        {SIMPLE + "\r\n", 2000, {}},
        {SIMPLE + " ", 2000, {}},
        {"junk<Layout w=5><Seg tha=left><a t=text>Hi</a></Seg></Layout>", 5, {{"Hi"}}},
        {"<html><Seg a=b><a>x</a></Seg></html>", 2000, {{"x"}}},
        {"<Seg tha=left><a>x</a></Seg>", 2000, {}},
        {"<Layout w=9></Layout><Seg tha=left><a>x</a></Seg></Layout>", 9, {{"x"}}},
        // The gate needs a blank inside a tag of the content.
        {"<Layout w=200><Seg>Hello world</Seg></Layout>", 200, {}},
        {"<Layout w=200><Seg><a>Hello world</a></Seg></Layout>", 200, {{"Hello world"}}},
        {"<Layout><seg tha=right><a>x</a></SEG></Layout>", 2000, {{"x"}}},
        {"<Layout><Segment x=1><a>x</a></Seg></Layout>", 2000, {{"x"}}},
        {"<Layout><Seg f=none></Seg><Seg f=left><a>y</a></Seg></Layout>", 2000, {{}, {"y"}}},
        {"<Layout><Seg tha=left>Hello <a>x</a> world</Seg></Layout>", 2000, {{"x"}}},
        {"<Layout><Seg tha=left><a>1 < 2</a><a>x</b><br/><c>y</c></Seg></Layout>",
         2000,
         {{"1 < 2", "x", "<c>y"}}},
        {"<Layout><Seg tha=left><a>line\nfeed</a></Seg></Layout>", 2000, {{"line\nfeed"}}},
        {"<Layout><Seg tha=left><a>open</Seg></Layout>", 2000, {{}}},
        {"", 2000, {}},
        {"no tags at all", 2000, {}},
    };
    for (const Case& c : cases)
    {
        const SLayoutSegList list = ParseMarkup(c.markup);
        EXPECT_EQ(list.m_Width, c.width) << c.markup;
        EXPECT_EQ(list.m_Height, 10000) << c.markup;
        EXPECT_EQ(Contents(list), c.contents) << c.markup;
    }
}

TEST_F(SLayoutParserTest, SimpleDocumentFields)
{
    const SLayoutSegList list = ParseMarkup(SIMPLE);
    const SLayoutElement& elem = OnlyElement(list);
    EXPECT_EQ(elem.m_ElemType, SLOET_TEXT);
    // The element's own default is 255, so 10 shows that the segment's size was handed down.
    EXPECT_EQ(elem.m_FontSize, 10);
    EXPECT_EQ(elem.m_GlyphType, -1);
    EXPECT_EQ(elem.m_Flags, 22u);
    EXPECT_EQ(list.m_Segs.front().m_HorzAlign, 0);
}

TEST_F(SLayoutParserTest, LayoutAttributes)
{
    struct Case
    {
        std::string attributes;
        std::vector<int32_t> expected; // w, h, ml, mr, mt, mb, cfl
    };
    // Numbers are read from their leading digits: "12x" gives 12, while "abc" or a quoted number
    // gives 0. A width below 0 becomes 0, but a height of "abc" leaves 10000. A key runs up to the
    // equals sign, so "cfl w" is one unknown key and sets neither; a value runs up to the next
    // blank, so "4|mr=5" reads as 4 and the right margin stays 0. Too large a number stops at
    // INT32_MAX. A value of 256 bytes is ignored, one of 255 is read.
    const Case cases[] = {
        {" w=abc h=abc", {0, 10000, 0, 0, 0, 0, 0}},
        {" w=-5 ml=-3 mt=7 mb=2 cfl=true", {0, 10000, 0, 0, 7, 2, 1}},
        {" w=\"300\"", {0, 10000, 0, 0, 0, 0, 0}},
        {" cfl w=300", {2000, 10000, 0, 0, 0, 0, 0}},
        {" w = 300 ml=4|mr=5", {300, 10000, 4, 0, 0, 0, 0}},
        {"\tw=300", {2000, 10000, 0, 0, 0, 0, 0}},
        {" h=12x mr=3", {2000, 12, 0, 3, 0, 0, 0}},
        {" cfl=True", {2000, 10000, 0, 0, 0, 0, 0}},
        {" w=99999999999", {INT32_MAX, 10000, 0, 0, 0, 0, 0}},
        {" W=5", {2000, 10000, 0, 0, 0, 0, 0}},
        {" " + std::string(300, 'k') + "=1 w=7", {7, 10000, 0, 0, 0, 0, 0}},
        {" w=" + std::string(256, '1'), {2000, 10000, 0, 0, 0, 0, 0}},
        {" w=" + std::string(255, '1'), {INT32_MAX, 10000, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // Each row brings its own separator in front, which lets a row try a tab: unlike a blank,
        // it becomes part of the key and the attribute is not recognised.
        const SLayoutSegList list =
            ParseMarkup("<Layout" + c.attributes + "><Seg><a>x</a></Seg></Layout>");
        EXPECT_EQ((std::vector<int32_t>{list.m_Width, list.m_Height, list.m_MarginLeft,
                                        list.m_MarginRight, list.m_MarginTop, list.m_MarginBottom,
                                        list.m_ClipFlag}),
                  c.expected)
            << c.attributes;
    }
}

TEST_F(SLayoutParserTest, SegmentAttributes)
{
    struct Case
    {
        std::string attributes;
        std::vector<int32_t> expected; // align, flow, seg width, line extra, glyph, font size
    };
    // Names are compared exactly, so "Right" or a quoted "right" falls back to 0. "center" and
    // "justify" give the same value 2. The line extra keeps one byte: 260 - 256 = 4. An unreadable
    // size gives 10, an unknown glyph name gives 0 rather than the -1 of a missing one.
    const Case cases[] = {
        {" tha=right", {1, 0, 0, 0, -1, 10}},
        {"\ttha=right", {0, 0, 0, 0, -1, 10}},
        {" tha=Right", {0, 0, 0, 0, -1, 10}},
        {" tha=\"right\"", {0, 0, 0, 0, -1, 10}},
        {" sw=-3 f=width tha=justify", {2, 4, 0, 0, -1, 10}},
        {" f=wrap sw=120 le=260 fgt=boldshadowed fs=14", {0, 3, 120, 4, 5, 14}},
        {" f=up le=x fs=x fgt=bold sw=x", {0, 0, 0, 0, 0, 10}},
        {" we=5 tha=center", {2, 0, 0, 0, -1, 10}},
    };
    for (const Case& c : cases)
    {
        const SLayoutSegList list =
            ParseMarkup("<Layout><Seg" + c.attributes + "><a>x</a></Seg></Layout>");
        ASSERT_EQ(list.m_Segs.size(), 1u) << c.attributes;
        const SLayoutSeg& seg = list.m_Segs.front();
        EXPECT_EQ((std::vector<int32_t>{seg.m_HorzAlign, seg.m_Flow, seg.m_SegWidth,
                                        seg.m_LineExtra, seg.m_GlyphType, seg.m_FontSize}),
                  c.expected)
            << c.attributes;
    }
}

TEST_F(SLayoutParserTest, FontSizesUnderASegment)
{
    struct Case
    {
        const char* attribute;
        int expected;
    };
    // The size is kept in one byte, so 300 becomes 300 - 256 = 44, and 255 means "take the
    // segment's", here 14. An unreadable number gives 10 and not the segment's 14, because the
    // attribute still counts as given.
    const Case cases[] = {
        {"fs=abc", 10}, {"fs=300", 44}, {"fs=255", 14}, {"fs=20", 20}, {"t=text", 14}};
    for (const Case& c : cases)
    {
        const SLayoutSegList list = ParseMarkup(std::string("<Layout><Seg fs=14><a ") +
                                                c.attribute + ">x</a></Seg></Layout>");
        EXPECT_EQ(OnlyElement(list).m_FontSize, c.expected) << c.attribute;
    }
}

void ExpectCorner(const SLOColour& corner, float r, float g, float b, float a)
{
    // Compared with a tolerance of a few rounding steps, since a byte such as 51 becomes 51 / 255.
    EXPECT_FLOAT_EQ(corner.r, r);
    EXPECT_FLOAT_EQ(corner.g, g);
    EXPECT_FLOAT_EQ(corner.b, b);
    EXPECT_FLOAT_EQ(corner.a, a);
}

TEST_F(SLayoutParserTest, Colours)
{
    {
        SCOPED_TRACE("segment cn takes its alpha from the top byte");
        // Copied rather than bound by reference: the list is a temporary that is gone once this
        // statement ends.
        const SLayoutElement elem =
            OnlyElement(ParseMarkup("<Layout><Seg cn=ff0000><a t=text>x</a></Seg></Layout>"));
        // The number is read as alpha, red, green, blue from the top byte down. "ff0000" is
        // 00ff0000, so red is full and alpha 0.
        ExpectCorner(elem.m_Colours.m_TopLeft, 1, 0, 0, 0);
        ExpectCorner(elem.m_Colours.m_BottomRight, 1, 0, 0, 0);
        EXPECT_EQ(elem.m_Flags, 22u);
    }
    {
        SCOPED_TRACE("element cn is opaque and takes the colour from the segment");
        const SLayoutElement elem = OnlyElement(
            ParseMarkup("<Layout><Seg cn=ff00ff00><a cn=ffff0000>x</a></Seg></Layout>"));
        ExpectCorner(elem.m_Colours.m_TopRight, 1, 0, 0, 1);
        // Flag 4 marks a colour that comes from the segment. A colour of the element's own clears
        // it: 22 - 4 = 18.
        EXPECT_EQ(elem.m_Flags, 18u);
    }
    {
        SCOPED_TRACE("two numbers keep the segment's colour");
        const SLayoutElement elem =
            OnlyElement(ParseMarkup("<Layout><Seg c=0,255,0><a c=255,0>x</a></Seg></Layout>"));
        // An incomplete list sets nothing, not even its first number, and flag 4 stays, so the
        // segment's green is handed down.
        ExpectCorner(elem.m_Colours.m_BottomLeft, 0, 1, 0, 1);
        EXPECT_EQ(elem.m_Flags, 22u);
    }
    {
        SCOPED_TRACE("four numbers are bytes");
        const SLayoutElement elem =
            OnlyElement(ParseMarkup("<Layout><Seg><a c=0,0,255,51>x</a></Seg></Layout>"));
        // The fourth number is the alpha: 51 / 255 = 0.2.
        ExpectCorner(elem.m_Colours.m_TopLeft, 0, 0, 1, 0.2f);
        EXPECT_EQ(elem.m_Flags, 18u);
    }
    {
        SCOPED_TRACE("cr with one colour gives black bottom corners");
        const SLayoutElement elem =
            OnlyElement(ParseMarkup("<Layout><Seg><a cr=ff0000>x</a></Seg></Layout>"));
        ExpectCorner(elem.m_Colours.m_TopLeft, 1, 0, 0, 1);
        ExpectCorner(elem.m_Colours.m_TopRight, 1, 0, 0, 1);
        // The first colour fills the top corners and the second the bottom ones; a missing second
        // colour counts as opaque black.
        ExpectCorner(elem.m_Colours.m_BottomLeft, 0, 0, 0, 1);
        ExpectCorner(elem.m_Colours.m_BottomRight, 0, 0, 0, 1);
    }
    {
        SCOPED_TRACE("cr with two colours");
        const SLayoutElement elem =
            OnlyElement(ParseMarkup("<Layout><Seg><a cr=ff0000|0000ff>x</a></Seg></Layout>"));
        ExpectCorner(elem.m_Colours.m_TopLeft, 1, 0, 0, 1);
        ExpectCorner(elem.m_Colours.m_BottomRight, 0, 0, 1, 1);
    }
    {
        SCOPED_TRACE("NaN and infinite numbers are not read");
        const SLayoutElement elem =
            OnlyElement(ParseMarkup("<Layout><Seg><a c=nan,inf,1e39>x</a></Seg></Layout>"));
        // 1e39 is beyond the largest float (about 3.4e38) and is turned down like "inf". The
        // element keeps flag 4 and gets the segment's white.
        ExpectCorner(elem.m_Colours.m_TopLeft, 1, 1, 1, 1);
        EXPECT_EQ(elem.m_Flags, 22u);
    }
    {
        SCOPED_TRACE("cn without a number is ignored");
        const SLayoutElement elem =
            OnlyElement(ParseMarkup("<Layout><Seg c=0,0,0><a cn=zz>x</a></Seg></Layout>"));
        ExpectCorner(elem.m_Colours.m_TopLeft, 0, 0, 0, 1);
        EXPECT_EQ(elem.m_Flags, 22u);
    }
}

TEST_F(SLayoutParserTest, ElementAttributes)
{
    // The segment sets line extra, font and glyph type as well, so that the values below show the
    // element's own winning over them.
    const SLayoutElement elem = OnlyElement(ParseMarkup(
        "<Layout><Seg le=9 ff=SegFont fgt=bordered><b t=pic pw=16 ph=-2 tva=top gt=c4cd id0=26 "
        "id5=-1 id3=99999999999 ul=true le=x ff=" +
        std::string(40, 'f') + " fgt=shadowed>icon</b></Seg></Layout>"));
    EXPECT_EQ(elem.m_ElemType, SLOET_IMAGE);
    EXPECT_EQ(elem.m_PicWidth, 16);
    // Picture sizes keep their sign, unlike the layout's width.
    EXPECT_EQ(elem.m_PicHeight, -2);
    EXPECT_EQ(elem.m_VertAlign, 0);
    EXPECT_EQ(elem.m_GameObjType, SLOGOT_COM4CD);
    // Ids are read as signed 32-bit numbers and stored unsigned: -1 becomes 4294967295, while
    // 99999999999 stops at 2147483647. Slots without an attribute stay 0.
    EXPECT_EQ((std::vector<uint32_t>(elem.m_GameObjId, elem.m_GameObjId + 6)),
              (std::vector<uint32_t>{26, 0, 0, 2147483647u, 0, 4294967295u}));
    EXPECT_EQ(elem.m_Flags, 4u | 16u | 128u);
    // An unreadable number still counts as the element's own value, so the segment's 9 is not
    // taken.
    EXPECT_EQ(elem.m_LineExtra, 0);
    // Of the 40 letters 31 are kept, leaving room for the closing 0.
    EXPECT_EQ(std::string(elem.m_FontName), std::string(31, 'f'));
    EXPECT_EQ(elem.m_GlyphType, 4);

    // The same segment with an element that sets none of the three: now all of them come from the
    // segment.
    const SLayoutElement inherited =
        OnlyElement(ParseMarkup("<Layout><Seg le=9 ff=SegFont fgt=bordered><a t=text>x</a>"
                                "</Seg></Layout>"));
    EXPECT_EQ(inherited.m_LineExtra, 9);
    EXPECT_EQ(std::string(inherited.m_FontName), "SegFont");
    EXPECT_EQ(inherited.m_GlyphType, 2);
}

TEST_F(SLayoutParserTest, KeysActByTheirHash)
{
    struct Case
    {
        const char* attributes;
        int32_t gameObjType;
        uint32_t flags;
        float red;
    };
    // Values, unlike keys, have to match exactly: "C1" is no type and "yes" does not switch the
    // description on. In the fourth row both odd keys act: own colour takes 4 away and the shown
    // description adds 256, so the flags are 274, and green text leaves red at 0.
    const Case cases[] = {
        {"gt=C1", 0, 22, 1},
        {"gt=c7", 0, 22, 1},
        {"gt=c2c", 8, 22, 1},
        {"tE=true dO=00ff00", 0, 22 - 4 + 256, 0}, // "tE" hashes as "sd", "dO" as "cn"
        {"sd=yes", 0, 22, 1},
    };
    for (const Case& c : cases)
    {
        const SLayoutElement elem = OnlyElement(
            ParseMarkup(std::string("<Layout><Seg><a ") + c.attributes + ">x</a></Seg></Layout>"));
        EXPECT_EQ(elem.m_GameObjType, c.gameObjType) << c.attributes;
        EXPECT_EQ(elem.m_Flags, c.flags) << c.attributes;
        EXPECT_FLOAT_EQ(elem.m_Colours.m_TopLeft.r, c.red) << c.attributes;
    }
}

TEST_F(SLayoutParserTest, DescriptionIsOneWord)
{
    const SLayoutElement elem =
        OnlyElement(ParseMarkup("<Layout><Seg><a d=two words sd=true>x</a></Seg></Layout>"));
    // The value ends at the blank. What follows splits as the key "words sd" with the value
    // "true", so the description is not switched on either.
    EXPECT_EQ(elem.m_Description, SLOString("two"));
    EXPECT_FALSE(elem.HasFlag(SLOElemHeader::ShowDes));
}

TEST_F(SLayoutParserTest, ContentConvertsFromTheUiCodePage)
{
    const SLayoutElement elem =
        OnlyElement(ParseMarkup("<Layout><Seg><a t=text>\xd6\xd0\xce\xc4</a></Seg></Layout>"));
    // Four bytes of the code page become two units; the length counts units, not bytes.
    EXPECT_EQ(elem.m_Content.Length(), 2u);
    EXPECT_EQ(*elem.m_Content.At(0), 0x4E2D);
    EXPECT_EQ(*elem.m_Content.At(1), 0x6587);
}

TEST_F(SLayoutParserTest, OverLongMarkupIsRefusedWithOneLine)
{
    // Has to exist before the parse whose message it is to record.
    TRecordingLogRoute log;
    std::string markup = "<Layout w=5><Seg tha=right><a t=text>";
    markup += std::string(70 * 1024, 'x');
    markup += "</a></Seg></Layout>";
    const SLayoutSegList list = ParseMarkup(markup);
    // The size is checked before anything is read, so not even the width of 5 is taken.
    EXPECT_EQ(list.m_Width, 2000);
    EXPECT_TRUE(list.m_Segs.empty());
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"layout markup too long: " +
                                                        std::to_string(markup.size()) + " bytes"}));
}

TEST_F(SLayoutParserTest, LargeValidElementStillParses)
{
    // The limit of 511 bytes that holds for an attribute's value does not apply to content.
    const std::string content(8000, 'y');
    const SLayoutSegList list =
        ParseMarkup("<Layout w=5><Seg tha=right><a t=text>" + content + "</a></Seg></Layout>");
    EXPECT_EQ(Contents(list), (std::vector<std::vector<std::string>>{{content}}));
}

TEST_F(SLayoutParserTest, HostileMarkupEndsWithoutHarm)
{
    // Long runs of closers, blanks or near-tags give a search many places to start and stop. The
    // loop below asks mainly that each parse returns.
    std::string closers;
    for (int i = 0; i < 600; ++i)
        closers += "</>";
    std::string pairs;
    for (int i = 0; i < 800; ++i)
        pairs += "< >";
    const std::string inputs[] = {
        "<a>" + closers + "\n\n",
        "<" + pairs + "</",
        "<Layout><Seg><a" + std::string(4000, ' ') + ">x</a></Seg></Layout>",
        "<Layout><Seg><a " + std::string(300, 'k') + "=1>x</a></Seg></Layout>",
        "<Layout><Seg><a d=" + std::string(600, 'v') + ">x</a></Seg></Layout>",
    };
    for (const std::string& input : inputs)
    {
        const SLayoutSegList list = ParseMarkup(input);
        EXPECT_LE(list.m_Segs.size(), 1u);
    }
    // Over-long keys and values are ignored, not cut.
    const SLayoutElement elem = OnlyElement(ParseMarkup(inputs[4]));
    // The value of 600 bytes is beyond the limit, so the description stays empty instead of
    // holding the first part.
    EXPECT_EQ(elem.m_Description.Length(), 0u);
}

TEST_F(SLayoutParserTest, GlyphTypeNames)
{
    EXPECT_EQ(SLayoutParser::ParseGlyphType("boldnormal"), 1);
    EXPECT_EQ(SLayoutParser::ParseGlyphType("bordered"), 2);
    EXPECT_EQ(SLayoutParser::ParseGlyphType("boldbordered"), 3);
    EXPECT_EQ(SLayoutParser::ParseGlyphType("shadowed"), 4);
    EXPECT_EQ(SLayoutParser::ParseGlyphType("boldshadowed"), 5);
    // An unknown name gives the same 0 as "normal", not the -1 that marks an element without a
    // type.
    EXPECT_EQ(SLayoutParser::ParseGlyphType("normal"), 0);
    EXPECT_EQ(SLayoutParser::ParseGlyphType("Bordered"), 0);
}
} // namespace

namespace
{
// The attribute pattern of the markup, which the parser splits by hand.
std::vector<std::string> SplitByPattern(const std::string& tag)
{
    // One piece is a blank, the shortest run up to an equals sign, and then everything up to a
    // blank or a closing bracket. So " cfl w=300" is a single piece, not two.
    std::unique_ptr<SRegexp> pattern(SRegexp::Create("(\\s.*?\\s*=\\s*[^\\s>]*)"));
    std::vector<std::string> out;
    pattern->MatchAll(tag, out);
    return out;
}

std::vector<std::string> SplitByHand(const std::string& tag)
{
    std::vector<std::string> out;
    SLayoutParser::SplitAttributes(tag, out);
    return out;
}

TEST(SLayoutParserSplitTest, AttributesSplitAsTheirPattern)
{
    // The rows cover empty keys and values, doubled equals signs, several kinds of blank, and text
    // after the closing bracket, where splitting goes on: "tail w=2" still yields " w=2".
    const std::string tags[] = {
        "<a t=text cn=ff0000>",
        "<Layout w = 300 ml=4|mr=5>",
        "<a\tw=1 \n x = y>",
        "<a cfl w=300>",
        "<a w=>",
        "<a =5 b==6>",
        "<a w=1>tail w=2",
        "<a>",
        "<a b>",
        "<a b c d=e f>",
        "<a \r\v\f=x>",
        "<a w=\xe4\xb8\xad\xa0x>",
        " =",
        "",
    };
    for (const std::string& tag : tags)
        EXPECT_EQ(SplitByHand(tag), SplitByPattern(tag)) << tag;
}

TEST(SLayoutParserSplitTest, RandomTagsSplitAsTheirPattern)
{
    const char alphabet[] = {' ', '\t', '\n', '=', '>', '<', '|', 'a', 'b', '1', '"', '\r'};
    // The fixed seed gives the same tags on each run, so a failure can be repeated.
    std::mt19937 random(127);
    for (int round = 0; round < 2000; ++round)
    {
        // Lengths run from 0 to 23. Half of the twelve characters are blanks, equals signs or
        // closing brackets, the ones the pattern turns on, so short tags hit its edge cases often.
        std::string tag;
        const size_t length = random() % 24;
        for (size_t i = 0; i < length; ++i)
            tag += alphabet[random() % sizeof(alphabet)];
        ASSERT_EQ(SplitByHand(tag), SplitByPattern(tag)) << "[" << tag << "]";
    }
}
} // namespace

namespace
{
class SLayoutParserLimitTest : public ::testing::Test
{
protected:
    tlayout::ScopedCodePage m_codePage{"gbk"};
};

TEST_F(SLayoutParserLimitTest, MarkupOfExactlyTheLimitIsRead)
{
    TRecordingLogRoute log;
    const std::string head = "<Layout w=5><Seg tha=right><a t=text>";
    const std::string tail = "</a></Seg></Layout>";
    // The filler is sized so that head, filler and tail make exactly MAX_MARKUP bytes, which is
    // still accepted.
    const std::string fits =
        head + std::string(SLayoutParser::MAX_MARKUP - head.size() - tail.size(), 'x') + tail;
    ASSERT_EQ(fits.size(), SLayoutParser::MAX_MARKUP);
    EXPECT_EQ(ParseMarkup(fits).m_Segs.size(), 1u);
    EXPECT_TRUE(log.Messages().empty());

    // One "x" more makes 65537 bytes, the number the log line must show.
    const std::string over =
        head + std::string(fits.size() - head.size() - tail.size() + 1, 'x') + tail;
    EXPECT_TRUE(ParseMarkup(over).m_Segs.empty());
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"layout markup too long: 65537 bytes"}));
}

TEST_F(SLayoutParserLimitTest, KeysAndValuesAtTheirLimits)
{
    struct Case
    {
        std::string attribute;
        size_t descriptionLength;
    };
    // A description of 511 bytes is read whole and one of 512 is dropped whole. The two long keys
    // have "d=v" behind them: whatever becomes of the key, the attribute after it must still be
    // read.
    const Case cases[] = {
        {"d=" + std::string(511, 'v'), 511},
        {"d=" + std::string(512, 'v'), 0},
        {std::string(255, 'k') + "=1 d=v", 1},
        {std::string(256, 'k') + "=1 d=v", 1},
    };
    for (const Case& c : cases)
    {
        const SLayoutSegList list =
            ParseMarkup("<Layout><Seg><a " + c.attribute + ">x</a></Seg></Layout>");
        EXPECT_EQ(OnlyElement(list).m_Description.Length(), c.descriptionLength)
            << c.attribute.size();
    }
    // The layout tag takes values of at most 255 bytes.
    EXPECT_EQ(ParseMarkup("<Layout w=" + std::string(254, '0') + "7><Seg><a>x</a></Seg></Layout>")
                  .m_Width,
              7);
    // 255 zeros and the 7 make 256 bytes, so the attribute is ignored and 2000 stays. A value cut
    // to 255 bytes would have read as 0 instead.
    EXPECT_EQ(ParseMarkup("<Layout w=" + std::string(255, '0') + "7><Seg><a>x</a></Seg></Layout>")
                  .m_Width,
              2000);
}
} // namespace
