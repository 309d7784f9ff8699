/*
 * Lets a title bar drag its parent FrameWindow and toggle its rollup on a double click, by mouse
 * or touch. Both kinds of input share the same press, drag and rollup steps. A press captures the
 * input and confines the cursor, and moves then shift the frame. A release merely gives up the
 * capture; onCaptureLost ends the drag and restores the cursor area, so a capture lost for another
 * reason is cleaned up in the same way.
 */
#include "ui/third/cegui/widgets/Titlebar.h"

#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/render/Renderer.h"
#include "ui/third/cegui/system/MouseCursor.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/widgets/FrameWindow.h"
#include "ui/third/cegui/widgets/TitlebarProperties.h"
#include "ui/third/cegui/window/CoordConverter.h"

namespace CEGUI
{
namespace
{
TitlebarProperties::DraggingEnabled s_titlebarDraggingEnabled;
} // namespace

PropertyInitializer Titlebar::d_propertyInitializer{&s_titlebarDraggingEnabled};

const char* const Titlebar::WidgetTypeName = "CEGUI/Titlebar";

Titlebar::Titlebar(const String& type, const String& name) : PropertyChain(type, name)
{
}

bool Titlebar::testClassName_impl(const String& className) const
{
    return className == "Titlebar" || Window::testClassName_impl(className);
}

void Titlebar::setDraggingEnabled(bool setting)
{
    if (d_dragEnabled == setting)
        return;
    d_dragEnabled = setting;
    // Disabling in mid-drag gives up the capture and leaves the cleanup to onCaptureLost.
    if (!d_dragEnabled && d_dragging)
        releaseInput();
    invalidate();
}

void Titlebar::press(const Vector2& position)
{
    // The order matters: input is captured only once dragging is known to be enabled and the
    // parent to be a frame. That check also guarantees the parent dereferenced further down is not
    // null.
    if (!d_dragEnabled || !dynamic_cast<FrameWindow*>(getParent()) || !captureInput())
        return;
    d_dragging = true;
    d_dragPoint = CoordConverter::screenToWindow(this, &position);
    // The cursor stays where the frame can go: the frame's parent, or the display.
    MouseCursor* cursor = MouseCursor::getSingletonPtr();
    // Without a cursor object the drag still works, just with no confinement.
    if (!cursor)
        return;
    d_oldCursorArea = cursor->getConstraintArea();
    Rect limit;
    const Window* grandParent = getParent()->getParent();
    if (grandParent)
    {
        limit = grandParent->getInnerRectClipper();
    }
    else
    {
        const System* system = System::getSingletonPtr();
        const Renderer* renderer = system ? system->getRenderer() : nullptr;
        // With no renderer the old area stands in, so the intersection below leaves the constraint
        // as it was.
        limit = renderer ? Rect(Vector2(0.0f, 0.0f), renderer->getDisplaySize()) : d_oldCursorArea;
    }
    // Intersecting can narrow the existing constraint but never widen it: an old span of 0 to 800
    // and a limit of 100 to 900 give 100 to 800.
    const Rect constraint = limit.getIntersection(d_oldCursorArea);
    cursor->setConstraintArea(&constraint);
}

bool Titlebar::drag(const Vector2& position)
{
    auto* frame = dynamic_cast<FrameWindow*>(getParent());
    if (!d_dragging || !frame)
        return false;
    const Vector2 local = CoordConverter::screenToWindow(this, &position);
    // The bar travels with its frame, so the grip point needs no update. Gripped at x 10 with the
    // cursor now at 14, the frame moves 4 right and the cursor is over 10 again.
    frame->offsetPixelPosition(Vector2(local.d_x - d_dragPoint.d_x, local.d_y - d_dragPoint.d_y));
    return true;
}

void Titlebar::toggleParentRollup()
{
    if (auto* frame = dynamic_cast<FrameWindow*>(getParent()))
        frame->toggleRollup();
}

void Titlebar::onMouseMove(MouseEventArgs& e)
{
    Window::onMouseMove(e);
    // A move counts as handled only while a drag is on.
    if (drag(e.position))
        ++e.handled;
}

void Titlebar::onMouseButtonDown(MouseEventArgs& e)
{
    Window::onMouseButtonDown(e);
    if (e.button != LeftButton)
        return;
    press(e.position);
    // Handled even when press declined to start a drag.
    ++e.handled;
}

void Titlebar::onMouseButtonUp(MouseEventArgs& e)
{
    Window::onMouseButtonUp(e);
    if (e.button != LeftButton)
        return;
    releaseInput();
    ++e.handled;
}

void Titlebar::onMouseDoubleClicked(MouseEventArgs& e)
{
    Window::onMouseDoubleClicked(e);
    if (e.button != LeftButton)
        return;
    toggleParentRollup();
    ++e.handled;
}

void Titlebar::onCaptureLost(WindowEventArgs& e)
{
    Window::onCaptureLost(e);
    // Without this test, losing a capture that was not a drag would put back a cursor area saved
    // by an earlier one.
    if (!d_dragging)
        return;
    d_dragging = false;
    if (MouseCursor* cursor = MouseCursor::getSingletonPtr())
        cursor->setConstraintArea(&d_oldCursorArea);
}

void Titlebar::onFontChanged(WindowEventArgs& e)
{
    Window::onFontChanged(e);
    // The frame's layout depends on the title's height.
    if (Window* parent = getParent())
        parent->performChildWindowLayout();
}

void Titlebar::onTouchDown(TouchEventArgs& e)
{
    Window::onTouchDown(e);
    press(e.position);
    ++e.handled;
}

void Titlebar::onTouchUp(TouchEventArgs& e)
{
    Window::onTouchUp(e);
    // As with the mouse, the drag state is not touched here but in onCaptureLost.
    releaseInput();
    ++e.handled;
}

void Titlebar::onTouchMove(TouchEventArgs& e)
{
    Window::onTouchMove(e);
    if (drag(e.position))
        ++e.handled;
}

void Titlebar::onTouchDoubleClick(TouchEventArgs& e)
{
    Window::onTouchDoubleClick(e);
    // Does nothing when the parent is not a FrameWindow, yet the event still counts as handled.
    toggleParentRollup();
    ++e.handled;
}
} // namespace CEGUI
