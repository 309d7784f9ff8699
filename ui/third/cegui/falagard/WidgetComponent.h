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
    /// The last initialiser of property `name`, or null.
    const PropertyInitialiser* findPropertyInitialiser(const String& name) const;

    /// Creates the child window (parent name + suffix) through the window manager, with its
    /// renderer and look when named, adds it to `parent`, aligns it and applies the
    /// initialisers in order. A window the manager does not make is logged.
    void create(Window& parent) const;
    /// Places the child of `owner` at the area evaluated for `owner`, in absolute pixels;
    /// nothing for a component without an area. A missing child is logged.
    void layout(const Window& owner) const;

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
