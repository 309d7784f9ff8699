#include "ui/third/cegui/falagard/WidgetComponent.h"

namespace CEGUI
{
WidgetComponent::WidgetComponent(const String& type, const String& look, const String& suffix,
                                 const String& renderer)
    : d_baseType(type), d_imageryName(look), d_nameSuffix(suffix), d_rendererType(renderer)
{
}

void WidgetComponent::setComponentArea(const ComponentArea& area)
{
    d_area = area;
    d_noArea = false;
}
} // namespace CEGUI
