/*
 * Injects touches over a chain of four nested windows and journals the events each window fires,
 * in order. The switch window sits second in the chain, so the journal shows both what it picks up
 * from below and that nothing reaches the window above it. Comparing the whole journal catches
 * missing, extra and reordered events alike.
 */
#include "ui/gameui/widgets/window/SSwitchWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/window/TCommonWindowTest.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/third/cegui/event/InputEvent.h"

// The switch window: every touch on itself or a descendant becomes its own event, with the
// touched window as the event's window, before the touched window's own touch event; nothing
// goes further up.
namespace
{
using namespace CEGUI;

// The windows are initialised in the order of their declaration, each as a child of the one
// before, so the members must keep that order.
class SSwitchWindowTest : public TCommonWindowTest
{
protected:
    SSwitchWindowTest()
        : outer(Make(SCommonWindow::WidgetTypeName, "outer", sheet, 0, 0, 400, 400)),
          switcher(Make(SSwitchWindow::WidgetTypeName, "switch", outer, 50, 50, 300, 300)),
          child(Make(SCommonWindow::WidgetTypeName, "child", switcher, 10, 10, 200, 200)),
          grandchild(Make(SCommonWindow::WidgetTypeName, "grandchild", child, 10, 10, 100, 100))
    {
        // All four windows are watched for all six events, so a stray event on outer or child adds
        // an entry and breaks the comparison.
        for (Window* window : {outer, switcher, child, grandchild})
        {
            for (int id : {int(EventTouchDown), int(EventTouchMove), int(EventTouchUp),
                           int(SUIE_ContainerChildDown), int(SUIE_ContainerChildMove),
                           int(SUIE_ContainerChildUp)})
                Watch(window, id);
        }
    }

    /// Journals each firing of `id` on `window` as "<window> <id> <event window>".
    void Watch(Window* window, int id)
    {
        // Built once and captured by value, since the handler runs long after Watch has returned.
        const std::string label = std::string(window->getName().c_str()) + " " + std::to_string(id);
        window->subscribeEvent(
            id, Event::Subscriber(
                    [this, label](const EventArgs& args)
                    {
                        // The cast requires that every watched id is fired with WindowEventArgs or
                        // a type derived from it.
                        const Window* touched = static_cast<const WindowEventArgs&>(args).window;
                        journal.push_back(label + " " + touched->getName().c_str());
                        // False reports the event as not handled, so that watching does not change
                        // where it goes next.
                        return false;
                    }));
    }

    Window* outer;
    Window* switcher;
    Window* child;
    Window* grandchild;
    std::vector<std::string> journal;
};

TEST_F(SSwitchWindowTest, TouchOnAGrandchildFiresTheSwitchEventsFirst)
{
    // The grandchild spans (70,70)-(170,170) of the display.
    Sys().injectTouchDown(1, 100, 100);
    Sys().injectTouchMove(1, 120, 120, 100, 100);
    Sys().injectTouchUp(1, 120, 120);
    // Down, move and up each give a pair: 190 with 158, 192 with 160, and 191 with 161. The first
    // of each pair is fired on the switch window but names the grandchild as the touched one.
    const std::vector<std::string> expected = {
        "switch 190 grandchild",     "grandchild 158 grandchild", "switch 192 grandchild",
        "grandchild 160 grandchild", "switch 191 grandchild",     "grandchild 161 grandchild"};
    EXPECT_EQ(journal, expected);
}

TEST_F(SSwitchWindowTest, TouchOnTheSwitchWindowItselfFiresItsEventsToo)
{
    // The switch window spans (50, 50)-(350, 350) and its child ends at 260, so this point hits
    // the switch window and none of its descendants.
    Sys().injectTouchDown(2, 300, 300);
    Sys().injectTouchUp(2, 300, 300);
    const std::vector<std::string> expected = {"switch 190 switch", "switch 158 switch",
                                               "switch 191 switch", "switch 161 switch"};
    EXPECT_EQ(journal, expected);
}

TEST_F(SSwitchWindowTest, ArgumentsReachTheEventAsReceived)
{
    std::vector<TouchEventArgs> downs;
    switcher->subscribeEvent(SUIE_ContainerChildDown,
                             Event::Subscriber(
                                 [&downs](const EventArgs& args)
                                 {
                                     // Copied inside the handler, because the reference is good
                                     // only for the length of the call.
                                     downs.push_back(static_cast<const TouchEventArgs&>(args));
                                     return false;
                                 }));
    // An id other than the usual 1 and unequal coordinates show that neither is replaced or
    // swapped on the way.
    Sys().injectTouchDown(7, 150, 160);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].id, 7u);
    EXPECT_EQ(downs[0].window, grandchild);
    // The position stays in display pixels; relative to the grandchild at (70, 70) it would be
    // (80, 90).
    EXPECT_EQ(downs[0].position.d_x, 150.0f);
    EXPECT_EQ(downs[0].position.d_y, 160.0f);
    Sys().injectTouchUp(7, 150, 160);
}

TEST_F(SSwitchWindowTest, HasAnEmptyClassTable)
{
    // The class adds no properties of its own, so its table has no entries.
    EXPECT_EQ(SSwitchWindow::d_propertyInitializer.getTable().size(), 0u);
    EXPECT_EQ(SSwitchWindowFactory::Instance.getTypeName(), String("CEGUI/SSwitchWindow"));
}
} // namespace
