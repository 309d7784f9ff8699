/*
 * Runs the shared layout renderer beside the toolkit's own fonts and images and checks that both
 * give the same measures and the same geometry. The fixture brings up a toolkit system over an
 * engine that records what it is sent. A drawing test points m_Target at a buffer, draws, and
 * reads the recorded vertices or lines back by that buffer's key. Where the expected output is
 * complex, a second buffer takes the equivalent direct toolkit call and the two vertex lists are
 * compared. The renderer under test is one shared instance, so a target left set would outlive its
 * test; TearDown clears it.
 */
#include "ui/gameui/layout/SLayoutRender.h"

#include "platform/font/SPlatformFont.h"
#include "tests/ui/gameui/layout/TLayoutText.h"
#include "tests/ui/gameui/render/RecordingUiRenderer.h"
#include "ui/gameui/render/SCEGUIGeometryBuffer.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/font/GlyphTextureCache.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/render/Texture.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/System.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The layout's renderer on the toolkit's FreeType fonts (DejaVu) and imagesets, drawing into
// the engine renderer's geometry buffers over a recording engine UI renderer: what it measures
// is what the fonts answer, and what it draws is what the fonts and images draw themselves.
namespace
{
using CEGUI::SLayoutRender;

// Font size passed wherever a test does not vary the size itself.
constexpr CEGUI::uchar SIZE = 16;

// Takes the corners row by row: top-left, top-right, bottom-left, bottom-right. Tests pass four
// different colours so that swapped corners show up in the comparison.
SLOColourRect Corners(const SLOColour& tl, const SLOColour& tr, const SLOColour& bl,
                      const SLOColour& br)
{
    SLOColourRect colours;
    colours.m_TopLeft = tl;
    colours.m_TopRight = tr;
    colours.m_BottomLeft = bl;
    colours.m_BottomRight = br;
    return colours;
}

// One vertex as the engine received it, keyless so that two buffers compare.
struct TVertex
{
    float x;
    float y;
    uint32_t colour;
    float u;
    float v;
    int32_t texture;
    int32_t kind;

    // Exact float comparison is intended: both buffers are expected to go through the same
    // arithmetic, so even a tiny difference means the renderer passed something different.
    bool operator==(const TVertex& o) const
    {
        return x == o.x && y == o.y && colour == o.colour && u == o.u && v == o.v &&
               texture == o.texture && kind == o.kind;
    }
};

class SLayoutRenderTest : public ::testing::Test
{
protected:
    // The order matters: the font directory must be known before a font is loaded by file name,
    // and the font manager singleton is reached only after the System is created.
    void SetUp() override
    {
        const std::filesystem::path font(PLATFORM_SYSTEM_FONT_PATH);
        // The configured font path is used only for its directory; both DejaVu files are then
        // opened from there by bare name.
        m_provider.setResourceGroupDirectory("fonts", font.parent_path().string().c_str());
        m_provider.setDefaultResourceGroup("fonts");
        CEGUI::System::create(&m_renderer, &m_provider, nullptr, nullptr, nullptr, "", "", nullptr,
                              nullptr, nullptr, nullptr);
        // Owned by the System.
        new CEGUI::GlyphTextureCache("fonts");
        // Sans is created before Mono, and the tests expect Sans to be the font that null, empty
        // and unknown names fall back to.
        m_sans = &CEGUI::FontManager::getSingleton().createFreeTypeFont(
            "Sans", true, "DejaVuSans.ttf", std::vector<CEGUI::String>());
        m_mono = &CEGUI::FontManager::getSingleton().createFreeTypeFont(
            "Mono", true, "DejaVuSansMono.ttf", std::vector<CEGUI::String>());
        m_target = &NewBuffer();
    }

    // The target is cleared first because it may point at a buffer that the next step destroys.
    void TearDown() override
    {
        SLayoutRender::Instance().m_Target = nullptr;
        // The buffers give their glyph uses back while the glyph images still exist.
        m_renderer.destroyAllGeometryBuffers();
        CEGUI::System::destroy();
    }

    CEGUI::SCEGUIGeometryBuffer& NewBuffer()
    {
        // The cast to the concrete buffer type gives access to getKey(), by which Sent and LinesOf
        // pick out a buffer's geometry.
        auto& buffer = static_cast<CEGUI::SCEGUIGeometryBuffer&>(m_renderer.createGeometryBuffer());
        // The region is far larger than anything drawn here, so what gets cut is cut by the clip
        // passed to the draw call under test.
        buffer.setClippingRegion(CEGUI::Rect(0, 0, 1000, 1000));
        return buffer;
    }

    /// What the engine received for `buffer`, in order.
    std::vector<TVertex> Sent(const CEGUI::SCEGUIGeometryBuffer& buffer) const
    {
        std::vector<TVertex> out;
        for (const SUiGeometryBlock& block : m_engine.blocks)
        {
            // The engine records the blocks of every buffer in one list; the key separates the
            // renderer's output from the direct draw.
            if (block.key != buffer.getKey())
                continue;
            // Texture and kind are copied from the block onto each vertex, so two buffers compare
            // equal even if the same vertices were split into blocks differently.
            for (int32_t i = 0; i < block.count; ++i)
            {
                const _SUiVertex& v = block.vertices[i];
                out.push_back(TVertex{v.x, v.y, v.colour, v.u, v.v, block.textureId, block.kind});
            }
        }
        return out;
    }

    /// The lines the engine holds for `buffer`.
    std::vector<RecordingUiRenderer::Line> LinesOf(const CEGUI::SCEGUIGeometryBuffer& buffer) const
    {
        // Lines are recorded apart from the blocks, so a comparison through Sent does not cover
        // underlines or carets; those need this list.
        std::vector<RecordingUiRenderer::Line> out;
        for (const RecordingUiRenderer::Line& line : m_engine.lines)
        {
            if (line.key == buffer.getKey())
                out.push_back(line);
        }
        return out;
    }

    /// An 8 x 6 image "set:Set image:Box" on a font texture (the one texture whose size the
    /// engine reports).
    void DefineImage()
    {
        CEGUI::Texture& texture = m_renderer.createFontTexture();
        // Two bytes per texel, luminance then alpha, all at 255: 8 * 6 * 2 = 96 bytes of opaque
        // white, so the vertex colours alone decide the tint.
        const std::vector<unsigned char> texels(8 * 6 * 2, 255);
        // A failed ASSERT leaves only this helper; the calling test carries on without the image.
        ASSERT_TRUE(texture.drawGlyph(texels.data(), 0, 0, 8, 6,
                                      CEGUI::Texture::GLYPH_FORMAT_LUMINANCE_ALPHA));
        CEGUI::ImagesetManager::getSingleton()
            .create("Set", texture)
            .defineImage("Box", CEGUI::Rect(0, 0, 8, 6), CEGUI::Point(0, 0));
    }

    static SLayoutRender& Render() { return SLayoutRender::Instance(); }

    // Must stay declared before m_renderer, which is built with its address and must be destroyed
    // before it.
    RecordingUiRenderer m_engine;
    CEGUI::SCEGUIRenderer m_renderer{&m_engine};
    CEGUI::DefaultResourceProvider m_provider;
    // The fonts and the target are borrowed: the fonts go with the System, the target with
    // destroyAllGeometryBuffers().
    CEGUI::Font* m_sans = nullptr;
    CEGUI::Font* m_mono = nullptr;
    CEGUI::SCEGUIGeometryBuffer* m_target = nullptr;
};

TEST_F(SLayoutRenderTest, FontNamesFallBackToTheDefaultFont)
{
    EXPECT_EQ(SLayoutRender::FindFont(nullptr), m_sans);
    EXPECT_EQ(SLayoutRender::FindFont(""), m_sans);
    EXPECT_EQ(SLayoutRender::FindFont("Mono"), m_mono);
    EXPECT_EQ(SLayoutRender::FindFont("NoSuchFont"), m_sans);

    // Narrow and wide letters together give different totals in the proportional and the
    // fixed-width font, so the width tells which font was used.
    const std::vector<uint16_t> text = tlayout::Utf16(u"iiiWWW");
    const int32_t sans = Render().GetTextWidth(text.data(), "", SIZE, 0);
    EXPECT_EQ(Render().GetTextWidth(text.data(), "NoSuchFont", SIZE, 0), sans);
    EXPECT_NE(Render().GetTextWidth(text.data(), "Mono", SIZE, 0), sans);
    EXPECT_EQ(sans, static_cast<int32_t>(m_sans->getTextExtent("iiiWWW", SIZE, 0)));
}

TEST_F(SLayoutRenderTest, MeasuresAreTheFontsTruncated)
{
    const std::vector<uint16_t> text = tlayout::Utf16(u"Hello, world");
    for (const CEGUI::uchar size : {CEGUI::uchar(10), SIZE, CEGUI::uchar(64)})
    {
        // The font answers in floats and the layout works in whole pixels, so each expected value
        // is the font's answer cast to int32_t, which drops the fraction.
        EXPECT_EQ(Render().GetFontHeight("Sans", size, 0),
                  static_cast<int32_t>(m_sans->getLineSpacing(size, 0)))
            << int(size);
        EXPECT_GT(Render().GetFontHeight("Sans", size, 0), 0);
    }
    // 64 still measures above, while 65 and 255 give a height of 0 rather than a clamped one.
    EXPECT_EQ(Render().GetFontHeight("Sans", 65, 0), 0);
    EXPECT_EQ(Render().GetFontHeight("Sans", 255, 0), 0);

    const CEGUI::FontGlyph* glyph = m_sans->getGlyphData('H', SIZE, 0);
    ASSERT_NE(glyph, nullptr);
    ASSERT_NE(glyph->d_image, nullptr);
    const SLORect rect = Render().GetGlyphRect('H', "Sans", SIZE, 0);
    EXPECT_EQ(rect.x, 0);
    EXPECT_EQ(rect.y, 0);
    // The width is the advance, the distance to the next glyph, not the width of the glyph's
    // image; the height does come from the image.
    EXPECT_EQ(rect.w, static_cast<int32_t>(glyph->d_advance));
    EXPECT_EQ(rect.h, static_cast<int32_t>(glyph->d_image->getHeight()));
    EXPECT_GT(rect.w, 0);

    // Covers a pixel left of the text, its start, two small offsets and one far past its end, each
    // counted from the first character and from the fourth.
    for (const int32_t pixel : {-5, 0, 13, 40, 1000})
    {
        for (const uint32_t start : {0u, 3u})
            EXPECT_EQ(
                Render().GetCharAtPixel(text.data(), start, pixel, "Sans", SIZE, 0),
                m_sans->getCharAtPixel("Hello, world", start, SIZE, 0, static_cast<float>(pixel)))
                << pixel << " from " << start;
    }
    // Null text measures as empty instead of being read.
    EXPECT_EQ(Render().GetTextWidth(nullptr, "Sans", SIZE, 0), 0);
    EXPECT_EQ(Render().GetCharAtPixel(nullptr, 0, 10, "Sans", SIZE, 0), 0u);
}

TEST_F(SLayoutRenderTest, ShadowedAndUnknownGlyphTypesMeasureAsNormal)
{
    const std::vector<uint16_t> text = tlayout::Utf16(u"Bold Words");
    const int32_t normal = Render().GetTextWidth(text.data(), "Sans", SIZE, 0);
    const SLORect glyph = Render().GetGlyphRect('W', "Sans", SIZE, 0);
    // Two types just past the toolkit's own, a negative one and a large one all have to give the
    // width and glyph size of type 0.
    for (const int32_t type : {4, 5, -1, 99})
    {
        EXPECT_EQ(Render().GetTextWidth(text.data(), "Sans", SIZE, type), normal) << type;
        const SLORect other = Render().GetGlyphRect('W', "Sans", SIZE, type);
        EXPECT_EQ(other.w, glyph.w) << type;
        EXPECT_EQ(other.h, glyph.h) << type;
    }
    // The toolkit's own types reach it: bold measures otherwise.
    EXPECT_NE(Render().GetTextWidth(text.data(), "Sans", SIZE, 1), normal);
}

TEST_F(SLayoutRenderTest, TextIsDrawnAsTheFontDrawsItWithTheAlphaApplied)
{
    const std::vector<uint16_t> text = tlayout::Utf16(u"Hi there");
    const SLOColourRect colours =
        Corners({1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}, {1, 1, 1, 1});
    // The clip is given as position and size, so {5, 0, 40, 100} is the edge rectangle (5, 0, 45,
    // 100) used for the direct draw below.
    const SLORect clip{5, 0, 40, 100};
    // A shadowed type draws as normal; width, height, the draw parameter and the reserved
    // float play no part.
    Render().m_Target = m_target;
    // The 1 x 1 destination gives only the start point (10, 20); the text is neither squeezed into
    // it nor cut by it.
    Render().DrawText(text.data(), "Sans", SLORect{10, 20, 1, 1}, colours, clip, 99, true, SIZE, 4,
                      0.5f, 7.0f, 2.0f);
    Render().m_Target = nullptr;

    CEGUI::SCEGUIGeometryBuffer& direct = NewBuffer();
    const CEGUI::Rect uiClip(5, 0, 45, 100);
    // The expected colours have the draw's alpha of 0.5 multiplied in: the bottom-left corner's
    // own 0.5 becomes 0.25, the opaque corners become 0.5.
    m_sans->drawText(direct, "Hi there", CEGUI::Vector2(10, 20), &uiClip,
                     CEGUI::ColourRect(CEGUI::colour(1, 0, 0, 0.5f), CEGUI::colour(0, 1, 0, 0.5f),
                                       CEGUI::colour(0, 0, 1, 0.25f), CEGUI::colour(1, 1, 1, 0.5f)),
                     SIZE, CEGUI::GT_Normal, 2.0f, 0.0f, 1.0f, 1.0f, 0x0001);
    const std::vector<TVertex> drawn = Sent(*m_target);
    EXPECT_FALSE(drawn.empty());
    EXPECT_TRUE(drawn == Sent(direct));
    EXPECT_EQ(LinesOf(*m_target).size(), 1u) << "the underline";
}

TEST_F(SLayoutRenderTest, NothingIsDrawnWithoutATargetAFontOrAText)
{
    const std::vector<uint16_t> text = tlayout::Utf16(u"abc");
    // The image and the font both exist here, so the missing target is the only reason the first
    // three draws send nothing.
    DefineImage();
    const std::vector<uint16_t> image = tlayout::Utf16(u"set:Set image:Box");
    const SLOColourRect white;
    const SLORect clip{0, 0, 500, 500};
    Render().DrawText(text.data(), "Sans", SLORect{0, 0, 30, 20}, white, clip, 0, false, SIZE, 0, 1,
                      0, 1);
    Render().DrawImage(image.data(), SLORect{0, 0, 8, 6}, white, clip, 1, 0, 1);
    Render().DrawCaret(5, 5, "Sans", white, clip, SIZE, 0, 1, 1);
    EXPECT_TRUE(m_engine.blocks.empty()) << "no target";

    Render().m_Target = m_target;
    Render().DrawText(nullptr, "Sans", SLORect{0, 0, 30, 20}, white, clip, 0, false, SIZE, 0, 1, 0,
                      1);
    Render().DrawImage(nullptr, SLORect{0, 0, 8, 6}, white, clip, 1, 0, 1);
    const std::vector<uint16_t> unknown = tlayout::Utf16(u"set:Set image:None");
    Render().DrawImage(unknown.data(), SLORect{0, 0, 8, 6}, white, clip, 1, 0, 1);
    EXPECT_TRUE(m_engine.blocks.empty()) << "no text, no image";

    // Without a UI system there is no font: every measure is 0 and nothing is drawn.
    Render().m_Target = nullptr;
    // Same order as in TearDown: buffers first, then the System. After this m_target, m_sans and
    // m_mono no longer point at live objects, so the rest of the test must not use them.
    m_renderer.destroyAllGeometryBuffers();
    CEGUI::System::destroy();
    // A valid target is set again, so that the missing font alone explains why nothing is drawn.
    CEGUI::SCEGUIGeometryBuffer& orphan = NewBuffer();
    Render().m_Target = &orphan;
    EXPECT_EQ(SLayoutRender::FindFont(""), nullptr);
    EXPECT_EQ(Render().GetFontHeight("Sans", SIZE, 0), 0);
    EXPECT_EQ(Render().GetTextWidth(text.data(), "Sans", SIZE, 0), 0);
    EXPECT_EQ(Render().GetCharAtPixel(text.data(), 0, 15, "Sans", SIZE, 0), 0u);
    const SLORect glyph = Render().GetGlyphRect('a', "Sans", SIZE, 0);
    EXPECT_EQ(glyph.w + glyph.h, 0);
    Render().DrawText(text.data(), "Sans", SLORect{0, 0, 30, 20}, white, clip, 0, false, SIZE, 0, 1,
                      0, 1);
    Render().DrawCaret(5, 5, "Sans", white, clip, SIZE, 0, 1, 1);
    EXPECT_TRUE(m_engine.blocks.empty());
}

TEST_F(SLayoutRenderTest, ImagesAreFoundByTheirTextForm)
{
    DefineImage();
    const std::vector<uint16_t> box = tlayout::Utf16(u"set:Set image:Box");
    const SLORect size = Render().GetImageSize(box.data());
    EXPECT_EQ(size.x, 0);
    EXPECT_EQ(size.y, 0);
    EXPECT_EQ(size.w, 8);
    EXPECT_EQ(size.h, 6);
    // In turn: a known set without that image, an unknown set, a name not in the "set: image:"
    // form, and an empty name. Each gives an all-zero rectangle.
    for (const char16_t* name : {u"set:Set image:None", u"set:None image:Box", u"Box", u""})
    {
        // The temporary vector lives until the end of the full expression, so the pointer stays
        // valid for the call.
        const SLORect none = Render().GetImageSize(tlayout::Utf16(name).data());
        EXPECT_EQ(none.w + none.h + none.x + none.y, 0);
    }
    const SLORect none = Render().GetImageSize(nullptr);
    EXPECT_EQ(none.w + none.h, 0);
    // Even for an image that exists, the answer is a pair of zeros.
    EXPECT_EQ(Render().PrepareImage(box.data()), (std::pair<int32_t, int32_t>{0, 0}));

    // Drawn stretched into the destination, cut to the clip, alpha applied, at the scale.
    const SLOColourRect colours = Corners({1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1});
    Render().m_Target = m_target;
    // Position and size {10, 20, 40, 30} become the edges (10, 20, 50, 50) in the direct draw. The
    // clip ends at x 30, so the right part of the picture is dropped.
    Render().DrawImage(box.data(), SLORect{10, 20, 40, 30}, colours, SLORect{0, 0, 30, 100}, 0.5f,
                       3.0f, 2.0f);
    Render().m_Target = nullptr;
    CEGUI::SCEGUIGeometryBuffer& direct = NewBuffer();
    const CEGUI::Rect clip(0, 0, 30, 100);
    CEGUI::ImagesetManager::getSingleton().get("Set").getImage("Box")->draw(
        direct, CEGUI::Rect(10, 20, 50, 50), &clip,
        CEGUI::ColourRect(CEGUI::colour(1, 0, 0, 0.5f), CEGUI::colour(0, 1, 0, 0.5f),
                          CEGUI::colour(0, 0, 1, 0.5f), CEGUI::colour(1, 1, 1, 0.5f)),
        CEGUI::TopLeftToBottomRight, false, 2.0f);
    const std::vector<TVertex> drawn = Sent(*m_target);
    // One quad sent as two triangles of three vertices each.
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_TRUE(drawn == Sent(direct));
    float right = 0;
    for (const TVertex& v : drawn)
        right = std::max(right, v.x);
    EXPECT_EQ(right, 60.0f) << "cut at x 30, then scaled by 2";
}

TEST_F(SLayoutRenderTest, TheCaretIsTwoLinesCutToTheClip)
{
    const SLOColourRect colours =
        Corners({1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0.5f});
    const float height = m_sans->getFontHeight(SIZE, 0);
    // The cut case below clips the caret at y 30, which needs a caret starting at y 20 to be
    // taller than 10.
    ASSERT_GT(height, 10.0f);
    Render().m_Target = m_target;
    Render().DrawCaret(10, 20, "Sans", colours, SLORect{0, 0, 200, 200}, SIZE, 4, 0.5f, 2.0f);
    std::vector<RecordingUiRenderer::Line> lines = LinesOf(*m_target);
    ASSERT_EQ(lines.size(), 2u);
    // The lines stand at x and x + 1. The scale of 2 passed above does not move them: x stays 10
    // and y stays 20.
    EXPECT_EQ(lines[0].from.x, 10.0f);
    EXPECT_EQ(lines[0].to.x, 10.0f);
    EXPECT_EQ(lines[1].from.x, 11.0f);
    EXPECT_EQ(lines[1].to.x, 11.0f);
    for (const auto& line : lines)
    {
        EXPECT_EQ(line.from.y, 20.0f);
        EXPECT_EQ(line.to.y, 20.0f + height);
    }
    // Left: top-left to bottom-left; right: top-right to bottom-right; alphas halved.
    EXPECT_EQ(lines[0].from.colour, 0x7FFF0000u);
    // Colours are packed as alpha, red, green, blue, with fractions dropped: 0.5 * 255 = 127.5
    // gives 0x7F, and the last corner's 0.5 * 0.5 * 255 = 63.75 gives 0x3F.
    EXPECT_EQ(lines[0].to.colour, 0x7F0000FFu);
    EXPECT_EQ(lines[1].from.colour, 0x7F00FF00u);
    EXPECT_EQ(lines[1].to.colour, 0x3FFFFFFFu);

    // Partly inside: both lines cut at the clip's top and bottom.
    m_engine.lines.clear();
    // The clip covers y 25 to 30, inside the caret's span, so both ends are cut. The record was
    // emptied first, because the same buffer still has the earlier lines under its key.
    Render().DrawCaret(10, 20, "Sans", colours, SLORect{0, 25, 200, 5}, SIZE, 0, 1.0f, 1.0f);
    lines = LinesOf(*m_target);
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines)
    {
        EXPECT_EQ(line.from.y, 25.0f);
        EXPECT_EQ(line.to.y, 30.0f);
    }

    // Wholly outside: above, below, left, right; the edges themselves still draw.
    struct Case
    {
        // The caret is drawn whole or not at all as far as x goes, so the expected count is 0 or
        // 2, not 1.
        SLORect clip;
        size_t lines;
    };
    // The caret starts at (10, 20). A clip ending at y 19 misses it, one ending at y 20 touches it
    // and keeps both lines. Sideways only the caret's own x counts: a clip starting at 11 drops
    // even the line at x 11, while one ending at 10 keeps it. The third clip starts at 21 plus the
    // truncated height, which is past the bottom edge whatever fraction was dropped.
    const Case cases[] = {
        {SLORect{0, 0, 200, 19}, 0},
        {SLORect{0, 0, 200, 20}, 2},
        {SLORect{0, 21 + static_cast<int32_t>(height), 200, 50}, 0},
        {SLORect{11, 0, 200, 200}, 0},
        {SLORect{10, 0, 200, 200}, 2},
        {SLORect{0, 0, 9, 200}, 0},
        {SLORect{0, 0, 10, 200}, 2},
    };
    for (const Case& c : cases)
    {
        // Each case counts only its own lines, since all of them draw into the same target.
        m_engine.lines.clear();
        Render().DrawCaret(10, 20, "Sans", colours, c.clip, SIZE, 0, 1.0f, 1.0f);
        EXPECT_EQ(LinesOf(*m_target).size(), c.lines)
            << c.clip.x << "," << c.clip.y << "," << c.clip.w << "," << c.clip.h;
    }
    Render().m_Target = nullptr;
}

TEST_F(SLayoutRenderTest, TheSharedInstanceCountsNothing)
{
    SLayoutRender& render = SLayoutRender::Instance();
    EXPECT_EQ(&render, &SLayoutRender::Instance());
    // The reference calls answer 0 whatever came before, so a count of 0 from Release() does not
    // mean the instance is gone.
    EXPECT_EQ(render.AddRef(), 0u);
    EXPECT_EQ(render.Release(), 0u);
    EXPECT_EQ(render.GetRefCount(), 0u);
    // Holds because nothing in SetUp sets a target and TearDown resets it after each test.
    EXPECT_EQ(render.m_Target, nullptr);
    // Right and bottom are position plus size: -3 + 10 = 7 and 4 + 20 = 24. The negative left edge
    // is kept, not clamped to 0.
    const CEGUI::Rect rect = SLayoutRender::ToUiRect(SLORect{-3, 4, 10, 20});
    EXPECT_EQ(rect.d_left, -3.0f);
    EXPECT_EQ(rect.d_top, 4.0f);
    EXPECT_EQ(rect.d_right, 7.0f);
    EXPECT_EQ(rect.d_bottom, 24.0f);
}
} // namespace
