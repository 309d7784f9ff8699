/*
 * Drives a push button through injected mouse input and counts its click events. The fixture
 * places it beside a second window, so a release can land on the button, on the neighbour or away
 * from both.
 */
#include "ui/third/cegui/widgets/PushButton.h"

#include "tests/ui/third/cegui/widgets/TButtonFixture.h"

#include <gtest/gtest.h>

// A push button clicks when a left press on it is released with the cursor still on it.
namespace
{
using TPushButton = TButtonOf<CEGUI::PushButton>;

class PushButtonTest : public TButtonFixture
{
protected:
    PushButtonTest()
    {
        button = MakeButton<TPushButton>("b", 100, 100);
        MakeButton<TInputWindow>("other", 300, 100);
        Watch(button, CEGUI::EventClicked);
    }

    TPushButton* button = nullptr;
};

TEST_F(PushButtonTest, PressAndReleaseOnTheButtonClickOnce)
{
    Click(150, 125, 160, 130);
    EXPECT_EQ(Fired(button, CEGUI::EventClicked), 1);
    EXPECT_FALSE(button->isPushed());
}

// The button is pressed twice, so this also shows that a missed release leaves no pushed state
// behind for the next press.
TEST_F(PushButtonTest, AReleaseElsewhereDoesNotClickButIsStillTaken)
{
    for (const auto& up : {CEGUI::Vector2(350, 125), CEGUI::Vector2(600, 600)})
    {
        Sys().injectMousePosition(150, 125);
        Sys().injectMouseButtonDown(CEGUI::LeftButton);
        Sys().injectMousePosition(up.d_x, up.d_y);
        EXPECT_TRUE(Sys().injectMouseButtonUp(CEGUI::LeftButton));
        EXPECT_FALSE(button->isPushed());
    }
    EXPECT_EQ(Fired(button, CEGUI::EventClicked), 0);
}

// The handler is called directly with hand-made arguments, since the handled count can then be
// read back.
TEST_F(PushButtonTest, AReleaseWithoutAPressDoesNotClick)
{
    CEGUI::MouseEventArgs up(button);
    up.button = CEGUI::LeftButton;
    Sys().injectMousePosition(150, 125);
    button->onMouseButtonUp(up);
    EXPECT_EQ(Fired(button, CEGUI::EventClicked), 0);
    EXPECT_EQ(up.handled, 2u) << "the window's count and the release's, no click's";
}
} // namespace
