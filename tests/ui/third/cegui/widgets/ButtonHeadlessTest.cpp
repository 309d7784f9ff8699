#include "ui/third/cegui/widgets/PushButton.h"

#include <gtest/gtest.h>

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
#include "ui/third/cegui/window/WindowManager.h"

// A push button of the test skin ("Look/Button": each state its own colour) drawn through the
// engine renderer on the headless device and read back while injected touches press it: pushed
// and hovered it shows its pushed colour at its hover scale, pushed with the touch moved off it
// its pushed-off colour at full size, released its normal colour at full size.
namespace
{
using CEGUI::System;

constexpr uint32_t WIDTH = 160;
constexpr uint32_t HEIGHT = 120;
const TRGBA RED{255, 0, 0, 255};
const TRGBA GREEN{0, 255, 0, 255};
const TRGBA BLUE{0, 0, 255, 255};
const TRGBA BLACK{0, 0, 0, 255};
// The button: 80 x 40 at (40, 40); at hover scale 0.5 it keeps its top-left corner.
constexpr float LEFT = 40, TOP = 40, BUTTON_WIDTH = 80, BUTTON_HEIGHT = 40;

// The skin's 32 x 32 texture as its imageset describes it; only "White" at (0,16)-(8,24)
// matters here, the rest is transparent.
std::vector<TRGBA> SkinTexels()
{
    std::vector<TRGBA> texels;
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 32; ++x)
            texels.push_back((x < 8 && y >= 16 && y < 24) ? TRGBA{255, 255, 255, 255}
                                                          : TRGBA{0, 0, 0, 0});
    }
    return texels;
}

class ButtonHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, true));
        ASSERT_NO_FATAL_FAILURE(UseTestSkin(TOLVEK_UI_TEST_DATA "/ui/", SkinTexels(), dir.Path()));

        module.registerAllFactories();
        CEGUI::SchemeManager::getSingleton().create("Look.scheme", "schemes");
        CEGUI::Window* window =
            CEGUI::WindowManager::getSingleton().createWindow("Look/Button", "B");
        button = dynamic_cast<CEGUI::PushButton*>(window);
        ASSERT_NE(button, nullptr);
        button->setArea(CEGUI::UDim(0, LEFT), CEGUI::UDim(0, TOP), CEGUI::UDim(0, BUTTON_WIDTH),
                        CEGUI::UDim(0, BUTTON_HEIGHT));
        button->setProperty("HoverScale", "0.5");
        sheet->addChildWindow(button);
    }

    void DestroyWindows() override
    {
        if (button)
            CEGUI::WindowManager::getSingleton().destroyWindow(button);
        button = nullptr;
    }

    std::vector<uint8_t> Frame()
    {
        System::getSingleton().injectTimePulse(0.016f);
        System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }

    /// Whether `frame` shows `colour` inside the button's top-left quarter and `outer` in its
    /// bottom-right quarter (where the button at half size no longer reaches).
    ::testing::AssertionResult Shows(const std::vector<uint8_t>& frame, TRGBA colour, TRGBA outer)
    {
        const uint32_t x = static_cast<uint32_t>(LEFT + BUTTON_WIDTH * 0.25f);
        const uint32_t y = static_cast<uint32_t>(TOP + BUTTON_HEIGHT * 0.25f);
        const uint32_t outerX = static_cast<uint32_t>(LEFT + BUTTON_WIDTH * 0.8f);
        const uint32_t outerY = static_cast<uint32_t>(TOP + BUTTON_HEIGHT * 0.8f);
        if (frame.empty())
            return ::testing::AssertionFailure() << "no frame";
        if (!THeadlessUiScreen::NearDisplayed(colour, screen->Pixel(frame, x, y)))
            return ::testing::AssertionFailure() << "top-left quarter";
        if (!THeadlessUiScreen::NearDisplayed(outer, screen->Pixel(frame, outerX, outerY)))
            return ::testing::AssertionFailure() << "bottom-right quarter";
        return ::testing::AssertionSuccess();
    }

    TTempDir dir;
    CEGUI::FalagardWRModule module;
    CEGUI::PushButton* button = nullptr;
};

TEST_F(ButtonHeadlessTest, AHeldTouchShowsThePushedColourAtTheHoverScale)
{
    EXPECT_TRUE(Shows(Frame(), RED, RED)) << "normal";

    System::getSingleton().injectTouchDown(0, LEFT + 10, TOP + 10);
    ASSERT_TRUE(button->isPushed());
    ASSERT_TRUE(button->isHovering());
    EXPECT_TRUE(Shows(Frame(), GREEN, BLACK)) << "pushed, at half size";

    // Moved off the button, the touch keeps it pushed but no longer hovering.
    System::getSingleton().injectTouchMove(0, 150, 110, LEFT + 10, TOP + 10);
    EXPECT_TRUE(Shows(Frame(), BLUE, BLUE)) << "pushed off, at full size";

    System::getSingleton().injectTouchMove(0, LEFT + 10, TOP + 10, 150, 110);
    System::getSingleton().injectTouchUp(0, LEFT + 10, TOP + 10);
    EXPECT_FALSE(button->isPushed());
    EXPECT_TRUE(Shows(Frame(), RED, RED)) << "released";
}
} // namespace
