#pragma once

#include "ui/third/cegui/widgets/ButtonBase.h"

namespace CEGUI
{
/// The button of one tab of a tab control ("CEGUI/TabButton"): the tab control selects the
/// button of the shown page; a completed left click or a tap on it fires EventClicked. Only the
/// middle mouse button drags it (EventDragged), so a touch never does; the wheel over it fires
/// EventScrolled. UI thread only.
class TabButton : public ButtonBase
{
public:
    static const char* const WidgetTypeName;

    TabButton(const String& type, const String& name);

    /// The tab's content window; its text becomes the button's. Null forgets the window.
    void setTargetWindow(Window* window);
    Window* getTargetWindow() const { return d_targetWindow; }
    /// Between a middle press and its release.
    bool isDragging() const { return d_dragging; }

protected:
    /// Fires EventClicked with `e`.
    virtual void onClicked(WindowEventArgs& e);

    bool testClassName_impl(const String& className) const override;
    /// A middle press captures and starts a drag (EventDragged); then the button's press.
    void onMouseButtonDown(MouseEventArgs& e) override;
    /// A left release while pushed clicks when the GUI sheet's target at the cursor is this
    /// button; a middle release ends a drag; then the button's release.
    void onMouseButtonUp(MouseEventArgs& e) override;
    /// While dragging: EventDragged; then the button's move.
    void onMouseMove(MouseEventArgs& e) override;
    /// EventScrolled; then the button's wheel handling (none).
    void onMouseWheel(MouseEventArgs& e) override;
    /// A release while pushed over this button (the GUI sheet's target at the touch) clicks and
    /// counts handled; then the button's release.
    void onTouchUp(TouchEventArgs& e) override;
    /// While dragging: EventDragged; then the button's move.
    void onTouchMove(TouchEventArgs& e) override;

private:
    /// Non-owning: the tab control owns its content windows.
    Window* d_targetWindow = nullptr;
    bool d_dragging = false;
};
} // namespace CEGUI
