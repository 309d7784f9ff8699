#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/xml/XMLHandler.h"

#include <vector>

namespace CEGUI
{
class ResourceProvider;
class XMLParser;

/// Reads the UI system's configuration file (root "CEGUIConfig") and carries out its resource
/// steps. A log file named there is ignored: the system keeps no log of its own.
class Config_xmlHandler : public XMLHandler
{
public:
    /// The schema the configuration file names.
    static const char* const CEGUIConfigSchemaName;

    Config_xmlHandler() = default;

    void elementStart(const String& element, const XMLAttributes& attributes) override;

    /// Parses `filename` (throws what the parser throws).
    void load(XMLParser& parser, const String& filename, const String& resourceGroup);

    /// Maps the configured resource directories (when `provider` is the default provider).
    void initialiseResourceGroupDirectories(ResourceProvider& provider) const;
    /// Sets the configured default resource groups of each resource kind.
    void initialiseDefaultResourceGroups(ResourceProvider& provider) const;
    /// Loads the configured auto-load resources; a type without a loader is logged.
    void loadAutoResources() const;

    const String& getInitScriptName() const { return d_initScript; }
    const String& getTerminateScriptName() const { return d_terminateScript; }
    const String& getDefaultFontName() const { return d_defaultFont; }
    const String& getDefaultTooltipName() const { return d_defaultTooltip; }
    const String& getDefaultGUISheetName() const { return d_defaultGUISheet; }

private:
    struct ResourceDirectory
    {
        String group;
        String directory;
    };
    struct DefaultResourceGroup
    {
        String type;
        String group;
    };
    struct AutoLoadResource
    {
        String type;
        String group;
        String pattern;
    };

    std::vector<ResourceDirectory> d_resourceDirectories;
    std::vector<DefaultResourceGroup> d_defaultResourceGroups;
    std::vector<AutoLoadResource> d_autoLoadResources;
    String d_initScript;
    String d_terminateScript;
    String d_defaultFont;
    String d_defaultMouseImageset;
    String d_defaultMouseImage;
    String d_defaultTooltip;
    String d_defaultGUISheet;
};
} // namespace CEGUI
