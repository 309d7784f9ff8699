#pragma once

#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/property/PropertyChain.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
/// The base of every button: pushed while it holds the input capture from a left press or a
/// touch, hovering while the capture window (else the window containing the mouse) is the
/// button and the pointer is on it, and a selected state that check boxes, radio buttons and tab
/// buttons share. While hovering the window scale is the hover scale (1.0 from construction, so
/// a plain button keeps its size). UI thread only.
class ButtonBase : public PropertyChain<ButtonBase, Window>
{
public:
    /// The class table: "Selected", "HoverScale".
    static PropertyInitializer d_propertyInitializer;

    ButtonBase(const String& type, const String& name);
    ~ButtonBase() override;

    /// The window's estimate plus the button's fields.
    size_t GetUsedBytes() const override;

    bool isHovering() const { return d_hovering; }
    bool isPushed() const { return d_pushed; }
    bool isSelected() const { return d_selected; }
    /// A change fires EventSelectStateChanged and redraws; the same state does nothing.
    void setSelected(bool select);
    float getHoverScale() const { return d_hoverScale; }
    /// A change of more than 0.0001 is stored and applied through `onHoverChanged`; a smaller
    /// one does nothing.
    void setHoverScale(float scale);

protected:
    /// Fires EventSelectStateChanged with `e`.
    virtual void onSelectStateChanged(WindowEventArgs& e);
    /// The window scale becomes the hover scale while hovering, else 1.0; then
    /// EventButtonHoverChanged fires and the button redraws.
    virtual void onHoverChanged();

    /// Hovering from scratch for the pointer at `position` (screen pixels); a change goes
    /// through `onHoverChanged`.
    void updateInternalState(const Vector2& position);

    bool testClassName_impl(const String& className) const override;
    void onCaptureLost(WindowEventArgs& e) override;
    /// Clears hovering and redraws, but leaves the scale and fires no hover event.
    void onMouseLeaves(MouseEventArgs& e) override;
    void onMouseMove(MouseEventArgs& e) override;
    /// A button keeps the wheel to itself: no event, not passed on.
    void onMouseWheel(MouseEventArgs& e) override;
    void onMouseButtonDown(MouseEventArgs& e) override;
    void onMouseButtonUp(MouseEventArgs& e) override;
    void onTouchDown(TouchEventArgs& e) override;
    void onTouchUp(TouchEventArgs& e) override;
    void onTouchMove(TouchEventArgs& e) override;
    void onTouchClick(TouchEventArgs& e) override;

    /// Whether the GUI sheet's target child at `position` (screen pixels) is this button: where
    /// a release must land to count.
    bool isTargetAt(const Vector2& position) const;
    /// The mouse cursor's position (the origin without a cursor).
    static Vector2 getCursorPosition();

    bool d_pushed = false;
    bool d_hovering = false;
    bool d_selected = false;
    float d_hoverScale = 1.0f;

private:
    /// Pushed and capturing, for a press at `position`, when the capture is granted.
    void press(const Vector2& position);
};
} // namespace CEGUI
