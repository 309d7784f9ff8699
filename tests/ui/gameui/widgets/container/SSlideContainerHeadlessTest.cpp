#include "ui/gameui/widgets/container/SSlideContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/FalagardButton.h"
#include "ui/third/cegui/falagard/FalagardDefault.h"
#include "ui/third/cegui/falagard/FalagardScrollbar.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/widgets/Scrollbar.h"
#include "ui/third/cegui/widgets/Thumb.h"
#include "ui/third/cegui/window/WindowManager.h"

// The slide container's layout on the headless device: a content of ten rows, red and blue by
// turns, dragged by injected touches and time pulses, read back with its vertical scroll bar's
// thumb after the scroll and without the bar once it faded.
namespace
{
using namespace CEGUI;

constexpr uint32_t SLIDE_WIDTH = 400;
constexpr uint32_t SLIDE_HEIGHT = 320;
const TRGBA SLIDE_WHITE{255, 255, 255, 255};
const TRGBA SLIDE_RED{255, 0, 0, 255};
const TRGBA SLIDE_BLUE{0, 0, 255, 255};
const TRGBA SLIDE_GREEN{0, 255, 0, 255};
const TRGBA SLIDE_GREY{128, 128, 128, 255};

class SSlideContainerHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(SLIDE_WIDTH, SLIDE_HEIGHT, false));
        const std::string data = TOLVEK_UI_TEST_DATA "/ui/";
        provider.setResourceGroupDirectory("imagesets", (data + "imagesets").c_str());
        provider.setResourceGroupDirectory("looknfeels", (data + "looknfeel").c_str());
        provider.setResourceGroupDirectory("layouts", (data + "layouts").c_str());
        ASSERT_EQ(screen->AddTexture("ui/white", 8, 8, std::vector<TRGBA>(64, SLIDE_WHITE)),
                  "ui/white.STexture");
        ImagesetManager::getSingleton().create("CommonWindow.imageset", "imagesets");
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("SlideContainer.looknfeel",
                                                                      "looknfeels");
        RegisterWindowFactories();
        WindowRendererManager& renderers = WindowRendererManager::getSingleton();
        renderers.addFactory<TplWindowRendererFactory<FalagardDefault>>();
        renderers.addFactory<TplWindowRendererFactory<FalagardScrollbar>>();
        renderers.addFactory<TplWindowRendererFactory<FalagardButton>>();
        root =
            WindowManager::getSingleton().loadWindowLayout("SlideContainer.layout", "", "layouts");
        ASSERT_NE(root, nullptr);
        root->setDestroyedByParent(false);
        sheet->addChildWindow(root);
        slide = dynamic_cast<SSlideContainer*>(WindowManager::getSingleton().getWindow("Slide"));
        ASSERT_NE(slide, nullptr);
        ASSERT_NE(slide->GetContainer(), nullptr);
        ASSERT_NE(slide->GetVScrollbar(), nullptr);
        // The millisecond clock runs free here: any release settles where the finger left it.
        slide->setProperty("SAutoMoveThreshold", "100000");
        slide->subscribeEvent(SUIE_DragMoveFinished, Event::Subscriber(
                                                         [this](const EventArgs&)
                                                         {
                                                             ++finished;
                                                             return false;
                                                         }));
        // A touch-down at UI time 0 never counts as held.
        Pulses(1, 50);
    }

    void DestroyWindows() override
    {
        if (root != nullptr)
            WindowManager::getSingleton().destroyWindow(root);
        root = nullptr;
    }

    /// The screen after one more frame.
    std::vector<uint8_t> Frame()
    {
        System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }
    /// `count` time pulses of `ms` milliseconds (the System steps at most 66 ms at a time).
    void Pulses(int count, uint32_t ms)
    {
        for (int pulse = 0; pulse < count; ++pulse)
            System::getSingleton().injectTimePulse(static_cast<float>(ms) / 1000.0f);
    }
    /// Touch 1 moved to (x, y) 20 ms later, a frame drawn first as between inputs of the game.
    void MoveTo(float x, float y)
    {
        Pulses(1, 20);
        Frame();
        const Vector2 previous = System::getSingleton().getTouchPosition(1);
        System::getSingleton().injectTouchMove(1, x, y, previous.d_x, previous.d_y);
    }

    Window* root = nullptr;
    SSlideContainer* slide = nullptr;
    int finished = 0;
};

TEST_F(SSlideContainerHeadlessTest, RowsAndThumbAreReadBackAfterAScrollAndTheBarFades)
{
    // The view spans (20, 10)-(120, 310) of the screen; rows are 100 pixels high.
    std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(SLIDE_RED, screen->Pixel(frame, 50, 50)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(SLIDE_BLUE, screen->Pixel(frame, 50, 150)));
    // The bars start hidden.
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(SLIDE_RED, screen->Pixel(frame, 115, 50)));

    // 20 pixels up start the drag, 100 more scroll the content by 100.
    System::getSingleton().injectTouchDown(1, 60, 250);
    MoveTo(60, 230);
    MoveTo(60, 130);
    Pulses(5, 20);
    System::getSingleton().injectTouchUp(1, 60, 130);
    Pulses(2, 20);
    EXPECT_FLOAT_EQ(slide->GetContainer()->getAbsoluteYPosition(), -100.0f);
    EXPECT_EQ(finished, 1);

    frame = Frame();
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(SLIDE_BLUE, screen->Pixel(frame, 50, 50)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(SLIDE_RED, screen->Pixel(frame, 50, 150)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(SLIDE_BLUE, screen->Pixel(frame, 50, 250)));
    // The thumb: 300^2 / 1000 = 90 pixels, 100 / 700 of the 210 pixels it slides: 30 down the
    // bar, so from y 40 to 130 of the screen, over the grey track.
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(SLIDE_GREY, screen->Pixel(frame, 115, 30)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(SLIDE_GREEN, screen->Pixel(frame, 115, 45)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(SLIDE_GREEN, screen->Pixel(frame, 115, 125)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(SLIDE_GREY, screen->Pixel(frame, 115, 140)));
    // The horizontal bar along the bottom never showed: the content is as wide as the view.
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(SLIDE_BLUE, screen->Pixel(frame, 50, 305)));

    // 3 s after the motion stopped the bar is gone: faded to alpha 0. (Read from the bar: over
    // the test's opaque white texture the headless device shows the bar's colours unblended.)
    Pulses(62, 50);
    EXPECT_EQ(slide->GetVScrollbar()->getAlpha(), 0.0f);
    EXPECT_FALSE(slide->GetVScrollbar()->isAlphaFading());
}
} // namespace
