#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/falagard/ComponentArea.h"
#include "ui/third/cegui/falagard/PropertyInitialiser.h"
#include "ui/third/cegui/window/Window.h"

#include <vector>

namespace CEGUI
{
/// A child window that a look creates: its type, look, name suffix, renderer, alignments and
/// initialisers, and its area once the file gives one (a child without an area is never laid
/// out by the look).
class WidgetComponent
{
public:
    using PropertyInitialiserList = std::vector<PropertyInitialiser>;

    WidgetComponent(const String& type, const String& look, const String& suffix,
                    const String& renderer);

    /// True until an area is given.
    bool hasNoArea() const { return d_noArea; }
    const ComponentArea& getComponentArea() const { return d_area; }
    /// Copies the area; the child is laid out from then on.
    void setComponentArea(const ComponentArea& area);

    const String& getBaseWidgetType() const { return d_baseType; }
    const String& getWidgetLookName() const { return d_imageryName; }
    const String& getWidgetNameSuffix() const { return d_nameSuffix; }
    const String& getWindowRendererType() const { return d_rendererType; }
    VerticalAlignment getVerticalWidgetAlignment() const { return d_vertAlign; }
    void setVerticalWidgetAlignment(VerticalAlignment alignment) { d_vertAlign = alignment; }
    HorizontalAlignment getHorizontalWidgetAlignment() const { return d_horzAlign; }
    void setHorizontalWidgetAlignment(HorizontalAlignment alignment) { d_horzAlign = alignment; }

    void addPropertyInitialiser(const PropertyInitialiser& initialiser)
    {
        d_properties.push_back(initialiser);
    }
    const PropertyInitialiserList& getPropertyInitialisers() const { return d_properties; }

private:
    bool d_noArea = true;
    ComponentArea d_area;
    String d_baseType;
    String d_imageryName;
    String d_nameSuffix;
    String d_rendererType;
    VerticalAlignment d_vertAlign = VA_TOP;
    HorizontalAlignment d_horzAlign = HA_LEFT;
    PropertyInitialiserList d_properties;
};
} // namespace CEGUI
