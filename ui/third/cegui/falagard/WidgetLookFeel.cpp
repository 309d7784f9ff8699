/*
 * Stores the parts of a look and puts them on and takes them off windows. Lookups go through
 * name-hash tables and fall back to an empty member or null. initialiseWidget creates the children
 * and hands the window pointers to the definition table and the links held here, so both must stay
 * in place while a window uses them; cleanUpWidget takes the same things back. Children are found
 * again by window name plus suffix, so their names must keep that form between the two calls.
 */
#include "ui/third/cegui/falagard/WidgetLookFeel.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/falagard/PropertyDefinitionBase.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <string>

namespace CEGUI
{
namespace
{
/// The entry of `name` in a table keyed by name hash: a hash hit counts only when the stored
/// name is `name` too.
template <typename Map> auto findByName(const Map& table, const String& name)
{
    // The table holds one entry per hash, so of two names that collide only the later added is
    // found; the other ends here as missing.
    const auto pos = table.find(name.hash());
    return pos != table.end() && pos->second.getName() == name ? pos : table.end();
}
} // namespace

const StateImagery& WidgetLookFeel::getStateImagery(const String& name) const
{
    const auto pos = findByName(d_stateImagery, name);
    if (pos != d_stateImagery.end())
        return pos->second;
    logThroughRoute("WidgetLookFeel::getStateImagery - unknown state '" + name + "' in look '" +
                    d_lookName + "'.");
    // A reference to a member, so the result is valid as long as the look is and callers need no
    // null check.
    return d_emptyStateImagery;
}

const ImagerySection* WidgetLookFeel::getImagerySection(const String& name) const
{
    const auto pos = findByName(d_imagerySections, name);
    if (pos != d_imagerySections.end())
        return &pos->second;
    logUnknownSection(name.hash());
    return nullptr;
}

const ImagerySection* WidgetLookFeel::getImagerySection(uint32 hash) const
{
    // Without a name to compare, a bare hash match is accepted here.
    const auto pos = d_imagerySections.find(hash);
    if (pos != d_imagerySections.end())
        return &pos->second;
    logUnknownSection(hash);
    return nullptr;
}

void WidgetLookFeel::logUnknownSection(uint32 hash) const
{
    logThroughRoute("WidgetLookFeel::getImagerySection - unknown imagery section '" +
                    String(std::to_string(hash)) + "' in look '" + d_lookName + "'.");
}

const NamedArea& WidgetLookFeel::getNamedArea(const String& name) const
{
    const auto pos = findByName(d_namedAreas, name);
    if (pos != d_namedAreas.end())
        return pos->second;
    logThroughRoute("WidgetLookFeel::getNamedArea - unknown named area: '" + name + "' in look '" +
                    d_lookName + "'.");
    return d_emptyNamedArea;
}

bool WidgetLookFeel::isStateImageryPresent(const String& name) const
{
    return findByName(d_stateImagery, name) != d_stateImagery.end();
}

bool WidgetLookFeel::isNamedAreaDefined(const String& name) const
{
    return findByName(d_namedAreas, name) != d_namedAreas.end();
}

PropertyDefinitionBase* WidgetLookFeel::findPropertyDefinition(const String& name) const
{
    const auto pos = d_propertyDefinitions.find(name.hash());
    // A name that only shares the hash of a definition's name is not that definition.
    if (pos == d_propertyDefinitions.end() || pos->second->getName() != name)
        return nullptr;
    // Only definitions are entered in the table.
    return static_cast<PropertyDefinitionBase*>(pos->second);
}

const PropertyInitialiser* WidgetLookFeel::findPropertyInitialiser(const String& name) const
{
    for (auto pos = d_properties.rbegin(); pos != d_properties.rend(); ++pos)
        if (pos->getTargetPropertyName() == name)
            return &*pos;
    return nullptr;
}

const WidgetComponent* WidgetLookFeel::findWidgetComponent(const String& suffix) const
{
    for (const WidgetComponent& widget : d_childWidgets)
        if (widget.getWidgetNameSuffix() == suffix)
            return &widget;
    return nullptr;
}

void WidgetLookFeel::addImagerySection(const ImagerySection& section)
{
    // An entry already under this hash is assigned in place, so pointers handed out by
    // getImagerySection stay valid and then show the new section.
    d_imagerySections.insert_or_assign(section.getName().hash(), section);
}

void WidgetLookFeel::addStateSpecification(const StateImagery& state)
{
    d_stateImagery.insert_or_assign(state.getName().hash(), state);
}

void WidgetLookFeel::addNamedArea(const NamedArea& area)
{
    d_namedAreas.insert_or_assign(area.getName().hash(), area);
}

void WidgetLookFeel::addPropertyDefinition(PropertyDefinitionBase* definition)
{
    if (definition)
        d_propertyDefinitions[definition->getName().hash()] = definition;
}

void WidgetLookFeel::layoutChildWidgets(const Window& owner) const
{
    // Children are placed in the order they were added, so an area measured from a sibling sees
    // that sibling's new place only if the sibling comes earlier.
    for (const WidgetComponent& widget : d_childWidgets)
        widget.layout(owner);
}

void WidgetLookFeel::renameChildren(const Window& widget, const String& newBaseName) const
{
    WindowManager* windows = WindowManager::getSingletonPtr();
    if (!windows)
        return;
    for (const WidgetComponent& child : d_childWidgets)
    {
        const String& suffix = child.getWidgetNameSuffix();
        // Built from the widget's current name, so this has to run before the widget itself is
        // renamed: for a widget "A" and suffix "_x", the new base name "B" turns "A_x" into "B_x".
        const String name = widget.getName() + suffix;
        if (windows->isWindowPresent(name))
            windows->renameWindow(windows->getWindow(name), newBaseName + suffix);
    }
}

void WidgetLookFeel::initialiseWidget(Window& widget) const
{
    for (const WidgetComponent& child : d_childWidgets)
        child.create(widget);
    widget.setPropertyReference(&d_propertyDefinitions);
    // The window gets the addresses of vector elements; adding another link later may reallocate
    // the list, so the links must all be in before the first window is initialised.
    for (const PropertyLinkDefinition& link : d_linkDefinitions)
    {
        // The window's table keeps a pointer into this look, which lives as long as the
        // manager.
        auto* property = const_cast<PropertyLinkDefinition*>(&link);
        widget.addProperty(property);
        property->set(&widget, property->getDefault(&widget));
    }
    // Last, so the initialisers find children, definitions and links in place and can override the
    // link defaults.
    for (const PropertyInitialiser& initialiser : d_properties)
        initialiser.apply(widget);
}

void WidgetLookFeel::cleanUpWidget(Window& widget) const
{
    // The window must still carry this look's name when this runs; after a change of look it
    // returns without releasing anything.
    if (widget.getLookNFeel() != d_lookName)
    {
        logThroughRoute("WidgetLookFeel::cleanUpWidget - The window '" + widget.getName() +
                        "' does not have this look'n'feel assigned");
        return;
    }
    if (WindowManager* windows = WindowManager::getSingletonPtr())
        for (const WidgetComponent& child : d_childWidgets)
            windows->destroyWindow(widget.getName() + child.getWidgetNameSuffix());
    for (const auto& entry : d_propertyDefinitions)
    {
        // Cleared for this window alone, since the definition itself is shared by other windows of
        // the look.
        static_cast<const PropertyDefinitionBase*>(entry.second)->clearValue(&widget);
        widget.removeProperty(entry.second->getName());
    }
    for (const PropertyLinkDefinition& link : d_linkDefinitions)
        widget.removeProperty(link.getName());
    // Left attached, the table would refuse the next look's and keep answering for this one.
    if (widget.getPropertyReference() == &d_propertyDefinitions)
        widget.clearPropertyReference();
}

void WidgetLookFeel::deletePropertyDefinitions()
{
    // Copies of the look hold the same pointers, so no copy may use its table after this.
    for (auto& entry : d_propertyDefinitions)
        delete entry.second;
    d_propertyDefinitions.clear();
}
} // namespace CEGUI
