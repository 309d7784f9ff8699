/*
 * Picks a look's state imagery and client area by names built from the frame's current state. Both
 * render() and getUnclippedInnerRect() append the same stateSuffix(), so the drawn frame and the
 * client area agree on title bar and border. Neither result is cached here; the state is read anew
 * at each call.
 */
#include "ui/third/cegui/falagard/FalagardFrameWindow.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/widgets/FrameWindow.h"
#include "ui/third/cegui/widgets/Titlebar.h"

namespace CEGUI
{
const char* const FalagardFrameWindow::TypeName = "Falagard/FrameWindow";

FalagardFrameWindow::FalagardFrameWindow(const String& type) : WindowRenderer(type, "FrameWindow")
{
}

FrameWindow* FalagardFrameWindow::frame() const
{
    return dynamic_cast<FrameWindow*>(d_window);
}

// A missing title bar counts as a hidden one.
String FalagardFrameWindow::stateSuffix() const
{
    const FrameWindow* w = frame();
    const Titlebar* titlebar = w ? w->getTitlebar() : nullptr;
    String suffix(titlebar && titlebar->isVisible() ? "WithTitle" : "NoTitle");
    suffix += w && w->isFrameEnabled() ? "WithFrame" : "NoFrame";
    return suffix;
}

void FalagardFrameWindow::render()
{
    const FrameWindow* w = frame();
    if (!w || w->isRolledup())
        return;
    const WidgetLookFeel* look = getLookNFeel();
    if (!look)
    {
        logThroughRoute("FalagardFrameWindow::render: wlf is null. ");
        return;
    }
    // Disabled wins over active: a disabled frame with a hidden title bar and its border on draws
    // "DisabledNoTitleWithFrame".
    String state(w->isDisabled() ? "Disabled" : (w->isActive() ? "Active" : "Inactive"));
    state += stateSuffix();
    look->getStateImagery(state).render(*d_window, nullptr, nullptr, d_window->getEffectiveScale());
}

Rect FalagardFrameWindow::getUnclippedInnerRect() const
{
    const FrameWindow* w = frame();
    if (!w || w->isRolledup())
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    const WidgetLookFeel* look = getLookNFeel();
    if (!look)
    {
        logThroughRoute("FalagardFrameWindow::getUnclippedInnerRect: wlf is null. ");
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    }
    // The frame's unclipped outer rectangle is passed as the base, so the area is placed from
    // there.
    return look->getNamedArea(String("Client") + stateSuffix())
        .getArea()
        .getPixelRect(*w, w->getUnclippedOuterRect());
}
} // namespace CEGUI
