#include "ui/gameui/render/SCEGUIRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/font/SPlatformFont.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/third/cegui/factory/FalagardWRModule.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/scheme/SchemeManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

// The first screen from files: the test skin's scheme (imageset, DejaVu Sans, looks) and the
// layout "FirstScreen.layout" loaded through the window manager, made the GUI sheet, stepped and
// drawn by the stock static renderers through the engine renderer on the headless device, then
// read back: the panel's frame and background, the picture, and the shadowed text.
namespace
{
using CEGUI::System;
using CEGUI::Window;

constexpr uint32_t WIDTH = 256;
constexpr uint32_t HEIGHT = 160;
const TRGBA RED{255, 0, 0, 255};
const TRGBA GREEN{0, 255, 0, 255};
const TRGBA BLUE{0, 0, 255, 255};
const TRGBA BLACK{0, 0, 0, 255};
// Where the layout puts things on screen: the panel's background inside its 4-pixel frame (its
// eight blue texels stretched and filtered, so it turns purple towards the red frame), the text
// window inside it.
constexpr uint32_t BACK_LEFT = 20, BACK_TOP = 20, BACK_RIGHT = 172, BACK_BOTTOM = 108;
constexpr uint32_t TEXT_LEFT = 24, TEXT_TOP = 24, TEXT_RIGHT = 168, TEXT_BOTTOM = 104;

// The skin's 32 x 32 texture as its imageset describes it: a red frame ring round a blue
// centre in (0,0)-(16,16), green (16,0)-(32,16), white (0,16)-(8,24), the rest transparent.
std::vector<TRGBA> SkinTexels()
{
    std::vector<TRGBA> texels;
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 32; ++x)
        {
            TRGBA texel{0, 0, 0, 0};
            if (x < 16 && y < 16)
                texel = (x >= 4 && x < 12 && y >= 4 && y < 12) ? BLUE : RED;
            else if (x >= 16 && y < 16)
                texel = GREEN;
            else if (x < 8 && y >= 16 && y < 24)
                texel = TRGBA{255, 255, 255, 255};
            texels.push_back(texel);
        }
    }
    return texels;
}

bool Bright(TRGBA pixel)
{
    return pixel.r > 200 && pixel.g > 200 && pixel.b > 200;
}

bool Dark(TRGBA pixel)
{
    return pixel.r < 40 && pixel.g < 40 && pixel.b < 40;
}

// The background anywhere: blue, turning purple and red where it meets the frame; never white,
// grey or black.
bool Background(TRGBA pixel)
{
    return pixel.g < 40 && pixel.r + pixel.b > 150;
}

bool InText(uint32_t x, uint32_t y)
{
    return x >= TEXT_LEFT && x < TEXT_RIGHT && y >= TEXT_TOP && y < TEXT_BOTTOM;
}

class SCEGUIFirstScreenHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, true));
        ASSERT_NO_FATAL_FAILURE(
            UseTestSkin(TOLVEK_UI_TEST_DATA "/ui/", SkinTexels(), dir.Path(), true));

        module.registerAllFactories();
        CEGUI::SchemeManager::getSingleton().create("Look.scheme", "schemes");
        root = CEGUI::WindowManager::getSingleton().loadWindowLayout("FirstScreen.layout", "",
                                                                     "layouts");
        ASSERT_NE(root, nullptr);
        System::getSingleton().setGUISheet(root);
    }

    void DestroyWindows() override
    {
        if (System::getSingletonPtr())
            System::getSingleton().setGUISheet(sheet.get());
        if (root)
            CEGUI::WindowManager::getSingleton().destroyWindow(root);
        root = nullptr;
        CEGUI::WindowManager::setDefaultResourceGroup("");
    }

    std::vector<uint8_t> Frame()
    {
        System::getSingleton().injectTimePulse(0.016f);
        System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }

    static Window& Named(const char* name)
    {
        return *CEGUI::WindowManager::getSingleton().getWindow(name);
    }

    TTempDir dir;
    CEGUI::FalagardWRModule module;
    Window* root = nullptr;
};

TEST_F(SCEGUIFirstScreenHeadlessTest, TheScreenFromFilesReadsBackAndRedrawsOnlyWhatChanged)
{
    const std::vector<uint8_t> first = Frame();
    ASSERT_FALSE(first.empty());
    const auto pixel = [&](const std::vector<uint8_t>& frame, uint32_t x, uint32_t y)
    { return screen->Pixel(frame, x, y); };

    // The frame's edges, the background inside them and the picture's texels in its box.
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(RED, pixel(first, 17, 60))) << "left edge";
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(RED, pixel(first, 100, 110))) << "bottom edge";
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLUE, pixel(first, 96, 34)))
        << "background above the text";
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(GREEN, pixel(first, 216, 32))) << "picture";
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLACK, pixel(first, 236, 32)))
        << "beside the picture";
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLACK, pixel(first, 100, 130)))
        << "below the panel";

    // White glyphs with dark shadow pixels one down-right, all inside the text window; outside
    // it the background shows.
    size_t bright = 0;
    size_t shadowed = 0;
    for (uint32_t y = BACK_TOP; y < BACK_BOTTOM; ++y)
    {
        for (uint32_t x = BACK_LEFT; x < BACK_RIGHT; ++x)
        {
            const TRGBA here = pixel(first, x, y);
            if (!InText(x, y))
            {
                EXPECT_TRUE(Background(here)) << x << "," << y;
                continue;
            }
            bright += Bright(here) ? 1 : 0;
            if (Dark(here) && Bright(pixel(first, x - 1, y - 1)))
                ++shadowed;
        }
    }
    EXPECT_GT(bright, 50u);
    EXPECT_GT(shadowed, 10u);

    // Nothing changed: the same frame, no window rebuilt, no vertices sent again.
    const uint32_t revision = screen->GetStreamRevision();
    const std::vector<uint8_t> second = Frame();
    ASSERT_FALSE(second.empty());
    EXPECT_TRUE(first == second);
    EXPECT_EQ(revision, screen->GetStreamRevision());

    // A new text redraws its own window alone: every changed pixel lies inside it.
    Window& text = Named("First/Panel/Text");
    text.setText("Bye");
    for (const char* other : {"First", "First/Panel", "First/Picture"})
        EXPECT_EQ(Named(other).getRedrawReasons(), 0u) << other;
    EXPECT_EQ(text.getRedrawReasons(), unsigned(Window::RR_CONTENT));
    const std::vector<uint8_t> third = Frame();
    ASSERT_FALSE(third.empty());
    size_t changed = 0;
    for (uint32_t y = 0; y < HEIGHT; ++y)
    {
        for (uint32_t x = 0; x < WIDTH; ++x)
        {
            const TRGBA before = pixel(first, x, y);
            const TRGBA after = pixel(third, x, y);
            if (before.r == after.r && before.g == after.g && before.b == after.b)
                continue;
            ++changed;
            EXPECT_TRUE(InText(x, y)) << x << "," << y;
        }
    }
    EXPECT_GT(changed, 0u);
}
} // namespace
