#pragma once

#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/property/PropertyChain.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
class Image;
class PushButton;
class Titlebar;

/// A framed window ("CEGUI/FrameWindow") with a title bar and a close button made by its look
/// (found by suffix; either may be missing). The title bar shows the frame's text and drags the
/// frame; the close button fires EventCloseClicked and the frame does not close itself. A press
/// on the sizing border starts sizing (EventDragSizingStarted, EventDragSizingEnded at the
/// release); moves size the frame only while it is the window containing the mouse, which
/// touches never make it. Rolled up (EventRollupToggled), the frame is not hit, draws nothing
/// and its client area is empty, so only the title bar remains. UI thread only.
class FrameWindow : public PropertyChain<FrameWindow, Window>
{
public:
    enum SizingLocation
    {
        SizingNone,
        SizingTopLeft,
        SizingTopRight,
        SizingBottomLeft,
        SizingBottomRight,
        SizingTop,
        SizingLeft,
        SizingBottom,
        SizingRight
    };

    static const char* const WidgetTypeName;
    static const char* const TitlebarNameSuffix;
    static const char* const CloseButtonNameSuffix;
    static constexpr float DefaultSizingBorderSize = 8.0f;
    /// The class table: "SizingEnabled", "FraFrameEnabled", "TitlebarEnabled",
    /// "CloseButtonEnabled", "RollUpEnabled", "RollUpState", "DragMovingEnabled",
    /// "SizingBorderThickness", "NSSizingCursorImage", "EWSizingCursorImage",
    /// "NWSESizingCursorImage", "NESWSizingCursorImage".
    static PropertyInitializer d_propertyInitializer;

    FrameWindow(const String& type, const String& name);

    /// Sets up the title bar (text, dragging) and follows the close button's clicks.
    void initialiseComponents() override;

    bool isSizingEnabled() const { return d_sizingEnabled; }
    bool isFrameEnabled() const { return d_frameEnabled; }
    /// False without a title bar.
    bool isTitleBarEnabled() const;
    /// False without a close button.
    bool isCloseButtonEnabled() const;
    bool isRollupEnabled() const { return d_rollupEnabled; }
    bool isRolledup() const { return d_rolledup; }
    bool isDragMovingEnabled() const { return d_dragMovable; }
    bool isBeingSized() const { return d_beingSized && isCapturedByThis(); }
    float getSizingBorderThickness() const { return d_borderSize; }
    /// The title bar and close button children; null when the look made none.
    Titlebar* getTitlebar() const;
    PushButton* getCloseButton() const;
    const Image* getNSSizingCursorImage() const { return d_nsSizingCursor; }
    const Image* getEWSizingCursorImage() const { return d_ewSizingCursor; }
    const Image* getNWSESizingCursorImage() const { return d_nwseSizingCursor; }
    const Image* getNESWSizingCursorImage() const { return d_neswSizingCursor; }

    void setSizingEnabled(bool setting) { d_sizingEnabled = setting; }
    void setFrameEnabled(bool setting);
    /// Enables and shows, or disables and hides, the title bar.
    void setTitleBarEnabled(bool setting);
    void setCloseButtonEnabled(bool setting);
    /// Disabling unrolls a rolled-up frame first.
    void setRollupEnabled(bool setting);
    void setDragMovingEnabled(bool setting);
    void setSizingBorderThickness(float pixels) { d_borderSize = pixels; }
    void setNSSizingCursorImage(const Image* image) { d_nsSizingCursor = image; }
    void setEWSizingCursorImage(const Image* image) { d_ewSizingCursor = image; }
    void setNWSESizingCursorImage(const Image* image) { d_nwseSizingCursor = image; }
    void setNESWSizingCursorImage(const Image* image) { d_neswSizingCursor = image; }

    /// Flips the rolled-up state when roll-up is enabled (EventRollupToggled).
    void toggleRollup();
    /// Moves the frame by `offset` pixels (not rounded).
    void offsetPixelPosition(const Vector2& offset);
    /// The border under `point` (window pixels); none unless sizing and the frame are enabled.
    SizingLocation getSizingBorderAtPoint(const Vector2& point) const;

    /// Rolled up, the frame itself is never hit (its title bar still is).
    bool isHit(const Vector2& position, bool allowDisabled = false) const override;

protected:
    virtual void onRollupToggled(WindowEventArgs& e);
    virtual void onDragSizingStarted(WindowEventArgs& e);
    virtual void onDragSizingEnded(WindowEventArgs& e);

    void onTextChanged(WindowEventArgs& e) override;
    void onMouseMove(MouseEventArgs& e) override;
    void onMouseButtonDown(MouseEventArgs& e) override;
    void onMouseButtonUp(MouseEventArgs& e) override;
    void onCaptureLost(WindowEventArgs& e) override;
    void onTouchDown(TouchEventArgs& e) override;
    void onTouchUp(TouchEventArgs& e) override;
    void onTouchMove(TouchEventArgs& e) override;
    bool testClassName_impl(const String& className) const override;

private:
    /// The press shared by the left button and touches (`position` in screen pixels); true
    /// when sizing started.
    bool press(const Vector2& position);
    /// The move shared by the mouse and touches: acts only for the window containing the
    /// mouse.
    void move(const Vector2& position);
    /// Moves the dragged edges by the deltas, keeping the opposite ones.
    void sizeByDrag(const Vector2& localPosition);
    /// The sizing cursor for the border under `localPosition`.
    void setCursorForPoint(const Vector2& localPosition);
    bool closeClickHandler(const EventArgs& e);

    bool d_frameEnabled = true;
    bool d_rollupEnabled = true;
    bool d_rolledup = false;
    bool d_dragMovable = true;
    bool d_sizingEnabled = true;
    bool d_beingSized = false;
    float d_borderSize = DefaultSizingBorderSize;
    /// Where sizing started, in window pixels.
    Vector2 d_dragPoint;
    // Each null once its image goes.
    WeakRef<const Image> d_nsSizingCursor;
    WeakRef<const Image> d_ewSizingCursor;
    WeakRef<const Image> d_nwseSizingCursor;
    WeakRef<const Image> d_neswSizingCursor;
};
} // namespace CEGUI
