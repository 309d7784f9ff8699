/*
 * Turns a left-button release into a click event when the button was pushed and the cursor is
 * still on it.
 */
#include "ui/third/cegui/widgets/PushButton.h"

#include "ui/third/cegui/event/EventIds.h"

namespace CEGUI
{
const char* const PushButton::WidgetTypeName = "CEGUI/PushButton";

PushButton::PushButton(const String& type, const String& name) : ButtonBase(type, name)
{
}

void PushButton::onClicked(WindowEventArgs& e)
{
    fireEvent(EventClicked, e);
}

bool PushButton::testClassName_impl(const String& className) const
{
    return className == "PushButton" || ButtonBase::testClassName_impl(className);
}

void PushButton::onMouseButtonUp(MouseEventArgs& e)
{
    if (e.button == LeftButton && isPushed())
    {
        // The cursor, not the event's point: that one was mapped into the button's space.
        if (isTargetAt(getCursorPosition()))
        {
            WindowEventArgs args(this);
            onClicked(args);
        }
        // Counts as handled even when the cursor has left the button and no click is fired.
        ++e.handled;
    }
    // Runs last, so the pushed state is tested before the base handles the release.
    ButtonBase::onMouseButtonUp(e);
}
} // namespace CEGUI
