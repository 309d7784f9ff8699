/*
 * Draws one of two state imageries, chosen on each render from the window's disabled flag, at the
 * window's effective scale.
 */
#include "ui/third/cegui/falagard/FalagardDefault.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
const char* const FalagardDefault::TypeName = "Falagard/Default";

// No window class is named to the base here; render uses only the general window interface.
FalagardDefault::FalagardDefault(const String& type) : WindowRenderer(type)
{
}

void FalagardDefault::render()
{
    const WidgetLookFeel* look = getLookNFeel();
    if (!look)
    {
        logThroughRoute("FalagardDefault::render: wlf is null. ");
        return;
    }
    look->getStateImagery(d_window->isDisabled() ? "Disabled" : "Enabled")
        .render(*d_window, nullptr, nullptr, d_window->getEffectiveScale());
}
} // namespace CEGUI
