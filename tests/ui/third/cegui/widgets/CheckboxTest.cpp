/*
 * Sends taps, clicks and direct touch calls to a check box and compares its selected state with
 * the number of selection events. A second window at x 300 gives a release somewhere else to end.
 */
#include "ui/third/cegui/widgets/Checkbox.h"

#include "tests/ui/third/cegui/widgets/TButtonFixture.h"

#include <gtest/gtest.h>

// A check box toggles its selected state on a completed tap or left click on itself, and fires
// the selection event, never the check-state one.
namespace
{
using TCheckbox = TButtonOf<CEGUI::Checkbox>;

class CheckboxTest : public TButtonFixture
{
protected:
    CheckboxTest()
    {
        box = MakeButton<TCheckbox>("box", 100, 100);
        MakeButton<TInputWindow>("other", 300, 100);
        Watch(box, CEGUI::EventSelectStateChanged);
        // The check-state event is watched too, so that its count of 0 in the tap test proves
        // something.
        Watch(box, CEGUI::EventCheckStateChanged);
    }

    long Changes() const { return Fired(box, CEGUI::EventSelectStateChanged); }

    TCheckbox* box = nullptr;
};

TEST_F(CheckboxTest, EachTapTogglesAndFiresTheSelectionEventOnce)
{
    Tap(150, 125, 150, 125);
    EXPECT_EQ(Changes(), 1);
    EXPECT_EQ(box->getProperty("Selected"), "True");
    // The release is a few units away from the press but still on the box, which is enough for a
    // tap.
    Tap(150, 125, 155, 128);
    EXPECT_EQ(Changes(), 2);
    EXPECT_EQ(box->getProperty("Selected"), "False");
    EXPECT_EQ(Fired(box, CEGUI::EventCheckStateChanged), 0);
}

TEST_F(CheckboxTest, ATouchEndingOverAnotherWindowDoesNotToggle)
{
    Sys().injectTouchDown(0, 150, 125);
    // The capture keeps the touch with the box, so it still sees the release and ends its push
    // without toggling.
    Sys().injectTouchMove(0, 350, 125, 150, 125);
    Sys().injectTouchUp(0, 350, 125);
    EXPECT_FALSE(box->isSelected());
    EXPECT_FALSE(box->isPushed());
    EXPECT_EQ(Changes(), 0);
}

TEST_F(CheckboxTest, ALeftClickTogglesAndOneEndingElsewhereDoesNot)
{
    Click(150, 125, 150, 125);
    EXPECT_TRUE(box->isSelected());
    Click(150, 125, 350, 125);
    EXPECT_TRUE(box->isSelected());
    // One event for two clicks: the second neither changed the state nor announced it.
    EXPECT_EQ(Changes(), 1);
}

TEST_F(CheckboxTest, TheToggleCountsTheReleaseHandled)
{
    CEGUI::TouchEventArgs down(box);
    down.position = CEGUI::Vector2(150, 125);
    box->onTouchDown(down);
    CEGUI::TouchEventArgs up(box);
    up.position = CEGUI::Vector2(150, 125);
    box->onTouchUp(up);
    // The toggle, the window's count and the button's release.
    EXPECT_EQ(up.handled, 3u);
    EXPECT_TRUE(box->isSelected());
}
} // namespace
