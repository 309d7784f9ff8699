#pragma once

#include "ui/third/cegui/widgets/ButtonBase.h"

namespace CEGUI
{
/// A button whose selected state a completed click or tap toggles ("CEGUI/Checkbox"). The
/// change fires EventSelectStateChanged, never EventCheckStateChanged. UI thread only.
class Checkbox : public ButtonBase
{
public:
    static const char* const WidgetTypeName;

    Checkbox(const String& type, const String& name);

protected:
    bool testClassName_impl(const String& className) const override;
    /// A left release while pushed over this check box (the GUI sheet's target at the cursor)
    /// toggles it; then the button's release.
    void onMouseButtonUp(MouseEventArgs& e) override;
    /// As the left release, at the touch's point.
    void onTouchUp(TouchEventArgs& e) override;

private:
    /// Toggles when pushed and the release at `position` lands on this check box; true when it
    /// toggled.
    bool toggleIfReleasedOver(const Vector2& position);
};
} // namespace CEGUI
