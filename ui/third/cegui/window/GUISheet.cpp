/*
 * Adds to the plain window a root sheet that lets pointer input through. The mouse and touch
 * handlers run the `Window` handler first, so its events still fire, and then adjust the handled
 * count in the event arguments. Whether a sheet lets input through is asked anew for each event,
 * so attaching it to a parent or changing its pass-through setting takes effect at once.
 */
#include "ui/third/cegui/window/GUISheet.h"

#include "ui/third/cegui/system/System.h"

namespace CEGUI
{
const char* const GUISheet::WidgetTypeName = "DefaultWindow";

GUISheet::GUISheet(const String& type, const String& name) : Window(type, name)
{
    // A scale of 1 and an offset of 0 on both axes: the sheet follows its parent's size, or the
    // display's when it has no parent.
    setSize(UVector2(UDim(1.0f, 0.0f), UDim(1.0f, 0.0f)));
}

bool GUISheet::passesInputThrough() const
{
    return !getParent() && isMousePassThroughEnabled();
}

void GUISheet::takeBackHandled(EventArgs& e) const
{
    // `handled` is a count, not a flag: one is taken off, so counts that others added to the same
    // event remain.
    if (passesInputThrough() && e.handled != 0)
        --e.handled;
}

void GUISheet::takeBackClickHandled(EventArgs& e) const
{
    const System* system = System::getSingletonPtr();
    if (!system || !system->isMouseClickEventGenerationEnabled())
        takeBackHandled(e);
}

void GUISheet::onMouseMove(MouseEventArgs& e)
{
    // The base handler must come first: taken back beforehand, its count would be added afterwards
    // and remain.
    Window::onMouseMove(e);
    takeBackHandled(e);
}

void GUISheet::onMouseWheel(MouseEventArgs& e)
{
    Window::onMouseWheel(e);
    takeBackHandled(e);
}

void GUISheet::onMouseButtonDown(MouseEventArgs& e)
{
    Window::onMouseButtonDown(e);
    takeBackHandled(e);
}

void GUISheet::onMouseButtonUp(MouseEventArgs& e)
{
    Window::onMouseButtonUp(e);
    takeBackHandled(e);
}

void GUISheet::onMouseClicked(MouseEventArgs& e)
{
    Window::onMouseClicked(e);
    takeBackClickHandled(e);
}

void GUISheet::onMouseDoubleClicked(MouseEventArgs& e)
{
    Window::onMouseDoubleClicked(e);
    takeBackClickHandled(e);
}

void GUISheet::onMouseTripleClicked(MouseEventArgs& e)
{
    Window::onMouseTripleClicked(e);
    takeBackClickHandled(e);
}

void GUISheet::onTouchDown(TouchEventArgs& e)
{
    Window::onTouchDown(e);
    takeBackHandled(e);
}

void GUISheet::onTouchDoubleClick(TouchEventArgs& e)
{
    Window::onTouchDoubleClick(e);
    takeBackHandled(e);
}

void GUISheet::onTouchUp(TouchEventArgs& e)
{
    Window::onTouchUp(e);
    takeBackHandled(e);
}

void GUISheet::onTouchMove(TouchEventArgs& e)
{
    Window::onTouchMove(e);
    takeBackHandled(e);
}

void GUISheet::onTouchClick(TouchEventArgs& e)
{
    Window::onTouchClick(e);
    takeBackHandled(e);
}

bool GUISheet::moveToFront_impl(bool wasClicked, bool releaseTouch)
{
    // The base still does its work; only the answer to the caller changes.
    const bool tookAction = Window::moveToFront_impl(wasClicked, releaseTouch);
    return passesInputThrough() ? false : tookAction;
}
} // namespace CEGUI
