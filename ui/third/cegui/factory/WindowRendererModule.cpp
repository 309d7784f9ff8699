/*
 * Connects a module's list of renderer types to the renderer manager. A module call picks one
 * registerer by type name, or walks the whole list, and each registerer then adds or removes its
 * factory in the manager singleton. Without a manager these calls change nothing.
 */
#include "ui/third/cegui/factory/WindowRendererModule.h"

#include "ui/third/cegui/base/LogRoute.h"

namespace CEGUI
{
void WRFactoryRegisterer::registerFactory() const
{
    // The derived class supplies the concrete factory type through `doFactoryAdd`; this part only
    // finds the manager.
    if (WindowRendererManager* manager = WindowRendererManager::getSingletonPtr())
        doFactoryAdd(*manager);
}

void WRFactoryRegisterer::unregisterFactory() const
{
    if (WindowRendererManager* manager = WindowRendererManager::getSingletonPtr())
        manager->removeFactory(d_type);
}

const WRFactoryRegisterer* WindowRendererModule::findRegisterer(const String& typeName) const
{
    // The first match in list order wins. The pointer returned belongs to the module and is valid
    // while its entry stays in the list.
    for (const auto& registerer : d_registry)
    {
        if (registerer->getTypeName() == typeName)
            return registerer.get();
    }
    logThroughRoute(String("No factory for WindowRenderere type '") + typeName +
                    "' in this module.");
    return nullptr;
}

void WindowRendererModule::registerFactory(const String& typeName)
{
    if (const WRFactoryRegisterer* registerer = findRegisterer(typeName))
        registerer->registerFactory();
}

uint WindowRendererModule::registerAllFactories()
{
    for (const auto& registerer : d_registry)
        registerer->registerFactory();
    // This is the length of the list, also when a name was already taken or no manager exists.
    return static_cast<uint>(d_registry.size());
}

void WindowRendererModule::unregisterFactory(const String& typeName)
{
    if (const WRFactoryRegisterer* registerer = findRegisterer(typeName))
        registerer->unregisterFactory();
}

uint WindowRendererModule::unregisterAllFactories()
{
    // Removal goes by type name, so the order of the list does not matter here.
    for (const auto& registerer : d_registry)
        registerer->unregisterFactory();
    return static_cast<uint>(d_registry.size());
}

std::vector<String> WindowRendererModule::getTypeNames() const
{
    std::vector<String> names;
    names.reserve(d_registry.size());
    for (const auto& registerer : d_registry)
        names.push_back(registerer->getTypeName());
    return names;
}
} // namespace CEGUI
