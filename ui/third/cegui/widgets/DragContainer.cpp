/*
 * Lets a window be dragged with the left mouse button or by touch and tells the windows beneath
 * about it. Mouse and touch handlers feed the same press, move and release steps. A press takes
 * the input capture and notes the grab point, a move past the threshold starts the drag, and later
 * moves shift the window and look up the drop target. Release reports the drop and then gives up
 * the capture. All undoing sits in onCaptureLost, so a drag that ends by any loss of capture also
 * restores position, clipping, alpha and cursor.
 */
#include "ui/third/cegui/widgets/DragContainer.h"

#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/system/MouseCursor.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/widgets/DragContainerProperties.h"
#include "ui/third/cegui/window/CoordConverter.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <cmath>

namespace CEGUI
{
namespace
{
// The class table below holds the addresses of these objects, so they must have static lifetime
// and stay unchanged in identity for as long as the table is used.
DragContainerProperties::DraggingEnabled s_dragDraggingEnabled;
DragContainerProperties::DragAlpha s_dragAlpha;
DragContainerProperties::DragThreshold s_dragThreshold;
DragContainerProperties::DragCursorImage s_dragCursorImage;
DragContainerProperties::StickyMode s_dragStickyMode;
DragContainerProperties::FixedDragOffset s_dragFixedDragOffset;
DragContainerProperties::UseFixedDragOffset s_dragUseFixedDragOffset;

/// The window is still one the window manager holds: a drop target destroyed during the drag
/// must not be told anything.
bool isLive(const Window* window)
{
    const WindowManager* manager = WindowManager::getSingletonPtr();
    if (!window || !manager)
        return false;
    const auto pos = manager->getRegistry().find(window->getName());
    return pos != manager->getRegistry().end() && pos->second == window;
}

// Puts pixels in the offset part and leaves the scale at zero, so the point does not vary with the
// size of any window.
UVector2 absolute(const Vector2& point)
{
    return UVector2(UDim(0.0f, point.d_x), UDim(0.0f, point.d_y));
}
} // namespace

PropertyInitializer DragContainer::d_propertyInitializer{
    &s_dragDraggingEnabled, &s_dragAlpha,           &s_dragThreshold,         &s_dragCursorImage,
    &s_dragStickyMode,      &s_dragFixedDragOffset, &s_dragUseFixedDragOffset};

const char* const DragContainer::WidgetTypeName = "DragContainer";

DragContainer::DragContainer(const String& type, const String& name) : PropertyChain(type, name)
{
}

bool DragContainer::testClassName_impl(const String& className) const
{
    return className == "DragContainer" || Window::testClassName_impl(className);
}

// The new value is stored before the handler runs, because onDragEnabledChanged reads it to decide
// whether to cancel a running drag.
void DragContainer::setDraggingEnabled(bool setting)
{
    if (d_draggingEnabled == setting)
        return;
    d_draggingEnabled = setting;
    WindowEventArgs args(this);
    onDragEnabledChanged(args);
}

void DragContainer::setPixelDragThreshold(float pixels)
{
    if (d_dragThreshold == pixels)
        return;
    d_dragThreshold = pixels;
    WindowEventArgs args(this);
    onDragThresholdChanged(args);
}

void DragContainer::setDragAlpha(float alpha)
{
    if (d_dragAlpha == alpha)
        return;
    d_dragAlpha = alpha;
    WindowEventArgs args(this);
    onDragAlphaChanged(args);
}

void DragContainer::setDragCursorImage(const Image* image)
{
    if (d_dragCursorImage == image)
        return;
    d_dragCursorImage = image;
    WindowEventArgs args(this);
    onDragMouseCursorChanged(args);
}

void DragContainer::press(const Vector2& position)
{
    // Without the capture no drag is prepared: the grab point and the button flag keep their
    // values.
    if (!captureInput())
        return;
    d_dragPoint = absolute(CoordConverter::screenToWindow(this, &position));
    d_leftMouseDown = true;
}

// Returns true when the press is over and the capture is given up, false when a sticky pick-up
// keeps it. The callers count the event as handled only on true.
bool DragContainer::release()
{
    if (d_dragging)
    {
        // The drop is reported before releaseInput, while the window is still at its dragged
        // position and the target is known; onCaptureLost resets both.
        WindowEventArgs args(this);
        onDragEnded(args);
    }
    else if (d_stickyMode && !d_pickedUp)
    {
        // Picked up: it follows the pointer until the next release, keeping the capture.
        initialiseDragging();
        // Makes the next release take the path to releaseInput even if dragging is disabled and
        // initialiseDragging did nothing.
        d_pickedUp = true;
        return false;
    }
    releaseInput();
    return true;
}

// The move that crosses the threshold only starts the drag. The next one shifts the window by the
// full distance from the grab point, so the pixels spent on the threshold are not lost.
void DragContainer::move(const Vector2& position)
{
    const Vector2 local = CoordConverter::screenToWindow(this, &position);
    if (d_dragging)
    {
        doDragging(local);
    }
    else if (d_leftMouseDown && isDraggingThresholdExceeded(local))
    {
        WindowEventArgs args(this);
        onDragStarted(args);
    }
}

void DragContainer::initialiseDragging()
{
    if (!d_draggingEnabled)
        return;
    // Clip state, alpha and position are saved here for onCaptureLost to put back.
    d_storedClipState = isClippedByParent();
    setClippedByParent(false);
    d_storedAlpha = getAlpha();
    // Must come before d_dragging is set. Otherwise onAlphaChanged would take the drag alpha for a
    // new normal alpha and save it as the one to restore.
    setAlpha(d_dragAlpha);
    d_startPosition = getPosition();
    d_dragging = true;
    notifyScreenAreaChanged();
    updateActiveMouseCursor();
}

void DragContainer::doDragging(const Vector2& localPosition)
{
    const UVector2& from = d_usingFixedDragOffset ? d_fixedDragOffset : d_dragPoint;
    // The pointer is measured relative to the window, so the difference from the grab point is the
    // step still to make. Grabbed at x 10 with the pointer now at 14, the window moves 4 to the
    // right, which brings the pointer back to 10.
    const UVector2 offset(UDim(-from.d_x.d_scale, localPosition.d_x - from.d_x.d_offset),
                          UDim(-from.d_y.d_scale, localPosition.d_y - from.d_y.d_offset));
    setPosition(getPosition() + offset);
    WindowEventArgs args(this);
    onDragPositionChanged(args);
}

bool DragContainer::isDraggingThresholdExceeded(const Vector2& localPosition) const
{
    const float deltaX =
        std::fabs(localPosition.d_x - d_dragPoint.d_x.asAbsolute(getPixelSize().d_width));
    const float deltaY =
        std::fabs(localPosition.d_y - d_dragPoint.d_y.asAbsolute(getPixelSize().d_height));
    // Each axis is tested alone and must exceed the limit. With a threshold of 8, a move of 6 by 6
    // or of exactly 8 starts nothing, while 9 along one axis does.
    return deltaX > d_dragThreshold || deltaY > d_dragThreshold;
}

void DragContainer::updateActiveMouseCursor() const
{
    if (MouseCursor* cursor = MouseCursor::getSingletonPtr())
        cursor->setImage(d_dragging ? d_dragCursorImage.get() : getMouseCursor());
}

void DragContainer::onDragStarted(WindowEventArgs& e)
{
    // Runs before the event, so that subscribers already see the window in its dragging state.
    initialiseDragging();
    fireEvent(EventDragStarted, e);
}

void DragContainer::onDragEnded(WindowEventArgs& e)
{
    fireEvent(EventDragEnded, e);
    if (isLive(d_dropTarget))
        d_dropTarget->notifyDragDropItemDropped(this);
}

void DragContainer::onDragPositionChanged(WindowEventArgs& e)
{
    fireEvent(EventDragPositionChanged, e);
    const System* system = System::getSingletonPtr();
    // Without a GUI sheet there is nothing to search; the window still moves, but no drop target
    // is set.
    Window* sheet = system ? system->getGUISheet() : nullptr;
    if (!sheet)
        return;
    // Disabled for the look-up, so that the container under the cursor does not find itself;
    // quietly, as nothing else sees the state.
    const bool wasEnabled = testFlag(WF_ENABLED);
    setFlag(WF_ENABLED, false);
    const MouseCursor* cursor = MouseCursor::getSingletonPtr();
    Window* under = sheet->getTargetChildAtPosition(cursor ? cursor->getPosition() : Vector2());
    setFlag(WF_ENABLED, wasEnabled);
    if (!under)
        under = sheet;
    if (under != d_dropTarget)
    {
        DragDropEventArgs args(under);
        args.dragDropItem = this;
        onDragDropTargetChanged(args);
    }
}

void DragContainer::onDragDropTargetChanged(DragDropEventArgs& e)
{
    fireEvent(EventDragDropTargetChanged, e);
    if (isLive(d_dropTarget))
        d_dropTarget->notifyDragDropItemLeaves(this);
    d_dropTarget = e.window;
    // Climbs from the window under the cursor to the nearest ancestor that accepts drops: over a
    // label inside a slot, the slot becomes the target. If none accepts, the target ends up null
    // and nobody is told of an entry.
    while (d_dropTarget && !d_dropTarget->isDragDropTarget())
        d_dropTarget = d_dropTarget->getParent();
    if (d_dropTarget)
        d_dropTarget->notifyDragDropItemEnters(this);
}

void DragContainer::onDragEnabledChanged(WindowEventArgs& e)
{
    fireEvent(EventDragEnabledChanged, e);
    // Switching dragging off in mid-drag cancels it: losing the capture puts the window back, with
    // no EventDragEnded and no drop from here.
    if (!d_draggingEnabled && d_dragging)
        releaseInput();
}

void DragContainer::onDragAlphaChanged(WindowEventArgs& e)
{
    fireEvent(EventDragAlphaChanged, e);
    // Sends the normal alpha through setAlpha again, so that onAlphaChanged saves it once more and
    // puts the new drag alpha in its place.
    if (d_dragging)
        setAlpha(d_storedAlpha);
}

void DragContainer::onDragMouseCursorChanged(WindowEventArgs& e)
{
    fireEvent(EventDragMouseCursorChanged, e);
    updateActiveMouseCursor();
}

void DragContainer::onDragThresholdChanged(WindowEventArgs& e)
{
    fireEvent(EventDragThresholdChanged, e);
}

void DragContainer::onAlphaChanged(WindowEventArgs& e)
{
    // While dragging, a new alpha is the one to restore; the drag alpha stays.
    if (d_dragging)
    {
        // With a drag alpha of 0.5, setting 0.8 during the drag saves 0.8 and shows 0.5. The field
        // is written directly, since setAlpha would lead back into this handler.
        d_storedAlpha = d_alpha;
        d_alpha = d_dragAlpha;
    }
    Window::onAlphaChanged(e);
}

void DragContainer::onCaptureLost(WindowEventArgs& e)
{
    Window::onCaptureLost(e);
    if (d_dragging)
    {
        // Cleared first: onAlphaChanged must let the restored alpha through, and
        // updateActiveMouseCursor must pick the window's normal cursor.
        d_dragging = false;
        setPosition(d_startPosition);
        setClippedByParent(d_storedClipState);
        setAlpha(d_storedAlpha);
        updateActiveMouseCursor();
    }
    d_leftMouseDown = false;
    d_pickedUp = false;
    // The target is only remembered for one drag, so the next starts with none.
    d_dropTarget = nullptr;
    ++e.handled;
}

void DragContainer::onMouseButtonDown(MouseEventArgs& e)
{
    Window::onMouseButtonDown(e);
    if (e.button != LeftButton)
        return;
    press(e.position);
    ++e.handled;
}

void DragContainer::onMouseButtonUp(MouseEventArgs& e)
{
    Window::onMouseButtonUp(e);
    // The button test comes first, so releasing another button does not end a drag.
    if (e.button == LeftButton && release())
        ++e.handled;
}

void DragContainer::onMouseMove(MouseEventArgs& e)
{
    Window::onMouseMove(e);
    move(e.position);
}

// Touch has no button to test, so each touch counts as a left press.
void DragContainer::onTouchDown(TouchEventArgs& e)
{
    Window::onTouchDown(e);
    press(e.position);
    ++e.handled;
}

void DragContainer::onTouchUp(TouchEventArgs& e)
{
    Window::onTouchUp(e);
    if (release())
        ++e.handled;
}

void DragContainer::onTouchMove(TouchEventArgs& e)
{
    Window::onTouchMove(e);
    move(e.position);
}
} // namespace CEGUI
