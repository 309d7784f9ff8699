#include "tests/ui/third/cegui/font/TFontFixture.h"
#include "tests/ui/third/cegui/font/TGlyphByGlyph.h"
#include "tests/ui/third/cegui/render/FakeGeometryBuffer.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/font/PixmapFont.h"
#include "ui/third/cegui/text/BasicRenderedStringParser.h"
#include "ui/third/cegui/text/LeftAlignedRenderedString.h"
#include "ui/third/cegui/text/RenderedString.h"
#include "ui/third/cegui/text/RenderedStringTextComponent.h"
#include "ui/third/cegui/text/RenderedStringWordWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What measuring and drawing keep of glyphs (a font's glyphs with their quads, a text
// component's extent) against what they were made from: after any change of a glyph, an image,
// an imageset, a texture, the text or the width, the output is what measuring and drawing
// everything again, glyph by glyph, gives.
namespace
{
using CEGUI::ColourRect;
using CEGUI::Point;
using CEGUI::Rect;
using CEGUI::String;
using CEGUI::Vector2;

// The vertices of the two buffers' runs, byte for byte, and the same textures.
void ExpectSameVertices(const FakeGeometryBuffer& drawn, const FakeGeometryBuffer& expected)
{
    ASSERT_EQ(drawn.runs.size(), expected.runs.size());
    for (size_t r = 0; r < drawn.runs.size(); ++r)
    {
        const FakeGeometryBuffer::Run& got = drawn.runs[r];
        const FakeGeometryBuffer::Run& want = expected.runs[r];
        EXPECT_EQ(got.texture, want.texture) << "run " << r;
        ASSERT_EQ(got.vertices.size(), want.vertices.size()) << "run " << r;
        for (size_t v = 0; v < want.vertices.size(); ++v)
            EXPECT_EQ(VertexBytes(got.vertices[v]), VertexBytes(want.vertices[v]))
                << "run " << r << " vertex " << v;
    }
}

// The text drawn by the font, and glyph by glyph from its images, give the same vertices and
// image reports.
void ExpectDrawnAsGlyphByGlyph(CEGUI::Font& font, const String& text, CEGUI::uchar size,
                               CEGUI::uint glyphType = 0)
{
    const ColourRect colours(CEGUI::colour(0xFF102030), CEGUI::colour(0x80405060),
                             CEGUI::colour(0x40708090), CEGUI::colour(0x20A0B0C0));
    FakeGeometryBuffer drawn("drawn", nullptr);
    font.drawText(drawn, text, Vector2(10.5f, 20.25f), nullptr, colours, size, glyphType);
    GlyphByGlyph expected;
    DrawEachGlyphImage(expected, font, text, Vector2(10.5f, 20.25f), nullptr, colours, size, 1, 0,
                       1, 1, glyphType);
    ExpectSameVertices(drawn, expected.buffer);
    EXPECT_EQ(static_cast<size_t>(
                  std::count(drawn.journal.begin(), drawn.journal.end(), std::string("addImage"))),
              expected.images);
}

// The extent of the text measured from the font's glyphs one by one, as documented: the pen's
// advance or the farthest image edge, whichever is larger.
float ExpectedExtent(CEGUI::Font& font, const String& text, CEGUI::uchar size)
{
    float pen = 0.0f;
    float extent = 0.0f;
    for (size_t i = 0; i < text.length(); ++i)
    {
        const CEGUI::FontGlyph* glyph = font.getGlyphData(text[i], size, 0);
        if (!glyph)
            continue;
        if (glyph->d_image)
            extent =
                std::max(extent, pen + glyph->d_image->getWidth() + glyph->d_image->getOffsetX());
        pen += glyph->d_advance;
    }
    return std::max(pen, extent);
}

// The size at which a pixmap font draws its mapped glyphs themselves (other sizes take copies
// of them when first drawn).
constexpr CEGUI::uchar MAPPED = 0;

// A pixmap font over an imageset of its own whose texel size is set (so that its glyphs keep
// quads), with the glyphs 'A', 'V', 'g' and ' ', and a second image "W" for remapping.
class FontGlyphCacheTest : public TFontFixture
{
protected:
    CEGUI::PixmapFont& MakePixmapFont(const std::string& name)
    {
        CEGUI::Texture& texture = renderer.createTexture(CEGUI::Size(64, 64));
        CEGUI::Imageset& set =
            CEGUI::ImagesetManager::getSingleton().create((name + "Glyphs").c_str(), texture);
        set.setTexelSize(64.0f, 64.0f);
        set.defineImage("A", Rect(0, 0, 8, 10), Point(0, -10));
        set.defineImage("V", Rect(10, 0, 22, 10), Point(0, -10));
        set.defineImage("g", Rect(30, 0, 36, 12), Point(1, -8));
        set.defineImage("W", Rect(40, 20, 53, 31), Point(-1, -11));
        set.defineImage("space", Rect(40, 0, 40, 0), Point(0, 0));
        auto& font = static_cast<CEGUI::PixmapFont&>(Fonts().createPixmapFont(
            name.c_str(), (name + "Glyphs").c_str(), CEGUI::PixmapFont::LoadedImagesetGroup));
        font.defineMapping('A', "A", 9);
        font.defineMapping('V', "V", 8);
        font.defineMapping('g', "g", 7);
        font.defineMapping(' ', "space", 5);
        return font;
    }
    static CEGUI::Imageset& ImagesetOf(const std::string& name)
    {
        return CEGUI::ImagesetManager::getSingleton().get((name + "Glyphs").c_str());
    }
};

// Each change is made after the text was drawn twice (its glyphs kept with their quads); the
// draw after it must be the glyph-by-glyph one. The last case takes the texel scaling from the
// texture, which the font never keeps: a texture that changes size moves the texture
// coordinates at once.
TEST_F(FontGlyphCacheTest, KeptGlyphQuadsFollowEveryChangeOfWhatTheyWereMadeFrom)
{
    struct Case
    {
        const char* name;
        std::function<void(CEGUI::PixmapFont&, CEGUI::Imageset&)> change;
        /// Made before the text is first drawn.
        std::function<void(CEGUI::Imageset&)> setUp = [](CEGUI::Imageset&) {};
    };
    const Case cases[] = {
        {"the imageset's texel size",
         [](CEGUI::PixmapFont&, CEGUI::Imageset& set) { set.setTexelSize(128.0f, 32.0f); }},
        {"the imageset's image scale",
         [](CEGUI::PixmapFont&, CEGUI::Imageset& set) { set.setImageScale(1.5f); }},
        {"an image's area and offset", [](CEGUI::PixmapFont&, CEGUI::Imageset& set)
         { set.getImage("A")->setSourceArea(Rect(1, 2, 7, 11), Point(2, -9)); }},
        {"a glyph mapped to another image",
         [](CEGUI::PixmapFont& font, CEGUI::Imageset&) { font.defineMapping('g', "W", 14); }},
        {"the imageset's scaling to the display",
         [](CEGUI::PixmapFont&, CEGUI::Imageset& set)
         {
             set.setNativeResolution(CEGUI::Size(320, 200));
             set.setAutoScalingEnabled(true);
             set.notifyDisplaySizeChanged(CEGUI::Size(800, 300));
         }},
        {"the texture's size, with the texel scaling read from it",
         [](CEGUI::PixmapFont&, CEGUI::Imageset& set)
         { set.getTexture()->setSize(CEGUI::Size(256, 128)); },
         [](CEGUI::Imageset& set) { set.setTexelSize(0.0f, 0.0f); }},
    };
    const String text("AgV gVA  VAg");
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string name = "Pix" + std::to_string(index++);
        CEGUI::PixmapFont& font = MakePixmapFont(name);
        c.setUp(ImagesetOf(name));
        for (int warm = 0; warm < 2; ++warm)
            ExpectDrawnAsGlyphByGlyph(font, text, MAPPED);
        c.change(font, ImagesetOf(name));
        ExpectDrawnAsGlyphByGlyph(font, text, MAPPED);
        ExpectDrawnAsGlyphByGlyph(font, text, MAPPED);
    }
}

// Code points 256 apart share a slot of the kept glyphs: each is drawn from its own glyph.
TEST_F(FontGlyphCacheTest, GlyphsSharingASlotAreEachDrawnFromTheirOwn)
{
    CEGUI::PixmapFont& font = MakePixmapFont("Slots");
    font.defineMapping('A' + 256, "W", 15);
    font.defineMapping('g' + 512, "V", 4);
    String text;
    for (int i = 0; i < 3; ++i)
    {
        text += static_cast<CEGUI::utf32>('A');
        text += static_cast<CEGUI::utf32>('A' + 256);
        text += static_cast<CEGUI::utf32>('g' + 512);
        text += static_cast<CEGUI::utf32>('g');
    }
    ExpectDrawnAsGlyphByGlyph(font, text, MAPPED);
    ExpectDrawnAsGlyphByGlyph(font, text, MAPPED);
}

// Rendered glyphs differ by size and type: text drawn at more sizes and types than the font
// keeps at a time, over and over, is always drawn from the glyphs of its own size and type; a
// glyph that lost its cell is drawn from the one it takes next.
TEST_F(FontGlyphCacheTest, RenderedGlyphsOfEachSizeAndTypeStayApart)
{
    CEGUI::FreeTypeFont& sans = MakeFont("Sans", {SANS});
    const String text("Wavy glyphs: 0123 jumps!");
    for (int round = 0; round < 2; ++round)
        for (CEGUI::uchar size = 9; size <= 15; ++size)
            for (CEGUI::uint type = 0; type < 2; ++type)
            {
                SCOPED_TRACE(std::to_string(size) + " type " + std::to_string(type));
                ExpectDrawnAsGlyphByGlyph(sans, text, size, type);
            }
    const CEGUI::Image* before = sans.getGlyphData('y', 12, 0)->d_image;
    sans.releaseGlyphImage('y', 12, 0);
    // Another glyph takes a cell meanwhile, so that 'y' does not get its old one back.
    ASSERT_NE(sans.getGlyphData(0x416, 12, 0), nullptr);
    ExpectDrawnAsGlyphByGlyph(sans, text, 12);
    EXPECT_NE(sans.getGlyphData('y', 12, 0)->d_image, before) << "the glyph has a new cell";
}

// A text component keeps its measured extent: every change of what it was measured from (the
// glyphs, their images, the text, the size, the font, the System's default font it falls back
// to) gives the extent of measuring again.
TEST_F(FontGlyphCacheTest, KeptExtentsFollowTheGlyphsTheTextAndTheFont)
{
    CEGUI::PixmapFont& font = MakePixmapFont("Ext");
    CEGUI::PixmapFont& other = MakePixmapFont("Other");
    other.defineMapping('A', "W", 20);
    other.defineMapping('g', "V", 10);
    CEGUI::System::getSingleton().setDefaultFont(&font);
    CEGUI::RenderedStringTextComponent own(String("AgVA g"), &font, MAPPED, 0);
    CEGUI::RenderedStringTextComponent byDefault(String("AgVA g"), nullptr, MAPPED, 0);
    own.setPadding(Rect(1.5f, 0, 2.25f, 0));
    auto expectMeasured = [&](const char* step, CEGUI::Font& defaultFont)
    {
        SCOPED_TRACE(step);
        for (int twice = 0; twice < 2; ++twice)
        {
            EXPECT_EQ(own.getPixelSize().d_width,
                      1.5f + 2.25f + ExpectedExtent(*own.getFont(), own.getText(), MAPPED));
            EXPECT_EQ(byDefault.getPixelSize().d_width,
                      ExpectedExtent(defaultFont, byDefault.getText(), MAPPED));
        }
    };
    expectMeasured("first", font);
    font.defineMapping('V', "V", 11);
    expectMeasured("an advance changed", font);
    ImagesetOf("Ext").getImage("g")->setSourceArea(Rect(30, 0, 45, 12), Point(3, -8));
    expectMeasured("an image grew", font);
    own.setText(String("gAg"));
    byDefault.setText(String("gAg"));
    expectMeasured("the text", font);
    own.setFont(&other);
    expectMeasured("the font", font);
    CEGUI::System::getSingleton().setDefaultFont(&other);
    expectMeasured("the default font", other);
}

// Measuring text with a glyph the font does not have logs it at every measure, kept extents or
// not: one the font looked for, and one past its table that it never looks for.
TEST_F(FontGlyphCacheTest, AMissingGlyphIsLoggedAtEveryMeasure)
{
    CEGUI::PixmapFont& font = MakePixmapFont("Missing");
    struct Case
    {
        CEGUI::utf32 codepoint;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {0x4E00, {"Can't get glyph. Codepoint is: 19968, glyph type is: 0, font size is: 0"}},
        {0x1F600,
         {"Failed to get glyph data. The codepoint is: 128512",
          "Can't get glyph. Codepoint is: 128512, glyph type is: 0, font size is: 0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.codepoint);
        String text("AgV");
        text += c.codepoint;
        CEGUI::RenderedStringTextComponent component(text, &font, MAPPED, 0);
        log->Clear();
        component.getPixelSize();
        component.getPixelSize();
        for (const std::string& line : c.lines)
            EXPECT_EQ(std::count(log->Messages().begin(), log->Messages().end(), line), 2) << line;
    }
}

// The parts word wrapping cuts off a measured component, and the rest it keeps, measure as their
// own texts; so does a component measured only as far as a limit and then changed.
TEST_F(FontGlyphCacheTest, PartsCutOffAMeasuredComponentMeasureAsTheirOwnText)
{
    CEGUI::PixmapFont& font = MakePixmapFont("Parts");
    auto expectOwnWidth = [&font](const CEGUI::RenderedStringComponent& component)
    {
        const auto& text = static_cast<const CEGUI::RenderedStringTextComponent&>(component);
        EXPECT_EQ(text.getPixelSize().d_width,
                  1.0f + 0.5f + ExpectedExtent(font, text.getText(), MAPPED))
            << text.getText().c_str();
    };
    CEGUI::RenderedStringTextComponent component(String("AgV gVA VAg AAA ggg VVV AgVgA"), &font,
                                                 MAPPED, 0);
    component.setPadding(Rect(1.0f, 0, 0.5f, 0));
    component.getPixelSize();
    std::unique_ptr<CEGUI::RenderedStringComponent> part(component.split(40.0f, true));
    ASSERT_NE(part, nullptr);
    expectOwnWidth(*part);
    expectOwnWidth(component);

    std::vector<std::unique_ptr<CEGUI::RenderedStringComponent>> parts;
    component.splitWhileWider(30.0f, 30.0f, parts);
    ASSERT_FALSE(parts.empty());
    for (const auto& each : parts)
        expectOwnWidth(*each);
    expectOwnWidth(component);

    CEGUI::RenderedStringTextComponent measuredPast(String("AgV gVA"), &font, MAPPED, 0);
    measuredPast.setPadding(Rect(1.0f, 0, 0.5f, 0));
    measuredPast.getPixelWidthPast(1000.0f);
    expectOwnWidth(measuredPast);
    font.defineMapping('V', "W", 3);
    expectOwnWidth(measuredPast);
}

// Markup with colour tags, measured, wrapped and drawn, then wrapped and drawn again after a
// change: the same calls and vertices as a fresh parse wrapped and drawn. The parsed string's
// components were measured before the change, so their copies in the pieces start with kept
// extents.
TEST_F(FontGlyphCacheTest, WrappedTextAfterAChangeIsDrawnAsAFreshWrap)
{
    CEGUI::PixmapFont& font = MakePixmapFont("Wrap");
    const String markup("AgV gVA [colour='FF204060']VAg AAg[colour='80FF8000'] gg VV AgVg "
                        "[colour='FFFFFFFF']A g V A g V AAAA gggg");
    struct Case
    {
        const char* name;
        float widthBefore;
        float widthAfter;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"the width", 120.0f, 70.0f, [] {}},
        {"an advance", 100.0f, 100.0f, [&font] { font.defineMapping('g', "g", 12); }},
        {"an image", 100.0f, 100.0f,
         []
         { ImagesetOf("Wrap").getImage("V")->setSourceArea(Rect(10, 0, 30, 10), Point(0, -10)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CEGUI::BasicRenderedStringParser parser;
        const CEGUI::RenderedString rs = parser.parse(markup, &font, MAPPED, 0, nullptr);
        for (size_t line = 0; line < rs.getLineCount(); ++line)
            rs.getPixelSize(line);
        CEGUI::RenderedStringWordWrapper<CEGUI::LeftAlignedRenderedString> wrapper(rs);
        wrapper.format(CEGUI::Size(c.widthBefore, 500));
        FakeGeometryBuffer before("before", nullptr);
        wrapper.draw(before, Vector2(3, 4), nullptr, nullptr, 0, 1.0f);

        c.change();
        wrapper.format(CEGUI::Size(c.widthAfter, 500));
        FakeGeometryBuffer drawn("drawn", nullptr);
        wrapper.draw(drawn, Vector2(3, 4), nullptr, nullptr, 0, 1.0f);

        const CEGUI::RenderedString fresh = parser.parse(markup, &font, MAPPED, 0, nullptr);
        CEGUI::RenderedStringWordWrapper<CEGUI::LeftAlignedRenderedString> freshWrapper(fresh);
        freshWrapper.format(CEGUI::Size(c.widthAfter, 500));
        FakeGeometryBuffer expected("expected", nullptr);
        freshWrapper.draw(expected, Vector2(3, 4), nullptr, nullptr, 0, 1.0f);
        EXPECT_EQ(drawn.journal, expected.journal);
        ExpectSameVertices(drawn, expected);
        EXPECT_EQ(wrapper.getVerticalExtent(), freshWrapper.getVerticalExtent());
        EXPECT_EQ(wrapper.getHorizontalExtent(), freshWrapper.getHorizontalExtent());
    }
}

// The kept quads hold no colour: text of two colour tags draws each run's glyphs in its own
// colour, as its glyphs drawn one by one in that colour at that place.
TEST_F(FontGlyphCacheTest, ColourTagsColourTheirOwnRunsOfKeptGlyphs)
{
    CEGUI::PixmapFont& font = MakePixmapFont("Colours");
    CEGUI::BasicRenderedStringParser parser;
    const CEGUI::RenderedString rs = parser.parse(
        String("[colour='FF102030']AgV g[colour='80405060']AgV g"), &font, MAPPED, 0, nullptr);
    ASSERT_EQ(rs.getComponentCount(), 2u);
    FakeGeometryBuffer drawn("drawn", nullptr);
    rs.draw(0, drawn, Vector2(5, 6), nullptr, nullptr, 0, 0, 1.0f);
    rs.draw(0, drawn, Vector2(5, 6), nullptr, nullptr, 0, 0, 1.0f);

    GlyphByGlyph expected;
    const float firstWidth = rs.getComponent(0)->getPixelSize().d_width;
    for (int twice = 0; twice < 2; ++twice)
    {
        DrawEachGlyphImage(expected, font, String("AgV g"), Vector2(5, 6), nullptr,
                           ColourRect(CEGUI::colour(0xFF102030)), MAPPED, 1, 0, 1, 1);
        DrawEachGlyphImage(expected, font, String("AgV g"), Vector2(5 + firstWidth, 6), nullptr,
                           ColourRect(CEGUI::colour(0x80405060)), MAPPED, 1, 0, 1, 1);
    }
    ExpectSameVertices(drawn, expected.buffer);
}
} // namespace
