#include "tests/ui/third/cegui/input/TInputFixture.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/system/MouseCursor.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace
{
using CEGUI::MouseButton;
using CEGUI::MouseEventArgs;
using CEGUI::Vector2;
using CEGUI::Window;
using Journal = std::vector<std::string>;

// A sheet over the 1024 x 768 display with two windows side by side:
// `a` at (100, 100) and `b` at (300, 100), each 100 x 50 pixels.
class SystemMouseInputTest : public TInputFixture
{
protected:
    SystemMouseInputTest()
    {
        sheet = MakeSheet("sheet");
        a = Make("a");
        b = Make("b");
        sheet->addChildWindow(a);
        sheet->addChildWindow(b);
        a->setArea(Box(100, 100, 100, 50));
        b->setArea(Box(300, 100, 100, 50));
        Draw();
    }

    static CEGUI::URect Box(float x, float y, float w, float h)
    {
        return CEGUI::URect(CEGUI::UDim(0, x), CEGUI::UDim(0, y), CEGUI::UDim(0, x + w),
                            CEGUI::UDim(0, y + h));
    }

    /// Draws the screen: the windows' buffers then map points as the screen shows them.
    static void Draw()
    {
        Sys().signalRedraw();
        Sys().renderGUI();
    }

    /// Journals `ids` on each of `targets` and on the global set.
    void WatchAll(std::initializer_list<Window*> targets, std::initializer_list<int> ids)
    {
        for (int id : ids)
        {
            for (Window* w : targets)
                Watch(w, id);
            WatchGlobal(id);
        }
    }

    /// A press and release of `button` at the cursor.
    static void Click(MouseButton button)
    {
        Sys().injectMouseButtonDown(button);
        Sys().injectMouseButtonUp(button);
    }

    static const Vector2& Cursor() { return CEGUI::MouseCursor::getSingleton().getPosition(); }

    TInputSheet* sheet = nullptr;
    TInputWindow* a = nullptr;
    TInputWindow* b = nullptr;
};

TEST_F(SystemMouseInputTest, RightClickFiresDownUpPopMenuClickAndTheAfterEvents)
{
    WatchAll({a}, {CEGUI::EventMouseButtonDown, CEGUI::EventMouseButtonUp, CEGUI::EventMouseClick,
                   CEGUI::EventPopMenu, CEGUI::EventAfterMouseButtonDown,
                   CEGUI::EventAfterMouseButtonUp});
    Sys().injectMousePosition(150, 120);

    EXPECT_TRUE(Sys().injectMouseButtonDown(CEGUI::RightButton));
    EXPECT_TRUE(Sys().injectMouseButtonUp(CEGUI::RightButton));

    EXPECT_EQ(journal, (Journal{"a 25", "global 25", "global 146", "a 26", "global 26", "a 138",
                                "global 138", "a 27", "global 27", "global 147"}));
}

TEST_F(SystemMouseInputTest, HeldButtonsAreMouseKeysApartFromTheSystemKeys)
{
    std::vector<MouseEventArgs> downs;
    a->subscribeEvent(CEGUI::EventMouseButtonDown,
                      CEGUI::Event::Subscriber(
                          [&downs](const CEGUI::EventArgs& args)
                          {
                              downs.push_back(static_cast<const MouseEventArgs&>(args));
                              return false;
                          }));
    Sys().injectMousePosition(150, 120);
    const std::vector<std::pair<MouseButton, CEGUI::uint>> held = {
        {CEGUI::LeftButton, 0x01}, {CEGUI::RightButton, 0x03}, {CEGUI::MiddleButton, 0x13},
        {CEGUI::X1Button, 0x33},   {CEGUI::X2Button, 0x73},
    };
    for (const auto& press : held)
        Sys().injectMouseButtonDown(press.first);

    ASSERT_EQ(downs.size(), held.size());
    for (size_t i = 0; i < held.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(downs[i].button, held[i].first);
        EXPECT_EQ(downs[i].mouseKeys, held[i].second);
        EXPECT_EQ(downs[i].sysKeys, 0u) << "only keyboard modifiers";
        EXPECT_EQ(downs[i].position, Vector2(150, 120));
    }
    Sys().injectMouseButtonUp(CEGUI::MiddleButton);
    EXPECT_EQ(Sys().getMouseKeys(), 0x63u);
    for (const auto& press : held)
        Sys().injectMouseButtonUp(press.first);
    EXPECT_EQ(Sys().getMouseKeys(), 0u);
}

TEST_F(SystemMouseInputTest, ButtonOutsideTheFiveThrowsAndChangesNothing)
{
    WatchAll({a}, {CEGUI::EventMouseButtonDown, CEGUI::EventAfterMouseButtonDown,
                   CEGUI::EventAfterMouseButtonUp});
    Sys().injectMousePosition(150, 120);
    for (auto inject : {&CEGUI::System::injectMouseButtonDown, &CEGUI::System::injectMouseButtonUp})
    {
        try
        {
            (Sys().*inject)(CEGUI::MouseButtonCount);
            ADD_FAILURE() << "no exception";
        }
        catch (const CEGUI::InvalidRequestException& e)
        {
            EXPECT_EQ(e.getMessage(), CEGUI::String("System::mouseButtonToSyskey - the parameter "
                                                    "'btn' is not a valid MouseButton value."));
        }
    }
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Sys().getMouseKeys(), 0u);
}

// Presses of the left button with the time before each (ms) and the cursor x.
struct TClickRunCase
{
    const char* label;
    bool wantsMultiClick;
    std::vector<std::pair<uint32_t, float>> presses;
    Journal expected;
};

TEST_F(SystemMouseInputTest, PressesSoonEnoughOnTheSameSpotMakeDoubleAndTripleClicks)
{
    const std::vector<TClickRunCase> cases = {
        {"down, up, click, then double and triple with no second down",
         true,
         {{0, 150}, {100, 150}, {100, 150}},
         {"a 25", "a 26", "a 27", "a 28", "a 26", "a 27", "a 29", "a 26", "a 27"}},
        {"a fourth press starts again",
         true,
         {{0, 150}, {50, 150}, {50, 150}, {50, 150}},
         {"a 25", "a 26", "a 27", "a 28", "a 26", "a 27", "a 29", "a 26", "a 27", "a 25", "a 26",
          "a 27"}},
        {"too slow",
         true,
         {{0, 150}, {340, 150}},
         {"a 25", "a 26", "a 27", "a 25", "a 26", "a 27"}},
        {"out of the 12 x 12 area",
         true,
         {{0, 150}, {100, 156}},
         {"a 25", "a 26", "a 27", "a 25", "a 26", "a 27"}},
        {"no multi-click wanted",
         false,
         {{0, 150}, {100, 150}},
         {"a 25", "a 26", "a 27", "a 25", "a 26", "a 27"}},
    };
    WatchAll({a}, {25, 26, 27, 28, 29});
    journal.clear();
    for (const TClickRunCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        a->setWantsMultiClickEvents(c.wantsMultiClick);
        // A click on the other window ends the run of an earlier case.
        Sys().injectMousePosition(350, 120);
        Click(CEGUI::LeftButton);
        journal.clear();

        for (const auto& [gap, x] : c.presses)
        {
            Advance(gap);
            Sys().injectMousePosition(x, 120);
            Click(CEGUI::LeftButton);
        }

        Journal own;
        for (const std::string& line : journal)
        {
            if (line.rfind("global", 0) != 0)
                own.push_back(line);
        }
        EXPECT_EQ(own, c.expected);
    }
}

TEST_F(SystemMouseInputTest, ClickNeedsTheUpOnTheSameWindowWithinTheArea)
{
    WatchAll({sheet, a, b}, {CEGUI::EventMouseButtonUp, CEGUI::EventMouseClick});
    // Near a's right edge (x 200): the up lands on the sheet, within the press's area.
    Sys().injectMousePosition(198, 120);
    Sys().injectMouseButtonDown(CEGUI::LeftButton);
    Sys().injectMousePosition(201, 120);
    EXPECT_TRUE(Sys().injectMouseButtonUp(CEGUI::LeftButton));
    EXPECT_EQ(journal, (Journal{"sheet 26", "global 26"}));

    journal.clear();
    Sys().injectMousePosition(150, 120);
    Sys().injectMouseButtonDown(CEGUI::LeftButton);
    Sys().injectMousePosition(156, 120);
    Sys().injectMouseButtonUp(CEGUI::LeftButton);
    EXPECT_EQ(journal, (Journal{"a 26", "global 26"})) << "the area is 12 pixels wide";

    journal.clear();
    Sys().setMouseClickEventGenerationEnabled(false);
    Sys().injectMousePosition(150, 120);
    Sys().injectMouseButtonDown(CEGUI::LeftButton);
    EXPECT_TRUE(Sys().injectMouseButtonUp(CEGUI::LeftButton));
    EXPECT_EQ(journal, (Journal{"a 26", "global 26"}));
}

TEST_F(SystemMouseInputTest, WithoutAVisibleSheetButtonsFindNoWindow)
{
    WatchAll({a}, {CEGUI::EventAfterMouseButtonDown, CEGUI::EventAfterMouseButtonUp});
    Sys().injectMousePosition(150, 120);
    sheet->hide();

    EXPECT_FALSE(Sys().injectMouseButtonDown(CEGUI::LeftButton));
    EXPECT_EQ(Sys().getMouseKeys(), 1u);
    EXPECT_FALSE(Sys().injectMouseButtonUp(CEGUI::LeftButton));
    EXPECT_EQ(Sys().getMouseKeys(), 0u);
    EXPECT_EQ(journal, (Journal{"global 146"})) << "the up returns before its after-event";
}

// ---- Wheel -----------------------------------------------------------------------------------

TEST_F(SystemMouseInputTest, WheelGoesUpTheParentsUntilOneHandlesIt)
{
    TInputWindow* item = Make("item");
    a->addChildWindow(item);
    item->setArea(Box(0, 0, 50, 50));
    Draw();
    std::vector<std::string> named;
    for (Window* w :
         {static_cast<Window*>(item), static_cast<Window*>(a), static_cast<Window*>(sheet)})
    {
        w->subscribeEvent(CEGUI::EventMouseWheel,
                          CEGUI::Event::Subscriber(
                              [&named, w](const CEGUI::EventArgs& args)
                              {
                                  const auto& e = static_cast<const MouseEventArgs&>(args);
                                  named.push_back(std::string(w->getName().c_str()) + " " +
                                                  e.window->getName().c_str() + " " +
                                                  std::to_string(e.wheelChange));
                                  return false;
                              }));
    }
    Sys().injectMousePosition(120, 120);

    EXPECT_FALSE(Sys().injectMouseWheelChange(2.0f));
    EXPECT_EQ(named, (Journal{"item item 2.000000", "a a 2.000000", "sheet sheet 2.000000"}));

    named.clear();
    a->subscribeEvent(CEGUI::EventMouseWheel,
                      CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) { return true; }));
    EXPECT_TRUE(Sys().injectMouseWheelChange(-1.0f));
    EXPECT_EQ(named, (Journal{"item item -1.000000", "a a -1.000000"}));
}

TEST_F(SystemMouseInputTest, WheelStopsAtTheModalTarget)
{
    TInputWindow* item = Make("item");
    a->addChildWindow(item);
    item->setArea(Box(0, 0, 50, 50));
    Draw();
    WatchAll({item, a, sheet}, {CEGUI::EventMouseWheel});
    sheet->subscribeEvent(CEGUI::EventMouseWheel,
                          CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) { return true; }));
    Sys().setModalTarget(a);
    Sys().injectMousePosition(120, 120);

    EXPECT_FALSE(Sys().injectMouseWheelChange(1.0f));
    EXPECT_EQ(journal, (Journal{"item 24", "global 24", "a 24", "global 24"}));
}

// ---- Cursor ----------------------------------------------------------------------------------

TEST_F(SystemMouseInputTest, CursorMovesWithoutTellingAnyWindow)
{
    WatchAll({sheet, a, b},
             {CEGUI::EventMouseEnters, CEGUI::EventMouseLeaves, CEGUI::EventMouseMove});

    EXPECT_FALSE(Sys().injectMousePosition(150, 120));
    EXPECT_EQ(Cursor(), Vector2(150, 120));
    EXPECT_FALSE(Sys().injectMouseMove(200, 5));
    EXPECT_EQ(Cursor(), Vector2(350, 125));
    EXPECT_FALSE(Sys().injectMouseMove(0, 0));
    EXPECT_EQ(Cursor(), Vector2(350, 125));

    EXPECT_TRUE(journal.empty());
}

TEST_F(SystemMouseInputTest, CursorStaysInItsConstraintArea)
{
    CEGUI::MouseCursor& cursor = CEGUI::MouseCursor::getSingleton();
    Sys().injectMousePosition(2000, -5);
    EXPECT_EQ(Cursor(), Vector2(1023, 0)) << "the display's last pixel";
    Sys().injectMouseMove(-3000, 3000);
    EXPECT_EQ(Cursor(), Vector2(0, 767));

    const CEGUI::Rect area(100, 200, 300, 2000);
    cursor.setConstraintArea(&area);
    EXPECT_EQ(cursor.getConstraintArea(), CEGUI::Rect(100, 200, 300, 768)) << "kept on display";
    EXPECT_EQ(Cursor(), Vector2(100, 767)) << "moved inside at once";
    cursor.setPosition(Vector2(500, 100));
    EXPECT_EQ(Cursor(), Vector2(299, 200));

    cursor.setConstraintArea(nullptr);
    EXPECT_EQ(cursor.getConstraintArea(), CEGUI::Rect(0, 0, 1024, 768));
    renderer.displaySize = CEGUI::Size(800, 600);
    EXPECT_EQ(cursor.getConstraintArea(), CEGUI::Rect(0, 0, 800, 600))
        << "the whole display, whatever its size";
}

// ---- Menus -----------------------------------------------------------------------------------

class SystemMenuInputTest : public SystemMouseInputTest
{
protected:
    SystemMenuInputTest()
    {
        menu = Make("menu");
        item = Make("item");
        sheet->addChildWindow(menu);
        menu->addChildWindow(item);
        menu->setArea(Box(0, 0, 100, 100));
        item->setArea(Box(0, 0, 100, 20));
        Sys().showMenu(menu, 500, 400);
        Draw();
    }

    TInputWindow* menu = nullptr;
    TInputWindow* item = nullptr;
};

TEST_F(SystemMenuInputTest, ClickOnAnotherWindowLeavesTheMenuOpen)
{
    Sys().injectMousePosition(150, 120);
    Click(CEGUI::LeftButton);
    EXPECT_EQ(Sys().getShownMenu(), menu);
    EXPECT_TRUE(menu->isVisible());
}

TEST_F(SystemMenuInputTest, ClickOnTheSheetOrInsideTheMenuHidesIt)
{
    const std::vector<std::pair<const char*, Vector2>> places = {
        {"the sheet", Vector2(700, 700)},
        {"the menu", Vector2(550, 480)},
        {"an item of the menu", Vector2(550, 410)},
    };
    for (const auto& [label, place] : places)
    {
        SCOPED_TRACE(label);
        Sys().showMenu(menu, 500, 400);
        Draw();
        Sys().injectMousePosition(place.d_x, place.d_y);

        Sys().injectMouseButtonDown(CEGUI::LeftButton);

        EXPECT_EQ(Sys().getShownMenu(), nullptr);
        EXPECT_FALSE(menu->isVisible());
        Sys().injectMouseButtonUp(CEGUI::LeftButton);
    }
}

TEST_F(SystemMenuInputTest, HiddenMenuLosesItsModalStateAndCapture)
{
    menu->setModalState(true);
    ASSERT_TRUE(menu->captureInput());
    Sys().injectMousePosition(550, 410);

    Sys().injectMouseButtonDown(CEGUI::LeftButton);

    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(Sys().getModalTarget(), nullptr);
    EXPECT_EQ(Window::getCaptureWindow(), nullptr);
}

TEST_F(SystemMenuInputTest, MenuHiddenMeanwhileIsForgottenAtTheNextPress)
{
    menu->hide();
    Sys().injectMousePosition(150, 120);
    Sys().injectMouseButtonDown(CEGUI::RightButton);
    EXPECT_EQ(Sys().getShownMenu(), nullptr);
}
} // namespace
