/*
 * Compares pixels read back from a drawn frame with a coverage map that FreeType renders
 * separately, first for one glyph image at its own size, then for a line of text at two scales.
 * Each test creates the font, asks for a glyph, builds the reference, puts a window on the sheet,
 * calls renderGUI() and only then DrawFrame(), since the frame shows what that rendering queued.
 * Brightness is probed only at texels whose whole 3 x 3 neighbourhood is fully covered, so edges
 * and filtering cannot disturb the result. The windows belong to the test, not to the sheet.
 */
#include "ui/gameui/render/SCEGUIRenderer.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/font/SPlatformFont.h"
#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"

// A glyph of DejaVu Sans rendered by a FreeType font into an engine font texture (through the
// texture's glyph upload) and drawn white on black on the headless device, then read back.
namespace
{
using CEGUI::System;
using CEGUI::UDim;
using CEGUI::Window;

constexpr uint32_t FONT_SCREEN_WIDTH = 160;
constexpr uint32_t FONT_SCREEN_HEIGHT = 120;
// Where the glyph's image (its bounding box) is drawn.
constexpr float GLYPH_LEFT = 20.0f;
// Whole numbers, because the test casts both to pixel indices and adds the texel's index to them;
// a fraction would move the probes off the texels.
constexpr float GLYPH_TOP = 20.0f;

// FreeType's own coverage of the glyph, with the font's load flags and DPI.
struct TCoverage
{
    // Stays 0 x 0 when FreeType fails, so the probing loops run no step and sawBright remains
    // false.
    unsigned width = 0;
    unsigned rows = 0;
    std::vector<unsigned char> values;
    // No bounds check: callers keep x below width and y below rows.
    unsigned At(unsigned x, unsigned y) const { return values[y * width + x]; }
};

// Renders the glyph outside the toolkit, with a FreeType library of its own that lives only for
// this call.
TCoverage ReferenceCoverage(FT_ULong codepoint, unsigned size)
{
    TCoverage coverage;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return coverage;
    // Each step needs the one before it, and && stops at the first failure. Sizes are in 64ths of
    // a point: size 32 at 96 DPI gives 32 * 96 / 72, about 42.7 pixels per em.
    if (FT_New_Face(library, PLATFORM_SYSTEM_FONT_PATH, 0, &face) == 0 &&
        FT_Set_Char_Size(face, size * 64, size * 64, 96, 96) == 0 &&
        FT_Load_Glyph(face, FT_Get_Char_Index(face, codepoint),
                      FT_LOAD_NO_BITMAP | FT_LOAD_FORCE_AUTOHINT) == 0 &&
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0)
    {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        coverage.width = bitmap.width;
        coverage.rows = bitmap.rows;
        // Rows in the bitmap lie pitch bytes apart, which may exceed the width; copying texel by
        // texel drops the padding, as At() multiplies by width.
        for (unsigned y = 0; y < bitmap.rows; ++y)
            for (unsigned x = 0; x < bitmap.width; ++x)
                coverage.values.push_back(bitmap.buffer[y * bitmap.pitch + x]);
    }
    // The face goes before its library, which would otherwise free it first. It is null when the
    // font could not be opened.
    if (face)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return coverage;
}

// Draws one glyph image with its top-left corner at (GLYPH_LEFT, GLYPH_TOP), reporting the use.
class TGlyphWindow : public Window
{
public:
    explicit TGlyphWindow(const CEGUI::Image* image)
        : Window(CEGUI::String("DefaultWindow"), CEGUI::String("glyph")), m_image(image)
    {
    }

protected:
    void populateGeometryBuffer() override
    {
        CEGUI::GeometryBuffer* buffer = getGeometryBuffer();
        if (!buffer)
            return;
        // Subtracting the offsets cancels those that drawing adds: with a vertical offset of -30
        // the point lies at 20 + 30 = 50 and the image's top lands at 20.
        m_image->draw(
            *buffer,
            CEGUI::Point(GLYPH_LEFT - m_image->getOffsetX(), GLYPH_TOP - m_image->getOffsetY()),
            nullptr);
        buffer->addImage(m_image);
    }

private:
    // Borrowed from the font's glyph, so the font has to outlive the window.
    const CEGUI::Image* m_image;
};

// Draws "Hi" underlined in white at (TEXT_LEFT, TEXT_TOP) at a draw scale.
constexpr float TEXT_LEFT = 10.0f;
// Position before scaling: at scale 2 the text starts at pixel (20, 10).
constexpr float TEXT_TOP = 5.0f;
constexpr CEGUI::uchar TEXT_SIZE = 32;

class TTextWindow : public Window
{
public:
    TTextWindow(const char* name, CEGUI::Font* font, float scale)
        : Window(CEGUI::String("DefaultWindow"), CEGUI::String(name)), m_font(font), m_scale(scale)
    {
    }

protected:
    void populateGeometryBuffer() override
    {
        if (CEGUI::GeometryBuffer* buffer = getGeometryBuffer())
            m_font->drawText(*buffer, "Hi", CEGUI::Vector2(TEXT_LEFT, TEXT_TOP), nullptr,
                             CEGUI::ColourRect(CEGUI::colour(0xFFFFFFFFu)), TEXT_SIZE,
                             CEGUI::GT_Normal, m_scale, 0.0f, 1.0f, 1.0f, 0x0001);
    }

private:
    CEGUI::Font* m_font;
    float m_scale;
};

class SCEGUIFontHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(FONT_SCREEN_WIDTH, FONT_SCREEN_HEIGHT, true));
    }

    void DestroyWindows() override
    {
        // destroy() comes first and reset() frees the memory afterwards. Either window may be
        // null, since a test makes only the kind it needs.
        if (window)
            window->destroy();
        window.reset();
        if (text)
            text->destroy();
        text.reset();
    }

    std::unique_ptr<TGlyphWindow> window;
    std::unique_ptr<TTextWindow> text;
};

TEST_F(SCEGUIFontHeadlessTest, ARenderedGlyphIsBrightInsideItsBoxAndTheRestStaysBlack)
{
    // The font is created by its bare file name, while ReferenceCoverage opens the full path; both
    // have to reach the same file for the shapes to agree.
    const std::string file = std::filesystem::path(PLATFORM_SYSTEM_FONT_PATH).filename().string();
    CEGUI::Font& font = CEGUI::FontManager::getSingleton().createFreeTypeFont(
        "Sans", true, file.c_str(), std::vector<CEGUI::String>());
    const CEGUI::FontGlyph* glyph = font.getGlyphData('A', 32, CEGUI::GT_Normal);
    ASSERT_NE(glyph, nullptr);
    ASSERT_NE(glyph->d_image, nullptr);
    const CEGUI::Image& image = *glyph->d_image;
    const TCoverage coverage = ReferenceCoverage('A', 32);
    // Equal sizes are a precondition for what follows: coverage texel (x, y) is looked up at pixel
    // (20 + x, 20 + y).
    ASSERT_EQ(image.getWidth(), static_cast<float>(coverage.width));
    ASSERT_EQ(image.getHeight(), static_cast<float>(coverage.rows));

    window = std::make_unique<TGlyphWindow>(&image);
    // The unique_ptr owns the window, so the sheet must not destroy it as well.
    window->setDestroyedByParent(false);
    window->setArea(UDim(0, 0), UDim(0, 0), UDim(0, FONT_SCREEN_WIDTH),
                    UDim(0, FONT_SCREEN_HEIGHT));
    sheet->addChildWindow(window.get());
    System::getSingleton().renderGUI();
    const std::vector<uint8_t> frame = screen->DrawFrame();
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(image.getUseCount(), 1u) << "the window's buffer holds the glyph";

    // A texel fully covered with fully covered neighbours reads bright; outside the glyph's box
    // nothing is drawn. (The engine draws glyph texels by their luminance, which is white over
    // the whole cell of a normal glyph: its alpha is not probed here.)
    bool sawBright = false;
    // The border texels are left out so that the 3 x 3 block stays inside. Writing y + 1 < rows,
    // not y < rows - 1, avoids unsigned wrap-around at zero rows.
    for (unsigned y = 1; y + 1 < coverage.rows; ++y)
    {
        for (unsigned x = 1; x + 1 < coverage.width; ++x)
        {
            unsigned low = 255;
            for (unsigned dy = 0; dy < 3; ++dy)
                for (unsigned dx = 0; dx < 3; ++dx)
                    low = std::min<unsigned>(low, coverage.At(x + dx - 1, y + dy - 1));
            const TRGBA pixel = screen->Pixel(frame, static_cast<uint32_t>(GLYPH_LEFT) + x,
                                              static_cast<uint32_t>(GLYPH_TOP) + y);
            if (low == 255)
            {
                // Without this flag a glyph with no fully covered block would pass without a
                // single probe.
                sawBright = true;
                EXPECT_GT(pixel.r, 200) << x << "," << y;
                EXPECT_GT(pixel.g, 200) << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(sawBright);
    // For a glyph 30 wide the box covers columns 20 to 49 and the probe lies at 53, clear of
    // filtered edges.
    const uint32_t right = static_cast<uint32_t>(GLYPH_LEFT) + coverage.width + 3;
    const uint32_t below = static_cast<uint32_t>(GLYPH_TOP) + coverage.rows + 3;
    for (const auto& outside : {std::pair<uint32_t, uint32_t>{right, 30},
                                {30, below},
                                {10, 10},
                                {static_cast<uint32_t>(GLYPH_LEFT) - 2, 30}})
    {
        const TRGBA pixel = screen->Pixel(frame, outside.first, outside.second);
        EXPECT_LT(pixel.r, 30) << outside.first << "," << outside.second;
    }
}

TEST_F(SCEGUIFontHeadlessTest, UnderlinedTextLandsAtScaleOneAndTwo)
{
    const std::string file = std::filesystem::path(PLATFORM_SYSTEM_FONT_PATH).filename().string();
    CEGUI::Font& font = CEGUI::FontManager::getSingleton().createFreeTypeFont(
        "Sans", true, file.c_str(), std::vector<CEGUI::String>());
    const CEGUI::FontGlyph* h = font.getGlyphData('H', TEXT_SIZE, CEGUI::GT_Normal);
    ASSERT_NE(h, nullptr);
    const TCoverage coverage = ReferenceCoverage('H', TEXT_SIZE);
    // This and the two measures below are unscaled; the loop multiplies by the scale when it turns
    // them into pixels.
    const float baseline = TEXT_TOP + font.getBaseline(TEXT_SIZE, CEGUI::GT_Normal);
    const float lineY = baseline + font.getUnderlinePosition(TEXT_SIZE, CEGUI::GT_Normal);
    const float extent = font.getTextExtent("Hi", TEXT_SIZE, CEGUI::GT_Normal);

    for (const float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE(scale);
        text = std::make_unique<TTextWindow>("text", &font, scale);
        text->setDestroyedByParent(false);
        text->setArea(UDim(0, 0), UDim(0, 0), UDim(0, FONT_SCREEN_WIDTH),
                      UDim(0, FONT_SCREEN_HEIGHT));
        sheet->addChildWindow(text.get());
        System::getSingleton().renderGUI();
        const std::vector<uint8_t> frame = screen->DrawFrame();
        ASSERT_FALSE(frame.empty());

        // Inside H: the middle of a texel fully covered with its neighbours.
        const float left = TEXT_LEFT + h->d_image->getOffsetX();
        const float top = baseline + h->d_image->getOffsetY();
        bool sawBright = false;
        for (unsigned y = 1; y + 1 < coverage.rows; ++y)
        {
            for (unsigned x = 1; x + 1 < coverage.width; ++x)
            {
                unsigned low = 255;
                for (unsigned dy = 0; dy < 3; ++dy)
                    for (unsigned dx = 0; dx < 3; ++dx)
                        low = std::min<unsigned>(low, coverage.At(x + dx - 1, y + dy - 1));
                if (low < 255)
                    continue;
                sawBright = true;
                // Adding 0.5 aims at the texel's centre before scaling. With left 12 and x 3,
                // scale 1 gives 15.5, pixel 15; scale 2 gives 31, within the texel's pixels 30 and
                // 31.
                const TRGBA pixel =
                    screen->Pixel(frame, static_cast<uint32_t>((left + x + 0.5f) * scale),
                                  static_cast<uint32_t>((top + y + 0.5f) * scale));
                EXPECT_GT(pixel.r, 200) << x << "," << y;
            }
        }
        EXPECT_TRUE(sawBright);
        // Along the underline, past the glyphs' bottoms: the brightest of the rows around it.
        const uint32_t row = static_cast<uint32_t>(lineY * scale);
        // Three points along the text, so a line that stops short is noticed. With an extent of
        // 40, the first at scale 2 is (10 + 10) * 2 = 40.
        for (const float along : {0.25f, 0.5f, 0.75f})
        {
            const uint32_t x = static_cast<uint32_t>((TEXT_LEFT + along * extent) * scale);
            uint8_t brightest = 0;
            // One row either way allows for the rounding of the line's position to whole pixels.
            for (uint32_t y = row - 1; y <= row + 1; ++y)
                brightest = std::max(brightest, screen->Pixel(frame, x, y).r);
            EXPECT_GT(brightest, 200) << x << "," << row;
        }
        // Below the line and right of the text: nothing.
        EXPECT_LT(screen->Pixel(frame, static_cast<uint32_t>((TEXT_LEFT + 4) * scale), row + 4).r,
                  30);
        // The margin of 4 is added after scaling, so it is four screen pixels at both scales.
        EXPECT_LT(
            screen->Pixel(frame, static_cast<uint32_t>((TEXT_LEFT + extent) * scale) + 4, row).r,
            30);

        // Removed before the next pass adds its own window, so that each frame shows the text at
        // one scale only.
        text->destroy();
        text.reset();
    }
}
} // namespace
