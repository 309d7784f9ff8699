#include "ui/third/cegui/falagard/WidgetLookManager.h"

#include "ui/third/cegui/base/LoadScaleScope.h"
#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/falagard/Falagard_xmlHandler.h"
#include "ui/third/cegui/resource/DefaultResourceGroups.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/xml/XMLParser.h"

#include <string>

namespace CEGUI
{
WidgetLookManager::WidgetLookManager() : Singleton<WidgetLookManager>(this)
{
}

// The looks go first: nothing may point at a definition once it is deleted.
WidgetLookManager::~WidgetLookManager()
{
    d_widgetLooks.clear();
    d_definitions.clear();
}

void WidgetLookManager::parseLookNFeelSpecification(const String& filename,
                                                    const String& resourceGroup)
{
    if (filename.empty())
    {
        logThroughRoute("WidgetLookManager::parseLookNFeelSpecification - Filename supplied for "
                        "look & feel file must be valid");
        return;
    }
    System* system = System::getSingletonPtr();
    if (!system || !system->getXMLParser())
        return;
    Falagard_xmlHandler handler(*this);
    LoadScaleScope scale(&system->getSystemScaleValue());
    try
    {
        system->getXMLParser()->parseXMLFile(
            handler, filename, "Falagard.xsd",
            DefaultResourceGroups::resolve(DefaultResourceGroups::WidgetLookManager,
                                           resourceGroup));
    }
    catch (...)
    {
        // A broken file loads what it finished before the fault, and says nothing.
    }
}

bool WidgetLookManager::isWidgetLookAvailable(const String& name) const
{
    return d_widgetLooks.count(name.hash()) != 0;
}

WidgetLookFeel* WidgetLookManager::getWidgetLook(const String& name)
{
    return getWidgetLook(name.hash());
}

WidgetLookFeel* WidgetLookManager::getWidgetLook(uint32 hash)
{
    const auto pos = d_widgetLooks.find(hash);
    if (pos != d_widgetLooks.end())
        return &pos->second;
    logThroughRoute("WidgetLookManager::getWidgetLook - Widget look and feel '" +
                    String(std::to_string(hash)) + "' does not exist.");
    return nullptr;
}

void WidgetLookManager::addWidgetLook(const WidgetLookFeel& look)
{
    d_widgetLooks.insert_or_assign(look.getName().hash(), look);
}

void WidgetLookManager::adoptPropertyDefinition(std::unique_ptr<PropertyDefinitionBase> definition)
{
    if (definition)
        d_definitions.push_back(std::move(definition));
}

const String& WidgetLookManager::getDefaultResourceGroup()
{
    return DefaultResourceGroups::get(DefaultResourceGroups::WidgetLookManager);
}

void WidgetLookManager::setDefaultResourceGroup(const String& resourceGroup)
{
    DefaultResourceGroups::set(DefaultResourceGroups::WidgetLookManager, resourceGroup);
}
} // namespace CEGUI
