#include "ui/third/cegui/widgets/TabButton.h"

#include "tests/ui/third/cegui/widgets/TButtonFixture.h"

#include <gtest/gtest.h>

// A tab button clicks on a completed tap or left click on itself; only the middle mouse button
// drags it, so touches never fire EventDragged.
namespace
{
using TTabButton = TButtonOf<CEGUI::TabButton>;

class TabButtonTest : public TButtonFixture
{
protected:
    TabButtonTest()
    {
        tab = MakeButton<TTabButton>("tab", 100, 100);
        MakeButton<TInputWindow>("other", 300, 100);
        for (int id : {CEGUI::EventClicked, CEGUI::EventDragged, CEGUI::EventScrolled})
            Watch(tab, id);
    }

    static CEGUI::TouchEventArgs Touch(CEGUI::Window* window, float x, float y)
    {
        CEGUI::TouchEventArgs args(window);
        args.position = CEGUI::Vector2(x, y);
        return args;
    }

    TTabButton* tab = nullptr;
};

TEST_F(TabButtonTest, TouchMovesNeverDrag)
{
    Sys().injectTouchDown(0, 150, 125);
    Sys().injectTouchMove(0, 170, 130, 150, 125);
    Sys().injectTouchMove(0, 350, 130, 170, 130);
    Sys().injectTouchUp(0, 350, 130);
    EXPECT_EQ(Fired(tab, CEGUI::EventDragged), 0);
    EXPECT_FALSE(tab->isDragging());
}

TEST_F(TabButtonTest, ATouchReleasedOnItselfWhilePushedClicksAndCountsHandled)
{
    CEGUI::TouchEventArgs down = Touch(tab, 150, 125);
    tab->onTouchDown(down);
    ASSERT_TRUE(tab->isPushed());
    CEGUI::TouchEventArgs up = Touch(tab, 150, 125);
    tab->onTouchUp(up);
    EXPECT_EQ(Fired(tab, CEGUI::EventClicked), 1);
    // The click, the window's count and the button's release.
    EXPECT_EQ(up.handled, 3u);

    // Released over another window, or without a press: no click.
    down = Touch(tab, 150, 125);
    tab->onTouchDown(down);
    up = Touch(tab, 350, 125);
    tab->onTouchUp(up);
    EXPECT_EQ(up.handled, 2u);
    up = Touch(tab, 150, 125);
    tab->onTouchUp(up);
    EXPECT_EQ(Fired(tab, CEGUI::EventClicked), 1);
}

TEST_F(TabButtonTest, ALeftClickClicks)
{
    Click(150, 125, 150, 125);
    Click(150, 125, 350, 125);
    EXPECT_EQ(Fired(tab, CEGUI::EventClicked), 1);
}

TEST_F(TabButtonTest, TheMiddleButtonDragsUntilItsRelease)
{
    // Only an active window captures, and a middle press does not activate.
    tab->activate();
    Sys().injectMousePosition(150, 125);
    Sys().injectMouseButtonDown(CEGUI::MiddleButton);
    EXPECT_TRUE(tab->isDragging());
    EXPECT_EQ(CEGUI::Window::getCaptureWindow(), tab);
    CEGUI::MouseEventArgs move(tab);
    move.position = CEGUI::Vector2(160, 125);
    tab->onMouseMove(move);
    EXPECT_EQ(Fired(tab, CEGUI::EventDragged), 2);
    // A touch move while dragged fires too.
    CEGUI::TouchEventArgs touchMove = Touch(tab, 165, 125);
    tab->onTouchMove(touchMove);
    EXPECT_EQ(Fired(tab, CEGUI::EventDragged), 3);
    Sys().injectMouseButtonUp(CEGUI::MiddleButton);
    EXPECT_FALSE(tab->isDragging());
    EXPECT_EQ(CEGUI::Window::getCaptureWindow(), nullptr);
    tab->onMouseMove(move);
    EXPECT_EQ(Fired(tab, CEGUI::EventDragged), 3);
    EXPECT_EQ(Fired(tab, CEGUI::EventClicked), 0);
}

TEST_F(TabButtonTest, TheWheelScrolls)
{
    Sys().injectMousePosition(150, 125);
    Sys().injectMouseWheelChange(1.0f);
    EXPECT_EQ(Fired(tab, CEGUI::EventScrolled), 1);
}

TEST_F(TabButtonTest, TheTargetWindowGivesItsText)
{
    TInputWindow* page = Make("page");
    page->setText("Items");
    tab->setTargetWindow(page);
    EXPECT_EQ(tab->getTargetWindow(), page);
    EXPECT_EQ(tab->getText(), "Items");
    tab->setTargetWindow(nullptr);
    EXPECT_EQ(tab->getTargetWindow(), nullptr);
    EXPECT_EQ(tab->getText(), "Items");
}
} // namespace
