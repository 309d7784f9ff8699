/*
 * Collects the settings of a configuration file and applies its resource entries. load passes this
 * object to the parser, whose elementStart calls merely store values; nothing takes effect until
 * the initialise methods and loadAutoResources are called. load therefore comes first, and the
 * folders and default groups must be applied before resources are looked up through them. These
 * later methods are const and keep the stored entries, so calling one again repeats its work.
 */
#include "ui/third/cegui/system/Config_xmlHandler.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/resource/DefaultResourceGroups.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/xml/XMLAttributes.h"
#include "ui/third/cegui/xml/XMLParser.h"

namespace CEGUI
{
const char* const Config_xmlHandler::CEGUIConfigSchemaName = "CEGUIConfig.xsd";

// The three list elements append, so their repeats add up, also over a second load into the same
// object. The others overwrite: of two DefaultFont elements the later name stays. An element with
// an unknown name is ignored.
void Config_xmlHandler::elementStart(const String& element, const XMLAttributes& attributes)
{
    if (element == "AutoLoad")
        d_autoLoadResources.push_back({attributes.getValueAsString("type"),
                                       attributes.getValueAsString("group"),
                                       attributes.getValueAsString("pattern")});
    else if (element == "ResourceDirectory")
        d_resourceDirectories.push_back(
            {attributes.getValueAsString("group"), attributes.getValueAsString("directory")});
    else if (element == "DefaultResourceGroup")
        d_defaultResourceGroups.push_back(
            {attributes.getValueAsString("type"), attributes.getValueAsString("group")});
    else if (element == "Scripting")
    {
        // Both scripts are assigned together, so a second Scripting element replaces the pair, not
        // just the attribute it gives.
        d_initScript = attributes.getValueAsString("initScript");
        d_terminateScript = attributes.getValueAsString("terminateScript");
    }
    else if (element == "DefaultFont")
        d_defaultFont = attributes.getValueAsString("name");
    else if (element == "DefaultMouseCursor")
    {
        d_defaultMouseImageset = attributes.getValueAsString("imageset");
        d_defaultMouseImage = attributes.getValueAsString("image");
    }
    else if (element == "DefaultTooltip")
        d_defaultTooltip = attributes.getValueAsString("name");
    else if (element == "DefaultGUISheet")
        d_defaultGUISheet = attributes.getValueAsString("name");
    // "Logging", "DefaultXMLParser" and "DefaultImageCodec" are not used: the system keeps no
    // log of its own and has one XML parser and no image codec to choose.
}

void Config_xmlHandler::load(XMLParser& parser, const String& filename, const String& resourceGroup)
{
    parser.parseXMLFile(*this, filename, CEGUIConfigSchemaName, resourceGroup);
}

void Config_xmlHandler::initialiseResourceGroupDirectories(ResourceProvider& provider) const
{
    // Group folders are set through DefaultResourceProvider; with a provider of another class the
    // stored directories are passed over without a message.
    auto* plain = dynamic_cast<DefaultResourceProvider*>(&provider);
    if (!plain)
        return;
    // Entries are applied in file order, so for a group listed twice the later directory is set
    // last.
    for (const ResourceDirectory& entry : d_resourceDirectories)
        plain->setResourceGroupDirectory(entry.group, entry.directory);
}

void Config_xmlHandler::initialiseDefaultResourceGroups(ResourceProvider& provider) const
{
    for (const DefaultResourceGroup& entry : d_defaultResourceGroups)
    {
        // "Default" is set on the provider passed in, while the other types go to the shared
        // DefaultResourceGroups table and do not depend on that provider. Some names differ
        // between file and table: LookNFeel sets WidgetLookManager and Layout sets WindowManager.
        // A type not listed here is skipped silently.
        if (entry.type == "Default")
            provider.setDefaultResourceGroup(entry.group);
        else if (entry.type == "Imageset")
            DefaultResourceGroups::set(DefaultResourceGroups::Imageset, entry.group);
        else if (entry.type == "Font")
            DefaultResourceGroups::set(DefaultResourceGroups::Font, entry.group);
        else if (entry.type == "Scheme")
            DefaultResourceGroups::set(DefaultResourceGroups::Scheme, entry.group);
        else if (entry.type == "LookNFeel")
            DefaultResourceGroups::set(DefaultResourceGroups::WidgetLookManager, entry.group);
        else if (entry.type == "Layout")
            DefaultResourceGroups::set(DefaultResourceGroups::WindowManager, entry.group);
        else if (entry.type == "Script")
            DefaultResourceGroups::set(DefaultResourceGroups::ScriptModule, entry.group);
    }
}

// Loads nothing and logs one line for each stored entry: type "Font" with pattern "*.font" and
// group "fonts" is reported with those three values.
void Config_xmlHandler::loadAutoResources() const
{
    // No resource manager of this toolkit loads by an auto-load pattern: every type is one the
    // system cannot load, and says so.
    for (const AutoLoadResource& entry : d_autoLoadResources)
        logThroughRoute("Config_xmlHandler::loadAutoResources: AutoLoad of resource type '" +
                        entry.type + "' is not currently supported.  Pattern was: " +
                        entry.pattern + " group was: " + entry.group);
}
} // namespace CEGUI
