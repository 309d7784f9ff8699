#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/property/PropertyChain.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
/// The title bar of a frame window ("CEGUI/Titlebar"). With dragging enabled, a press (left
/// button or touch) captures the input and later moves drag the parent frame window by the
/// offset from the press point, the mouse cursor kept within the frame's parent meanwhile; a
/// double click or double tap rolls the frame up or down. UI thread only.
class Titlebar : public PropertyChain<Titlebar, Window>
{
public:
    static const char* const WidgetTypeName;
    /// The class table: "TitlebarDraggingEnabled".
    static PropertyInitializer d_propertyInitializer;

    Titlebar(const String& type, const String& name);

    bool isDraggingEnabled() const { return d_dragEnabled; }
    bool isDragging() const { return d_dragging; }
    /// Disabling ends a drag in progress.
    void setDraggingEnabled(bool setting);

protected:
    void onMouseMove(MouseEventArgs& e) override;
    void onMouseButtonDown(MouseEventArgs& e) override;
    void onMouseButtonUp(MouseEventArgs& e) override;
    void onMouseDoubleClicked(MouseEventArgs& e) override;
    void onCaptureLost(WindowEventArgs& e) override;
    void onFontChanged(WindowEventArgs& e) override;
    void onTouchDown(TouchEventArgs& e) override;
    void onTouchUp(TouchEventArgs& e) override;
    void onTouchMove(TouchEventArgs& e) override;
    void onTouchDoubleClick(TouchEventArgs& e) override;
    bool testClassName_impl(const String& className) const override;

private:
    /// The press shared by the left button and touches (`position` in screen pixels).
    void press(const Vector2& position);
    /// The move shared by the mouse and touches; true when the frame was moved.
    bool drag(const Vector2& position);
    /// Rolls the parent frame window up or down.
    void toggleParentRollup();

    bool d_dragging = false;
    bool d_dragEnabled = true;
    /// Where the drag started, in the title bar's pixels.
    Vector2 d_dragPoint;
    /// The cursor's constraint before the drag, given back at its end.
    Rect d_oldCursorArea;
};
} // namespace CEGUI
