/*
 * Adds toggling on release to the button's press handling, relying on the pushed state that
 * `ButtonBase` keeps.
 */
#include "ui/third/cegui/widgets/Checkbox.h"

namespace CEGUI
{
const char* const Checkbox::WidgetTypeName = "CEGUI/Checkbox";

Checkbox::Checkbox(const String& type, const String& name) : ButtonBase(type, name)
{
}

bool Checkbox::testClassName_impl(const String& className) const
{
    return className == "Checkbox" || ButtonBase::testClassName_impl(className);
}

bool Checkbox::toggleIfReleasedOver(const Vector2& position)
{
    if (!isPushed() || !isTargetAt(position))
        return false;
    setSelected(!isSelected());
    return true;
}

void Checkbox::onMouseButtonUp(MouseEventArgs& e)
{
    if (e.button == LeftButton && toggleIfReleasedOver(getCursorPosition()))
        ++e.handled;
    // Must come after the toggle: it releases the capture, which clears pushed, and
    // `toggleIfReleasedOver` would then refuse.
    ButtonBase::onMouseButtonUp(e);
}

void Checkbox::onTouchUp(TouchEventArgs& e)
{
    if (toggleIfReleasedOver(e.position))
        ++e.handled;
    ButtonBase::onTouchUp(e);
}
} // namespace CEGUI
