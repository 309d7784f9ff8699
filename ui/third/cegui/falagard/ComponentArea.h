#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/falagard/Dimension.h"

namespace CEGUI
{
class PropertyDefinitionBase;
class Window;

/// The area of a look component: four dimensions (left, top, right or width, bottom or height),
/// or a "urect" definition of the look (not owned) that gives the whole area.
class ComponentArea
{
public:
    /// The area in pixels relative to `wnd`. An edge whose dimension is missing or of a kind
    /// that does not fit its role is 0.
    Rect getPixelRect(const Window& wnd) const;
    /// As above with the dimensions in their container form, then moved by the container's
    /// top-left corner (an area from the definition too).
    Rect getPixelRect(const Window& wnd, const Rect& container) const;

    /// The definition the area is read from, or null when the dimensions give it.
    PropertyDefinitionBase* getAreaPropertySource() const { return d_areaProperty; }
    void setAreaPropertySource(PropertyDefinitionBase* definition) { d_areaProperty = definition; }
    bool isAreaFetchedFromProperty() const { return d_areaProperty != nullptr; }

    Dimension d_left;
    Dimension d_top;
    Dimension d_right_or_width;
    Dimension d_bottom_or_height;

private:
    /// The definition's value for `wnd` against its pixel size; a definition that is not a
    /// "urect" gives the zero rectangle.
    Rect propertyRect(const Window& wnd) const;
    Rect dimensionRect(const Window& wnd, const Rect* container) const;

    PropertyDefinitionBase* d_areaProperty = nullptr;
};
} // namespace CEGUI
