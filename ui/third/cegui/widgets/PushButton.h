#pragma once

#include "ui/third/cegui/widgets/ButtonBase.h"

namespace CEGUI
{
/// A button that reports a completed left click ("CEGUI/PushButton"): released while pushed
/// with the mouse cursor still on it, it fires EventClicked. UI thread only.
class PushButton : public ButtonBase
{
public:
    static const char* const WidgetTypeName;

    PushButton(const String& type, const String& name);

protected:
    /// Fires EventClicked with `e`.
    virtual void onClicked(WindowEventArgs& e);

    bool testClassName_impl(const String& className) const override;
    /// A left release while pushed counts handled, and clicks when the GUI sheet's target at the
    /// cursor is this button; then the button's release.
    void onMouseButtonUp(MouseEventArgs& e) override;
};
} // namespace CEGUI
