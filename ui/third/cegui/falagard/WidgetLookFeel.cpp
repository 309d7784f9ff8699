#include "ui/third/cegui/falagard/WidgetLookFeel.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/falagard/PropertyDefinitionBase.h"

#include <string>

namespace CEGUI
{
const StateImagery& WidgetLookFeel::getStateImagery(const String& name) const
{
    const auto pos = d_stateImagery.find(name.hash());
    if (pos != d_stateImagery.end())
        return pos->second;
    logThroughRoute("WidgetLookFeel::getStateImagery - unknown state '" + name + "' in look '" +
                    d_lookName + "'.");
    return d_emptyStateImagery;
}

const ImagerySection* WidgetLookFeel::getImagerySection(const String& name) const
{
    return getImagerySection(name.hash());
}

const ImagerySection* WidgetLookFeel::getImagerySection(uint32 hash) const
{
    const auto pos = d_imagerySections.find(hash);
    if (pos != d_imagerySections.end())
        return &pos->second;
    logThroughRoute("WidgetLookFeel::getImagerySection - unknown imagery section '" +
                    String(std::to_string(hash)) + "' in look '" + d_lookName + "'.");
    return nullptr;
}

const NamedArea& WidgetLookFeel::getNamedArea(const String& name) const
{
    const auto pos = d_namedAreas.find(name.hash());
    if (pos != d_namedAreas.end())
        return pos->second;
    logThroughRoute("WidgetLookFeel::getNamedArea - unknown named area: '" + name + "' in look '" +
                    d_lookName + "'.");
    return d_emptyNamedArea;
}

bool WidgetLookFeel::isStateImageryPresent(const String& name) const
{
    return d_stateImagery.count(name.hash()) != 0;
}

bool WidgetLookFeel::isNamedAreaDefined(const String& name) const
{
    return d_namedAreas.count(name.hash()) != 0;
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

void WidgetLookFeel::deletePropertyDefinitions()
{
    for (auto& entry : d_propertyDefinitions)
        delete entry.second;
    d_propertyDefinitions.clear();
}
} // namespace CEGUI
