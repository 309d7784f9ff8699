/*
 * Turns raw mouse and touch input on a tab's button into the click, drag and scroll events that
 * its tab control subscribes to. A middle press sets the drag flag, moves report while it is set,
 * and the middle release clears it. The handlers do their own work first and then pass the input
 * on to ButtonBase.
 */
#include "ui/third/cegui/widgets/TabButton.h"

#include "ui/third/cegui/event/EventIds.h"

namespace CEGUI
{
const char* const TabButton::WidgetTypeName = "CEGUI/TabButton";

TabButton::TabButton(const String& type, const String& name) : ButtonBase(type, name)
{
}

void TabButton::setTargetWindow(Window* window)
{
    d_targetWindow = window;
    // Copies the text once; the tab control passes on later changes of the page's text.
    if (window)
        setText(window->getText());
    invalidateWithFlags(RR_CONTENT);
}

void TabButton::onClicked(WindowEventArgs& e)
{
    fireEvent(EventClicked, e);
}

bool TabButton::testClassName_impl(const String& className) const
{
    return className == "TabButton" || ButtonBase::testClassName_impl(className);
}

void TabButton::onMouseButtonDown(MouseEventArgs& e)
{
    if (e.button == MiddleButton)
    {
        // Capturing keeps the moves coming while the cursor is outside the button.
        captureInput();
        ++e.handled;
        d_dragging = true;
        // This first event still carries MiddleButton, by which the tab control recognises the
        // start of a drag and notes the grab position.
        fireEvent(EventDragged, e);
    }
    ButtonBase::onMouseButtonDown(e);
}

void TabButton::onMouseButtonUp(MouseEventArgs& e)
{
    if (e.button == LeftButton && isPushed())
    {
        // Decided before the base handler sees the release, while the button still counts as
        // pushed.
        if (isTargetAt(getCursorPosition()))
        {
            WindowEventArgs args(this);
            onClicked(args);
        }
        ++e.handled;
    }
    else if (e.button == MiddleButton)
    {
        d_dragging = false;
        releaseInput();
        ++e.handled;
    }
    ButtonBase::onMouseButtonUp(e);
}

void TabButton::onMouseMove(MouseEventArgs& e)
{
    if (d_dragging)
    {
        fireEvent(EventDragged, e);
        ++e.handled;
    }
    ButtonBase::onMouseMove(e);
}

void TabButton::onMouseWheel(MouseEventArgs& e)
{
    fireEvent(EventScrolled, e);
    ButtonBase::onMouseWheel(e);
}

void TabButton::onTouchUp(TouchEventArgs& e)
{
    if (isPushed() && isTargetAt(e.position))
    {
        WindowEventArgs args(this);
        onClicked(args);
        ++e.handled;
    }
    ButtonBase::onTouchUp(e);
}

void TabButton::onTouchMove(TouchEventArgs& e)
{
    if (d_dragging)
    {
        fireEvent(EventDragged, e);
        ++e.handled;
    }
    ButtonBase::onTouchMove(e);
}
} // namespace CEGUI
