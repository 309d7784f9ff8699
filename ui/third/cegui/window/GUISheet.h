#pragma once

#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
/// The plain window that sheets and layouts are built on ("DefaultWindow"): it covers its
/// parent (the display at the root). A sheet at the root with mouse pass-through on counts
/// none of the pointer input it gets as handled, so touches and clicks on the bare sheet reach
/// the game. UI thread only.
class GUISheet : public Window
{
public:
    static const char* const WidgetTypeName;

    GUISheet(const String& type, const String& name);

protected:
    void onMouseMove(MouseEventArgs& e) override;
    void onMouseWheel(MouseEventArgs& e) override;
    void onMouseButtonDown(MouseEventArgs& e) override;
    void onMouseButtonUp(MouseEventArgs& e) override;
    void onMouseClicked(MouseEventArgs& e) override;
    void onMouseDoubleClicked(MouseEventArgs& e) override;
    void onMouseTripleClicked(MouseEventArgs& e) override;
    void onTouchDown(TouchEventArgs& e) override;
    void onTouchDoubleClick(TouchEventArgs& e) override;
    void onTouchUp(TouchEventArgs& e) override;
    void onTouchMove(TouchEventArgs& e) override;
    void onTouchClick(TouchEventArgs& e) override;
    /// Reports no action for a pass-through root sheet.
    bool moveToFront_impl(bool wasClicked, bool releaseTouch) override;

private:
    /// No parent and mouse pass-through on.
    bool passesInputThrough() const;
    /// Takes back the one count the window's own handler added (never below 0).
    void takeBackHandled(EventArgs& e) const;
    /// As `takeBackHandled` for the click handlers, which count only with click generation
    /// on.
    void takeBackClickHandled(EventArgs& e) const;
};
} // namespace CEGUI
