#pragma once

#include "ui/third/cegui/property/PropertyChain.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
class Thumb;

/// A value between 0 and a maximum set by dragging a thumb ("CEGUI/Slider"). The value is
/// clamped into 0..maximum; a change fires EventValueChanged. A left click beside the thumb
/// moves the value by the click step toward the click, and the wheel by the step times the wheel
/// change. Where the thumb sits and what value it stands for is the renderer's business. UI
/// thread only.
class Slider : public PropertyChain<Slider, Window>
{
public:
    static const char* const WidgetTypeName;
    /// The suffix of the thumb child's name.
    static const char* const ThumbNameSuffix;
    /// The class table: "SliderCurrentValue", "ClickStepSize", "SliderMaximumValue".
    static PropertyInitializer d_propertyInitializer;

    Slider(const String& type, const String& name);

    /// Follows the thumb's moves and drags, then lays out the children.
    void initialiseComponents() override;

    float getCurrentValue() const { return d_value; }
    float getMaxValue() const { return d_maxValue; }
    float getClickStep() const { return d_step; }

    /// Clamps into 0..maximum, places the thumb and fires EventValueChanged on a change.
    void setCurrentValue(float value);
    /// Stores the maximum and pulls a larger value down to it (EventValueChanged).
    void setMaxValue(float maxValue);
    void setClickStep(float step) { d_step = step; }

    /// The thumb child; null when the look made none.
    Thumb* getThumb() const;

protected:
    virtual void onValueChanged(WindowEventArgs& e);
    virtual void onThumbTrackStarted(WindowEventArgs& e);
    virtual void onThumbTrackEnded(WindowEventArgs& e);

    bool testClassName_impl(const String& className) const override;
    /// A left click beside the thumb steps the value toward the click.
    void onMouseButtonDown(MouseEventArgs& e) override;
    /// Adds the click step times the wheel change.
    void onMouseWheel(MouseEventArgs& e) override;

private:
    /// Asks the renderer to place the thumb; logged without one.
    void updateThumb();
    /// Asks the renderer for the thumb's value; logged and 0 without one.
    float getValueFromThumb() const;
    /// Asks the renderer which way a click at `pt` moves; logged and 0 without one.
    float getAdjustDirectionFromPoint(const Point& pt) const;

    bool handleThumbMoved(const EventArgs& e);
    bool handleThumbTrackStarted(const EventArgs& e);
    bool handleThumbTrackEnded(const EventArgs& e);

    float d_value = 0.0f;
    float d_maxValue = 1.0f;
    float d_step = 0.01f;
};
} // namespace CEGUI
