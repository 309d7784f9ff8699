/*
 * Handles a frame's sizing, rolling up and its two component children. Mouse and touch events end
 * in the same two helpers: press captures the input and records where the drag began, and move
 * then either resizes the frame or picks a cursor. A release only gives up the capture;
 * onCaptureLost is where sizing ends, whatever took the capture away. The title bar and close
 * button are looked up by name at each use and not cached, so they may be missing at any time.
 * Changes that affect the client area mark the placement stale before they redraw.
 */
#include "ui/third/cegui/widgets/FrameWindow.h"

#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/widgets/FrameWindowProperties.h"
#include "ui/third/cegui/widgets/PushButton.h"
#include "ui/third/cegui/widgets/Titlebar.h"
#include "ui/third/cegui/window/CoordConverter.h"

namespace CEGUI
{
namespace
{
// The class table below stores the addresses of these objects, so they need static storage. The
// table's order is set there, not by these lines.
FrameWindowProperties::SizingEnabled s_frameSizingEnabled;
FrameWindowProperties::FrameEnabled s_frameFrameEnabled;
FrameWindowProperties::TitlebarEnabled s_frameTitlebarEnabled;
FrameWindowProperties::CloseButtonEnabled s_frameCloseButtonEnabled;
FrameWindowProperties::RollUpEnabled s_frameRollUpEnabled;
FrameWindowProperties::RollUpState s_frameRollUpState;
FrameWindowProperties::DragMovingEnabled s_frameDragMovingEnabled;
FrameWindowProperties::SizingBorderThickness s_frameSizingBorderThickness;
FrameWindowProperties::NSSizingCursorImage s_frameNSSizingCursorImage;
FrameWindowProperties::EWSizingCursorImage s_frameEWSizingCursorImage;
FrameWindowProperties::NWSESizingCursorImage s_frameNWSESizingCursorImage;
FrameWindowProperties::NESWSizingCursorImage s_frameNESWSizingCursorImage;

// A corner belongs to both of its edges: SizingTopLeft is left and top alike, which lets a corner
// drag move two edges with no case of its own.
bool isLeft(FrameWindow::SizingLocation at)
{
    return at == FrameWindow::SizingLeft || at == FrameWindow::SizingTopLeft ||
           at == FrameWindow::SizingBottomLeft;
}

bool isRight(FrameWindow::SizingLocation at)
{
    return at == FrameWindow::SizingRight || at == FrameWindow::SizingTopRight ||
           at == FrameWindow::SizingBottomRight;
}

bool isTop(FrameWindow::SizingLocation at)
{
    return at == FrameWindow::SizingTop || at == FrameWindow::SizingTopLeft ||
           at == FrameWindow::SizingTopRight;
}

bool isBottom(FrameWindow::SizingLocation at)
{
    return at == FrameWindow::SizingBottom || at == FrameWindow::SizingBottomLeft ||
           at == FrameWindow::SizingBottomRight;
}

// Searches the direct children for the window's own name plus the suffix: a frame "Main" finds
// "Main__auto_titlebar__". The first name match ends the search, so a child with the right name
// but another type gives null.
template <typename Child> Child* childBySuffix(const Window& window, const char* suffix)
{
    const String name = window.getName() + suffix;
    for (size_t i = 0; i < window.getChildCount(); ++i)
    {
        Window* child = window.getChildAtIdx(i);
        if (child->getName() == name)
            return dynamic_cast<Child*>(child);
    }
    return nullptr;
}
} // namespace

PropertyInitializer FrameWindow::d_propertyInitializer{
    &s_frameSizingEnabled,       &s_frameFrameEnabled,          &s_frameTitlebarEnabled,
    &s_frameCloseButtonEnabled,  &s_frameRollUpEnabled,         &s_frameRollUpState,
    &s_frameDragMovingEnabled,   &s_frameSizingBorderThickness, &s_frameNSSizingCursorImage,
    &s_frameEWSizingCursorImage, &s_frameNWSESizingCursorImage, &s_frameNESWSizingCursorImage};

const char* const FrameWindow::WidgetTypeName = "CEGUI/FrameWindow";
const char* const FrameWindow::TitlebarNameSuffix = "__auto_titlebar__";
const char* const FrameWindow::CloseButtonNameSuffix = "__auto_closebutton__";

FrameWindow::FrameWindow(const String& type, const String& name) : PropertyChain(type, name)
{
}

bool FrameWindow::testClassName_impl(const String& className) const
{
    return className == "FrameWindow" || Window::testClassName_impl(className);
}

Titlebar* FrameWindow::getTitlebar() const
{
    return childBySuffix<Titlebar>(*this, TitlebarNameSuffix);
}

PushButton* FrameWindow::getCloseButton() const
{
    return childBySuffix<PushButton>(*this, CloseButtonNameSuffix);
}

// Needs the children to exist already: a missing one is skipped and not wired up later by this
// method. It passes on the drag setting and text that the frame was given before it had a title
// bar.
void FrameWindow::initialiseComponents()
{
    if (Titlebar* titlebar = getTitlebar())
    {
        titlebar->setDraggingEnabled(d_dragMovable);
        titlebar->setText(getText());
    }
    if (PushButton* close = getCloseButton())
        close->subscribeEvent(EventClicked,
                              Event::Subscriber(&FrameWindow::closeClickHandler, this));
    performChildWindowLayout();
}

// The frame keeps no flag for this; the answer is the title bar's own state.
bool FrameWindow::isTitleBarEnabled() const
{
    const Titlebar* titlebar = getTitlebar();
    return titlebar && !titlebar->isDisabled();
}

bool FrameWindow::isCloseButtonEnabled() const
{
    const PushButton* close = getCloseButton();
    return close && !close->isDisabled();
}

// Has no test for an unchanged value, so setting the same one again still marks the placement
// stale and redraws.
void FrameWindow::setFrameEnabled(bool setting)
{
    d_frameEnabled = setting;
    // The client area depends on the frame.
    markPlacementStale();
    invalidate();
}

// Without a title bar the request is dropped, not remembered for one added later.
void FrameWindow::setTitleBarEnabled(bool setting)
{
    if (Titlebar* titlebar = getTitlebar())
    {
        titlebar->setEnabled(setting);
        titlebar->setVisible(setting);
        // The client area depends on the title bar.
        markPlacementStale();
        invalidate();
    }
}

// Unlike the title bar, the button does not affect the client area here, so no placement is marked
// stale.
void FrameWindow::setCloseButtonEnabled(bool setting)
{
    if (PushButton* close = getCloseButton())
    {
        close->setEnabled(setting);
        close->setVisible(setting);
    }
}

void FrameWindow::setRollupEnabled(bool setting)
{
    // Must come before the flag is cleared: toggleRollup does nothing while roll-up is disabled,
    // so in the other order the frame would stay rolled up.
    if (!setting && d_rolledup)
        toggleRollup();
    d_rollupEnabled = setting;
}

void FrameWindow::setDragMovingEnabled(bool setting)
{
    if (d_dragMovable == setting)
        return;
    // The flag is kept even without a title bar; initialiseComponents hands it over once there is
    // one.
    d_dragMovable = setting;
    if (Titlebar* titlebar = getTitlebar())
        titlebar->setDraggingEnabled(setting);
}

void FrameWindow::toggleRollup()
{
    if (!d_rollupEnabled)
        return;
    // Flipped before the notification, so handlers see the new state.
    d_rolledup = !d_rolledup;
    WindowEventArgs args(this);
    onRollupToggled(args);
}

void FrameWindow::offsetPixelPosition(const Vector2& offset)
{
    // Unrounded: positions are not snapped to whole pixels in this toolkit.
    const UVector2& position = getArea().d_min;
    // Only the pixel offsets change and the scales stay: an x of scale 0.5 and offset 10 moved by
    // 3 becomes 0.5 and 13, so the frame still follows its parent's size.
    setPosition(UVector2(UDim(position.d_x.d_scale, position.d_x.d_offset + offset.d_x),
                         UDim(position.d_y.d_scale, position.d_y.d_offset + offset.d_y)));
}

FrameWindow::SizingLocation FrameWindow::getSizingBorderAtPoint(const Vector2& point) const
{
    if (!d_sizingEnabled || !d_frameEnabled)
        return SizingNone;
    Rect frame(0.0f, 0.0f, getPixelSize().d_width, getPixelSize().d_height);
    // Points outside must go first, because the edge tests below are one-sided: x = -5 would count
    // as the left border.
    if (!frame.isPointInRect(point))
        return SizingNone;
    // Shrinks the rectangle to the inside of the border. A 200 by 100 frame with a border of 8 has
    // its left border at x below 8, right from 192, top at y below 8 and bottom from 92.
    frame.d_left += d_borderSize;
    frame.d_top += d_borderSize;
    frame.d_right -= d_borderSize;
    frame.d_bottom -= d_borderSize;
    const bool top = point.d_y < frame.d_top;
    const bool bottom = point.d_y >= frame.d_bottom;
    const bool left = point.d_x < frame.d_left;
    const bool right = point.d_x >= frame.d_right;
    // Corners come before edges, since a corner point meets two conditions and a single-edge test
    // would hide the other. In a frame narrower than two borders, left and right can both hold,
    // and left wins.
    if (top && left)
        return SizingTopLeft;
    if (top && right)
        return SizingTopRight;
    if (bottom && left)
        return SizingBottomLeft;
    if (bottom && right)
        return SizingBottomRight;
    if (top)
        return SizingTop;
    if (bottom)
        return SizingBottom;
    if (left)
        return SizingLeft;
    if (right)
        return SizingRight;
    return SizingNone;
}

bool FrameWindow::isHit(const Vector2& position, bool allowDisabled) const
{
    return !d_rolledup && Window::isHit(position, allowDisabled);
}

bool FrameWindow::press(const Vector2& position)
{
    if (!d_sizingEnabled)
        return false;
    const Vector2 local = CoordConverter::screenToWindow(this, &position);
    // The capture is tried last, so a press inside the frame never takes the input. If it fails,
    // no sizing state has been touched.
    if (getSizingBorderAtPoint(local) == SizingNone || !captureInput())
        return false;
    d_beingSized = true;
    d_dragPoint = local;
    WindowEventArgs args(this);
    onDragSizingStarted(args);
    return true;
}

void FrameWindow::move(const Vector2& position)
{
    const System* system = System::getSingletonPtr();
    // With sizing disabled, neither size nor cursor changes. Disabling it during a drag stops the
    // resizing, but d_beingSized stays set until the capture is lost.
    if (!system || system->getWindowContainingMouse() != this || !d_sizingEnabled)
        return;
    const Vector2 local = CoordConverter::screenToWindow(this, &position);
    if (d_beingSized)
        sizeByDrag(local);
    else
        setCursorForPoint(local);
}

void FrameWindow::sizeByDrag(const Vector2& localPosition)
{
    // The edge is not stored but found again from the drag point on each move, so that point has
    // to stay inside the border as the frame changes size.
    const SizingLocation edge = getSizingBorderAtPoint(d_dragPoint);
    const float deltaX = localPosition.d_x - d_dragPoint.d_x;
    const float deltaY = localPosition.d_y - d_dragPoint.d_y;
    // Works on a copy and changes offsets only, so edges with a relative part keep it.
    URect area = getArea();
    bool topLeftSizing = false;
    if (isLeft(edge))
    {
        area.d_min.d_x.d_offset += deltaX;
        topLeftSizing = true;
    }
    else if (isRight(edge))
    {
        area.d_max.d_x.d_offset += deltaX;
    }
    if (isTop(edge))
    {
        area.d_min.d_y.d_offset += deltaY;
        topLeftSizing = true;
    }
    else if (isBottom(edge))
    {
        area.d_max.d_y.d_offset += deltaY;
    }
    // The flag is true as soon as a left or top edge moves, also for a corner that moves a right
    // or bottom edge too.
    setArea_impl(area.d_min, area.getSize(), topLeftSizing);
    // The dragged right or bottom edge moved with the point: follow it from there.
    if (isRight(edge))
        d_dragPoint.d_x += deltaX;
    // Local coordinates start at the top left corner, so a left or top drag carries them along and
    // its drag point stays put. A right or bottom drag does not: pressed at x = 195 in a width of
    // 200 and moved to 205, the frame grows to 210 and the point must become 205. Left at 195, the
    // next move would add the same 10 again and the point would fall out of the border.
    if (isBottom(edge))
        d_dragPoint.d_y += deltaY;
}

void FrameWindow::setCursorForPoint(const Vector2& localPosition)
{
    // Opposite edges share a cursor, and so do diagonally opposite corners.
    switch (getSizingBorderAtPoint(localPosition))
    {
    case SizingTop:
    case SizingBottom:
        setMouseCursor(d_nsSizingCursor);
        break;
    case SizingLeft:
    case SizingRight:
        setMouseCursor(d_ewSizingCursor);
        break;
    case SizingTopLeft:
    case SizingBottomRight:
        setMouseCursor(d_nwseSizingCursor);
        break;
    case SizingTopRight:
    case SizingBottomLeft:
        setMouseCursor(d_neswSizingCursor);
        break;
    case SizingNone:
        // Away from the border the sizing cursor is replaced by null, so it doesn't linger when
        // the pointer moves inward.
        setMouseCursor(static_cast<const Image*>(nullptr));
        break;
    }
}

bool FrameWindow::closeClickHandler(const EventArgs&)
{
    // The button's own arguments are dropped; the new ones name the frame as the window.
    WindowEventArgs args(this);
    fireEvent(EventCloseClicked, args);
    return true;
}

void FrameWindow::onRollupToggled(WindowEventArgs& e)
{
    // The client area empties or comes back.
    markPlacementStale();
    invalidate(true);
    notifyScreenAreaChanged();
    // Fired last, so handlers find the placement already marked stale and the area change
    // announced.
    fireEvent(EventRollupToggled, e);
}

void FrameWindow::onDragSizingStarted(WindowEventArgs& e)
{
    fireEvent(EventDragSizingStarted, e);
}

void FrameWindow::onDragSizingEnded(WindowEventArgs& e)
{
    fireEvent(EventDragSizingEnded, e);
}

void FrameWindow::onTextChanged(WindowEventArgs& e)
{
    // Keeps the title bar's copy of the text in step; initialiseComponents makes the first copy.
    Window::onTextChanged(e);
    if (Titlebar* titlebar = getTitlebar())
        titlebar->setText(getText());
}

void FrameWindow::onMouseMove(MouseEventArgs& e)
{
    Window::onMouseMove(e);
    move(e.position);
    // Counted as handled even when the move changed nothing.
    ++e.handled;
}

void FrameWindow::onMouseButtonDown(MouseEventArgs& e)
{
    Window::onMouseButtonDown(e);
    // Only a press that started sizing is counted here; one inside the frame adds nothing.
    if (e.button == LeftButton && press(e.position))
        ++e.handled;
}

void FrameWindow::onMouseButtonUp(MouseEventArgs& e)
{
    Window::onMouseButtonUp(e);
    if (e.button == LeftButton && isCapturedByThis())
    {
        // Leaves d_beingSized alone, since onCaptureLost clears it and reports the end of sizing.
        releaseInput();
        ++e.handled;
    }
}

void FrameWindow::onCaptureLost(WindowEventArgs& e)
{
    Window::onCaptureLost(e);
    if (d_beingSized)
    {
        // Cleared before the event, so a handler sees isBeingSized as false. The test above keeps
        // a capture held for another reason from reporting an end that had no start.
        d_beingSized = false;
        WindowEventArgs args(this);
        onDragSizingEnded(args);
    }
    ++e.handled;
}

void FrameWindow::onTouchDown(TouchEventArgs& e)
{
    Window::onTouchDown(e);
    // Touches have no button to test, so any touch on the border can start sizing.
    if (press(e.position))
        ++e.handled;
}

void FrameWindow::onTouchUp(TouchEventArgs& e)
{
    Window::onTouchUp(e);
    // The capture test keeps the end of a touch that captured nothing from being counted as
    // handled here.
    if (isCapturedByThis())
    {
        releaseInput();
        ++e.handled;
    }
}

void FrameWindow::onTouchMove(TouchEventArgs& e)
{
    Window::onTouchMove(e);
    move(e.position);
    ++e.handled;
}
} // namespace CEGUI
