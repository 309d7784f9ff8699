#pragma once

#include "ui/third/cegui/base/Singleton.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/falagard/PropertyDefinitionBase.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"

#include <map>
#include <memory>
#include <vector>

namespace CEGUI
{
/// Every widget look read from look'n'feel files, by the hash of the look name, and the
/// property definitions those files made: the manager owns every definition handed to it and
/// deletes each once when it goes, so a replaced look's definitions stay valid for whatever
/// still points at them. UI thread only.
class WidgetLookManager : public Singleton<WidgetLookManager>
{
public:
    WidgetLookManager();
    ~WidgetLookManager();
    WidgetLookManager(const WidgetLookManager&) = delete;
    WidgetLookManager& operator=(const WidgetLookManager&) = delete;

    /// Reads `filename` (of `resourceGroup`, else the manager's default group) through the
    /// System's XML parser under the System's load scale. A failed parse is dropped silently;
    /// the looks finished before it stay. An empty name is logged.
    void parseLookNFeelSpecification(const String& filename, const String& resourceGroup = "");
    bool isWidgetLookAvailable(const String& name) const;
    /// The look of `name`; unknown: logged, and null.
    WidgetLookFeel* getWidgetLook(const String& name);
    /// The look of the name hash `hash`; unknown: logged, and null.
    WidgetLookFeel* getWidgetLook(uint32 hash);
    /// Stores a copy under the hash of its name, replacing a look of that hash silently.
    void addWidgetLook(const WidgetLookFeel& look);
    /// Takes `definition` into the manager's keeping; null is ignored.
    void adoptPropertyDefinition(std::unique_ptr<PropertyDefinitionBase> definition);
    size_t getWidgetLookCount() const { return d_widgetLooks.size(); }

    static const String& getDefaultResourceGroup();
    static void setDefaultResourceGroup(const String& resourceGroup);

private:
    std::map<uint32, WidgetLookFeel> d_widgetLooks;
    std::vector<std::unique_ptr<PropertyDefinitionBase>> d_definitions;
};
} // namespace CEGUI
