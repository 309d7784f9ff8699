/*
 * Finds a window's look by name for a renderer, and turns a missing one into a log line and a null
 * result.
 */
#include "ui/gameui/widgets/frame/FindRendererLook.h"

#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
const WidgetLookFeel* FindRendererLook(const Window& window, const char* rendererClass,
                                       const char* operation)
{
    WidgetLookManager* looks = WidgetLookManager::getSingletonPtr();
    const String& name = window.getLookNFeel();
    // Availability is asked first because getWidgetLook throws for an unknown name, and this
    // function must not throw.
    if (looks != nullptr && looks->isWidgetLookAvailable(name))
        return looks->getWidgetLook(name);
    if (System* system = System::getSingletonPtr())
        system->logMessage(String(rendererClass) + "::" + operation + ": wlf is null. ");
    return nullptr;
}
} // namespace CEGUI
