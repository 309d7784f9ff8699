/*
 * Each test gets a complete UI built from two looks and one layout, whose root the fixture hangs
 * under the sheet. A test sends touches and time through System, draws a new frame and compares
 * single screen pixels with the flat colours of the skin and looks. Windows, scripts and renderers
 * meet only through the global singletons, so set-up order counts: script module, resource group
 * and factories come before the layout, and the windows are destroyed before the script module is
 * detached.
 */
#include "ui/gameui/widgets/button/SPushButton.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/gameui/widgets/button/SFalSwitchButton.h"
#include "ui/gameui/widgets/button/SSwitchButton.h"
#include "ui/gameui/widgets/button/STabButton.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"
#include "ui/gameui/widgets/window/SFalPathWindow.h"
#include "ui/gameui/widgets/window/SPathWindow.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/factory/FalagardWRModule.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/script/lua/LuaScriptModule.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

// The game buttons' layout on the headless device with the Lua script module, driven by
// injected touches and time pulses and read back from the screen: the push button flashing,
// the switch knob dragged and snapped, one selected tab per group, the help button's call and
// the path window's markers.
namespace
{
using namespace CEGUI;

// The tests use fixed screen points as far out as (300, 200), the release off the help button, so
// a smaller screen would put some of them outside.
constexpr uint32_t WIDTH = 320;
constexpr uint32_t HEIGHT = 240;
const TRGBA RED{255, 0, 0, 255};
const TRGBA GREEN{0, 255, 0, 255};
const TRGBA BLUE{0, 0, 255, 255};
// Expected where nothing is drawn, such as just outside a path marker.
const TRGBA BLACK{0, 0, 0, 255};

// A unique_ptr does not call its deleter for a null pointer, so lua_close never receives one.
struct TLuaClose
{
    void operator()(lua_State* state) const { lua_close(state); }
};

// The skin's 32 x 32 texture: "Picture" (16,0)-(32,16) green, "White" (0,16)-(8,24) white, the
// rest transparent.
std::vector<TRGBA> SkinTexels()
{
    // Filled row by row, so texel (x, y) lands at index y * 32 + x: the first green one (16, 0) at
    // 16, the first white one (0, 16) at 512.
    std::vector<TRGBA> texels;
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 32; ++x)
        {
            // The upper bounds are exclusive, which makes the green area exactly 16 x 16 texels;
            // the path window test counts on that size.
            if (x >= 16 && y < 16)
                texels.push_back(GREEN);
            else if (x < 8 && y >= 16 && y < 24)
                texels.push_back(TRGBA{255, 255, 255, 255});
            else
                texels.push_back(TRGBA{0, 0, 0, 0});
        }
    }
    return texels;
}

class SButtonsHeadlessTest : public THeadlessUiTest
{
protected:
    SButtonsHeadlessTest() : lua(luaL_newstate()), module(lua.get()) {}

    void SetUp() override
    {
        luaL_openlibs(lua.get());
        // A fatal assertion inside a helper leaves only that helper. The wrapper makes SetUp
        // return too, so the steps below do not run on a half-built UI.
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, false));
        ASSERT_NO_FATAL_FAILURE(UseTestSkin(TOLVEK_UI_TEST_DATA "/ui/", SkinTexels(), dir.Path()));
        System::getSingleton().setScriptingModule(&module);
        // Each call of Help appends "line,column " to one global, so the text shows both the
        // arguments and the number of calls. The global starts as a string because Lua cannot
        // concatenate nil.
        module.executeString("helped = '' "
                             "function Help(line, column) "
                             "helped = helped .. line .. ',' .. column .. ' ' end");
        // The look and the layout below are read through this group name, so it has to be set
        // first.
        provider.setResourceGroupDirectory("button_data", TOLVEK_BUTTON_TEST_DATA);
        ImagesetManager::getSingleton().create("Look.imageset", "imagesets");
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("Look.looknfeel",
                                                                      "looknfeels");
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("Buttons.looknfeel",
                                                                      "button_data");
        // Loading the layout creates windows by type name and attaches renderers by name, so all
        // these factories must be registered before it.
        stock.registerAllFactories();
        RegisterWindowFactories();
        WindowRendererManager::getSingleton()
            .addFactory<TplWindowRendererFactory<SFalSwitchButton>>();
        WindowRendererManager::getSingleton()
            .addFactory<TplWindowRendererFactory<SFalPathWindow>>();
        root = WindowManager::getSingleton().loadWindowLayout("Buttons.layout", "", "button_data");
        ASSERT_NE(root, nullptr);
        // DestroyWindows destroys the root itself, so the sheet must not do it as well.
        root->setDestroyedByParent(false);
        sheet->addChildWindow(root);
        // Switch moves count as drags once the UI clock is 0.1 s past its press time (0).
        Advance(1.0f);
    }

    // The root is still null if SetUp stopped before loading the layout, hence the check. The
    // script module is a member of this fixture, so System has to let go of it before the fixture
    // dies.
    void DestroyWindows() override
    {
        if (root != nullptr)
            WindowManager::getSingleton().destroyWindow(root);
        root = nullptr;
        System::getSingleton().setScriptingModule(nullptr);
    }

    static Window* Get(const char* name) { return WindowManager::getSingleton().getWindow(name); }
    static void Advance(float seconds) { System::getSingleton().injectTimePulse(seconds); }
    /// The screen after one more frame.
    std::vector<uint8_t> Frame()
    {
        // The UI renders first, then the screen draws and hands back the pixels. A returned frame
        // is a snapshot, so tests take a new one after each change.
        System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }
    // An empty frame counts as a mismatch and is caught before Pixel reads from it. Colours are
    // matched by nearness, not bit by bit.
    bool Shows(const std::vector<uint8_t>& frame, uint32_t x, uint32_t y, TRGBA colour) const
    {
        return !frame.empty() &&
               THeadlessUiScreen::NearDisplayed(colour, screen->Pixel(frame, x, y));
    }
    // There is no move between press and release, so the switch sees a tap and not a drag.
    static void Tap(float x, float y)
    {
        System::getSingleton().injectTouchDown(1, x, y);
        System::getSingleton().injectTouchUp(1, x, y);
    }
    /// The Lua global `name` as text.
    std::string LuaText(const char* name)
    {
        // This pushes one value, which the pop below removes again. The text belongs to Lua and
        // may be collected after the pop, so it is copied first. lua_tostring gives null for
        // anything but strings and numbers, so a table would also read as "(nil)".
        lua_getglobal(lua.get(), name);
        const char* text = lua_tostring(lua.get(), -1);
        std::string value = text != nullptr ? text : "(nil)";
        lua_pop(lua.get(), 1);
        return value;
    }

    TTempDir dir;
    // Declared before module, which takes the raw pointer: members are built in this order and
    // destroyed in reverse, so the state outlives the module.
    std::unique_ptr<lua_State, TLuaClose> lua;
    LuaScriptModule module;
    FalagardWRModule stock;
    Window* root = nullptr;
};

TEST_F(SButtonsHeadlessTest, PushButtonFlashesEveryHalfSecondUntilStopped)
{
    auto* flasher = dynamic_cast<SPushButton*>(Get("Flasher"));
    ASSERT_NE(flasher, nullptr);
    // Flashing changes only the look of the button and must not be announced as a selection
    // change, so this count has to stay 0.
    int changes = 0;
    flasher->subscribeEvent(EventSelectStateChanged, Event::Subscriber(
                                                         [&changes](const EventArgs&)
                                                         {
                                                             ++changes;
                                                             return false;
                                                         }));
    EXPECT_TRUE(Shows(Frame(), 40, 25, RED));
    flasher->StartFlash();
    // The UI takes at most 0.066 s a frame: at 0.06 s the state inverts in every ninth frame,
    // the first one where more than 0.5 s gathered (0.54 s).
    struct TCheck
    {
        int frame;
        TRGBA colour;
    };
    int frame = 0;
    // Frame numbers are totals, since the counter runs on between checks. Green at 17 also shows
    // that the timer restarts from zero: if the 0.04 s left over at frame 9 were kept, eight more
    // pulses would reach 0.52 s and invert one frame early.
    for (const TCheck& check :
         {TCheck{8, RED}, TCheck{9, GREEN}, TCheck{17, GREEN}, TCheck{18, RED}, TCheck{27, GREEN}})
    {
        for (; frame < check.frame; ++frame)
            Advance(0.06f);
        EXPECT_TRUE(Shows(Frame(), 40, 25, check.colour)) << "frame " << check.frame;
    }
    // Stopping keeps the look of that moment, here the green reached at frame 27.
    flasher->StopFlash();
    for (int more = 0; more < 20; ++more)
        Advance(0.06f);
    EXPECT_TRUE(Shows(Frame(), 40, 25, GREEN)) << "stopped while selected";
    EXPECT_EQ(changes, 0);
}

TEST_F(SButtonsHeadlessTest, SwitchKnobFollowsTheDragAndSnapsOnRelease)
{
    // Knob positions count from the window's left edge at 90. The knob travels from 0 to 80 - 16 =
    // 64, so its centre lies at screen x 98 at the left end and 162 at the right end.
    auto* button = dynamic_cast<SSwitchButton*>(Get("Switch"));
    ASSERT_NE(button, nullptr);
    // The switch spans (90, 10)-(170, 30); its knob is 16 wide, so the middle is at 32.
    std::vector<uint8_t> frame = Frame();
    EXPECT_TRUE(Shows(frame, 98, 20, GREEN)) << "knob at the left end";
    EXPECT_TRUE(Shows(frame, 130, 20, RED)) << "off background";

    System::getSingleton().injectTouchDown(1, 98, 20);
    System::getSingleton().injectTouchMove(1, 133, 20, 98, 20);
    // The state follows the drag before the release: the finger moved 133 - 98 = 35, which is past
    // the middle.
    EXPECT_TRUE(button->isSelected());
    frame = Frame();
    EXPECT_TRUE(Shows(frame, 133, 20, GREEN)) << "knob at 35, under the finger";
    EXPECT_TRUE(Shows(frame, 98, 20, BLUE)) << "on background where the knob was";
    EXPECT_TRUE(Shows(frame, 162, 20, BLUE)) << "the right end still free";

    System::getSingleton().injectTouchUp(1, 133, 20);
    frame = Frame();
    EXPECT_TRUE(Shows(frame, 162, 20, GREEN)) << "snapped to the right end (64)";
    EXPECT_TRUE(Shows(frame, 133, 20, BLUE));
    EXPECT_TRUE(button->isSelected());

    // The knob now covers 154 to 170, so this tap lands on the background beside it.
    Tap(120, 20);
    EXPECT_FALSE(button->isSelected());
    frame = Frame();
    EXPECT_TRUE(Shows(frame, 98, 20, GREEN)) << "a tap sends the knob back";
    EXPECT_TRUE(Shows(frame, 162, 20, RED));
}

TEST_F(SButtonsHeadlessTest, TabGroupKeepsOneSelectedTab)
{
    // A and D both start selected, which is possible only because they are in different groups.
    std::vector<uint8_t> frame = Frame();
    EXPECT_TRUE(Shows(frame, 30, 65, GREEN)) << "A";
    EXPECT_TRUE(Shows(frame, 80, 65, RED)) << "B";
    EXPECT_TRUE(Shows(frame, 180, 65, GREEN)) << "D, another group";

    Tap(80, 65);
    frame = Frame();
    EXPECT_TRUE(Shows(frame, 30, 65, RED)) << "A";
    EXPECT_TRUE(Shows(frame, 80, 65, GREEN)) << "B";
    EXPECT_TRUE(Shows(frame, 130, 65, RED)) << "C";
    EXPECT_TRUE(Shows(frame, 180, 65, GREEN)) << "D, another group";

    // The refused touch must leave the whole group alone: C stays off and B stays selected.
    dynamic_cast<STabButton*>(Get("TabC"))->SetCanSelect(0);
    Tap(130, 65);
    frame = Frame();
    EXPECT_TRUE(Shows(frame, 80, 65, GREEN)) << "a touch does not select C";
    EXPECT_TRUE(Shows(frame, 130, 65, RED)) << "C";
}

TEST_F(SButtonsHeadlessTest, HelpButtonRunsItsCallInTheLuaState)
{
    // One tap must call Help once; reacting to both press and release would give the pair twice.
    Tap(240, 65);
    EXPECT_EQ(LuaText("helped"), "3,7 ");
    // A finger released off the button still reaches it through the capture.
    System::getSingleton().injectTouchDown(1, 240, 65);
    System::getSingleton().injectTouchUp(1, 300, 200);
    EXPECT_EQ(LuaText("helped"), "3,7 3,7 ");
}

TEST_F(SButtonsHeadlessTest, PathWindowDrawsItsMarkersAtTheirPixels)
{
    auto* path = dynamic_cast<SPathWindow*>(Get("Path"));
    ASSERT_NE(path, nullptr);
    // The window spans (10, 100)-(210, 200): its middle is (110, 150) of the screen.
    path->AddPoint(UVector2(UDim(0.5f, 0), UDim(0.5f, 0)));
    // A UDim is a scale and then a pixel offset. The first point is half of 200 x 100, so (100,
    // 50) in the window; this one is pure pixels and lands at (10 + 10, 100 + 20) = (20, 120) on
    // the screen.
    path->AddPoint(UVector2(UDim(0, 10), UDim(0, 20)));
    std::vector<uint8_t> frame = Frame();
    EXPECT_TRUE(Shows(frame, 110, 150, GREEN)) << "first marker's top-left pixel";
    EXPECT_TRUE(Shows(frame, 125, 165, GREEN)) << "first marker's bottom-right pixel";
    // The marker fills x 110 to 125, so 109 and 126 are its nearest outside neighbours and an
    // error of one pixel shows up.
    EXPECT_TRUE(Shows(frame, 109, 150, BLACK));
    EXPECT_TRUE(Shows(frame, 126, 165, BLACK));
    EXPECT_TRUE(Shows(frame, 28, 128, GREEN)) << "second marker at (10, 20)";

    path->RemoveAllPoint();
    frame = Frame();
    EXPECT_TRUE(Shows(frame, 110, 150, BLACK));
    EXPECT_TRUE(Shows(frame, 28, 128, BLACK));
}
} // namespace
