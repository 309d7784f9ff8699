#pragma once

#include "ui/third/cegui/falagard/Dimension.h"

namespace CEGUI
{
class PropertyDefinitionBase;

/// The area of a look component: four dimensions (left, top, right or width, bottom or height),
/// or a "urect" definition of the look (not owned) that gives the whole area.
class ComponentArea
{
public:
    /// The definition the area is read from, or null when the dimensions give it.
    PropertyDefinitionBase* getAreaPropertySource() const { return d_areaProperty; }
    void setAreaPropertySource(PropertyDefinitionBase* definition) { d_areaProperty = definition; }
    bool isAreaFetchedFromProperty() const { return d_areaProperty != nullptr; }

    Dimension d_left;
    Dimension d_top;
    Dimension d_right_or_width;
    Dimension d_bottom_or_height;

private:
    PropertyDefinitionBase* d_areaProperty = nullptr;
};
} // namespace CEGUI
