/*
 * Exercises a switch's knob and its selected state together, by touches and by property. A drag
 * moves the knob with the finger and flips the state past the middle; the release then snaps the
 * knob to the end that matches the state, while a plain tap toggles it. The knob comes from an
 * image, so the fixture defines the imageset before it sets the two image properties.
 */
#include "ui/gameui/widgets/button/SSwitchButton.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/third/cegui/widgets/TButtonFixture.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"

namespace
{
using namespace CEGUI;

using TSwitch = TButtonOf<SSwitchButton>;

// A switch 100 pixels wide at (100, 100) with a 40-pixel knob for both states.
class SSwitchButtonTest : public TButtonFixture
{
protected:
    SSwitchButtonTest()
    {
        Imageset& set = ImagesetManager::getSingleton().create("Sw", renderer.createTexture());
        set.defineImage("Knob", Rect(0, 0, 40, 20), Point(0, 0));
        // The width of 100 less the knob's 40 leaves the knob a range of 0 to 60, with the middle
        // at 30.
        button = MakeButton<TSwitch>("switch", 100, 100, 100, 20);
        button->setProperty("CursorNormalImage", "set:Sw image:Knob");
        button->setProperty("CursorPushOffImage", "set:Sw image:Knob");
        Watch(button, EventSelectStateChanged);
        // Moves count as a drag once the UI clock is 0.1 s past the press time (0).
        Sys().injectTimePulse(1.0f);
    }

    float KnobX() const { return button->GetCursorPos().d_x; }

    TSwitch* button = nullptr;
};

TEST_F(SSwitchButtonTest, DragTurnsAtTheMiddleAndSnapsOnRelease)
{
    Sys().injectTouchDown(0, 110, 110);
    Sys().injectTouchMove(0, 145, 110, 110, 110);
    EXPECT_TRUE(button->isSelected()); // 35 > 30
    EXPECT_FLOAT_EQ(KnobX(), 35.0f);
    Sys().injectTouchUp(0, 145, 110);
    EXPECT_FLOAT_EQ(KnobX(), 60.0f);
    EXPECT_TRUE(button->isSelected());
    // The state turned during the move; the snap on release must not fire the event a second time.
    EXPECT_EQ(Fired(button, EventSelectStateChanged), 1);
}

TEST_F(SSwitchButtonTest, SmallDragSnapsBackToTheCurrentHalf)
{
    Sys().injectTouchDown(0, 110, 110);
    Sys().injectTouchMove(0, 115, 110, 110, 110);
    Sys().injectTouchUp(0, 115, 110);
    EXPECT_FALSE(button->isSelected());
    EXPECT_FLOAT_EQ(KnobX(), 0.0f);
}

TEST_F(SSwitchButtonTest, TapTogglesAndReleaseOutsideDoesNothing)
{
    Tap(150, 110, 150, 110);
    EXPECT_TRUE(button->isSelected());
    EXPECT_FLOAT_EQ(KnobX(), 60.0f);
    Tap(150, 110, 900, 700);
    EXPECT_TRUE(button->isSelected());
    Tap(150, 110, 150, 110);
    EXPECT_FALSE(button->isSelected());
    EXPECT_FLOAT_EQ(KnobX(), 0.0f);
}

TEST_F(SSwitchButtonTest, WithoutAKnobImageSetSelectedDoesNothing)
{
    button->setProperty("CursorNormalImage", "not an image");
    EXPECT_EQ(std::string(button->getProperty("CursorNormalImage").c_str()), "s:0 i:0");
    button->SetSelected(true);
    // The push-off image is still set, so the missing normal image alone blocks the change.
    EXPECT_FALSE(button->isSelected());
}

TEST_F(SSwitchButtonTest, ImageReadsBackInHashFormWhichDoesNotSetAgain)
{
    const std::string hashForm = button->getProperty("CursorNormalImage").c_str();
    // A search from position 0 can only match at the start, which makes this a prefix test.
    EXPECT_EQ(hashForm.rfind("s:", 0), 0u);
    EXPECT_NE(hashForm.find(" i:"), std::string::npos);
    // The setter does not take the getter's text: reading the property and writing it back loses
    // the image.
    button->setProperty("CursorNormalImage", hashForm.c_str());
    EXPECT_EQ(std::string(button->getProperty("CursorNormalImage").c_str()), "s:0 i:0");
    EXPECT_EQ(std::string(button->getProperty("CursorPushOffDisable").c_str()), "True");
}
} // namespace
