#include "tests/ui/gameui/widgets/frame/SFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

// The frame tests' widget made from its layout file through its factory, its frame drawn by its
// renderer through the engine renderer on the headless device and read back: the corner
// colours in the corners, the edge colours along the edges and the striped background tiled
// inside, its last column and row cut where the right and bottom edges begin.
namespace
{
using namespace CEGUI;

constexpr uint32_t WIDTH = 160;
constexpr uint32_t HEIGHT = 120;
constexpr uint32_t SIDE = 32;
const TRGBA RED{255, 0, 0, 255};
const TRGBA GREEN{0, 255, 0, 255};
const TRGBA WHITE{255, 255, 255, 255};
const TRGBA PURPLE{128, 0, 255, 255};
const TRGBA YELLOW{255, 255, 0, 255};
const TRGBA ORANGE{255, 128, 0, 255};
const TRGBA CYAN{0, 255, 255, 255};
const TRGBA MAGENTA{255, 0, 255, 255};
const TRGBA BLUE{0, 0, 255, 255};
const TRGBA BLACK{0, 0, 0, 255};
const TRGBA CLEAR{0, 0, 0, 0};

// The texels of the imageset "Fixture" (see its file): 8-texel corners and edges around a 16 x 16
// background, blue on its left half and transparent on its right half.
std::vector<TRGBA> FixtureTexels()
{
    std::vector<TRGBA> texels;
    for (uint32_t y = 0; y < SIDE; ++y)
    {
        for (uint32_t x = 0; x < SIDE; ++x)
        {
            const int column = x < 8 ? 0 : (x < 24 ? 1 : 2);
            const int row = y < 8 ? 0 : (y < 24 ? 1 : 2);
            const TRGBA grid[3][3] = {{RED, YELLOW, GREEN},
                                      {CYAN, x < 16 ? BLUE : CLEAR, MAGENTA},
                                      {WHITE, ORANGE, PURPLE}};
            texels.push_back(grid[row][column]);
        }
    }
    return texels;
}

// Lives as long as the program: the factory manager and the dead-window pool refer to it.
SFixtureFactory s_factory;

class SFixtureHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, false));
        const std::string data = TOLVEK_UI_TEST_DATA "/ui/";
        provider.setResourceGroupDirectory("imagesets", (data + "imagesets").c_str());
        provider.setResourceGroupDirectory("looknfeels", (data + "looknfeel").c_str());
        provider.setResourceGroupDirectory("layouts", (data + "layouts").c_str());
        ASSERT_EQ(screen->AddTexture("ui/fixture", SIDE, SIDE, FixtureTexels()),
                  "ui/fixture.STexture");
        ImagesetManager::getSingleton().create("Fixture.imageset", "imagesets");
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("Fixture.looknfeel",
                                                                      "looknfeels");
        WindowFactoryManager::getSingleton().addFactory(&s_factory);
        WindowRendererManager::getSingleton().addFactory<TplWindowRendererFactory<SFalFixture>>();
    }

    void DestroyWindows() override
    {
        if (window != nullptr)
            WindowManager::getSingleton().destroyWindow(window);
        window = nullptr;
    }

    Window* window = nullptr;
};

TEST_F(SFixtureHeadlessTest, LayoutWidgetDrawsItsNineImageFrame)
{
    window = WindowManager::getSingleton().loadWindowLayout("Fixture.layout", "", "layouts");
    ASSERT_NE(window, nullptr);
    // Made by its factory, its properties set from the layout and read by name.
    ASSERT_NE(dynamic_cast<SFixture*>(window), nullptr);
    EXPECT_EQ(window->getType(), String("CEGUI/Fixture"));
    EXPECT_EQ(window->getProperty("FrameImageset"), String("Fixture"));
    EXPECT_EQ(window->getProperty("FrameAlpha"), String("1"));
    ASSERT_NE(window->getWindowRenderer(), nullptr);
    EXPECT_EQ(window->getWindowRenderer()->getName(), String("Falagard/Fixture"));
    window->setDestroyedByParent(false);
    sheet->addChildWindow(window);
    System::getSingleton().renderGUI();
    const std::vector<uint8_t> frame = screen->DrawFrame();
    ASSERT_FALSE(frame.empty());
    // The window covers (20, 20)-(120, 96) of the screen; (x, y) below are the window's own.
    const auto at = [&](uint32_t x, uint32_t y) { return screen->Pixel(frame, 20 + x, 20 + y); };

    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLACK, screen->Pixel(frame, 10, 10)));
    // Corners, 8 x 8.
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(RED, at(4, 4)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(GREEN, at(96, 4)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(WHITE, at(4, 72)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(PURPLE, at(96, 72)));
    // Edges between them, stretched along.
    for (uint32_t x : {12u, 50u, 88u})
    {
        EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(YELLOW, at(x, 4))) << x;
        EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(ORANGE, at(x, 72))) << x;
    }
    for (uint32_t y : {12u, 38u, 64u})
    {
        EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(CYAN, at(4, y))) << y;
        EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(MAGENTA, at(96, y))) << y;
    }
    // The background (8, 8)-(92, 68) in 16-pixel tiles, each blue on its left half: six columns
    // (the last one 4 pixels wide) in four rows (the last one 12 pixels tall).
    for (uint32_t y : {16u, 32u, 48u, 62u})
    {
        for (uint32_t column = 0; column < 5; ++column)
        {
            EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLUE, at(12 + 16 * column, y)))
                << column << "," << y;
            EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLACK, at(20 + 16 * column, y)))
                << column << "," << y;
        }
        EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLUE, at(90, y))) << y;
        // The last column is cut where the right edge begins, the last row where the bottom
        // edge begins: uncut, their blue halves would cover the edges there.
        EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(MAGENTA, at(94, y))) << y;
    }
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(ORANGE, at(12, 70)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(ORANGE, at(44, 70)));
}
} // namespace
