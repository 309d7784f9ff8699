#include "ui/gameui/widgets/date/SDate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/base/system/STime.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/gameui/widgets/date/SFalDate.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

// The calendar's layout on the headless device in UTC with the clock at 2015-02-14 12:00 (a
// Saturday; 1 February 2015 was a Sunday): the cell images read back by class, the numbers in
// their class colours, a mark, the head frame, and a pointer tap on a day firing its event.
namespace
{
using namespace CEGUI;

constexpr uint32_t WIDTH = 320;
constexpr uint32_t HEIGHT = 240;
// 2015-02-14 12:00 UTC.
constexpr int64_t NOW = 1423915200;
const TRGBA RED{255, 0, 0, 255};
const TRGBA GREEN{0, 255, 0, 255};
const TRGBA BLUE{0, 0, 255, 255};
const TRGBA YELLOW{255, 255, 0, 255};
const TRGBA WHITE{255, 255, 255, 255};
const TRGBA MAGENTA{255, 0, 255, 255};
const TRGBA CYAN{0, 255, 255, 255};
const TRGBA ORANGE{255, 128, 0, 255};
const TRGBA GREY{64, 64, 64, 255};
const TRGBA CLEAR{0, 0, 0, 0};

// The 32 x 32 texture of imageset "Date": the cell images "Passed" red, "Today" green,
// "Present" blue and "Next" yellow, 8 x 8 each along the top row; "Mark" white 4 x 4 at (0, 8);
// "Head" magenta 2 x 2 at (8, 8); "HeadBack" cyan and "Back" grey, the middle 6 x 6 of the
// 8 x 8 squares at (16, 8) and (24, 8) so that stretching blends in no other colour.
std::vector<TRGBA> DateTexels()
{
    std::vector<TRGBA> texels(32 * 32, CLEAR);
    const auto fill = [&texels](int x0, int y0, int width, int height, TRGBA colour)
    {
        for (int y = y0; y < y0 + height; ++y)
        {
            for (int x = x0; x < x0 + width; ++x)
                texels[static_cast<size_t>(y * 32 + x)] = colour;
        }
    };
    fill(0, 0, 8, 8, RED);
    fill(8, 0, 8, 8, GREEN);
    fill(16, 0, 8, 8, BLUE);
    fill(24, 0, 8, 8, YELLOW);
    fill(0, 8, 4, 4, WHITE);
    fill(8, 8, 2, 2, MAGENTA);
    fill(16, 8, 8, 8, CYAN);
    fill(24, 8, 8, 8, GREY);
    return texels;
}

class SDateHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        hadZone = zone != nullptr;
        if (hadZone)
            savedZone = zone;
        setenv("TZ", "UTC0", 1);
        tzset();
        STimeSetTestTime(NOW);
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, true));
        ASSERT_NO_FATAL_FAILURE(UseTestSkin(TOLVEK_UI_TEST_DATA "/ui/", DateTexels(), dir.Path()));
        provider.setResourceGroupDirectory("date_data", TOLVEK_DATE_TEST_DATA);
        Imageset& skin = ImagesetManager::getSingleton().create("Look.imageset", "imagesets");
        ASSERT_NE(skin.getTexture(), nullptr);
        Imageset& images = ImagesetManager::getSingleton().create("Date", *skin.getTexture());
        const struct
        {
            const char* name;
            float x, y, width, height;
        } regions[] = {{"Passed", 0, 0, 8, 8},    {"Today", 8, 0, 8, 8}, {"Present", 16, 0, 8, 8},
                       {"Next", 24, 0, 8, 8},     {"Mark", 0, 8, 4, 4},  {"Head", 8, 8, 2, 2},
                       {"HeadBack", 17, 9, 6, 6}, {"Back", 25, 9, 6, 6}};
        for (const auto& r : regions)
            images.defineImage(r.name, Rect(r.x, r.y, r.x + r.width, r.y + r.height), Point(0, 0));
        // The first font made is every window's default.
        FontManager::getSingleton().create("Sans.font", "fonts");
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("Date.looknfeel",
                                                                      "date_data");
        RegisterWindowFactories();
        WindowRendererManager::getSingleton().addFactory<TplWindowRendererFactory<SFalDate>>();
        root = WindowManager::getSingleton().loadWindowLayout("Date.layout", "", "date_data");
        ASSERT_NE(root, nullptr);
        root->setDestroyedByParent(false);
        sheet->addChildWindow(root);
        date = dynamic_cast<SDate*>(WindowManager::getSingleton().getWindow("Calendar"));
        ASSERT_NE(date, nullptr);
        date->setFontSize(20);
    }

    void DestroyWindows() override
    {
        if (root != nullptr)
            WindowManager::getSingleton().destroyWindow(root);
        root = nullptr;
        STimeClearTestClock();
        if (hadZone)
            setenv("TZ", savedZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    std::vector<uint8_t> Frame()
    {
        System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }
    /// Screen pixel (dx, dy) from the top-left corner of day cell `cell`: the calendar at
    /// (10, 10), cells 40 x 30 from (8, 20) of it.
    static uint32_t CellX(int cell, int dx)
    {
        return static_cast<uint32_t>(18 + cell % 7 * 40 + dx);
    }
    static uint32_t CellY(int cell, int dy)
    {
        return static_cast<uint32_t>(30 + cell / 7 * 30 + dy);
    }
    /// Whether some pixel of the middle of cell `cell` (where its number is) shows `colour`.
    bool NumberShows(const std::vector<uint8_t>& frame, int cell, TRGBA colour) const
    {
        for (int dy = 4; dy < 27; ++dy)
        {
            for (int dx = 9; dx < 31; ++dx)
            {
                if (THeadlessUiScreen::NearDisplayed(
                        colour, screen->Pixel(frame, CellX(cell, dx), CellY(cell, dy))))
                    return true;
            }
        }
        return false;
    }

    TTempDir dir;
    Window* root = nullptr;
    SDate* date = nullptr;
    std::string savedZone;
    bool hadZone = false;
};

TEST_F(SDateHeadlessTest, GridReadsBackByDayClass)
{
    date->SetMarked(static_cast<int32_t>(NOW + 6 * 86400)); // 20 February: cell 19
    const std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    for (int cell = 0; cell < SDate::CellCount; ++cell)
    {
        const TRGBA expected = cell < 13 ? RED : cell == 13 ? GREEN : cell < 28 ? BLUE : YELLOW;
        EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(
            expected, screen->Pixel(frame, CellX(cell, 3), CellY(cell, 3))))
            << "cell " << cell;
    }
    // The mark in the bottom-left corner of its cell, over the grey background.
    EXPECT_TRUE(
        THeadlessUiScreen::NearDisplayed(WHITE, screen->Pixel(frame, CellX(19, 1), CellY(19, 28))));
    EXPECT_TRUE(
        THeadlessUiScreen::NearDisplayed(GREY, screen->Pixel(frame, CellX(18, 1), CellY(18, 28))));
    // The head frame: its corner, then its stretched background between two names.
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(MAGENTA, screen->Pixel(frame, 15, 10)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(CYAN, screen->Pixel(frame, 58, 15)));
    // The window's background outside the grid.
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(GREY, screen->Pixel(frame, 305, 215)));
}

TEST_F(SDateHeadlessTest, NumbersTakeTheirClassColours)
{
    const std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    EXPECT_TRUE(NumberShows(frame, 6, MAGENTA)) << "7 February, a passed Saturday";
    EXPECT_TRUE(NumberShows(frame, 17, CYAN)) << "18 February, a present Wednesday";
    EXPECT_TRUE(NumberShows(frame, 35, ORANGE)) << "8 March, a next-month Sunday";
    EXPECT_FALSE(NumberShows(frame, 17, MAGENTA));
}

TEST_F(SDateHeadlessTest, PointerTapOnADayFiresTheEvent)
{
    int fired = 0;
    date->subscribeEvent(SUIE_SelDate, Event::Subscriber(
                                           [&fired](const EventArgs&)
                                           {
                                               ++fired;
                                               return false;
                                           }));
    Frame();
    System& system = System::getSingleton();
    system.injectMousePosition(static_cast<float>(CellX(13, 20)),
                               static_cast<float>(CellY(13, 15)));
    system.injectMouseButtonDown(LeftButton);
    system.injectMouseButtonUp(LeftButton);
    EXPECT_EQ(fired, 1);
    // Over the head band, above every cell.
    system.injectMousePosition(100, 20);
    system.injectMouseButtonDown(LeftButton);
    system.injectMouseButtonUp(LeftButton);
    EXPECT_EQ(fired, 1);
}
} // namespace
