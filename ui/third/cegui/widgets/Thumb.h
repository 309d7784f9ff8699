#pragma once

#include "ui/third/cegui/widgets/PushButton.h"

#include <utility>

namespace CEGUI
{
/// The draggable button of a scroll bar or slider ("CEGUI/Thumb"): a left press starts a drag
/// that moves the thumb with the mouse along its free axes, within its ranges (relative to the
/// parent); losing the capture ends it. Touches only push and release it: the thumb is not
/// dragged by touch. UI thread only.
class Thumb : public PropertyChain<Thumb, PushButton>
{
public:
    static const char* const WidgetTypeName;
    /// The class table: "HotTracked", "VertFree", "HorzFree", "VertRange", "HorzRange".
    static PropertyInitializer d_propertyInitializer;

    Thumb(const String& type, const String& name);

    /// Whether a drag reports every move (EventThumbPositionChanged), else only its end.
    bool isHotTracked() const { return d_hotTrack; }
    void setHotTracked(bool setting) { d_hotTrack = setting; }
    bool isVertFree() const { return d_vertFree; }
    void setVertFree(bool setting) { d_vertFree = setting; }
    bool isHorzFree() const { return d_horzFree; }
    void setHorzFree(bool setting) { d_horzFree = setting; }
    /// (min, max) of the position's relative part on each axis.
    std::pair<float, float> getVertRange() const { return {d_vertMin, d_vertMax}; }
    std::pair<float, float> getHorzRange() const { return {d_horzMin, d_horzMax}; }
    /// Stores the range, its bounds in order, and moves the thumb into it.
    void setVertRange(float min, float max);
    void setHorzRange(float min, float max);
    bool isBeingDragged() const { return d_beingDragged; }

protected:
    virtual void onThumbPositionChanged(WindowEventArgs& e);
    virtual void onThumbTrackStarted(WindowEventArgs& e);
    virtual void onThumbTrackEnded(WindowEventArgs& e);

    bool testClassName_impl(const String& className) const override;
    /// While dragging: moves by the cursor's travel since the press.
    void onMouseMove(MouseEventArgs& e) override;
    /// A left press starts a drag (EventThumbTrackStarted).
    void onMouseButtonDown(MouseEventArgs& e) override;
    /// A drag in progress ends (EventThumbTrackEnded, and EventThumbPositionChanged when not
    /// hot-tracked).
    void onCaptureLost(WindowEventArgs& e) override;

private:
    /// The position's relative parts clamped into the ranges.
    UVector2 clampedPosition(UVector2 position) const;

    bool d_hotTrack = true;
    bool d_vertFree = false;
    bool d_horzFree = false;
    float d_vertMin = 0.0f;
    float d_vertMax = 1.0f;
    float d_horzMin = 0.0f;
    float d_horzMax = 1.0f;
    bool d_beingDragged = false;
    /// Where the drag took the thumb, in its own pixels.
    Vector2 d_dragPoint;
};
} // namespace CEGUI
