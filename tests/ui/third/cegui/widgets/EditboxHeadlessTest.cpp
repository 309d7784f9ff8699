#include "ui/gameui/render/SCEGUIRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/font/SPlatformFont.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/third/cegui/factory/FalagardWRModule.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/scheme/SchemeManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/widgets/Editbox.h"
#include "ui/third/cegui/window/WindowManager.h"

// A focused edit box of the test skin ("Look/Editbox") made through the window manager, drawn
// through the engine renderer on the headless device and read back: the blue highlight behind
// the yellow selected glyphs, white glyphs outside it on the grey back, and the red caret at the
// caret index.
namespace
{
using CEGUI::System;

constexpr uint32_t WIDTH = 256;
constexpr uint32_t HEIGHT = 80;
const TRGBA RED{255, 0, 0, 255};
const TRGBA BLUE{0, 0, 255, 255};
const TRGBA GREY{0x40, 0x40, 0x40, 255};
// The box at (20, 20), 200 x 30; its text area 4 in from the sides and 2 from top and bottom.
constexpr float BOX_X = 20.0f;
constexpr float BOX_Y = 20.0f;
constexpr float AREA_LEFT = BOX_X + 4.0f;
constexpr uint32_t AREA_TOP = 22, AREA_BOTTOM = 48;
// A row of the text area above the line of text: only the back, the highlight and the caret.
constexpr uint32_t ABOVE_TEXT = 23;
constexpr CEGUI::uchar SIZE = 16;
constexpr const char* TEXT = "abcdef";

// A stand-in for the skin's 32 x 32 texture, white all over: the edit box draws only the image
// "White" (0,16)-(8,24), and white round it keeps the filtered edges of its stretched quads
// white too, so that each part shows its own colour up to its border.
std::vector<TRGBA> SkinTexels()
{
    return std::vector<TRGBA>(32 * 32, TRGBA{255, 255, 255, 255});
}

bool Yellow(TRGBA pixel)
{
    return pixel.r > 200 && pixel.g > 200 && pixel.b < 100;
}

bool White(TRGBA pixel)
{
    return pixel.r > 200 && pixel.g > 200 && pixel.b > 200;
}

class EditboxHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, true));
        ASSERT_NO_FATAL_FAILURE(UseTestSkin(TOLVEK_UI_TEST_DATA "/ui/", SkinTexels(), dir.Path()));

        module.registerAllFactories();
        CEGUI::SchemeManager::getSingleton().create("Look.scheme", "schemes");
        box = static_cast<CEGUI::Editbox*>(
            CEGUI::WindowManager::getSingleton().createWindow("Look/Editbox", "box"));
        ASSERT_NE(box, nullptr);
        sheet->addChildWindow(box);
        box->setArea(CEGUI::UDim(0, BOX_X), CEGUI::UDim(0, BOX_Y), CEGUI::UDim(0, 200),
                     CEGUI::UDim(0, 30));
        font = &CEGUI::FontManager::getSingleton().get("Sans");
        box->setFont(font);
        box->setFontSize(SIZE);
        box->setText(TEXT);
    }

    void DestroyWindows() override
    {
        if (box)
            CEGUI::WindowManager::getSingleton().destroyWindow(box);
        box = nullptr;
    }

    std::vector<uint8_t> Frame()
    {
        System::getSingleton().injectTimePulse(0.016f);
        System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }

    float Extent(size_t characters) const
    {
        return font->getTextExtent(CEGUI::String(TEXT).substr(0, characters), SIZE, 0);
    }

    TTempDir dir;
    CEGUI::FalagardWRModule module;
    CEGUI::Editbox* box = nullptr;
    CEGUI::Font* font = nullptr;
};

TEST_F(EditboxHeadlessTest, AFocusedBoxShowsItsSelectionBehindTheSelectedGlyphsAndItsCaret)
{
    box->activate();
    box->setCaratIndex(5);
    box->setSelection(1, 3);
    const std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    const auto pixel = [&](float x, uint32_t y)
    { return screen->Pixel(frame, static_cast<uint32_t>(x), y); };

    const float selLeft = AREA_LEFT + Extent(1);
    const float selRight = AREA_LEFT + Extent(3);
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLUE, pixel(selLeft + 2.0f, ABOVE_TEXT)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLUE, pixel(selRight - 2.0f, ABOVE_TEXT)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(GREY, pixel(selLeft - 2.0f, ABOVE_TEXT)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(GREY, pixel(selRight + 2.0f, ABOVE_TEXT)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(GREY, pixel(BOX_X + 1.0f, BOX_Y + 1)))
        << "the back outside the text area";

    // The caret's two columns, the first pixel column whose centre lies in it.
    const float caretLeft = std::ceil(AREA_LEFT + Extent(5));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(RED, pixel(caretLeft, ABOVE_TEXT)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(RED, pixel(caretLeft, AREA_BOTTOM - 1)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(GREY, pixel(caretLeft + 3.0f, ABOVE_TEXT)));

    // Yellow glyph pixels only inside the highlight, white ones only outside it.
    size_t yellowInside = 0, whiteOutside = 0;
    for (uint32_t y = AREA_TOP; y < AREA_BOTTOM; ++y)
    {
        for (uint32_t x = static_cast<uint32_t>(AREA_LEFT); x < 216; ++x)
        {
            const TRGBA here = screen->Pixel(frame, x, y);
            const bool inside = x + 0.5f > selLeft && x + 0.5f < selRight;
            if (inside)
            {
                yellowInside += Yellow(here) ? 1 : 0;
                EXPECT_FALSE(White(here)) << x << "," << y;
            }
            else
            {
                whiteOutside += White(here) ? 1 : 0;
                EXPECT_FALSE(Yellow(here)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(yellowInside, 10u);
    EXPECT_GT(whiteOutside, 20u);
}
} // namespace
