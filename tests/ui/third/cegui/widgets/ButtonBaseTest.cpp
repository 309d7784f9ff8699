/*
 * Drives a push button, and for the class-wide checks a check box, radio button, tab button and
 * thumb as well, through injected touches, mouse input and direct handler calls. The fixture
 * watches three events of the push button and records them in a journal, and the tests compare
 * that record with the button's flags, scale and redraw reasons. A hover change normally shows up
 * twice, in the scale and as one hover event, so most pointer tests check both. Setting the hover
 * scale fires the same event, which is why tests clear the journal after their setup and before
 * the step they count.
 */
#include "ui/third/cegui/widgets/ButtonBase.h"

#include "tests/ui/third/cegui/widgets/TButtonFixture.h"
#include "ui/third/cegui/property/Property.h"
#include "ui/third/cegui/widgets/Checkbox.h"
#include "ui/third/cegui/widgets/PushButton.h"
#include "ui/third/cegui/widgets/RadioButton.h"
#include "ui/third/cegui/widgets/TabButton.h"
#include "ui/third/cegui/widgets/Thumb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// What every button shares: the selected state, the hover scale that follows the hover state,
// the handled counts of the pointer handlers, the class table and the memory estimate.
namespace
{
using CEGUI::String;
using CEGUI::Window;
using TPushButton = TButtonOf<CEGUI::PushButton>;

// The push button is at x 100 and the second window at x 300, both at y 100. A point such as (150,
// 125) therefore hits the button and (350, 125) hits the other window, and the tests rely on those
// two points.
class ButtonBaseTest : public TButtonFixture
{
protected:
    ButtonBaseTest()
    {
        button = MakeButton<TPushButton>("b", 100, 100);
        other = MakeButton<TInputWindow>("other", 300, 100);
        // Events are recorded from here on, before a test body runs, so a count of 0 in a test
        // means the event did not fire and not that nobody listened.
        Watch(button, CEGUI::EventSelectStateChanged);
        Watch(button, CEGUI::EventButtonHoverChanged);
        Watch(button, CEGUI::EventMouseWheel);
    }

    // Counts the hover events since the journal was last cleared, whether a pointer or a new hover
    // scale caused them.
    long HoverEvents() const { return Fired(button, CEGUI::EventButtonHoverChanged); }

    TPushButton* button = nullptr;
    // The place for a pointer to go when it leaves the button, and the window that takes the
    // capture away from it.
    TInputWindow* other = nullptr;
};

TEST_F(ButtonBaseTest, SelectingTwiceFiresOnceAndRedrawsOnce)
{
    // The later checks compare the whole reason mask, so the button must start with no redraw
    // pending from its creation.
    ASSERT_EQ(button->getRedrawReasons(), 0u);
    button->setSelected(true);
    EXPECT_TRUE(button->isSelected());
    EXPECT_EQ(button->getRedrawReasons(), unsigned(Window::RR_CONTENT));
    // Drawing clears the pending reasons. Without it RR_CONTENT from the first call would still be
    // set and would hide whether the second call asked for a redraw.
    Draw();
    button->setSelected(true);
    EXPECT_EQ(button->getRedrawReasons(), 0u) << "an unchanged state draws nothing";
    EXPECT_EQ(Fired(button, CEGUI::EventSelectStateChanged), 1);
    button->setSelected(false);
    EXPECT_FALSE(button->isSelected());
    EXPECT_EQ(Fired(button, CEGUI::EventSelectStateChanged), 2);
}

// The declared default is the text "0.9f" while a new button holds 1, so the property does not
// count as default even though nobody has set it. "Selected" is the ordinary case beside it, where
// the starting value and the default agree.
TEST_F(ButtonBaseTest, ANewButtonReadsHoverScaleOneWhichIsNeverTheDeclaredDefault)
{
    EXPECT_EQ(button->getProperty("HoverScale"), "1");
    EXPECT_EQ(button->getPropertyDefault("HoverScale"), "0.9f");
    EXPECT_FALSE(button->isPropertyDefault("HoverScale"));
    EXPECT_EQ(button->getProperty("Selected"), "False");
    EXPECT_TRUE(button->isPropertyDefault("Selected"));
    EXPECT_EQ(button->getScale(), 1.0f);
}

// The step from 0.8 to 0.80005 is 0.00005, below the tolerance of 0.0001, so the old value stays
// and no event fires.
TEST_F(ButtonBaseTest, AHoverScaleWithinATenThousandthChangesNothing)
{
    button->setProperty("HoverScale", "0.8");
    // Setting 0.8 fired a hover event of its own, which must not be counted below.
    journal.clear();
    button->setProperty("HoverScale", "0.80005");
    EXPECT_EQ(button->getProperty("HoverScale"), "0.8");
    EXPECT_EQ(HoverEvents(), 0);
}

TEST_F(ButtonBaseTest, ANewHoverScaleAppliesAtOnceWhileHoveredAndResetsOtherwise)
{
    // Not hovered: the scale is 1 and the event still fires.
    button->setProperty("HoverScale", "0.8");
    EXPECT_EQ(button->getScale(), 1.0f);
    EXPECT_EQ(HoverEvents(), 1);

    // Hovered by a held touch.
    Sys().injectTouchDown(0, 150, 125);
    // The remaining checks have no meaning unless the button hovers, so the test stops here if it
    // does not.
    ASSERT_TRUE(button->isHovering());
    EXPECT_FLOAT_EQ(button->getScale(), 0.8f);
    EXPECT_EQ(HoverEvents(), 2);
    button->setProperty("HoverScale", "0.5");
    // The new scale reaches a hovered button from the setter itself, with no further pointer
    // event. The count goes from 2 to 3 for the same reason.
    EXPECT_FLOAT_EQ(button->getScale(), 0.5f);
    EXPECT_EQ(HoverEvents(), 3);
    EXPECT_EQ(button->getProperty("HoverScale"), "0.5");
}

// Follows one touch through down, move inside, move off, move back and up. The hover event count
// goes 1, 1, 2, 3, 4: it rises when the hover state flips and stays put on the move from (150,
// 125) to (160, 130). The last two arguments of each move are the previous position of the touch.
TEST_F(ButtonBaseTest, TouchMovesHoverOnceOnEntryAndOnceOnLeaving)
{
    button->setHoverScale(0.9f);
    journal.clear();
    Sys().injectTouchDown(0, 150, 125);
    EXPECT_TRUE(button->isPushed());
    EXPECT_FLOAT_EQ(button->getScale(), 0.9f);
    EXPECT_EQ(HoverEvents(), 1);

    // Moves on the button keep the state; one off its hit area (the capture keeps the touch)
    // ends the hover, one back starts it again.
    Sys().injectTouchMove(0, 160, 130, 150, 125);
    EXPECT_EQ(HoverEvents(), 1);
    Sys().injectTouchMove(0, 350, 125, 160, 130);
    EXPECT_FALSE(button->isHovering());
    // Pushed and hovering are separate flags. Off the button the touch still holds it pushed, and
    // that pair of values is what lets a renderer show a pushed-off state.
    EXPECT_TRUE(button->isPushed());
    EXPECT_EQ(button->getScale(), 1.0f);
    EXPECT_EQ(HoverEvents(), 2);
    Sys().injectTouchMove(0, 150, 125, 350, 125);
    EXPECT_FLOAT_EQ(button->getScale(), 0.9f);
    EXPECT_EQ(HoverEvents(), 3);

    // The release ends the capture: neither pushed nor hovering, at full size.
    Sys().injectTouchUp(0, 150, 125);
    EXPECT_FALSE(button->isPushed());
    EXPECT_FALSE(button->isHovering());
    EXPECT_EQ(button->getScale(), 1.0f);
    EXPECT_EQ(HoverEvents(), 4);
}

TEST_F(ButtonBaseTest, WithoutTheCaptureNoMoveHovers)
{
    // The window containing the mouse is never recomputed, so a bare move hovers nothing.
    Sys().injectTouchMove(0, 150, 125, 140, 120);
    EXPECT_FALSE(button->isHovering());
    CEGUI::MouseEventArgs move(button);
    move.position = CEGUI::Vector2(150, 125);
    // Calling the handler directly skips the system's choice of a target, so this shows that the
    // button itself refuses to hover without the capture, even for a point inside it.
    button->onMouseMove(move);
    EXPECT_FALSE(button->isHovering());
    EXPECT_EQ(move.handled, 2u) << "the window's count and the button's";
    EXPECT_EQ(HoverEvents(), 0);
}

// Leaving through this handler drops the flag alone: the scale stays at 0.9 and no event fires. A
// touch moved off the button behaves differently, restoring scale 1 and firing the event, so the
// two ways out must not be merged without changing this test.
TEST_F(ButtonBaseTest, TheMouseLeavingClearsHoveringButKeepsTheScale)
{
    button->setHoverScale(0.9f);
    Sys().injectTouchDown(0, 150, 125);
    // Drops the events of setting the scale and of the touch, leaving the leave handler to account
    // for whatever is counted.
    journal.clear();
    CEGUI::MouseEventArgs leave(button);
    button->onMouseLeaves(leave);
    EXPECT_FALSE(button->isHovering());
    EXPECT_FLOAT_EQ(button->getScale(), 0.9f);
    EXPECT_EQ(HoverEvents(), 0);
    EXPECT_EQ(leave.handled, 1u);
}

TEST_F(ButtonBaseTest, OnlyTheLeftButtonPushesAndTheWheelIsKeptSilent)
{
    Sys().injectMousePosition(150, 125);
    Sys().injectMouseButtonDown(CEGUI::RightButton);
    EXPECT_FALSE(button->isPushed());
    EXPECT_EQ(Window::getCaptureWindow(), nullptr);
    // The right button is released first so that the left press below starts with no other button
    // held.
    Sys().injectMouseButtonUp(CEGUI::RightButton);

    Sys().injectMouseButtonDown(CEGUI::LeftButton);
    EXPECT_TRUE(button->isPushed());
    EXPECT_EQ(Window::getCaptureWindow(), button);

    CEGUI::MouseEventArgs wheel(button);
    wheel.wheelChange = 1.0f;
    // The wheel event is sent while the button is pushed and has the capture. The handled count
    // stays 0 and the watched wheel event does not fire, so the button neither consumes the wheel
    // nor announces it.
    button->onMouseWheel(wheel);
    EXPECT_EQ(wheel.handled, 0u);
    EXPECT_EQ(Fired(button, CEGUI::EventMouseWheel), 0);

    Sys().injectMouseButtonUp(CEGUI::LeftButton);
    EXPECT_FALSE(button->isPushed());
    EXPECT_EQ(Window::getCaptureWindow(), nullptr);
}

TEST_F(ButtonBaseTest, LosingTheCaptureToAnotherWindowReleasesTheButton)
{
    Sys().injectTouchDown(0, 150, 125);
    ASSERT_TRUE(button->isPushed());
    // The touch is still down here and no release is injected. Losing the capture has to end the
    // push and the hover and restore full size by itself.
    other->activate();
    EXPECT_FALSE(button->isPushed());
    EXPECT_FALSE(button->isHovering());
    EXPECT_EQ(button->getScale(), 1.0f);
}

TEST_F(ButtonBaseTest, SelectedOnEveryButtonClassGoesThroughTheSharedState)
{
    auto* check = MakeButton<TButtonOf<CEGUI::Checkbox>>("check", 100, 200);
    auto* radio = MakeButton<TButtonOf<CEGUI::RadioButton>>("radio", 100, 300);
    auto* tab = MakeButton<TButtonOf<CEGUI::TabButton>>("tab", 100, 400);
    auto* thumb = MakeButton<TButtonOf<CEGUI::Thumb>>("thumb", 100, 500);
    // The list is typed as the common base because the five pointers have different classes, and
    // going through the base shows that the property needs no knowledge of the class.
    for (CEGUI::ButtonBase* any : std::vector<CEGUI::ButtonBase*>{button, check, radio, tab, thumb})
    {
        any->setProperty("Selected", "True");
        EXPECT_TRUE(any->isSelected()) << any->getName().c_str();
        EXPECT_EQ(any->getProperty("Selected"), "True");
        // One property object for every class: no class registers a "Selected" of its own.
        EXPECT_EQ(any->findProperty("Selected"), button->findProperty("Selected"));
    }
}

TEST_F(ButtonBaseTest, EachClassListsItsOwnPropertiesBeforeTheButtons)
{
    // Restarts the window's own property iteration and takes up to `count` names. The iteration
    // ends with a null property, so a class with fewer properties gives a shorter list.
    const auto firstNames = [](Window& window, size_t count)
    {
        std::vector<std::string> names;
        window.beginPropertyIteration();
        while (names.size() < count)
        {
            const CEGUI::Property* property = window.nextProperty();
            if (!property)
                break;
            names.emplace_back(property->getName().c_str());
        }
        return names;
    };
    auto* radio = MakeButton<TButtonOf<CEGUI::RadioButton>>("radio", 100, 300);
    auto* thumb = MakeButton<TButtonOf<CEGUI::Thumb>>("thumb", 100, 500);
    // A table walks in its own order; what matters is which table comes first.
    const auto sorted = [](std::vector<std::string> names, size_t from, size_t to)
    {
        std::sort(names.begin() + from, names.begin() + to);
        return names;
    };
    // The first property of a window that is not a button stands for the start of the window
    // table, which saves naming a property whose place depends on the table's own order.
    const std::vector<std::string> firstWindow = firstNames(*other, 1);
    EXPECT_EQ(sorted(firstNames(*button, 3), 0, 2),
              (std::vector<std::string>{"HoverScale", "Selected", firstWindow.front()}));
    EXPECT_EQ(sorted(firstNames(*radio, 3), 1, 3),
              (std::vector<std::string>{"RadioGroupID", "HoverScale", "Selected"}));
    // Two passes sort the thumb's five names and the button's two separately. Sorting the seven
    // together would hide a button property that came before a thumb one.
    EXPECT_EQ(sorted(sorted(firstNames(*thumb, 7), 0, 5), 5, 7),
              (std::vector<std::string>{"HorzFree", "HorzRange", "HotTracked", "VertFree",
                                        "VertRange", "HoverScale", "Selected"}));
    const CEGUI::Property* hover = button->findProperty("HoverScale");
    ASSERT_NE(hover, nullptr);
    EXPECT_EQ(hover->getDataType(), "float");
    EXPECT_FALSE(hover->isScaleOnLoad());
    EXPECT_EQ(button->findProperty("Selected")->getDataType(), "bool");
}

TEST_F(ButtonBaseTest, AButtonCountsEightBytesMoreThanItsWindow)
{
    // The qualified call bypasses the override and gives the plain window's estimate for the same
    // object, so the difference is the button's share alone.
    EXPECT_EQ(button->GetUsedBytes(), button->Window::GetUsedBytes() + 8);
    auto* thumb = MakeButton<TButtonOf<CEGUI::Thumb>>("thumb", 100, 500);
    EXPECT_EQ(thumb->GetUsedBytes(), thumb->Window::GetUsedBytes() + 8);
}

// A class answers to its own name and to those of its bases, so the thumb also counts as a
// "PushButton". The two negative checks guard against a test that accepts whatever name it is
// given.
TEST_F(ButtonBaseTest, EveryButtonClassAnswersToItsNamesAndButtonBase)
{
    const struct
    {
        Window* window;
        std::vector<const char*> names;
    } cases[] = {
        {button, {"PushButton", "ButtonBase", "Window"}},
        {MakeButton<TButtonOf<CEGUI::Checkbox>>("c", 0, 0), {"Checkbox", "ButtonBase"}},
        {MakeButton<TButtonOf<CEGUI::RadioButton>>("r", 0, 0), {"RadioButton", "ButtonBase"}},
        {MakeButton<TButtonOf<CEGUI::TabButton>>("t", 0, 0), {"TabButton", "ButtonBase"}},
        {MakeButton<TButtonOf<CEGUI::Thumb>>("th", 0, 0), {"Thumb", "PushButton", "ButtonBase"}},
    };
    for (const auto& entry : cases)
    {
        for (const char* name : entry.names)
            EXPECT_TRUE(entry.window->testClassName(String(name)))
                << entry.window->getName().c_str() << " " << name;
        EXPECT_FALSE(entry.window->testClassName(String("Editbox")));
    }
    EXPECT_FALSE(button->testClassName(String("Checkbox")));
}
} // namespace
