#include "ui/third/cegui/falagard/WidgetLookManager.h"

#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/LoadScaleScope.h"
#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/falagard/Falagard_xmlHandler.h"
#include "ui/third/cegui/resource/DefaultResourceGroups.h"
#include "ui/third/cegui/resource/ResourceProvider.h"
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
    d_replacedLooks.clear();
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
    const String group =
        DefaultResourceGroups::resolve(DefaultResourceGroups::WidgetLookManager, resourceGroup);
    // Looks added or replaced by this file.
    const size_t before = d_lookCount + d_replacedLooks.size();
    String fault;
    try
    {
        system->getXMLParser()->parseXMLFile(handler, filename, "Falagard.xsd", group);
    }
    catch (const Exception& error)
    {
        fault = error.getMessage();
    }
    catch (...)
    {
        fault = "other exception has been thrown.";
    }
    // A broken file keeps the looks it finished before the fault; the windows of the others
    // have no look to draw, so the log names the file and what is wrong with it.
    const bool added = d_lookCount + d_replacedLooks.size() != before;
    if (fault.empty() && added)
        return;
    ResourceProvider* provider = system->getResourceProvider();
    const String path =
        provider != nullptr ? provider->getFinalFilename(filename, group) : filename;
    if (fault.empty())
        logThroughRoute("WidgetLookManager::parseLookNFeelSpecification - " + path +
                        " holds no widget look");
    else
        logThroughRoute("WidgetLookManager::parseLookNFeelSpecification - " + path +
                        " did not load whole (the looks before the fault stay): " + fault);
}

bool WidgetLookManager::isWidgetLookAvailable(const String& name) const
{
    return const_cast<WidgetLookManager*>(this)->findWidgetLook(name) != nullptr;
}

WidgetLookFeel* WidgetLookManager::getWidgetLook(const String& name)
{
    if (WidgetLookFeel* look = findWidgetLook(name))
        return look;
    logMissingLook(name.hash());
    return nullptr;
}

WidgetLookFeel* WidgetLookManager::getWidgetLook(uint32 hash)
{
    const auto pos = d_widgetLooks.find(hash);
    if (pos != d_widgetLooks.end() && !pos->second.empty())
        return &pos->second.front();
    logMissingLook(hash);
    return nullptr;
}

void WidgetLookManager::addWidgetLook(const WidgetLookFeel& look)
{
    if (WidgetLookFeel* existing = findWidgetLook(look.getName()))
    {
        if (existing == &look)
            return;
        // In place: sections and windows keep pointers to the look. The windows that use it
        // also keep its link properties in their tables until they let go of the look, so the
        // replaced version is moved aside (its links keep their addresses) and kept.
        d_replacedLooks.push_back(std::move(*existing));
        *existing = look;
        return;
    }
    d_widgetLooks[look.getName().hash()].push_back(look);
    ++d_lookCount;
}

WidgetLookFeel* WidgetLookManager::findWidgetLook(const String& name)
{
    const auto pos = d_widgetLooks.find(name.hash());
    if (pos == d_widgetLooks.end())
        return nullptr;
    // Another name may share the hash: only the look of this very name answers.
    for (WidgetLookFeel& look : pos->second)
        if (look.getName() == name)
            return &look;
    return nullptr;
}

void WidgetLookManager::logMissingLook(uint32 hash)
{
    logThroughRoute("WidgetLookManager::getWidgetLook - Widget look and feel '" +
                    String(std::to_string(hash)) + "' does not exist.");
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
