#pragma once

#include "ui/third/cegui/base/Singleton.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/falagard/PropertyDefinitionBase.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"

#include <list>
#include <map>
#include <memory>
#include <vector>

namespace CEGUI
{
/// Every widget look read from look'n'feel files, by the hash of the look name, and the
/// property definitions those files made: the manager owns every definition handed to it and
/// deletes each once when it goes, so a replaced look's definitions stay valid for whatever
/// still points at them. Looks whose different names share a hash are kept side by side under
/// that hash; a lookup by name compares the name. A look stays at one address while the manager
/// lives (a replaced look is assigned in place), so callers may keep pointers; the version it
/// replaced is kept aside as long, for the windows that still hold its link properties (each
/// reload of a look keeps one more version). UI thread only.
class WidgetLookManager : public Singleton<WidgetLookManager>
{
public:
    WidgetLookManager();
    ~WidgetLookManager();
    WidgetLookManager(const WidgetLookManager&) = delete;
    WidgetLookManager& operator=(const WidgetLookManager&) = delete;

    /// Reads `filename` (of `resourceGroup`, else the manager's default group) through the
    /// System's XML parser under the System's load scale. A failed parse keeps the looks finished
    /// before it and logs the file's path with the parser's message; a file that gives no look
    /// is logged too, as is an empty name.
    void parseLookNFeelSpecification(const String& filename, const String& resourceGroup = "");
    bool isWidgetLookAvailable(const String& name) const;
    /// The look of `name`; unknown: logged (with the name's hash), and null.
    WidgetLookFeel* getWidgetLook(const String& name);
    /// The look of the name hash `hash` (the first one stored under it); unknown: logged, and
    /// null.
    WidgetLookFeel* getWidgetLook(uint32 hash);
    /// Stores a copy, replacing a look of the same name silently (in place, the replaced
    /// version kept aside).
    void addWidgetLook(const WidgetLookFeel& look);
    /// Takes `definition` into the manager's keeping; null is ignored.
    void adoptPropertyDefinition(std::unique_ptr<PropertyDefinitionBase> definition);
    size_t getWidgetLookCount() const { return d_lookCount; }

    static const String& getDefaultResourceGroup();
    static void setDefaultResourceGroup(const String& resourceGroup);

private:
    /// The looks of one name hash, in the order first added; a list keeps their addresses.
    using LookChain = std::list<WidgetLookFeel>;

    /// The look of `name` in the chain of its hash, or null; logs nothing.
    WidgetLookFeel* findWidgetLook(const String& name);
    static void logMissingLook(uint32 hash);

    std::map<uint32, LookChain> d_widgetLooks;
    /// Versions that reloads replaced: their link properties may still be in windows' tables.
    std::list<WidgetLookFeel> d_replacedLooks;
    size_t d_lookCount = 0;
    std::vector<std::unique_ptr<PropertyDefinitionBase>> d_definitions;
};
} // namespace CEGUI
