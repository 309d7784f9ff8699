/*
 * Turns a left-button drag into changes of the thumb's relative position. The press records where
 * the thumb was gripped, each mouse move shifts the position by the distance from that grip and
 * clamps it to the ranges, and losing the capture ends the drag. With hot tracking each effective
 * move is reported; without it there is one report at the end.
 */
#include "ui/third/cegui/widgets/Thumb.h"

#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/widgets/ThumbProperties.h"
#include "ui/third/cegui/window/CoordConverter.h"

#include <algorithm>
#include <tuple>

namespace CEGUI
{
namespace
{
// These stand above the class table that takes their addresses, so they are constructed before it.
ThumbProperties::HotTracked s_thumbHotTracked;
ThumbProperties::VertFree s_thumbVertFree;
ThumbProperties::HorzFree s_thumbHorzFree;
ThumbProperties::VertRange s_thumbVertRange;
ThumbProperties::HorzRange s_thumbHorzRange;

/// (min, max) in order.
std::pair<float, float> orderedRange(float min, float max)
{
    return max < min ? std::make_pair(max, min) : std::make_pair(min, max);
}
} // namespace

PropertyInitializer Thumb::d_propertyInitializer{
    &s_thumbHotTracked, &s_thumbVertFree, &s_thumbHorzFree, &s_thumbVertRange, &s_thumbHorzRange};

const char* const Thumb::WidgetTypeName = "CEGUI/Thumb";

Thumb::Thumb(const String& type, const String& name) : PropertyChain(type, name)
{
}

void Thumb::setVertRange(float min, float max)
{
    // std::clamp is undefined when its low bound exceeds the high one, so the bounds must be
    // stored in order: (0.8, 0.2) becomes 0.2 and 0.8.
    std::tie(d_vertMin, d_vertMax) = orderedRange(min, max);
    const UVector2 position = clampedPosition(getPosition());
    if (position != getPosition())
        setPosition(position);
}

void Thumb::setHorzRange(float min, float max)
{
    std::tie(d_horzMin, d_horzMax) = orderedRange(min, max);
    const UVector2 position = clampedPosition(getPosition());
    if (position != getPosition())
        setPosition(position);
}

// Only the relative parts are limited; pixel offsets pass through unchanged. Both axes are
// clamped, even one that is not free.
UVector2 Thumb::clampedPosition(UVector2 position) const
{
    position.d_x.d_scale = std::clamp(position.d_x.d_scale, d_horzMin, d_horzMax);
    position.d_y.d_scale = std::clamp(position.d_y.d_scale, d_vertMin, d_vertMax);
    return position;
}

void Thumb::onThumbPositionChanged(WindowEventArgs& e)
{
    fireEvent(EventThumbPositionChanged, e);
}

void Thumb::onThumbTrackStarted(WindowEventArgs& e)
{
    fireEvent(EventThumbTrackStarted, e);
}

void Thumb::onThumbTrackEnded(WindowEventArgs& e)
{
    fireEvent(EventThumbTrackEnded, e);
}

bool Thumb::testClassName_impl(const String& className) const
{
    return className == "Thumb" || PushButton::testClassName_impl(className);
}

void Thumb::onMouseMove(MouseEventArgs& e)
{
    PushButton::onMouseMove(e);
    if (!d_beingDragged)
        return;
    // The travel as a share of the parent: the thumb moves by its position's relative part.
    const Vector2 local = CoordConverter::screenToWindow(this, &e.position);
    const Size parent = getParentPixelSize();
    UVector2 position = getPosition();
    // A travel of 10 pixels in a parent 200 wide adds 0.05. The size test prevents a division by
    // zero. The grip point stays fixed because the cursor is measured in the thumb's own pixels,
    // which move along with it.
    if (d_horzFree && parent.d_width > 0.0f)
        position.d_x.d_scale += (local.d_x - d_dragPoint.d_x) / parent.d_width;
    if (d_vertFree && parent.d_height > 0.0f)
        position.d_y.d_scale += (local.d_y - d_dragPoint.d_y) / parent.d_height;
    position = clampedPosition(position);
    // A thumb pushed against its limit clamps back to the same position and reports nothing.
    if (position == getPosition())
        return;
    setPosition(position);
    if (d_hotTrack)
    {
        WindowEventArgs args(this);
        onThumbPositionChanged(args);
    }
}

void Thumb::onMouseButtonDown(MouseEventArgs& e)
{
    PushButton::onMouseButtonDown(e);
    if (e.button != LeftButton)
        return;
    // The drag state is complete before the event fires, so a handler already sees
    // isBeingDragged() as true.
    d_beingDragged = true;
    d_dragPoint = CoordConverter::screenToWindow(this, &e.position);
    WindowEventArgs args(this);
    onThumbTrackStarted(args);
    ++e.handled;
}

void Thumb::onCaptureLost(WindowEventArgs& e)
{
    PushButton::onCaptureLost(e);
    // A touch pushes and releases the thumb without dragging it: nothing to end then.
    if (!d_beingDragged)
        return;
    d_beingDragged = false;
    WindowEventArgs args(this);
    onThumbTrackEnded(args);
    // Hot tracking has already reported the moves. Otherwise this is the drag's one report, sent
    // after the track-ended event even if the thumb never moved.
    if (!d_hotTrack)
        onThumbPositionChanged(args);
}
} // namespace CEGUI
