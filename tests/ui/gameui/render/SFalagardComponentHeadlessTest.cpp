#include "ui/gameui/render/SCEGUIRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/font/SPlatformFont.h"
#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/third/cegui/falagard/AbsoluteDim.h"
#include "ui/third/cegui/falagard/FrameComponent.h"
#include "ui/third/cegui/falagard/ImageryComponent.h"
#include "ui/third/cegui/falagard/TextComponent.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/render/Texture.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"

// A look's frame, imagery and text components drawn by one window through the engine renderer
// on the headless device and read back: a frame under a small clipper, an image tiled across,
// an image in grey beside the same image in colour, and shadowed DejaVu text over a blue panel.
// The images lie on solid engine textures (one imageset each) and on a font texture holding a
// half-transparent stripe pattern.
namespace
{
using namespace CEGUI;

constexpr uint32_t WIDTH = 160;
constexpr uint32_t HEIGHT = 120;
const TRGBA RED{255, 0, 0, 255};
const TRGBA GREEN{0, 255, 0, 255};
const TRGBA BLUE{0, 0, 255, 255};
const TRGBA ORANGE{255, 128, 0, 255};
const TRGBA BLACK{0, 0, 0, 255};
const TRGBA WHITE{255, 255, 255, 255};

ComponentArea Area(float left, float top, float right, float bottom)
{
    ComponentArea area;
    area.d_left = Dimension(AbsoluteDim(left), DT_LEFT_EDGE);
    area.d_top = Dimension(AbsoluteDim(top), DT_TOP_EDGE);
    area.d_right_or_width = Dimension(AbsoluteDim(right), DT_RIGHT_EDGE);
    area.d_bottom_or_height = Dimension(AbsoluteDim(bottom), DT_BOTTOM_EDGE);
    return area;
}

ImageryComponent Imagery(const char* imageset, const ComponentArea& area, HorizontalFormatting horz)
{
    ImageryComponent component;
    component.setImage(imageset, "Image");
    component.setComponentArea(area);
    component.setHorizontalFormatting(horz);
    component.setVerticalFormatting(VF_STRETCHED);
    return component;
}

// Draws its frame with a clipper, then its images and texts without one.
class TLookWindow : public Window
{
public:
    TLookWindow() : Window(String("DefaultWindow"), String("look")) {}

    FrameComponent frame;
    Rect frameClipper;
    std::vector<ImageryComponent> images;
    std::vector<TextComponent> texts;

protected:
    void populateGeometryBuffer() override
    {
        frame.render(*this, nullptr, &frameClipper, false, 1.0f);
        for (const ImageryComponent& image : images)
            image.render(*this, nullptr, nullptr, false, 1.0f);
        for (const TextComponent& text : texts)
            text.render(*this, nullptr, nullptr, false, 1.0f);
    }
};

class SFalagardComponentHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, true));
        const std::filesystem::path font(PLATFORM_SYSTEM_FONT_PATH);
        FontManager::getSingleton().createFreeTypeFont(
            "Sans", true, font.filename().string().c_str(), std::vector<String>());
        for (const auto& [name, colour] : {std::pair<const char*, TRGBA>{"Red", RED},
                                           {"Green", GREEN},
                                           {"Blue", BLUE},
                                           {"Orange", ORANGE}})
            SolidImageset(name, colour);
        StripeImageset();
    }

    void DestroyWindows() override
    {
        if (window)
            window->destroy();
        window.reset();
    }

    // An imageset over a solid engine texture whose image "Image" is 8 x 8.
    void SolidImageset(const char* name, TRGBA colour)
    {
        Texture& texture = renderer->createTexture(
            screen->AddSolidTexture(std::string("ui/") + name, colour), "", false);
        Imageset& set = ImagesetManager::getSingleton().create(name, texture);
        set.defineImage("Image", Rect(0, 0, 8, 8), Point(0, 0));
    }

    // "Stripe": a 10 x 8 image on a font texture, its left half opaque white, its right half
    // transparent.
    void StripeImageset()
    {
        Texture& texture = renderer->createFontTexture();
        std::vector<unsigned char> texels;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x)
                texels.insert(texels.end(), {255, static_cast<unsigned char>(x < 5 ? 255 : 0)});
        ASSERT_TRUE(
            texture.drawGlyph(texels.data(), 0, 0, 10, 8, Texture::GLYPH_FORMAT_LUMINANCE_ALPHA));
        Imageset& set = ImagesetManager::getSingleton().create("Stripe", texture);
        set.defineImage("Image", Rect(0, 0, 10, 8), Point(0, 0));
    }

    std::vector<uint8_t> Show()
    {
        window->setDestroyedByParent(false);
        window->setArea(UDim(0, 0), UDim(0, 0), UDim(0, WIDTH), UDim(0, HEIGHT));
        sheet->addChildWindow(window.get());
        System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }

    std::unique_ptr<TLookWindow> window;
};

bool Bright(TRGBA pixel)
{
    return pixel.r > 200 && pixel.g > 200 && pixel.b > 200;
}

TEST_F(SFalagardComponentHeadlessTest, FrameTilesGreyAndShadowedTextReadBackAsDrawn)
{
    window = std::make_unique<TLookWindow>();
    // The frame over (10, 10)-(70, 70): red 8-pixel corners, green edges, a blue background;
    // the clipper (14, 22)-(66, 58) cuts the top and bottom edges away and the others and the
    // background in part.
    window->frame.setComponentArea(Area(10, 10, 70, 70));
    for (FrameImageComponent corner : {FIC_TOP_LEFT_CORNER, FIC_TOP_RIGHT_CORNER,
                                       FIC_BOTTOM_LEFT_CORNER, FIC_BOTTOM_RIGHT_CORNER})
        window->frame.setImage(corner, "Red", "Image");
    for (FrameImageComponent edge : {FIC_LEFT_EDGE, FIC_RIGHT_EDGE, FIC_TOP_EDGE, FIC_BOTTOM_EDGE})
        window->frame.setImage(edge, "Green", "Image");
    window->frame.setImage(FIC_BACKGROUND, "Blue", "Image");
    window->frameClipper = Rect(14, 22, 66, 58);
    // The stripe tiled across (80, 10)-(105, 18): three tiles, the third cut at 105.
    window->images.push_back(Imagery("Stripe", Area(80, 10, 105, 18), HF_TILED));
    // The orange square stretched to 20 x 20 in grey at (110, 10), and in colour at (134, 10).
    window->images.push_back(Imagery("Orange", Area(110, 10, 130, 30), HF_STRETCHED));
    window->images.back().setRenderMode(IRM_GRAY);
    window->images.push_back(Imagery("Orange", Area(134, 10, 154, 30), HF_STRETCHED));
    // White shadowed text over a blue panel.
    window->images.push_back(Imagery("Blue", Area(80, 40, 156, 110), HF_STRETCHED));
    TextComponent text;
    text.setComponentArea(Area(84, 44, 156, 110));
    text.setText("HIT");
    text.setUseTextShadow(true);
    window->texts.push_back(text);
    window->setFontSize(24);

    const std::vector<uint8_t> frame = Show();
    ASSERT_FALSE(frame.empty());
    const auto at = [&](uint32_t x, uint32_t y) { return screen->Pixel(frame, x, y); };

    // Corners drawn whole outside the clipper; edges and background cut by it.
    for (const auto& [x, y] : {std::pair<uint32_t, uint32_t>{12, 12}, {67, 12}, {12, 67}, {67, 67}})
        EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(RED, at(x, y))) << "corner " << x << "," << y;
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLACK, at(40, 14))) << "top edge cut";
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLACK, at(40, 66))) << "bottom edge cut";
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLACK, at(12, 40)))
        << "left edge cut left of the clipper";
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(GREEN, at(16, 40)))
        << "left edge inside the clipper";
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(GREEN, at(63, 40)))
        << "right edge inside the clipper";
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLACK, at(40, 20)))
        << "background cut above the clipper";
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLUE, at(40, 40)))
        << "background inside the clipper";
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLACK, at(40, 60)))
        << "background cut below the clipper";

    // Tiles: white where each tile's opaque half lies, black between and past the cut.
    for (const uint32_t x : {82u, 92u, 102u})
        EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(WHITE, at(x, 14))) << "tile at " << x;
    for (const uint32_t x : {87u, 97u, 107u})
        EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLACK, at(x, 14))) << "gap at " << x;

    // Grey: one grey level on every channel (within the 5-6-5 display's steps) where the same
    // image in colour reads orange.
    const TRGBA grey = at(120, 20);
    EXPECT_LE(std::abs(grey.r - grey.g), 8) << grey;
    EXPECT_LE(std::abs(grey.g - grey.b), 8) << grey;
    EXPECT_GT(grey.g, 40) << grey;
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(ORANGE, at(144, 20)));

    // The shadow: where a white glyph pixel borders on its lower right, that neighbour never
    // shows the blue panel (it is the black shadow, or a glyph edge blended over it), and is
    // often plain dark; on the upper left the panel shows.
    int darkBelow = 0;
    int panelAbove = 0;
    for (uint32_t y = 45; y < 108; ++y)
    {
        for (uint32_t x = 85; x < 154; ++x)
        {
            if (!Bright(at(x, y)))
                continue;
            const TRGBA below = at(x + 1, y + 1);
            if (!Bright(below))
            {
                EXPECT_LT(below.b - below.r, 40) << "shadow at " << x + 1 << "," << y + 1;
                if (below.r < 60 && below.g < 60 && below.b < 60)
                    ++darkBelow;
            }
            const TRGBA above = at(x - 1, y - 1);
            if (!Bright(above) && above.b - above.r > 100)
                ++panelAbove;
        }
    }
    EXPECT_GT(darkBelow, 10);
    EXPECT_GT(panelAbove, 10);
}
} // namespace
