#include "ui/third/cegui/widgets/ProgressBar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/third/cegui/factory/FalagardWRModule.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/scheme/SchemeManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

// A progress bar of the test skin ("Look/ProgressBar": grey back, green progress) with a cyan
// left and a magenta right end cap, drawn through the engine renderer on the headless device and
// read back along its middle row: stretched, the caps close the filled part at both ends; by
// cut, the caps stay at the bar's ends and everything past the fill line is cut away, a cap
// through which the line runs included.
// Named apart: the unity build may put this file beside the other headless tests.
namespace progress_bar_headless
{
namespace
{
using CEGUI::System;

constexpr uint32_t WIDTH = 160;
constexpr uint32_t HEIGHT = 120;
const TRGBA GREY{0x40, 0x40, 0x40, 255};
const TRGBA GREEN{0, 255, 0, 255};
const TRGBA CYAN{0, 255, 255, 255};
const TRGBA MAGENTA{255, 0, 255, 255};
// The bar: 100 x 20 at (30, 50), its progress area the whole bar, caps 8 pixels wide.
constexpr float LEFT = 30, TOP = 50, BAR_WIDTH = 100, BAR_HEIGHT = 20;
constexpr uint32_t MIDDLE_ROW = 60;

// The skin's 32 x 32 texture: rows 16-24 white (the image "White"), rows 24-32 cyan left of
// column 16 (round "CapLeft") and magenta right of it (round "CapRight"), so that the filtered
// edges of each stretched image keep its own colour; the rest is transparent.
std::vector<TRGBA> SkinTexels()
{
    std::vector<TRGBA> texels;
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 32; ++x)
        {
            if (y < 16)
                texels.push_back(TRGBA{0, 0, 0, 0});
            else if (y < 24)
                texels.push_back(TRGBA{255, 255, 255, 255});
            else
                texels.push_back(x < 16 ? CYAN : MAGENTA);
        }
    }
    return texels;
}

class ProgressBarHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, true));
        ASSERT_NO_FATAL_FAILURE(UseTestSkin(TOLVEK_UI_TEST_DATA "/ui/", SkinTexels(), dir.Path()));

        module.registerAllFactories();
        CEGUI::SchemeManager::getSingleton().create("Look.scheme", "schemes");
        bar = dynamic_cast<CEGUI::ProgressBar*>(
            CEGUI::WindowManager::getSingleton().createWindow("Look/ProgressBar", "bar"));
        ASSERT_NE(bar, nullptr);
        sheet->addChildWindow(bar);
        bar->setArea(CEGUI::UDim(0, LEFT), CEGUI::UDim(0, TOP), CEGUI::UDim(0, BAR_WIDTH),
                     CEGUI::UDim(0, BAR_HEIGHT));
        bar->setProperty("ProgressL", "set:Look image:CapLeft");
        bar->setProperty("ProgressR", "set:Look image:CapRight");
        bar->setProperty("ProgressLWidth", "8");
        bar->setProperty("ProgressRWidth", "8");
    }

    void DestroyWindows() override
    {
        if (bar)
            CEGUI::WindowManager::getSingleton().destroyWindow(bar);
        bar = nullptr;
    }

    std::vector<uint8_t> Frame()
    {
        System::getSingleton().injectTimePulse(0.016f);
        System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }

    TTempDir dir;
    CEGUI::FalagardWRModule module;
    CEGUI::ProgressBar* bar = nullptr;
};

struct Sample
{
    float x; // pixel column, relative to the bar's left edge
    TRGBA colour;
};

struct ReadBackCase
{
    const char* name;
    bool byCut;
    float progress;
    std::vector<Sample> samples;
};

TEST_F(ProgressBarHeadlessTest, TheCapsAndTheFillShowWhereEachModePutsThem)
{
    const std::vector<ReadBackCase> cases = {
        // Filled 0-50: left cap 0-8, progress 8-42, right cap 42-50, the back beyond.
        {"stretched, half",
         false,
         0.5f,
         {{2, CYAN},
          {6, CYAN},
          {10, GREEN},
          {40, GREEN},
          {44, MAGENTA},
          {48, MAGENTA},
          {52, GREY},
          {96, GREY}}},
        // Cut at 50: the left cap whole, the progress laid out over 8-92 and seen up to 50,
        // the right cap (92-100) cut away.
        {"by cut, half",
         true,
         0.5f,
         {{2, CYAN},
          {6, CYAN},
          {10, GREEN},
          {48, GREEN},
          {52, GREY},
          {90, GREY},
          {94, GREY},
          {98, GREY}}},
        // Cut at 96: the right cap seen from 92 up to the fill line, the back after it.
        {"by cut, through the right cap",
         true,
         0.96f,
         {{6, CYAN},
          {50, GREEN},
          {90, GREEN},
          {93, MAGENTA},
          {95, MAGENTA},
          {97, GREY},
          {99, GREY}}},
        // Cut at 4: only the left cap's first half, no progress.
        {"by cut, through the left cap",
         true,
         0.04f,
         {{1, CYAN}, {3, CYAN}, {5, GREY}, {10, GREY}, {50, GREY}}},
    };
    for (const ReadBackCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        bar->setProperty("ShowProgressByCut", row.byCut ? "True" : "False");
        bar->setProgress(row.progress);
        bar->invalidate();
        const std::vector<uint8_t> frame = Frame();
        ASSERT_FALSE(frame.empty());
        for (const Sample& sample : row.samples)
        {
            const TRGBA pixel =
                screen->Pixel(frame, static_cast<uint32_t>(LEFT + sample.x), MIDDLE_ROW);
            EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(sample.colour, pixel))
                << "at " << sample.x << ": " << int(pixel.r) << "," << int(pixel.g) << ","
                << int(pixel.b);
        }
    }
}
} // namespace
} // namespace progress_bar_headless
