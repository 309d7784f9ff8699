/*
 * Checks text laid out in columns, from single glyphs up to wrapped strings. The early tests
 * settle how the font steps down a column, and later ones build on that: components within a
 * column, strings as columns of components, splitting at a height, and finally the formatter and
 * the wrapper that set columns side by side. Expected values are either worked out from the pixmap
 * font's round numbers or obtained by making the equivalent font or image draw into a second
 * buffer. Error paths are checked through the exact log messages, so the log must be empty when a
 * test body starts.
 */
#include "tests/ui/third/cegui/text/TTextFixture.h"
#include "ui/third/cegui/font/PixmapFont.h"
#include "ui/third/cegui/text/RenderedStringVertWordWrapper.h"
#include "ui/third/cegui/text/VerticalRenderedString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Vertical text: the font's column drawing and widest glyph, the column sizes, draws and splits
// of rendered strings and their components, the vertical formatter and the vertical word
// wrapper. Exact positions use a pixmap font of known glyphs:
//   'A': 8 x 10 on the baseline, advance 9;   'W': 10 x 10 on the baseline, advance 10;
//   'V': 12 x 10 on the baseline, advance 8;  'g': 6 x 12 at x offset 1, 4 below, advance 7;
//   'T': 6 x 40 (made taller after the metrics were taken), advance 7;  ' ': no area, advance 5.
// Ascender 10, descender -4: font height 14.
namespace
{
using CEGUI::ColourRect;
using CEGUI::Rect;
using CEGUI::RenderedString;
using CEGUI::RenderedStringTextComponent;
using CEGUI::Size;
using CEGUI::String;
using CEGUI::Vector2;
using Quad = FakeGeometryBuffer::Quad;

class VerticalTextTest : public TTextFixture
{
protected:
    static constexpr float PIX_HEIGHT = 14.0f;

    // The images must exist before the font that uses them, and the font before its mappings. The
    // log is cleared again at the end because this setup comes after the base class has cleared
    // it.
    void SetUp() override
    {
        TTextFixture::SetUp();
        glyphTexture = &renderer.createTexture(CEGUI::Size(128, 64));
        CEGUI::Imageset& set =
            CEGUI::ImagesetManager::getSingleton().create("PixGlyphs", *glyphTexture);
        set.defineImage("A", Rect(0, 0, 8, 10), CEGUI::Point(0, -10));
        set.defineImage("W", Rect(10, 0, 20, 10), CEGUI::Point(0, -10));
        set.defineImage("V", Rect(20, 0, 32, 10), CEGUI::Point(0, -10));
        // An offset of -8 with a height of 12 puts the glyph from 8 above to 4 below the baseline.
        // This is where the descender of -4 comes from; the other glyphs with an area give the
        // ascender of 10.
        set.defineImage("g", Rect(40, 0, 46, 12), CEGUI::Point(1, -8));
        set.defineImage("T", Rect(50, 0, 56, 10), CEGUI::Point(0, -10));
        set.defineImage("space", Rect(60, 0, 60, 0), CEGUI::Point(0, 0));
        pix = static_cast<CEGUI::PixmapFont*>(
            &Fonts().createPixmapFont("Pix", "PixGlyphs", CEGUI::PixmapFont::LoadedImagesetGroup));
        // The third argument is the advance, chosen apart from the image width, so that tests can
        // tell the two apart: 'V' is 12 wide but advances by 8.
        pix->defineMapping('A', "A", 9);
        pix->defineMapping('W', "W", 10);
        pix->defineMapping('V', "V", 8);
        pix->defineMapping('g', "g", 7);
        pix->defineMapping('T', "T", 7);
        pix->defineMapping(' ', "space", 5);
        // Must stay after the mappings. From 10 above the baseline a height of 40 reaches 30 below
        // it, and metrics taken from that would no longer give the font height of 14 on which the
        // expected positions rest.
        set.getImage("T")->setSourceArea(Rect(50, 0, 56, 40), CEGUI::Point(0, -10));
        log->Clear();
    }

    // Size and glyph type are both 0, the same values the tests pass when they call the pixmap
    // font directly, so the two draws can be compared.
    RenderedStringTextComponent PixText(const char* text) const
    {
        return RenderedStringTextComponent(String(text), pix, 0, 0);
    }

    /// The glyph quads drawn, in order.
    std::vector<Quad> Glyphs(const FakeGeometryBuffer& target) const
    {
        // Quads are picked by texture, which leaves out those drawn from another one, such as the
        // icon image.
        std::vector<Quad> glyphs;
        for (const Quad& quad : target.Quads())
            if (quad.texture == glyphTexture)
                glyphs.push_back(quad);
        return glyphs;
    }

    static RenderedString OneLine(const CEGUI::RenderedStringComponent& component)
    {
        RenderedString rs;
        rs.appendComponent(component);
        return rs;
    }

    CEGUI::PixmapFont* pix = nullptr;
    CEGUI::Texture* glyphTexture = nullptr;
};

// ---- The font ------------------------------------------------------------------------------

TEST_F(VerticalTextTest, WidestGlyphIsTheLargestAdvanceOrImageEdge)
{
    // The positions in the other tests are built on this height, so the test stops here if the
    // font's metrics differ.
    ASSERT_EQ(pix->getFontHeight(0, 0), PIX_HEIGHT);
    struct Case
    {
        const char* text;
        float xScale;
        float widest;
    };
    // The result is the largest single value, not a sum. For "AV" the advances are 9 and 8 and the
    // image edges 8 and 12, which gives 12. For 'g' the offset 1 plus the width 6 equals its
    // advance of 7. The scale multiplies the result: "AVW" at 2 gives 12 * 2 = 24.
    const Case cases[] = {
        {"", 1, 0},  {"A", 1, 9},    {"AV", 1, 12}, // V's image passes its advance
        {"g", 1, 7}, {"AVW", 2, 24}, {"AzA", 1, 9}, // a missing ASCII character adds nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(pix->getMaxGlyphExtent(c.text, 0, 0, c.xScale), c.widest) << c.text;
    // The missing 'z' above was skipped without a message, while the missing character below,
    // which is not ASCII, is reported.
    EXPECT_TRUE(log->Messages().empty());
    // The three bytes are the UTF-8 form of U+4E2D, which is 20013 in decimal. Size 3 and glyph
    // type 1 are passed so that the message can be seen to carry both values.
    pix->getMaxGlyphExtent(String(reinterpret_cast<const CEGUI::utf8*>("A\xE4\xB8\xAD")), 3, 1);
    EXPECT_EQ(log->Messages(), (std::vector<std::string>{
                                   "Can't get glyph. Codepoint is: 20013, glyph type is: 1, font "
                                   "size is: 3"}));
}

// The pen moves down before a glyph is drawn, so the first glyph already sits one step below the
// given position. A step is the font height or the image height, whichever is larger, and a space
// adds the space extra to its step.
TEST_F(VerticalTextTest, ColumnGlyphsStepDownFromThePosition)
{
    const ColourRect red(CEGUI::colour(0xFFFF0000));
    // "A g" then the tall 'T': each glyph's top one step below the pen before it.
    pix->drawTextVertical(buffer, "A gT", Vector2(10, 20), nullptr, red, 0, 0, 1.0f, 3.0f);
    const std::vector<Quad> glyphs = Glyphs(buffer);
    ASSERT_EQ(glyphs.size(), 3u);
    // 14 + 3 = 17. From y = 20, 'A' has its top at 34, the space moves the pen to 51, 'g' lands at
    // 51 + 14 = 65, and 'T' at 65 + 40 = 105, ending at 145.
    const float spaceStep = PIX_HEIGHT + 3; // the space: a font height and the space extra
    const Rect expected[] = {
        Rect(10, 34, 18, 44),                                             // 'A' one step down
        Rect(10, 34 + spaceStep + 14, 16, 34 + spaceStep + 14 + 12),      // 'g' without its offsets
        Rect(10, 34 + spaceStep + 14 + 40, 16, 34 + spaceStep + 14 + 80), // 'T' steps by 40
    };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(glyphs[i].rect, expected[i]) << i;
        EXPECT_EQ(CEGUI::argb_t(glyphs[i].colours[0]), 0xFFFF0000u);
    }
    EXPECT_TRUE(buffer.Lines().empty()) << "no decoration lines";
    // Three visible glyphs and the space make four image calls, although the space leaves no quad
    // among the glyphs.
    EXPECT_EQ(std::count(buffer.journal.begin(), buffer.journal.end(), std::string("addImage")), 4)
        << "every glyph image reported, the space's empty one too";
}

TEST_F(VerticalTextTest, ColumnScalesStretchGlyphsAndSteps)
{
    // The last four arguments are the draw scale 2, the space extra 0, the horizontal scale 1 and
    // the vertical scale 3.
    pix->drawTextVertical(buffer, "WW", Vector2(0, 0), nullptr, ColourRect(), 0, 0, 2.0f, 0.0f,
                          1.0f, 3.0f);
    const std::vector<Quad> glyphs = Glyphs(buffer);
    ASSERT_EQ(glyphs.size(), 2u);
    // Steps of 3 font heights, glyphs 3 times as tall, then every position times the draw scale.
    EXPECT_EQ(glyphs[0].rect, Rect(0, 2 * 42, 2 * 10, 2 * (42 + 30)));
    // One step is 3 * 14 = 42, so the second glyph starts at 84 and is 3 * 10 = 30 tall. The draw
    // scale then doubles it all: top 168, bottom 228, width 20.
    EXPECT_EQ(glyphs[1].rect, Rect(0, 2 * 84, 2 * 10, 2 * (84 + 30)));
}

// ---- Components and lines ------------------------------------------------------------------

TEST_F(VerticalTextTest, ColumnSizesCountOneFontHeightPerCharacter)
{
    RenderedStringTextComponent abc = Text("abc");
    EXPECT_EQ(abc.getVerticalPixelSize(),
              Size(sans->getMaxGlyphExtent("abc", SIZE, 0), 3 * Height()));
    // The padding is left 1, top 3, right 2, bottom 4, so the column grows by 1 + 2 = 3 in width
    // and 3 + 4 = 7 in height.
    abc.setPadding(Rect(1, 3, 2, 4));
    EXPECT_EQ(abc.getVerticalPixelSize(),
              Size(sans->getMaxGlyphExtent("abc", SIZE, 0) + 3, 3 * Height() + 7));
    CEGUI::RenderedStringImageComponent image(gold);
    // An image is not turned for a column, so both sizes are the same.
    EXPECT_EQ(image.getVerticalPixelSize(), image.getPixelSize());

    RenderedString rs;
    rs.appendComponent(Text("abc"));
    rs.appendComponent(Text("WW"));
    rs.appendLineBreak();
    rs.appendComponent(Text("def"));
    EXPECT_EQ(rs.getVerticalPixelSize(0), Size(std::max(sans->getMaxGlyphExtent("abc", SIZE, 0),
                                                        sans->getMaxGlyphExtent("WW", SIZE, 0)),
                                               5 * Height()));
    rs.clearComponents();
    rs.appendComponent(Text("abc"));
    rs.appendLineBreak();
    rs.appendComponent(Text("def"));
    CEGUI::VerticalRenderedString vertical(rs);
    // Each line becomes a column of its own. Across lines the roles swap: the tallest column gives
    // the vertical extent and the widths are added for the horizontal one.
    vertical.format(Size(100, 100));
    EXPECT_EQ(vertical.getFormattedLineCount(), 2u);
    EXPECT_EQ(vertical.getVerticalExtent(), 3 * Height());
    EXPECT_EQ(vertical.getHorizontalExtent(),
              sans->getMaxGlyphExtent("abc", SIZE, 0) + sans->getMaxGlyphExtent("def", SIZE, 0));
}

// In a column the vertical formatting chooses the place from left to right. The free width is 30 -
// 10 = 20, so centring moves the glyph from x = 5 to 15 and bottom alignment moves it to 25.
// Stretching keeps x and the glyph's width and scales its height by 30 / 10 = 3.
TEST_F(VerticalTextTest, ComponentsArePlacedAcrossTheirColumn)
{
    // "W" is 10 wide in a column of 30.
    struct Case
    {
        CEGUI::VerticalFormatting formatting;
        float x;
        float yScale;
    };
    const Case cases[] = {
        {CEGUI::VF_TOP_ALIGNED, 5, 1},
        {CEGUI::VF_CENTRE_ALIGNED, 15, 1},
        {CEGUI::VF_BOTTOM_ALIGNED, 25, 1},
        {CEGUI::VF_STRETCHED, 5, 3},
    };
    // A half transparent white multiplied with the component's green shows that the colours passed
    // in are combined with the component's own and do not replace them.
    const ColourRect half(CEGUI::colour(0x80FFFFFF));
    for (const Case& c : cases)
    {
        RenderedStringTextComponent w = PixText("W");
        ASSERT_EQ(w.getVerticalPixelSize().d_width, 10.0f);
        w.setVerticalFormatting(c.formatting);
        w.setColours(ColourRect(CEGUI::colour(0xFF00FF00)));
        FakeGeometryBuffer drawn("drawn", nullptr);
        FakeGeometryBuffer expected("expected", nullptr);
        w.drawVertical(drawn, Vector2(5, 7), &half, nullptr, 30, 0, 1.0f);
        // The same glyph drawn straight through the font at the expected place. Comparing the
        // dumps covers rectangles, texture coordinates and corner colours in one go.
        pix->drawTextVertical(expected, "W", Vector2(c.x, 7), nullptr,
                              ColourRect(CEGUI::colour(0xFF00FF00)) * half, 0, 0, 1.0f, 0.0f, 1.0f,
                              c.yScale);
        ASSERT_EQ(Glyphs(drawn).size(), 1u);
        EXPECT_EQ(Dump(drawn), Dump(expected)) << c.formatting;
    }

    RenderedStringTextComponent padded = PixText("W");
    // Left 2 and top 3 shift the glyph: x is 5 + 2 = 7, and y is 7 + 3 = 10 plus the usual first
    // step of one font height, so the top is at 24.
    padded.setPadding(Rect(2, 3, 0, 0));
    padded.setVerticalFormatting(CEGUI::VF_TOP_ALIGNED);
    padded.drawVertical(buffer, Vector2(5, 7), nullptr, nullptr, 30, 0, 1.0f);
    ASSERT_EQ(Glyphs(buffer).size(), 1u);
    EXPECT_EQ(Glyphs(buffer)[0].rect, Rect(7, 10 + PIX_HEIGHT, 17, 20 + PIX_HEIGHT));

    RenderedStringTextComponent bad = PixText("W");
    // A value that neither kind of component recognises: each logs one message and draws nothing.
    // The expected list is in the order of the two draws.
    bad.setVerticalFormatting(static_cast<CEGUI::VerticalFormatting>(7));
    CEGUI::RenderedStringImageComponent image(gold);
    image.setVerticalFormatting(static_cast<CEGUI::VerticalFormatting>(7));
    FakeGeometryBuffer nothing("nothing", nullptr);
    bad.drawVertical(nothing, Vector2(0, 0), nullptr, nullptr, 30, 0, 1.0f);
    image.drawVertical(nothing, Vector2(0, 0), nullptr, nullptr, 30, 0, 1.0f);
    EXPECT_TRUE(nothing.Quads().empty());
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{
                  "RenderedStringTextComponent::draw: unknown VerticalFormatting option "
                  "specified.",
                  "RenderedStringImageComponent::draw: unknown VerticalFormatting option "
                  "specified."}));
}

TEST_F(VerticalTextTest, ImagesArePlacedAcrossTheirColumn)
{
    // 20 x 10 in a column of 30.
    struct Case
    {
        CEGUI::VerticalFormatting formatting;
        Rect dest;
    };
    // The free width is 30 - 20 = 10, so centring adds 5 and bottom alignment 10. Stretching
    // widens the image to 30 and leaves its height at 10, whereas stretched text grows in height.
    const Case cases[] = {
        {CEGUI::VF_TOP_ALIGNED, Rect(5, 7, 25, 17)},
        {CEGUI::VF_CENTRE_ALIGNED, Rect(10, 7, 30, 17)},
        {CEGUI::VF_BOTTOM_ALIGNED, Rect(15, 7, 35, 17)},
        {CEGUI::VF_STRETCHED, Rect(5, 7, 35, 17)},
    };
    for (const Case& c : cases)
    {
        CEGUI::RenderedStringImageComponent image(gold);
        image.setVerticalFormatting(c.formatting);
        FakeGeometryBuffer drawn("drawn", nullptr);
        FakeGeometryBuffer expected("expected", nullptr);
        image.drawVertical(drawn, Vector2(5, 7), nullptr, nullptr, 30, 0, 1.0f);
        // Drawn in opaque white, which is what an image without colours of its own, given null
        // colours, has to amount to.
        gold->draw(expected, c.dest, nullptr, ColourRect(CEGUI::colour(0xFFFFFFFF)));
        EXPECT_EQ(Dump(drawn), Dump(expected)) << c.formatting;
    }
}

TEST_F(VerticalTextTest, ALineIsAColumnOfItsComponents)
{
    RenderedString rs;
    rs.appendComponent(TRecordingComponent("a", 12, 20, 0, calls));
    rs.appendComponent(TRecordingComponent("b", 30, 5, 0, calls));
    // The width is the larger of 12 and 30, the height the sum 20 + 5.
    EXPECT_EQ(rs.getVerticalPixelSize(0), Size(30, 25));
    rs.drawVertical(0, buffer, Vector2(3, 4), nullptr, nullptr, 1.5f, 2.0f);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].vertical);
    EXPECT_EQ(calls[0].x, 3.0f);
    EXPECT_EQ(calls[0].y, 4.0f);
    // 4 + 20: the second component starts where the first one ends. The draw scale of 2 is handed
    // on to the components and does not change this offset.
    EXPECT_EQ(calls[1].y, 24.0f);
    EXPECT_EQ(calls[1].verticalSpace, 30.0f) << "told the column width";
    EXPECT_EQ(calls[1].spaceExtra, 1.5f);
    EXPECT_EQ(calls[1].drawScale, 2.0f);

    calls.clear();
    RenderedString left;
    // The string has one line, so 5 is out of range. Each of the three calls leaves one message
    // and does nothing else: no draw, a zero size, no split. The messages carry the names of the
    // horizontal methods.
    rs.drawVertical(5, buffer, Vector2(0, 0), nullptr, nullptr, 0, 1);
    EXPECT_EQ(rs.getVerticalPixelSize(5), Size(0, 0));
    rs.splitVertical(5, 10, left);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(
        log->Messages(),
        (std::vector<std::string>{"RenderedString::draw: line number specified is invalid.",
                                  "RenderedString::getPixelSize: line number specified is invalid.",
                                  "RenderedString::split: line number specified is invalid."}));
}

// ---- Splitting columns ---------------------------------------------------------------------

TEST_F(VerticalTextTest, TextSplitsAtWholeTokensOrWholeCharacters)
{
    struct Case
    {
        const char* text;
        float fontHeights;
        bool first;
        const char* upper;
        const char* rest;
    };
    // Heights are in font heights, which equal characters in a column. At 7.5, "aaa bbb" takes 7
    // and " ccc" would make 11, so the split falls before " ccc" and the space is dropped. At 2.5
    // a single long token gives up its 2 fitting characters. At 0.5 nothing fits: with `first` set
    // one character is still taken, so that wrapping moves forward, and otherwise the upper part
    // is empty and the whole text stays.
    const Case cases[] = {
        {"aaa bbb", 3, true, "aaa", "bbb"}, // " bbb" would make 7 characters
        {"aaa bbb", 7, true, "aaa bbb", ""},
        {"aaa bbb ccc", 7.5f, false, "aaa bbb", "ccc"},
        {"aaaaaaaaaa", 2.5f, true, "aa", "aaaaaaaa"}, // a token too long: what fits
        {"aaaaaaaaaa", 2.5f, false, "aa", "aaaaaaaa"},
        {"aaaaaaaaaa", 0.5f, true, "a", "aaaaaaaaa"}, // at least one at a column's start
        {"aaaaaaaaaa", 0.5f, false, "", "aaaaaaaaaa"},
        {"aaaaaaaaaa", -1, true, "a", "aaaaaaaaa"},
        {"   ", 1, true, " ", "  "},
    };
    for (const Case& c : cases)
    {
        RenderedStringTextComponent text = Text(c.text);
        // The upper part comes back as a new component that the caller owns, while `text` itself
        // is cut down to the rest.
        std::unique_ptr<CEGUI::RenderedStringComponent> upper(
            text.splitVertical(c.fontHeights * Height(), c.first));
        ASSERT_NE(upper, nullptr) << c.text;
        EXPECT_EQ(DescribeComponent(*upper), c.upper) << c.text << " at " << c.fontHeights;
        EXPECT_EQ(DescribeComponent(text), c.rest) << c.text << " at " << c.fontHeights;
    }
    EXPECT_TRUE(log->Messages().empty());

    CEGUI::RenderedStringImageComponent image(gold);
    EXPECT_EQ(image.splitVertical(5, true), nullptr);
    // Without this the null font below would be replaced by the System's default font and the
    // split would succeed.
    CEGUI::System::getSingleton().setDefaultFont(nullptr);
    RenderedStringTextComponent fontless(String("abc"), nullptr, SIZE, 0);
    EXPECT_EQ(fontless.splitVertical(5, true), nullptr);
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{
                  "RenderedStringImageComponent::split: this component does not support being "
                  "split.",
                  "RenderedStringTextComponent::split: unable to split with no font set."}));
}

TEST_F(VerticalTextTest, ColumnSplitMovesTheUpperPart)
{
    RenderedString rs;
    rs.appendComponent(Text("x"));
    rs.appendLineBreak();
    rs.appendComponent(Text("aaa bbb"));
    rs.appendComponent(CEGUI::RenderedStringImageComponent(gold));
    RenderedString upper;
    rs.splitVertical(1, 4 * Height(), upper);
    EXPECT_EQ(Describe(upper), "x/aaa");
    EXPECT_EQ(Describe(rs), "bbb|<img 20 x 10>");
    // An image lower than the split point stays; one at least as high gets a column of its
    // own.
    rs.splitVertical(0, 3 * Height() + 5, upper);
    // "bbb" uses three font heights and leaves 5, too little for the image's 10. `upper` holds
    // just the new piece, so its earlier content was replaced.
    EXPECT_EQ(Describe(upper), "bbb");
    EXPECT_EQ(Describe(rs), "<img 20 x 10>");
    rs.splitVertical(0, 5, upper);
    // The image is 10 high and the limit is 5, so a fresh column of that height could not take it
    // either. It moves on anyway, after an empty line, and `rs` ends up empty; leaving it behind
    // would give a wrapper the same split again and again.
    EXPECT_EQ(Describe(upper), "/<img 20 x 10>");
    EXPECT_EQ(Describe(rs), "");
}

// ---- The vertical formatter and wrapper ----------------------------------------------------

TEST_F(VerticalTextTest, ColumnsRunLeftwardsFromThePosition)
{
    RenderedString rs;
    rs.appendComponent(TRecordingComponent("a", 12, 20, 0, calls));
    rs.appendComponent(TRecordingComponent("b", 6, 5, 0, calls));
    rs.appendLineBreak();
    rs.appendComponent(TRecordingComponent("c", 8, 30, 0, calls));
    CEGUI::VerticalRenderedString vertical(rs);
    // The area is smaller than the content on purpose: this formatter neither wraps nor shrinks,
    // and the sizes below do not depend on it.
    vertical.format(Size(10, 10));
    vertical.draw(buffer, Vector2(100, 50), nullptr, nullptr, 0x0101, 2.0f);
    ASSERT_EQ(calls.size(), 3u);
    // The first line is the rightmost column, ending at the position.
    EXPECT_EQ(calls[0].x, 88.0f);
    // The first column is as wide as its widest component, 12, so it starts at 100 - 12 = 88, and
    // the second at 88 - 8 = 80. Both components of the first line share the left edge 88, the
    // narrower one too.
    EXPECT_EQ(calls[0].y, 50.0f);
    EXPECT_EQ(calls[1].x, 88.0f);
    EXPECT_EQ(calls[1].y, 70.0f);
    EXPECT_EQ(calls[2].x, 80.0f);
    EXPECT_EQ(calls[2].y, 50.0f);
    EXPECT_EQ(calls[2].verticalSpace, 8.0f);
    EXPECT_EQ(calls[0].decorations, 0u);
    EXPECT_EQ(vertical.getHorizontalExtent(), 20.0f);
    // The columns are 20 + 5 = 25 and 30 high, and the taller one counts.
    EXPECT_EQ(vertical.getVerticalExtent(), 30.0f);

    // The three-colour draw lays the lines out as horizontal lines, top to bottom.
    calls.clear();
    vertical.drawPolychrome(buffer, Vector2(100, 50), CEGUI::colour(), CEGUI::colour(),
                            CEGUI::colour(), nullptr, 0x0101, 1.0f);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(calls[0].polychrome);
    // Laid out horizontally, "b" follows "a" at 100 + 12, and the second line starts at 50 + 20,
    // below the taller of the two.
    EXPECT_EQ(calls[1].x, 112.0f);
    EXPECT_EQ(calls[1].y, 50.0f);
    EXPECT_EQ(calls[2].x, 100.0f);
    EXPECT_EQ(calls[2].y, 70.0f);
    EXPECT_EQ(calls[2].decorations, 0u) << "no decorations in vertical text";
}

TEST_F(VerticalTextTest, WrapperPiecesRunLeftwardsFromTheClipsTopRight)
{
    // 100 'A's in an area five font heights high: pieces of five, each a column 9 wide.
    RenderedString rs;
    rs.appendComponent(PixText(std::string(100, 'A').c_str()));
    CEGUI::RenderedStringVertWordWrapper<CEGUI::VerticalRenderedString> wrapper(rs);
    wrapper.format(Size(300, 5 * PIX_HEIGHT));
    ASSERT_EQ(wrapper.getFormattedLineCount(), 20u);
    // The extents describe the pieces as if stacked: the widest piece gives the width and the
    // heights are added, 20 * 5 * 14. They do not describe the area covered by the draw below,
    // where the pieces stand side by side.
    EXPECT_EQ(wrapper.getHorizontalExtent(), 9.0f);
    EXPECT_EQ(wrapper.getVerticalExtent(), 100 * PIX_HEIGHT);

    const Rect clip(0, 10, 300, 200);
    // The position is far outside on purpose: with a clip rectangle the pieces start from its
    // right edge 300 and its top 10 instead.
    wrapper.draw(buffer, Vector2(-1000, -1000), nullptr, &clip, 0x0101, 1.0f);
    const std::vector<Quad> glyphs = Glyphs(buffer);
    ASSERT_EQ(glyphs.size(), 100u);
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        // Integer division gives the piece and the remainder the place within it. Glyph 7 is in
        // column 1, row 2: left 300 - 9 - 9 = 282, top 10 + 14 * 3 = 52.
        const float column = static_cast<float>(i / 5);
        const float row = static_cast<float>(i % 5);
        EXPECT_EQ(glyphs[i].rect.d_left, 300 - 9 - 9 * column) << i;
        EXPECT_EQ(glyphs[i].rect.d_top, 10 + PIX_HEIGHT * (row + 1)) << i;
    }
    EXPECT_TRUE(buffer.Lines().empty());
}

TEST_F(VerticalTextTest, WrapperKeepsShortAndEmptyTextWhole)
{
    RenderedString rs;
    rs.appendComponent(PixText("AAA"));
    CEGUI::RenderedStringVertWordWrapper<CEGUI::VerticalRenderedString> wrapper(rs);
    // Three characters need 3 * 14 = 42, which fits into 50, so there is a single piece.
    wrapper.format(Size(50, 50));
    EXPECT_EQ(wrapper.getFormattedLineCount(), 1u);
    EXPECT_EQ(wrapper.getVerticalExtent(), 3 * PIX_HEIGHT);

    const RenderedString empty;
    CEGUI::RenderedStringVertWordWrapper<CEGUI::VerticalRenderedString> emptyWrapper(empty);
    emptyWrapper.format(Size(50, 50));
    // Even an empty string yields one piece, of zero size. The count drops to 0 once the
    // formatters are deleted.
    EXPECT_EQ(emptyWrapper.getFormattedLineCount(), 1u);
    EXPECT_EQ(emptyWrapper.getHorizontalExtent(), 0.0f);
    EXPECT_EQ(emptyWrapper.getVerticalExtent(), 0.0f);
    emptyWrapper.deleteFormatters();
    EXPECT_EQ(emptyWrapper.getFormattedLineCount(), 0u);

    // The three-colour draw puts the pieces one below the other.
    RenderedString two;
    two.appendComponent(TRecordingComponent("a", 5, 30, 0, calls));
    two.appendComponent(TRecordingComponent("b", 5, 30, 0, calls));
    CEGUI::RenderedStringVertWordWrapper<CEGUI::VerticalRenderedString> pieces(two);
    // The two components need 30 + 30 = 60 but 40 are available, so the split falls between them.
    pieces.format(Size(50, 40));
    ASSERT_EQ(pieces.getFormattedLineCount(), 2u);
    calls.clear();
    pieces.drawPolychrome(buffer, Vector2(1, 2), CEGUI::colour(), CEGUI::colour(), CEGUI::colour(),
                          nullptr, 0, 1.0f);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].y, 2.0f);
    EXPECT_EQ(calls[1].y, 32.0f) << "below the first piece's column height";
}

TEST_F(VerticalTextTest, WrapperFormatEndsWhateverTheArea)
{
    // With no height to fill, a split loop could take one character at a time or never finish; the
    // wrapper must keep the text as one piece.
    for (float height : {0.0f, -5.0f})
    {
        RenderedString rs;
        rs.appendComponent(PixText("AAAAAAAA"));
        CEGUI::RenderedStringVertWordWrapper<CEGUI::VerticalRenderedString> wrapper(rs);
        wrapper.format(Size(50, height));
        EXPECT_EQ(wrapper.getFormattedLineCount(), 1u) << "no height: nothing is split";
    }
    // An image that cannot be split and is taller than the area.
    RenderedString tall;
    CEGUI::RenderedStringImageComponent image(gold);
    // At 100 high against an area of 30 the image can never fit, and the two characters after it
    // need 28. The test cares that format returns; the bounds allow for an empty piece beside the
    // image's and the text's.
    image.setSize(Size(20, 100));
    tall.appendComponent(image);
    tall.appendComponent(PixText("AA"));
    CEGUI::RenderedStringVertWordWrapper<CEGUI::VerticalRenderedString> wrapper(tall);
    wrapper.format(Size(50, 30));
    EXPECT_GE(wrapper.getFormattedLineCount(), 2u);
    EXPECT_LE(wrapper.getFormattedLineCount(), 3u);
    // Text without any font still ends.
    CEGUI::System::getSingleton().setDefaultFont(nullptr);
    RenderedString fontless;
    RenderedStringTextComponent padded(String("abc"), nullptr, SIZE, 0);
    // The top padding of 40 alone is more than the area's 30, so there is something to split
    // although no font can measure or cut the text.
    padded.setPadding(Rect(0, 40, 0, 0));
    fontless.appendComponent(padded);
    CEGUI::RenderedStringVertWordWrapper<CEGUI::VerticalRenderedString> noFont(fontless);
    noFont.format(Size(50, 30));
    EXPECT_GE(noFont.getFormattedLineCount(), 1u);
}
} // namespace
