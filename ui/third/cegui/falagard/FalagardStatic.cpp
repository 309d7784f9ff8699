/*
 * Draws a static window's frame, background and base imagery from its look, and keeps the two
 * switches that select them. render checks the look and hands it to renderStatic, which a derived
 * renderer can call directly after its own check. The setters store a changed switch and ask the
 * attached window to redraw.
 */
#include "ui/third/cegui/falagard/FalagardStatic.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/falagard/FalagardStaticProperties.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
// One object serves all renderers of this class; the values belong to the renderer that a window
// leads to.
FalagardStaticProperties::FrameEnabled s_staticFrameEnabled;
FalagardStaticProperties::BackgroundEnabled s_staticBackgroundEnabled;
} // namespace

const char* const FalagardStatic::TypeName = "Falagard/Static";

FalagardStatic::FalagardStatic(const String& type) : WindowRenderer(type)
{
    registerProperty(&s_staticFrameEnabled);
    registerProperty(&s_staticBackgroundEnabled);
}

void FalagardStatic::render()
{
    const WidgetLookFeel* look = getLookNFeel();
    if (!look)
    {
        logThroughRoute("FalagardStatic::render: wlf is null. ");
        return;
    }
    renderStatic(*look);
}

void FalagardStatic::renderStatic(const WidgetLookFeel& look) const
{
    const bool enabled = !d_window->isDisabled();
    const float scale = d_window->getEffectiveScale();
    const auto draw = [&](const char* state)
    { look.getStateImagery(state).render(*d_window, nullptr, nullptr, scale); };
    if (d_frameEnabled)
        draw(enabled ? "EnabledFrame" : "DisabledFrame");
    if (d_backgroundEnabled)
    {
        // With the frame off, the background on and the window enabled, the states drawn are
        // "NoFrameEnabledBackground" and then "Enabled".
        if (d_frameEnabled)
            draw(enabled ? "WithFrameEnabledBackground" : "WithFrameDisabledBackground");
        else
            draw(enabled ? "NoFrameEnabledBackground" : "NoFrameDisabledBackground");
    }
    draw(enabled ? "Enabled" : "Disabled");
}

void FalagardStatic::setFrameEnabled(bool setting)
{
    // Setting the same value again costs no redraw.
    if (d_frameEnabled == setting)
        return;
    d_frameEnabled = setting;
    invalidateWindow();
}

void FalagardStatic::setBackgroundEnabled(bool setting)
{
    if (d_backgroundEnabled == setting)
        return;
    d_backgroundEnabled = setting;
    invalidateWindow();
}

void FalagardStatic::invalidateWindow() const
{
    // A setter may run before a window is attached; the value is then just stored.
    if (d_window)
        d_window->invalidateWithFlags(Window::RR_CONTENT);
}
} // namespace CEGUI
