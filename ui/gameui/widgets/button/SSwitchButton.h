#pragma once

#include "ui/gameui/widgets/frame/SWidgetProperty.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/ButtonBase.h"

namespace CEGUI
{
/// An on/off slide switch: its Selected state is the position; the knob (cursor) is dragged by
/// touch, the state following the half it is on, and snaps to the end of the state on release.
/// A tap toggles it.
class SSwitchButton : public PropertyChain<SSwitchButton, ButtonBase>
{
public:
    using ImageHashId = PropertyHelper::ImageHashId;
    static const char* const WidgetTypeName;

    SSwitchButton(const String& type, const String& name);

    /// Turns the switch and moves the knob to that end; nothing without a knob image for the
    /// current state.
    void SetSelected(bool on);
    void setSelected(bool on) { SetSelected(on); }

    Point GetCursorPos() const { return m_CursorPos; }
    void SetCursorPos(const Point& pos);
    ImageHashId GetNormalImage() const { return m_NormalImage; }
    void SetNormalImage(const ImageHashId& image);
    ImageHashId GetPushOffImage() const { return m_PushOffImage; }
    void SetPushOffImage(const ImageHashId& image);
    bool GetGreyOff() const { return m_GreyOff; }
    void SetGreyOff(bool grey);
    bool IsDragging() const { return m_Dragging; }

    /// The knob image of the current state (on: the push-off image), or null.
    const Image* GetKnobImage() const;

    static PropertyInitializer d_propertyInitializer;

protected:
    void onTouchDown(TouchEventArgs& e) override;
    void onTouchMove(TouchEventArgs& e) override;
    void onTouchUp(TouchEventArgs& e) override;
    void onCaptureLost(WindowEventArgs& e) override;
    void onSelectStateChanged(WindowEventArgs& e) override;

private:
    /// Moves the knob by `dx` within the window; the state follows the half it is on.
    void MoveKnob(float dx);
    /// Puts the knob at the end of the current state; false without a knob image.
    bool SnapKnob();

    Point m_CursorPos{0.0f, 0.0f};
    ImageHashId m_NormalImage{0, 0};
    ImageHashId m_PushOffImage{0, 0};
    bool m_GreyOff = true;
    bool m_Dragging = false;
    float m_PressTime = 0.0f;
};

namespace SSwitchButtonProperties
{
/// An image pair property: read in the hash form, written as "set:<set> image:<image>".
template <auto Get, auto Set> class SImageProperty : public SWidgetProperty
{
public:
    using SWidgetProperty::SWidgetProperty;
    String get(const PropertyReceiver* receiver) const override
    {
        return PropertyHelper::imageHashIdToString(
            (static_cast<const SSwitchButton*>(receiver)->*Get)());
    }
    void set(PropertyReceiver* receiver, const String& value) override
    {
        (static_cast<SSwitchButton*>(receiver)->*Set)(PropertyHelper::stringToImageHashId(value));
    }
};
} // namespace SSwitchButtonProperties

class SCursorNormalImage
    : public SSwitchButtonProperties::SImageProperty<&SSwitchButton::GetNormalImage,
                                                     &SSwitchButton::SetNormalImage>
{
public:
    SCursorNormalImage()
        : SImageProperty("CursorNormalImage", "Property to set/get the cursor image at left state.",
                         "image", "")
    {
    }
};

class SCursorPushOffImage
    : public SSwitchButtonProperties::SImageProperty<&SSwitchButton::GetPushOffImage,
                                                     &SSwitchButton::SetPushOffImage>
{
public:
    SCursorPushOffImage()
        : SImageProperty("CursorPushOffImage",
                         "Property to set/get the cursor image at right state.", "image", "")
    {
    }
};

class SCursorPushOffDisable
    : public SAccessorProperty<SSwitchButton, bool, &SSwitchButton::GetGreyOff,
                               &SSwitchButton::SetGreyOff>
{
public:
    SCursorPushOffDisable()
        : SAccessorProperty("CursorPushOffDisable",
                            "Property to set/get the cursor effect at selected state.", "bool",
                            "false")
    {
    }
};

class SCursorPos : public SWidgetProperty
{
public:
    SCursorPos()
        : SWidgetProperty("CursorPos", "Property to set/get the cursor image pos.", "vector2",
                          "x:0, y:0")
    {
    }
    String get(const PropertyReceiver* receiver) const override
    {
        return PropertyHelper::pointToString(
            static_cast<const SSwitchButton*>(receiver)->GetCursorPos());
    }
    void set(PropertyReceiver* receiver, const String& value) override
    {
        static_cast<SSwitchButton*>(receiver)->SetCursorPos(PropertyHelper::stringToPoint(value));
    }
};
} // namespace CEGUI
