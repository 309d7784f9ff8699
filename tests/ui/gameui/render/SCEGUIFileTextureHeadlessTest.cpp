#include "ui/gameui/render/SCEGUITexture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/gameui/render/THeadlessUiScreen.h"
#include "tools/TTextureFileWriter.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"

// A texture file, written as the sample tool writes its pictures, named by an imageset file and
// drawn through the toolkit's renderer on the engine: the engine's loader reads the file into the
// scene module's texture class on its own thread, and nothing tells the toolkit the texture's size
// by hand. The pixels of an image that is neither at the texture's origin nor in a texture whose
// sides are powers of two are read back from the headless device.
namespace
{
using CEGUI::System;
using CEGUI::UDim;
using CEGUI::Window;

constexpr uint32_t WIDTH = 240;
constexpr uint32_t HEIGHT = 200;
const TRGBA RED{255, 0, 0, 255};
const TRGBA GREEN{0, 255, 0, 255};
const TRGBA BLUE{0, 0, 255, 255};
const TRGBA WHITE{255, 255, 255, 255};
const TRGBA YELLOW{255, 255, 0, 255};
const TRGBA BLACK{0, 0, 0, 255};
// Long enough for a loaded machine running the software GL under a sanitizer; only a texture that
// never shows reaches it.
constexpr auto SHOW_WAIT = std::chrono::seconds(120);

// The texture: 10 x 7 yellow texels; at (3, 2) the image "Quarters", 4 x 4 texels of four 2 x 2
// blocks, red and green above, blue and white below.
constexpr uint32_t SHEET_WIDTH = 10;
constexpr uint32_t SHEET_HEIGHT = 7;
constexpr uint32_t IMAGE_X = 3;
constexpr uint32_t IMAGE_Y = 2;

std::vector<uint8_t> SheetTexels()
{
    std::vector<uint8_t> rgba;
    for (uint32_t y = 0; y < SHEET_HEIGHT; ++y)
        for (uint32_t x = 0; x < SHEET_WIDTH; ++x)
        {
            TRGBA texel = YELLOW;
            if (x >= IMAGE_X && x < IMAGE_X + 4 && y >= IMAGE_Y && y < IMAGE_Y + 4)
            {
                const bool right = x >= IMAGE_X + 2;
                const bool below = y >= IMAGE_Y + 2;
                texel = below ? (right ? WHITE : BLUE) : (right ? GREEN : RED);
            }
            rgba.insert(rgba.end(), {texel.r, texel.g, texel.b, texel.a});
        }
    return rgba;
}

const char* const SHEET_IMAGESET = R"(<?xml version="1.0" encoding="UTF-8"?>
<Imageset Name="Sheet" Imagefile="ui/Sheet.STexture" NativeHorzRes="240" NativeVertRes="200">
    <Image Name="Quarters" XPos="3" YPos="2" Width="4" Height="4" />
</Imageset>
)";

// Draws an image stretched over the whole window in a colour.
class TImageWindow : public Window
{
public:
    TImageWindow(const char* name, const CEGUI::Image* image,
                 CEGUI::colour colour = CEGUI::colour(0xFFFFFFFFu))
        : Window(CEGUI::String("DefaultWindow"), CEGUI::String(name)), m_image(image),
          m_colour(colour)
    {
    }

protected:
    void populateGeometryBuffer() override
    {
        if (CEGUI::GeometryBuffer* buffer = getGeometryBuffer())
            m_image->draw(*buffer, CEGUI::Rect(CEGUI::Point(0.0f, 0.0f), getPixelSize()), nullptr,
                          CEGUI::ColourRect(m_colour));
    }

private:
    const CEGUI::Image* m_image;
    CEGUI::colour m_colour;
};

// Two triangles of one colour over the whole window, without a texture.
class TQuadWindow : public Window
{
public:
    TQuadWindow(const char* name, CEGUI::argb_t argb)
        : Window(CEGUI::String("DefaultWindow"), CEGUI::String(name)), m_argb(argb)
    {
    }

protected:
    void populateGeometryBuffer() override
    {
        CEGUI::GeometryBuffer* buffer = getGeometryBuffer();
        if (buffer == nullptr)
            return;
        const CEGUI::Size size = getPixelSize();
        const float corners[6][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}, {1, 1}};
        CEGUI::Vertex vertices[6];
        for (int i = 0; i < 6; ++i)
        {
            vertices[i].position =
                CEGUI::Vector3(corners[i][0] * size.d_width, corners[i][1] * size.d_height, 0.0f);
            vertices[i].colour_val = CEGUI::colour(m_argb);
        }
        buffer->setActiveTexture(nullptr, false);
        buffer->appendGeometry(vertices, 6, false);
    }

private:
    CEGUI::argb_t m_argb;
};

// Within `tolerance` on every channel.
::testing::AssertionResult Near(TRGBA expected, TRGBA actual, int tolerance)
{
    const int e[3] = {expected.r, expected.g, expected.b};
    const int a[3] = {actual.r, actual.g, actual.b};
    for (int i = 0; i < 3; ++i)
        if (a[i] < e[i] - tolerance || a[i] > e[i] + tolerance)
            return ::testing::AssertionFailure() << "expected " << expected << " got " << actual;
    return ::testing::AssertionSuccess();
}

class SCEGUIFileTextureHeadlessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The screen works in a fresh folder of its own: the data folder of this test.
        screen = std::make_unique<THeadlessUiScreen>(WIDTH, HEIGHT, true);
        ASSERT_TRUE(screen->Start());
        renderer = std::make_unique<CEGUI::SCEGUIRenderer>(screen->GetUiRenderer());
        renderer->setDisplaySize(
            CEGUI::Size(static_cast<float>(WIDTH), static_cast<float>(HEIGHT)));
        provider.setResourceGroupDirectory("imagesets", "./");
        CEGUI::System::create(renderer.get(), &provider, nullptr, nullptr, nullptr, "", "", nullptr,
                              nullptr, nullptr, nullptr);
        sheet = std::make_unique<Window>(CEGUI::String("DefaultWindow"), CEGUI::String("sheet"));
        sheet->setArea(UDim(0, 0), UDim(0, 0), UDim(0, static_cast<float>(WIDTH)),
                       UDim(0, static_cast<float>(HEIGHT)));
        System::getSingleton().setGUISheet(sheet.get());
    }

    void TearDown() override
    {
        for (auto& window : windows)
            window->destroy();
        windows.clear();
        if (sheet)
            sheet->destroy();
        sheet.reset();
        if (System::getSingletonPtr())
            System::destroy();
        renderer.reset();
        screen.reset();
    }

    // Frames until `shown` holds for one (the texture loads on the engine's loader and the
    // element waits for it); the last frame, empty when none came. Each frame is drawn after a
    // fresh render of the UI.
    std::vector<uint8_t> FrameShowing(const std::function<bool(const std::vector<uint8_t>&)>& shown)
    {
        const auto deadline = std::chrono::steady_clock::now() + SHOW_WAIT;
        std::vector<uint8_t> frame;
        do
        {
            System::getSingleton().renderGUI();
            frame = screen->DrawFrame();
        } while (!frame.empty() && !shown(frame) && std::chrono::steady_clock::now() < deadline);
        return frame;
    }

    std::string Colour(const std::vector<uint8_t>& frame, uint32_t x, uint32_t y) const
    {
        const TRGBA pixel = screen->Pixel(frame, x, y);
        return std::to_string(pixel.r) + "," + std::to_string(pixel.g) + "," +
               std::to_string(pixel.b);
    }

    // Writes the sheet texture's file and its imageset; its image "Quarters" (null on failure).
    const CEGUI::Image* LoadQuarters()
    {
        std::string error;
        if (TTextureFileWriter("ui/Sheet", SHEET_WIDTH, SHEET_HEIGHT, SheetTexels())
                .Write(".", &error) == 0)
        {
            ADD_FAILURE() << error;
            return nullptr;
        }
        std::ofstream("Sheet.imageset", std::ios::binary) << SHEET_IMAGESET;
        CEGUI::Imageset& set = CEGUI::ImagesetManager::getSingleton().create("Sheet.imageset", "");
        return set.getImage("Quarters");
    }

    // Puts `window` on the sheet over (x, y, width, height); the test owns it.
    void Place(std::unique_ptr<Window> window, float x, float y, float width, float height)
    {
        window->setDestroyedByParent(false);
        window->setArea(UDim(0, x), UDim(0, y), UDim(0, width), UDim(0, height));
        sheet->addChildWindow(window.get());
        windows.push_back(std::move(window));
    }

    std::unique_ptr<THeadlessUiScreen> screen;
    std::unique_ptr<CEGUI::SCEGUIRenderer> renderer;
    CEGUI::DefaultResourceProvider provider;
    std::unique_ptr<Window> sheet;
    std::vector<std::unique_ptr<Window>> windows;
};
} // namespace

TEST_F(SCEGUIFileTextureHeadlessTest, AnImageOfATextureFileShowsItsOwnTexels)
{
    const CEGUI::Image* image = LoadQuarters();
    ASSERT_NE(nullptr, image);
    // The toolkit does not know the size of a texture the engine has yet to load.
    CEGUI::Texture* texture = image->getImageset()->getTexture();
    ASSERT_NE(nullptr, dynamic_cast<CEGUI::SCEGUITexture*>(texture));
    EXPECT_EQ(CEGUI::Size(0, 0), texture->getSize());

    // 4 x 4 texels over 160 x 160 pixels at (20, 20): each texel 40 pixels wide, each block 80.
    // The probes lie where the sampler reads texels of one block only: at the middle of a block
    // (between two of its texels) and at the middle of the image's corner texels (a half pixel
    // inwards), whose outer neighbours are the texture's yellow.
    Place(std::make_unique<TImageWindow>("image", image), 20, 20, 160, 160);
    const std::vector<uint8_t> frame = FrameShowing(
        [this](const std::vector<uint8_t>& f) { return !(screen->Pixel(f, 60, 60) == BLACK); });
    ASSERT_FALSE(frame.empty());

    struct Probe
    {
        const char* what;
        uint32_t x;
        uint32_t y;
        TRGBA colour;
    };
    const Probe probes[] = {
        {"top left block", 60, 60, RED},       {"top right block", 140, 60, GREEN},
        {"bottom left block", 60, 140, BLUE},  {"bottom right block", 140, 140, WHITE},
        {"top left texel", 40, 40, RED},       {"bottom right texel", 159, 159, WHITE},
        {"top right texel", 159, 40, GREEN},   {"bottom left texel", 40, 159, BLUE},
        {"beside the window", 10, 100, BLACK}, {"below the window", 100, 190, BLACK},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(probe.colour, screen->Pixel(frame, probe.x, probe.y))
            << probe.what << " is " << Colour(frame, probe.x, probe.y);
}

// What lies under a UI element shows through as far as the element's alpha lets it: untextured
// geometry (the pass's own white material, tinted by the vertices) and an image of a texture file
// drawn in colours of half alpha, as a window of alpha 0.5 draws them.
TEST_F(SCEGUIFileTextureHeadlessTest, UntexturedGeometryAndImagesBlendByTheirAlpha)
{
    const CEGUI::Image* image = LoadQuarters();
    ASSERT_NE(nullptr, image);
    // Half-transparent blue over the opaque image; beside them the image at half alpha over the
    // black of the cleared screen. A child added later is drawn behind those before it: the
    // upper ones come first.
    Place(std::make_unique<TQuadWindow>("blue", 0x800000FFu), 50, 50, 40, 40);
    Place(std::make_unique<TImageWindow>("faded", image, CEGUI::colour(0x80FFFFFFu)), 190, 20, 40,
          40);
    Place(std::make_unique<TImageWindow>("image", image), 20, 20, 160, 160);
    const std::vector<uint8_t> frame = FrameShowing(
        [this](const std::vector<uint8_t>& f) { return !(screen->Pixel(f, 140, 140) == BLACK); });
    ASSERT_FALSE(frame.empty());

    EXPECT_EQ(WHITE, screen->Pixel(frame, 140, 140)) << "the image alone";
    EXPECT_EQ(RED, screen->Pixel(frame, 44, 70)) << "red beside the blue";
    // Halfway, within the rounding of the display's 5 and 6 bits and of the blend.
    EXPECT_TRUE(Near(TRGBA{128, 0, 128, 255}, screen->Pixel(frame, 70, 70), 12)) << "blue over red";
    EXPECT_TRUE(Near(TRGBA{128, 0, 0, 255}, screen->Pixel(frame, 200, 30), 12)) << "red over black";
    EXPECT_TRUE(Near(TRGBA{128, 128, 128, 255}, screen->Pixel(frame, 220, 50), 12))
        << "white over black";
}
