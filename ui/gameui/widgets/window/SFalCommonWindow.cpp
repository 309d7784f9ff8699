/*
 * Draws a window by building a state name from its frame property and disabled flag, then
 * rendering that state's imagery from the window's look.
 */
#include "ui/gameui/widgets/window/SFalCommonWindow.h"

#include "ui/gameui/widgets/frame/FindRendererLook.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
const char* const SFalCommonWindow::TypeName = "Falagard/CommonWindow";

SFalCommonWindow::SFalCommonWindow(const String& type) : SFalCommonWindow(type, "SFalCommonWindow")
{
}

// Only the pointer is kept, so `className` must outlive the renderer, as a string literal does.
SFalCommonWindow::SFalCommonWindow(const String& type, const char* className)
    : WindowRenderer(type, String("Window")), m_ClassName(className)
{
}

void SFalCommonWindow::render()
{
    Window* window = getWindow();
    if (window == nullptr)
        return;
    const WidgetLookFeel* look = FindRendererLook(*window, m_ClassName, "render");
    if (look == nullptr)
        return;
    // The result is one of WF, NF, WFD and NFD: a disabled window whose FrameEnabled is false asks
    // for NFD, so a look needs imagery under each name its windows can reach.
    String state(PropertyHelper::stringToBool(window->getProperty("FrameEnabled")) ? "WF" : "NF");
    if (window->isDisabled())
        state += String("D");
    // A state that fails to draw leaves the window undrawn for this frame; the next frame
    // tries again.
    try
    {
        look->getStateImagery(state).render(*window, nullptr, nullptr, window->getEffectiveScale());
    }
    catch (const Exception&)
    {
    }
}
} // namespace CEGUI
