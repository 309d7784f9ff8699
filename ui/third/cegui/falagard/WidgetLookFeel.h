#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/falagard/ImagerySection.h"
#include "ui/third/cegui/falagard/NamedArea.h"
#include "ui/third/cegui/falagard/PropertyInitialiser.h"
#include "ui/third/cegui/falagard/PropertyLinkDefinition.h"
#include "ui/third/cegui/falagard/StateImagery.h"
#include "ui/third/cegui/falagard/WidgetComponent.h"
#include "ui/third/cegui/property/PropertySet.h"

#include <map>
#include <vector>

namespace CEGUI
{
class PropertyDefinitionBase;
class Window;

/// A widget look: its imagery sections, child widgets, states, initialisers, named areas,
/// typed property definitions and link definitions, every table keyed by the 32-bit hash of
/// the name. A look is copied by value; copies share the definition pointers, which the widget
/// look manager owns. Lookups of missing names log and give a fallback; a lookup by name finds
/// an entry only when its name matches, not merely its hash. UI thread only.
class WidgetLookFeel
{
public:
    using ImagerySectionMap = std::map<uint32, ImagerySection>;
    using WidgetComponentList = std::vector<WidgetComponent>;
    using StateImageryMap = std::map<uint32, StateImagery>;
    using PropertyInitialiserList = std::vector<PropertyInitialiser>;
    using NamedAreaMap = std::map<uint32, NamedArea>;
    /// Keyed like a window's property tables, so that it can be a window's reference table.
    using PropertyDefinitionMap = PropertySet::PropertyMap;
    using PropertyLinkDefinitionList = std::vector<PropertyLinkDefinition>;

    WidgetLookFeel() = default;
    explicit WidgetLookFeel(const String& name) : d_lookName(name) {}

    const String& getName() const { return d_lookName; }

    /// The state of `name`; unknown: logged, and the look's empty state.
    const StateImagery& getStateImagery(const String& name) const;
    /// The section of `name`; unknown: logged, and null.
    const ImagerySection* getImagerySection(const String& name) const;
    /// The section of the name hash `hash`; unknown: logged, and null.
    const ImagerySection* getImagerySection(uint32 hash) const;
    /// The named area of `name`; unknown: logged, and the look's empty area.
    const NamedArea& getNamedArea(const String& name) const;
    bool isStateImageryPresent(const String& name) const;
    bool isNamedAreaDefined(const String& name) const;
    /// The definition of `name` (found by its hash), or null.
    PropertyDefinitionBase* findPropertyDefinition(const String& name) const;
    /// The last initialiser of property `name`, or null.
    const PropertyInitialiser* findPropertyInitialiser(const String& name) const;
    /// The first child widget of suffix `suffix`, or null.
    const WidgetComponent* findWidgetComponent(const String& suffix) const;

    // Each add stores a copy under the name hash, replacing an entry of that hash silently.
    void addImagerySection(const ImagerySection& section);
    void addStateSpecification(const StateImagery& state);
    void addNamedArea(const NamedArea& area);
    /// Keeps `definition` under its name hash; null is ignored. A replaced definition is not
    /// deleted.
    void addPropertyDefinition(PropertyDefinitionBase* definition);
    // Appended in order.
    void addWidgetComponent(const WidgetComponent& widget) { d_childWidgets.push_back(widget); }
    void addPropertyInitialiser(const PropertyInitialiser& initialiser)
    {
        d_properties.push_back(initialiser);
    }
    void addPropertyLinkDefinition(const PropertyLinkDefinition& link)
    {
        d_linkDefinitions.push_back(link);
    }

    const ImagerySectionMap& getImagerySections() const { return d_imagerySections; }
    const WidgetComponentList& getWidgetComponents() const { return d_childWidgets; }
    const StateImageryMap& getStateImageries() const { return d_stateImagery; }
    const PropertyInitialiserList& getPropertyInitialisers() const { return d_properties; }
    const NamedAreaMap& getNamedAreas() const { return d_namedAreas; }
    const PropertyDefinitionMap& getPropertyDefinitions() const { return d_propertyDefinitions; }
    const PropertyLinkDefinitionList& getPropertyLinkDefinitions() const
    {
        return d_linkDefinitions;
    }

    /// Lays out every child widget that has an area.
    void layoutChildWidgets(const Window& owner) const;
    /// Renames the child widgets of `widget` to `newBaseName` + suffix; a missing child is
    /// skipped.
    void renameChildren(const Window& widget, const String& newBaseName) const;
    /// Gives `widget` the look: creates the child widgets, attaches the definition table, adds
    /// each link definition and sets it to its default, then applies the initialisers in order.
    void initialiseWidget(Window& widget) const;
    /// Takes the look away from `widget` (refused, logged, when the window has another look):
    /// destroys the child widgets, forgets the window's definition values, removes the link
    /// properties and detaches the definition table, so that another look can attach its own.
    /// The definitions themselves stay alive.
    void cleanUpWidget(Window& widget) const;

    /// Deletes every definition in the table and empties it: only for definitions no one else
    /// owns (the widget look manager deletes those the look files made).
    void deletePropertyDefinitions();

private:
    void logUnknownSection(uint32 hash) const;

    String d_lookName;
    ImagerySectionMap d_imagerySections;
    WidgetComponentList d_childWidgets;
    StateImageryMap d_stateImagery;
    PropertyInitialiserList d_properties;
    NamedAreaMap d_namedAreas;
    StateImagery d_emptyStateImagery;
    NamedArea d_emptyNamedArea;
    PropertyDefinitionMap d_propertyDefinitions;
    PropertyLinkDefinitionList d_linkDefinitions;
};
} // namespace CEGUI
