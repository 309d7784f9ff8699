/*
 * Exercises a font's text measuring and drawing with four hand-defined glyphs, so that expected
 * positions can be worked out by hand. The fixture builds one imageset and one pixmap font; each
 * test then measures a string or draws it into a fake buffer that records quads, lines and a
 * journal of calls. The quads come back filtered by the glyph texture and the lines separately,
 * which keeps glyphs, underlines and borders apart. Two tests compare the buffer with a second
 * drawing made one glyph image at a time. The shared buffer accumulates, so a test that draws into
 * it more than once resets it in between.
 */
#include "tests/ui/third/cegui/font/TFontFixture.h"
#include "tests/ui/third/cegui/font/TGlyphByGlyph.h"
#include "tests/ui/third/cegui/render/FakeGeometryBuffer.h"
#include "tests/ui/third/cegui/render/FakeGeometryQuery.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/font/PixmapFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

// Measuring and drawing text, with a pixmap font of known glyphs:
//   'A': 8 x 10 sitting on the baseline, advance 9;
//   'V': 12 x 10 on the baseline, advance 8 (wider than its advance);
//   'g': 6 x 12 at x offset 1, reaching 4 below the baseline, advance 7;
//   ' ': no area, advance 5.
// Ascender 10, descender -4: font height 14, underline position 0.
namespace
{
using CEGUI::ColourRect;
using CEGUI::Rect;
using CEGUI::String;
using CEGUI::Vector2;
using Quad = FakeGeometryBuffer::Quad;

class FontTextTest : public TFontFixture
{
protected:
    // Runs before each test, so the font, the imageset and the log are new every time and no test
    // depends on another's glyphs.
    void SetUp() override
    {
        // The base set-up has to come first, because the renderer, the managers and the log used
        // below belong to that fixture.
        TFontFixture::SetUp();
        CEGUI::Texture& texture = renderer.createTexture(CEGUI::Size(64, 64));
        glyphTexture = &texture;
        CEGUI::Imageset& set = CEGUI::ImagesetManager::getSingleton().create("Glyphs", texture);
        // The offset is counted from the pen on the baseline, with y growing downwards: -10 puts
        // the top of a 10-high image 10 above the baseline, so it ends exactly on it. 'g' has -8
        // and height 12, so it ends 4 below.
        set.defineImage("A", Rect(0, 0, 8, 10), CEGUI::Point(0, -10));
        set.defineImage("V", Rect(10, 0, 22, 10), CEGUI::Point(0, -10));
        set.defineImage("g", Rect(30, 0, 36, 12), CEGUI::Point(1, -8));
        // The rectangle has no width or height, yet the space still has an image. That is why it
        // gives no quad but is counted among the image reports.
        set.defineImage("space", Rect(40, 0, 40, 0), CEGUI::Point(0, 0));
        font = static_cast<CEGUI::PixmapFont*>(
            &Fonts().createPixmapFont("Pix", "Glyphs", CEGUI::PixmapFont::LoadedImagesetGroup));
        font->defineMapping('A', "A", 9);
        font->defineMapping('V', "V", 8);
        font->defineMapping('g', "g", 7);
        font->defineMapping(' ', "space", 5);
        // Tests compare the whole message list, so anything logged while the font was being built
        // has to go.
        log->Clear();
    }

    std::vector<Quad> Quads() const
    {
        // Filtering by texture leaves out borders, which are quads without a texture, so the
        // result holds glyph quads alone in drawing order.
        return FakeGeometryQuery::QuadsWithTexture(buffer, glyphTexture);
    }
    std::vector<FakeGeometryQuery::Line> Lines() const { return FakeGeometryQuery::Lines(buffer); }
    // Counts the reports of glyph images in the journal. This is separate from the quads: a glyph
    // without area is reported but draws nothing, and a glyph split into two quads is reported
    // once.
    size_t ImageReports() const
    {
        return static_cast<size_t>(
            std::count(buffer.journal.begin(), buffer.journal.end(), std::string("addImage")));
    }

    CEGUI::PixmapFont* font = nullptr;
    CEGUI::Texture* glyphTexture = nullptr;
    // Shared by the drawing tests and never emptied by the helpers; a second draw without reset()
    // would add to the first one's quads and lines.
    FakeGeometryBuffer buffer{"text", nullptr};
    const ColourRect white{CEGUI::colour(0xFFFFFFFF)};
};

// ---- Measuring ------------------------------------------------------------------------------

TEST_F(FontTextTest, TheExtentIsThePenOrTheFarthestImageEdge)
{
    struct Case
    {
        const char* text;
        float xScale;
        float extent;
    };
    // The extent is the larger of the final pen and the farthest right edge of an image. "AV": V
    // starts at 9 and its image ends at 9 + 12 = 21, past the pen at 17, so 21. "VA": V's image
    // ends at 12, A starts at 8 and moves the pen to 17, so 17. An x scale of 2 doubles 21 to 42.
    const Case cases[] = {
        {"", 1, 0},    {"A", 1, 9},    {"AV", 1, 21}, // V's image passes its advance
        {"VA", 1, 17}, {"AV", 2, 42},  {"A A", 1, 23},
        {"g", 1, 7},   {"AzA", 1, 18}, // a missing ASCII character adds nothing
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(font->getTextExtent(c.text, 16, 0, c.xScale), c.extent) << c.text;
    // The 'z' above has no mapping, and the missing ASCII character must not be logged either.
    EXPECT_TRUE(log->Messages().empty());

    // The three bytes after 'A' are the UTF-8 form of U+4E2D, decimal 20013. Unlike the missing
    // 'z' it is logged, while the extent stays at the 9 of 'A'.
    const String cjk(reinterpret_cast<const CEGUI::utf8*>("A\xE4\xB8\xAD"));
    EXPECT_FLOAT_EQ(font->getTextExtent(cjk, 16, 0), 9);
    EXPECT_EQ(log->Messages(),
              std::vector<std::string>{
                  "Can't get glyph. Codepoint is: 20013, glyph type is: 0, font size is: 16"});
}

TEST_F(FontTextTest, AnsiTextIsMeasuredAsItsUtf8)
{
    // A null pointer is accepted and measures as no text.
    EXPECT_EQ(font->getAnsiTextExtent(nullptr, 16, 0), 0.0f);
    EXPECT_FLOAT_EQ(font->getAnsiTextExtent("AV", 16, 0), 21);
}

TEST_F(FontTextTest, TheCharacterAtAPixel)
{
    struct Case
    {
        size_t start;
        float pixel;
        size_t index;
    };
    // A character's range ends at the extent of the text from the start index through it. From 0,
    // 'A' ends at 9 and 'V' at 21, its image edge, so pixel 20 is still index 1 and 21 is index 2.
    // From 1, 'V' ends at 12. Pixels at or before zero give the start index, pixels past the text
    // give its length 3, and a start at or past the end comes back unchanged, as 7 does.
    const Case cases[] = {
        {0, 0, 0}, {0, -3, 0}, {2, 0, 2},  {3, 5, 3},     {7, 5, 7},     {0, 100, 3}, {0, 8.5f, 0},
        {0, 9, 1}, {0, 20, 1}, {0, 21, 2}, {1, 11.5f, 1}, {1, 12.5f, 2}, {1, 20, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(font->getCharAtPixel("AVA", c.start, 16, 0, c.pixel), c.index)
            << c.start << " at " << c.pixel;
}

// ---- Drawing --------------------------------------------------------------------------------

TEST_F(FontTextTest, EachGlyphIsAQuadOnTheBaselineAndReportedOnce)
{
    // The position is the top left of the line, so the baseline lies at 50 + 10 = 60. The pen goes
    // 100, 109, 116 by the advances 9 and 7.
    font->drawText(buffer, "AgV", Vector2(100, 50), nullptr, white, 16, 0);
    const std::vector<Quad> quads = Quads();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].rect, Rect(100, 50, 108, 60));
    EXPECT_EQ(quads[1].rect, Rect(110, 52, 116, 64)); // offset (1, -8) from the pen at 109
    EXPECT_EQ(quads[2].rect, Rect(116, 50, 128, 60));
    // Texture coordinates are fractions of the 64-pixel texture: A's image ends at pixel 8.
    EXPECT_FLOAT_EQ(quads[0].texRect.d_right, 8.0f / 64.0f);
    EXPECT_FALSE(quads[0].grey);
    EXPECT_EQ(ImageReports(), 3u);
    EXPECT_TRUE(Lines().empty());
}

// Text is drawn in runs of glyphs; the buffer must still receive what drawing each glyph's image
// on its own gave it, clipped, scaled and shaded alike, with one report per glyph that has an
// image, clipped away or not. The text fills several runs.
TEST_F(FontTextTest, TextGetsTheVerticesOfEachGlyphImageDrawnOnItsOwn)
{
    // Thirty repeats of seven characters make 210 glyphs.
    String text;
    for (int i = 0; i < 30; ++i)
        text += "AgV  VA";
    const ColourRect shaded(CEGUI::colour(0xFF102030), CEGUI::colour(0x80405060),
                            CEGUI::colour(0x40708090), CEGUI::colour(0x20A0B0C0));
    // Rows 52 to 58 cut into glyphs that stand between 50 and 60, and the left edge at 104 halves
    // the first 'A', so texture coordinates and corner colours have to be cut along with the
    // rectangles.
    const Rect cutting(104, 52, 900, 58);
    // With the space extra of 3 a repeat advances 51 + 6 = 57, so the fourth starts at 271 and
    // glyphs beyond 300 are hidden. Their images must still be reported.
    const Rect hiding(0, 0, 300, 100);
    struct Case
    {
        const char* name;
        const Rect* clip;
        float drawScale;
        float xScale;
        float yScale;
    };
    const Case cases[] = {
        {"plain", nullptr, 1, 1, 1},
        {"clip cutting every glyph", &cutting, 1, 1, 1},
        {"clip hiding the later glyphs", &hiding, 1, 1, 1},
        {"scaled", nullptr, 2, 1.5f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeGeometryBuffer drawn("drawn", nullptr);
        font->drawText(drawn, text, Vector2(100, 50), c.clip, shaded, 16, 0, c.drawScale, 3,
                       c.xScale, c.yScale);
        // The expectation takes the same arguments as drawText, so a difference can come only from
        // how the glyphs were put into the buffer.
        GlyphByGlyph expected;
        DrawEachGlyphImage(expected, *font, text, Vector2(100, 50), c.clip, shaded, 16, c.drawScale,
                           3, c.xScale, c.yScale);
        ExpectSameRuns(drawn, expected);
    }
}

// Rendered glyphs live in the cells of several cache textures: a run ends where the texture
// changes, so the buffer sees the texture switch wherever the glyph-by-glyph draw switched it.
TEST_F(FontTextTest, RenderedGlyphsOfSeveralTexturesKeepTheirTextureSwitches)
{
    CEGUI::FreeTypeFont& sans = MakeFont("Sans", {SANS});
    // The first texture's cells taken by glyphs of another size, all but a few; the text's
    // glyphs fill the rest and go on in the next texture.
    const CEGUI::uint cells =
        (FakeTexture::FONT_TEXTURE_SIZE / 32) * (FakeTexture::FONT_TEXTURE_SIZE / 32);
    CEGUI::uint taken = 0;
    CEGUI::utf32 code = 0x21;
    // Asking for a glyph takes its cell, so this loop fills the texture until 20 cells are left.
    // Code points without a glyph or an image are not counted, and the bound on the code ends the
    // loop if the font runs out of characters.
    for (; taken + 20 < cells && code < 0x3000; ++code)
    {
        const CEGUI::FontGlyph* glyph = sans.getGlyphData(code, 12, 0);
        if (glyph && glyph->d_image)
            ++taken;
    }
    ASSERT_EQ(taken + 20, cells);
    String text;
    // These are 94 characters, far more than the 20 cells left.
    for (CEGUI::utf32 letter = 0x21; letter < 0x7F; ++letter)
        text += letter;
    // The second copy uses the same glyphs again, which makes the drawing go back to textures it
    // has already left.
    text += text;
    FakeGeometryBuffer drawn("drawn", nullptr);
    sans.drawText(drawn, text, Vector2(0, 0), nullptr, white, 16, 0);
    GlyphByGlyph expected;
    DrawEachGlyphImage(expected, sans, text, Vector2(0, 0), nullptr, white, 16, 1, 0, 1, 1);
    ExpectSameRuns(drawn, expected);
    std::set<CEGUI::Texture*> textures;
    for (const FakeGeometryBuffer::Run& run : drawn.runs)
        textures.insert(run.texture);
    EXPECT_GE(textures.size(), 2u) << "the text must span cache textures";
}

TEST_F(FontTextTest, ScalesSpaceExtraAndTheDrawScalePlaceTheGlyphs)
{
    struct Case
    {
        const char* name;
        float drawScale;
        float spaceExtra;
        float xScale;
        float yScale;
        Rect first;
        Rect second;
    };
    // Unscaled, 'V' starts at 100 + 9 + 5 = 114. The x scale stretches advances and images but not
    // the start: 100 + 2 x 14 = 128, width 24. The y scale moves the baseline to 50 + 2 x 10 and
    // keeps the top at 50. The draw scale multiplies the finished coordinates, start included: 114
    // becomes 228.
    const Case cases[] = {
        {"plain", 1, 0, 1, 1, Rect(100, 50, 108, 60), Rect(114, 50, 126, 60)},
        {"space extra", 1, 3, 1, 1, Rect(100, 50, 108, 60), Rect(117, 50, 129, 60)},
        {"x scale", 1, 0, 2, 1, Rect(100, 50, 116, 60), Rect(128, 50, 152, 60)},
        {"y scale", 1, 0, 1, 2, Rect(100, 50, 108, 70), Rect(114, 50, 126, 70)},
        {"draw scale", 2, 0, 1, 1, Rect(200, 100, 216, 120), Rect(228, 100, 252, 120)},
    };
    for (const Case& c : cases)
    {
        buffer.reset();
        font->drawText(buffer, "A V", Vector2(100, 50), nullptr, white, 16, 0, c.drawScale,
                       c.spaceExtra, c.xScale, c.yScale);
        const std::vector<Quad> quads = Quads();
        ASSERT_EQ(quads.size(), 2u) << c.name; // the space has no area
        EXPECT_EQ(quads[0].rect, c.first) << c.name;
        EXPECT_EQ(quads[1].rect, c.second) << c.name;
    }
}

TEST_F(FontTextTest, UnderlineAndStrikeOutFollowTheMetricsAndTheDrawScale)
{
    // The last argument holds flags: 0x0001 asks for the underline and 0x0100 for the strike-out.
    // The line is as long as the text's extent, 21, not the pen's 17.
    font->drawText(buffer, "AV", Vector2(100, 50), nullptr, white, 16, 0, 1, 0, 1, 1, 0x0001);
    std::vector<FakeGeometryQuery::Line> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first.position, CEGUI::Vector3(100, 60, 0)); // baseline + 0
    EXPECT_EQ(lines[0].second.position, CEGUI::Vector3(121, 60, 0));

    buffer.reset();
    font->drawText(buffer, "AV", Vector2(100, 50), nullptr, white, 16, 0, 2, 0, 1, 1, 0x0100);
    lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    // 0.4 x 14 above the underline, then about the pivot (0, 0) at scale 2.
    EXPECT_FLOAT_EQ(lines[0].first.position.d_x, 200);
    EXPECT_FLOAT_EQ(lines[0].first.position.d_y, 2 * (60 - 5.6f));
    EXPECT_FLOAT_EQ(lines[0].second.position.d_x, 242);

    buffer.reset();
    // Scaling now keeps (100, 50) in place: the underline at 60 goes to 50 + 2 x 10 = 70 and its
    // end at 121 to 100 + 2 x 21 = 142. With both flags set the underline is the first line.
    buffer.scalePivot = CEGUI::Vector3(100, 50, 0);
    font->drawText(buffer, "AV", Vector2(100, 50), nullptr, white, 16, 0, 2, 0, 1, 1, 0x0101);
    lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first.position, CEGUI::Vector3(100, 70, 0));
    EXPECT_EQ(lines[0].second.position, CEGUI::Vector3(142, 70, 0));
}

TEST_F(FontTextTest, LinesTakeTheBottomColoursAndAreClampedOrDroppedByTheClip)
{
    const ColourRect colours(CEGUI::colour(0xFF000001), CEGUI::colour(0xFF000002),
                             CEGUI::colour(0xFF000003), CEGUI::colour(0xFF000004));
    // The line runs from 100 to 121 at y 60, so both ends are cut, to 105 and 115.
    const Rect sides(105, 0, 115, 100);
    font->drawTextLine(buffer, Vector2(100, 0), colours, &sides, 0, 1, 21, 60);
    std::vector<FakeGeometryQuery::Line> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first.position.d_x, 105);
    EXPECT_EQ(lines[0].second.position.d_x, 115);
    // The clamped ends keep the bottom-left and bottom-right colours as they are; nothing is
    // blended for the part cut off.
    EXPECT_EQ(lines[0].first.colour_val, CEGUI::colour(0xFF000003));
    EXPECT_EQ(lines[0].second.colour_val, CEGUI::colour(0xFF000004));

    struct Case
    {
        const char* name;
        Rect clip;
        float width;
    };
    // The type is bordered, so an empty buffer shows the border is dropped together with the line.
    // A clip bottom of 59 would still touch a border starting at 58, yet nothing is drawn.
    for (const Case& c : {Case{"clip top below the line", Rect(0, 61, 500, 500), 21},
                          Case{"clip bottom above the line", Rect(0, 0, 500, 59), 21},
                          Case{"clip left of the line", Rect(0, 0, 90, 500), 21},
                          Case{"no length", Rect(0, 0, 500, 500), 0}})
    {
        buffer.reset();
        font->drawTextLine(buffer, Vector2(100, 0), colours, &c.clip, CEGUI::GT_Bordered, 1,
                           c.width, 60);
        EXPECT_TRUE(buffer.runs.empty()) << c.name;
    }
    buffer.reset();
    // Empty text has extent 0, so even with both flags set there is no line.
    font->drawText(buffer, "", Vector2(100, 50), nullptr, white, 16, 0, 1, 0, 1, 1, 0x0101);
    EXPECT_TRUE(buffer.runs.empty());
}

TEST_F(FontTextTest, BorderedTypesDrawABlackBorderBeforeTheLine)
{
    const ColourRect colours(CEGUI::colour(0x80FF0000));
    font->drawTextLine(buffer, Vector2(100, 0), colours, nullptr, CEGUI::GT_BoldBordered, 2, 21,
                       60);
    // The order matters: the border is a filled rectangle, and drawn after the line it would cover
    // it.
    ASSERT_EQ(buffer.runs.size(), 2u);
    EXPECT_FALSE(buffer.runs[0].line);
    EXPECT_EQ(buffer.runs[0].texture, nullptr);
    const std::vector<Quad> border = FakeGeometryQuery::QuadsWithTexture(buffer, nullptr);
    ASSERT_EQ(border.size(), 1u);
    EXPECT_EQ(border[0].rect, Rect(198, 116, 244, 122)); // (99, 58)-(122, 61) at scale 2
    // The border takes only the alpha 0x80 from the line's colour; red, green and blue become 0.
    for (const CEGUI::colour& corner : border[0].colours)
        EXPECT_EQ(corner, CEGUI::colour(0x80000000));
    EXPECT_TRUE(buffer.runs[1].line);

    buffer.reset();
    font->drawTextLine(buffer, Vector2(100, 0), colours, nullptr, CEGUI::GT_BoldNormal, 2, 21, 60);
    ASSERT_EQ(buffer.runs.size(), 1u);
    EXPECT_TRUE(buffer.runs[0].line);
}

TEST_F(FontTextTest, PolychromeTextShadesEachHalfWithoutScaling)
{
    const CEGUI::colour top(0xFFFF0000);
    const CEGUI::colour centre(0xFF00FF00);
    const CEGUI::colour bottom(0xFF0000FF);
    // Each glyph with an area gives two quads, split at half its height: 50 to 55 and 55 to 60 for
    // 'A'. "A V" therefore gives four.
    font->drawTextPolychrome(buffer, "A V", Vector2(100, 50), nullptr, top, centre, bottom, 1, 3,
                             16, 0, 0x0001);
    const std::vector<Quad> quads = Quads();
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].rect, Rect(100, 50, 108, 55));
    EXPECT_EQ(quads[1].rect, Rect(100, 55, 108, 60));
    EXPECT_EQ(quads[2].rect, Rect(117, 50, 129, 55)); // 9 + 5 + 3 along
    // The first two corners are the upper ones. Both halves have the centre colour at the split,
    // so the shading continues without a step.
    const CEGUI::colour upper[4] = {top, top, centre, centre};
    const CEGUI::colour lower[4] = {centre, centre, bottom, bottom};
    for (int corner = 0; corner < 4; ++corner)
    {
        EXPECT_EQ(quads[0].colours[corner], upper[corner]) << corner;
        EXPECT_EQ(quads[1].colours[corner], lower[corner]) << corner;
    }
    // 'A', the space and 'V' are reported once each, although the letters have two quads and the
    // space none.
    EXPECT_EQ(ImageReports(), 3u);
    const std::vector<FakeGeometryQuery::Line> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first.colour_val, bottom);
    EXPECT_EQ(lines[0].second.colour_val, bottom);

    // A clip through the upper half cuts it; the lower half stays whole.
    buffer.reset();
    const Rect clip(0, 52, 500, 500);
    font->drawTextPolychrome(buffer, "A", Vector2(100, 50), &clip, top, centre, bottom, 2, 0, 16,
                             0);
    const std::vector<Quad> clipped = Quads();
    ASSERT_EQ(clipped.size(), 2u);
    // The clip applies before the draw scale: the upper half is cut to 52 to 55 and then doubled
    // to 104 to 110. Compared with doubled coordinates, a clip top of 52 would have cut nothing.
    EXPECT_EQ(clipped[0].rect, Rect(200, 104, 216, 110));
    EXPECT_EQ(clipped[1].rect, Rect(200, 110, 216, 120));
}
} // namespace
