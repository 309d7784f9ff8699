#include "ui/gameui/widgets/progress/SMultiProgressBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/gameui/widgets/frame/SFalModule.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"
#include "ui/gameui/widgets/progress/SProgressBar.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/scheme/SchemeManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

// The layout of this folder's "Progress.layout" on the headless device, read back: a timed run
// half way fills half the game bar; the multi-bar shows its second bar half filled with its
// label beside it, and during a hold the red delayed bar past the top bar.
// Named apart: the unity build may put this file beside the other headless tests.
namespace progress_headless
{
namespace
{
using namespace CEGUI;

constexpr uint32_t WIDTH = 160;
constexpr uint32_t HEIGHT = 100;
const TRGBA GREY{0x40, 0x40, 0x40, 255};
const TRGBA GREEN{0, 255, 0, 255};
const TRGBA BLUE{0, 0, 255, 255};
const TRGBA RED{255, 0, 0, 255};
constexpr uint32_t BAR_ROW = 20;
constexpr uint32_t MULTI_ROW = 65;

class SProgressHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, true));
        ASSERT_NO_FATAL_FAILURE(UseTestSkin(TOLVEK_UI_TEST_DATA "/ui/",
                                            std::vector<TRGBA>(32 * 32, TRGBA{255, 255, 255, 255}),
                                            dir.Path()));
        module.registerAllFactories();
        SchemeManager::getSingleton().create("Look.scheme", "schemes");
        provider.setResourceGroupDirectory("progress", TOLVEK_PROGRESS_TEST_DATA);
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("Progress.looknfeel",
                                                                      "progress");
        RegisterWindowFactories();
        root = WindowManager::getSingleton().loadWindowLayout("Progress.layout", "", "progress");
        ASSERT_NE(root, nullptr);
        root->setDestroyedByParent(false);
        sheet->addChildWindow(root);
        bar = dynamic_cast<SProgressBar*>(WindowManager::getSingleton().getWindow("Bar"));
        multi = dynamic_cast<SMultiProgressBar*>(WindowManager::getSingleton().getWindow("Multi"));
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(multi, nullptr);
        multi->SetCurBarNum(3);
    }

    void DestroyWindows() override
    {
        if (root != nullptr)
            WindowManager::getSingleton().destroyWindow(root);
        root = nullptr;
    }

    /// `seconds` of time pulses of 1/32 s (the System cuts longer steps short).
    void Pulses(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.03125f)
            System::getSingleton().injectTimePulse(0.03125f);
    }
    std::vector<uint8_t> Frame()
    {
        System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }
    void Expect(const std::vector<uint8_t>& frame, uint32_t x, uint32_t y, const TRGBA& colour)
    {
        const TRGBA pixel = screen->Pixel(frame, x, y);
        EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(colour, pixel))
            << "at " << x << "," << y << ": " << int(pixel.r) << "," << int(pixel.g) << ","
            << int(pixel.b);
    }
    /// Near-white pixels in (x0, y0)-(x1, y1).
    size_t WhitePixels(const std::vector<uint8_t>& frame, uint32_t x0, uint32_t y0, uint32_t x1,
                       uint32_t y1)
    {
        size_t count = 0;
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = x0; x < x1; ++x)
            {
                const TRGBA pixel = screen->Pixel(frame, x, y);
                if (pixel.r > 200 && pixel.g > 200 && pixel.b > 200)
                    ++count;
            }
        return count;
    }

    TTempDir dir;
    SFalModule module;
    Window* root = nullptr;
    SProgressBar* bar = nullptr;
    SMultiProgressBar* multi = nullptr;
};

TEST_F(SProgressHeadlessTest, ARunHalfWayFillsHalfTheBar)
{
    bar->StartAutoProgress(0.0f, 1.0f, 2.0f);
    Pulses(1.0f);
    EXPECT_FLOAT_EQ(bar->GetCurProgress(), 0.5f);
    const std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    // The bar spans x 20-120.
    Expect(frame, 22, BAR_ROW, GREEN);
    Expect(frame, 67, BAR_ROW, GREEN);
    Expect(frame, 73, BAR_ROW, GREY);
    Expect(frame, 117, BAR_ROW, GREY);
}

TEST_F(SProgressHeadlessTest, TheSecondOfThreeBarsHalfFilledWithItsLabel)
{
    multi->setProgress(0.5f);
    const std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    // The progress area spans x 40-140: bar 2 (green) up to 90, the frame beyond.
    Expect(frame, 42, MULTI_ROW, GREEN);
    Expect(frame, 87, MULTI_ROW, GREEN);
    Expect(frame, 93, MULTI_ROW, GREY);
    Expect(frame, 137, MULTI_ROW, GREY);
    EXPECT_EQ(multi->GetCurBarLabel(), "x2");
    // The label "x2" in white left of the area, on the grey frame.
    EXPECT_GT(WhitePixels(frame, 11, 51, 40, 80), 5u);
    multi->setProperty("CurBarFont", "NoSuchFont"); // not drawn then
    EXPECT_EQ(WhitePixels(Frame(), 11, 51, 40, 80), 0u);
}

TEST_F(SProgressHeadlessTest, TheDelayedBarShowsOverTheFallenPartDuringTheHold)
{
    multi->setProgress(0.9f);
    multi->SetDelayProgress(0.2f); // bar 1 filled 0.6: blue up to 100, red beyond
    std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    Expect(frame, 97, MULTI_ROW, BLUE);
    Expect(frame, 103, MULTI_ROW, RED);
    Expect(frame, 137, MULTI_ROW, RED);
    Pulses(0.5f);
    Expect(Frame(), 103, MULTI_ROW, RED); // still held
    Pulses(1.0f);                         // the rest of the hold (1 s) and the fall (0.33 s)
    EXPECT_EQ(multi->GetDelayState(), 0);
    frame = Frame();
    Expect(frame, 97, MULTI_ROW, BLUE);
    Expect(frame, 103, MULTI_ROW, GREY);
}
} // namespace
} // namespace progress_headless
