/*
 * Keeps renderer factories by name and makes and frees renderers through them. Creation looks the
 * factory up by the requested name, and destruction looks it up again by the renderer's own name.
 * A factory must therefore stay registered until its renderers have been destroyed.
 */
#include "ui/third/cegui/factory/WindowRendererManager.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
WindowRendererManager::WindowRendererManager() : Singleton<WindowRendererManager>(this)
{
}

WindowRendererManager::~WindowRendererManager() = default;

void WindowRendererManager::addFactory(WindowRendererFactory* factory)
{
    if (!factory)
        return;
    const String& name = factory->getName();
    if (d_wrReg.find(name) != d_wrReg.end())
    {
        logThroughRoute(String("A WindowRendererFactory named '") + name + "' already exist");
        return;
    }
    // Stored as a bare pointer, so a factory added from outside must outlive its entry.
    d_wrReg[name] = factory;
}

void WindowRendererManager::removeFactory(const String& name)
{
    // Erasing an unknown name does nothing, so no check is needed first.
    d_wrReg.erase(name);
}

bool WindowRendererManager::isFactoryPresent(const String& name) const
{
    return d_wrReg.find(name) != d_wrReg.end();
}

WindowRendererFactory* WindowRendererManager::getFactory(const String& name) const
{
    const auto pos = d_wrReg.find(name);
    if (pos != d_wrReg.end())
        return pos->second;
    logThroughRoute(String("There is no WindowRendererFactory named '") + name + "' available");
    return nullptr;
}

WindowRenderer* WindowRendererManager::createWindowRenderer(const String& name)
{
    // `getFactory` has already logged a missing name, so null is passed on without a second
    // message.
    WindowRendererFactory* factory = getFactory(name);
    return factory ? factory->create() : nullptr;
}

void WindowRendererManager::destroyWindowRenderer(WindowRenderer* renderer)
{
    if (!renderer)
        return;
    if (WindowRendererFactory* factory = getFactory(renderer->getName()))
        factory->destroy(renderer);
}
} // namespace CEGUI
