#include "ui/gameui/render/SCEGUIRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/render/Texture.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"

// An imageset's image drawn through the engine renderer on the headless device: at scale 1
// and 2, in colour and grey. The image lies on a font texture, the one toolkit texture whose
// size the engine reports, filled with opaque white texels (the engine draws glyph texels by
// their luminance and coverage, tinted by the vertices). Pixels are probed inside, away from the
// edges the sampler blends.
namespace
{
using CEGUI::System;
using CEGUI::UDim;
using CEGUI::Window;

constexpr uint32_t WIDTH = 160;
constexpr uint32_t HEIGHT = 120;
constexpr CEGUI::uint SIDE = 8;
const TRGBA BLACK{0, 0, 0, 255};
const TRGBA WHITE{255, 255, 255, 255};

// Draws one image at its own size from the window's origin with a colour, grey flag and scale.
class TImageWindow : public Window
{
public:
    TImageWindow(const char* name, const CEGUI::Image* image, bool grey, float scale)
        : Window(CEGUI::String("DefaultWindow"), CEGUI::String(name)), m_image(image), m_grey(grey),
          m_scale(scale)
    {
    }

protected:
    void populateGeometryBuffer() override
    {
        if (CEGUI::GeometryBuffer* buffer = getGeometryBuffer())
            m_image->draw(*buffer, CEGUI::Point(0.0f, 0.0f), nullptr,
                          CEGUI::ColourRect(CEGUI::colour(0xFFFFFFFFu)),
                          CEGUI::TopLeftToBottomRight, m_grey, m_scale);
    }

private:
    const CEGUI::Image* m_image;
    bool m_grey;
    float m_scale;
};

class SCEGUIImageHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, false));
        CEGUI::Texture& texture = renderer->createFontTexture();
        // Opaque white texels (luminance 255, alpha 255) in the texture's top-left corner.
        const std::vector<unsigned char> texels(SIDE * SIDE * 2, 255);
        ASSERT_TRUE(texture.drawGlyph(texels.data(), 0, 0, SIDE, SIDE,
                                      CEGUI::Texture::GLYPH_FORMAT_LUMINANCE_ALPHA));
        CEGUI::Imageset& set = CEGUI::ImagesetManager::getSingleton().create("Set", texture);
        set.defineImage("Square", CEGUI::Rect(0.0f, 0.0f, SIDE, SIDE), CEGUI::Point(0.0f, 0.0f));
        image = set.getImage("Square");
    }

    void DestroyWindows() override
    {
        for (auto& window : windows)
            window->destroy();
        windows.clear();
    }

    void Place(const char* name, float x, float y, bool grey, float scale)
    {
        windows.push_back(std::make_unique<TImageWindow>(name, image, grey, scale));
        Window* window = windows.back().get();
        window->setDestroyedByParent(false);
        window->setArea(UDim(0, x), UDim(0, y), UDim(0, SIDE * scale), UDim(0, SIDE * scale));
        sheet->addChildWindow(window);
    }

    std::vector<uint8_t> Frame()
    {
        System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }

    std::vector<std::unique_ptr<TImageWindow>> windows;
    const CEGUI::Image* image = nullptr;
};

// Within 1 of the displayed colour on every channel (the software rasteriser's rounding).
::testing::AssertionResult Near(TRGBA expected, TRGBA actual)
{
    const uint8_t e[3] = {expected.r, expected.g, expected.b};
    const uint8_t a[3] = {actual.r, actual.g, actual.b};
    for (int i = 0; i < 3; ++i)
    {
        if (e[i] > a[i] + 1 || a[i] > e[i] + 1)
            return ::testing::AssertionFailure()
                   << "expected " << int(e[0]) << "," << int(e[1]) << "," << int(e[2]) << " got "
                   << int(a[0]) << "," << int(a[1]) << "," << int(a[2]);
    }
    return ::testing::AssertionSuccess();
}

TEST_F(SCEGUIImageHeadlessTest, AnImageLandsAtScaleOneAndTwoInColourAndGrey)
{
    Place("one", 10, 10, false, 1.0f);
    Place("two", 40, 10, false, 2.0f);
    Place("grey", 10, 60, true, 2.0f);
    const std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    const TRGBA white = THeadlessUiScreen::Displayed(WHITE);
    const TRGBA black = THeadlessUiScreen::Displayed(BLACK);

    // Scale 1: (10, 10)-(18, 18).
    EXPECT_TRUE(Near(white, screen->Pixel(frame, 10, 10)));
    EXPECT_TRUE(Near(white, screen->Pixel(frame, 16, 16)));
    EXPECT_TRUE(Near(black, screen->Pixel(frame, 18, 14)));
    EXPECT_TRUE(Near(black, screen->Pixel(frame, 14, 18)));
    // Scale 2: the same image over (40, 10)-(56, 26).
    EXPECT_TRUE(Near(white, screen->Pixel(frame, 40, 10)));
    EXPECT_TRUE(Near(white, screen->Pixel(frame, 53, 23)));
    EXPECT_TRUE(Near(black, screen->Pixel(frame, 56, 18)));
    EXPECT_TRUE(Near(black, screen->Pixel(frame, 48, 26)));
    // Grey at scale 2 over (10, 60)-(26, 76): equal channels, bright.
    const TRGBA grey = screen->Pixel(frame, 18, 68);
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);
    EXPECT_GT(grey.r, 200);
    EXPECT_TRUE(Near(white, screen->Pixel(frame, 11, 61)));
    EXPECT_TRUE(Near(black, screen->Pixel(frame, 27, 68)));
}
} // namespace
