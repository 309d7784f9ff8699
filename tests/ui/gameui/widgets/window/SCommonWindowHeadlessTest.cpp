/*
 * Loads a common window from its layout, touches it and checks where it is drawn and which windows
 * hear of the touch. SetUp registers resource groups, texture, looks and factories before loading
 * the layout that depends on them. Two tests read pixels back after Frame(), and the third
 * compares a journal of events in their exact order. The window starts at (20, 20) of the screen,
 * and the touch positions and pixels below are reckoned from there. A touch goes down, moves
 * through MoveTo and is then released.
 */
#include "ui/gameui/widgets/window/SCommonWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"
#include "ui/gameui/widgets/window/SFalCommonWindow.h"
#include "ui/gameui/widgets/window/SSwitchWindow.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

// The common window's layout on the headless device: drawn in its look's state colours (read
// back), dragged by its head and resized by its right border by injected touches, and touches
// on the button inside its switch window reported by the switch window first.
namespace
{
using namespace CEGUI;

constexpr uint32_t WIDTH = 240;
constexpr uint32_t HEIGHT = 160;
const TRGBA WHITE{255, 255, 255, 255};
const TRGBA RED{255, 0, 0, 255};
const TRGBA YELLOW{255, 255, 0, 255};
const TRGBA BLACK{0, 0, 0, 255};

class SCommonWindowHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, false));
        const std::string data = TOLVEK_UI_TEST_DATA "/ui/";
        // The groups must be known first: the imageset, the look and the layout are all fetched by
        // group name.
        provider.setResourceGroupDirectory("imagesets", (data + "imagesets").c_str());
        provider.setResourceGroupDirectory("looknfeels", (data + "looknfeel").c_str());
        provider.setResourceGroupDirectory("layouts", (data + "layouts").c_str());
        ASSERT_EQ(screen->AddTexture("ui/white", 8, 8, std::vector<TRGBA>(64, WHITE)),
                  "ui/white.STexture");
        ImagesetManager::getSingleton().create("CommonWindow.imageset", "imagesets");
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("CommonWindow.looknfeel",
                                                                      "looknfeels");
        // Window types and the look's renderer have to be registered before loadWindowLayout,
        // which creates windows by type name.
        RegisterWindowFactories();
        WindowRendererManager::getSingleton()
            .addFactory<TplWindowRendererFactory<SFalCommonWindow>>();
        root = WindowManager::getSingleton().loadWindowLayout("CommonWindow.layout", "", "layouts");
        ASSERT_NE(root, nullptr);
        // DestroyWindows destroys root, so the sheet is kept from destroying it too.
        root->setDestroyedByParent(false);
        sheet->addChildWindow(root);
        common = dynamic_cast<SCommonWindow*>(WindowManager::getSingleton().getWindow("Common"));
        ASSERT_NE(common, nullptr);
    }

    void DestroyWindows() override
    {
        // SetUp may have stopped before the layout was loaded, which leaves root null.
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

    /// Touch 1 moved to (x, y), a frame drawn first as between inputs of the game.
    void MoveTo(float x, float y)
    {
        Frame();
        // An injected move carries the last position too, so it is read from the system for touch
        // 1, which must already be down.
        const Vector2 previous = System::getSingleton().getTouchPosition(1);
        System::getSingleton().injectTouchMove(1, x, y, previous.d_x, previous.d_y);
    }

    Window* root = nullptr;
    SCommonWindow* common = nullptr;
};

TEST_F(SCommonWindowHeadlessTest, DrawsItsStateColourFramedAndThenUnframedAndDisabled)
{
    std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    // (25, 25) and (115, 95) are near opposite corners of the window, and (125, 50) is just past
    // its right edge. The comparison allows for small differences in the colour read back.
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(RED, screen->Pixel(frame, 25, 25)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(RED, screen->Pixel(frame, 115, 95)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLACK, screen->Pixel(frame, 125, 50)));

    common->setProperty("FrameEnabled", "False");
    // Disabling the layout's root is enough to put the common window into its disabled colour,
    // yellow.
    root->disable();
    frame = Frame();
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(YELLOW, screen->Pixel(frame, 25, 25)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(YELLOW, screen->Pixel(frame, 115, 95)));
}

TEST_F(SCommonWindowHeadlessTest, InjectedTouchesDragTheHeadAndStopTheRightBorderAtTheMaximum)
{
    Frame();
    // The head band: (50, 15) of the window.
    System::getSingleton().injectTouchDown(1, 70, 35);
    // The finger goes from (70, 35) to (100, 55), 30 right and 20 down, which takes the window
    // from (20, 20) to (50, 40).
    MoveTo(90, 45);
    MoveTo(100, 55);
    System::getSingleton().injectTouchUp(1, 100, 55);
    EXPECT_EQ(common->getArea().d_min.d_x.d_offset, 50.0f);
    EXPECT_EQ(common->getArea().d_min.d_y.d_offset, 40.0f);
    std::vector<uint8_t> frame = Frame();
    // The old corner has been left behind: (25, 25) is now outside, while (55, 45) is 5 pixels
    // inside the new corner.
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLACK, screen->Pixel(frame, 25, 25)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(RED, screen->Pixel(frame, 55, 45)));

    // The right border, (95, 50) of the window now at (50, 40): 150 pixels wide at most.
    System::getSingleton().injectTouchDown(1, 145, 90);
    MoveTo(200, 90);
    // The finger ends 90 pixels to the right, further than the window may grow, so the width stops
    // at 150. The right edge is then at 50 + 150 = 200, between the pixels checked at 195 and 205.
    MoveTo(235, 90);
    System::getSingleton().injectTouchUp(1, 235, 90);
    EXPECT_EQ(common->getPixelSize().d_width, 150.0f);
    frame = Frame();
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(RED, screen->Pixel(frame, 195, 90)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLACK, screen->Pixel(frame, 205, 90)));
}

TEST_F(SCommonWindowHeadlessTest, TouchesOnTheButtonReachTheSwitchWindowFirst)
{
    Window* switcher = WindowManager::getSingleton().getWindow("Common/Switch");
    Window* button = WindowManager::getSingleton().getWindow("Common/Switch/Button");
    std::vector<std::string> journal;
    // Records the watched window, the event id and the window named in the event's arguments. The
    // label is captured by value because the subscriber outlives this call, while the journal is
    // shared by reference.
    const auto watch = [&journal](Window* window, int id)
    {
        const std::string label = std::string(window->getName().c_str()) + " " + std::to_string(id);
        window->subscribeEvent(
            id, Event::Subscriber(
                    [&journal, label](const EventArgs& args)
                    {
                        journal.push_back(
                            label + " " +
                            static_cast<const WindowEventArgs&>(args).window->getName().c_str());
                        // Returning false leaves the event unhandled, so watching does not change
                        // where it goes next.
                        return false;
                    }));
    };
    // The casts give the list a single element type, which the loop needs in order to deduce it.
    for (int id :
         {int(SUIE_ContainerChildDown), int(SUIE_ContainerChildMove), int(SUIE_ContainerChildUp),
          int(EventTouchDown), int(EventTouchMove), int(EventTouchUp)})
    {
        watch(switcher, id);
        watch(button, id);
        watch(common, id);
    }
    Frame();
    // The button spans (60, 70)-(100, 90) of the screen.
    System::getSingleton().injectTouchDown(1, 70, 75);
    // Both positions are inside the button, so down, move and up all concern the same window.
    MoveTo(75, 80);
    System::getSingleton().injectTouchUp(1, 75, 80);
    // Down, move and up give two entries each: first the container event on the switch window,
    // which names the button as the window concerned, then the button's own touch event. The
    // common window is watched as well but must not appear.
    const std::vector<std::string> expected = {
        "Common/Switch 190 Common/Switch/Button", "Common/Switch/Button 158 Common/Switch/Button",
        "Common/Switch 192 Common/Switch/Button", "Common/Switch/Button 160 Common/Switch/Button",
        "Common/Switch 191 Common/Switch/Button", "Common/Switch/Button 161 Common/Switch/Button"};
    EXPECT_EQ(journal, expected);
    // The press on the button did not start a drag: the window is still at x 20.
    EXPECT_EQ(common->getArea().d_min.d_x.d_offset, 20.0f);
}
} // namespace
