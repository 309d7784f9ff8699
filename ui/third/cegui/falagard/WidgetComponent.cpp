/*
 * Builds and places one child window of a look. The child is not remembered by pointer: creation
 * and layout each build its name from the parent's current name and the suffix, so a rename must
 * keep that pattern or layout no longer finds it. Layout needs an earlier create and an area.
 */
#include "ui/third/cegui/falagard/WidgetComponent.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/window/WindowManager.h"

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

const PropertyInitialiser* WidgetComponent::findPropertyInitialiser(const String& name) const
{
    // Backwards, because create applies the list in order and a later value for the same property
    // overrides an earlier one.
    for (auto pos = d_properties.rbegin(); pos != d_properties.rend(); ++pos)
        if (pos->getTargetPropertyName() == name)
            return &*pos;
    return nullptr;
}

void WidgetComponent::create(Window& parent) const
{
    WindowManager* windows = WindowManager::getSingletonPtr();
    Window* widget =
        windows ? windows->createWindow(d_baseType, parent.getName() + d_nameSuffix) : nullptr;
    if (!widget)
    {
        logThroughRoute("WidgetComponent::create: widget is null. ");
        return;
    }
    if (!d_rendererType.empty())
        widget->setWindowRenderer(d_rendererType);
    if (!d_imageryName.empty())
        widget->setLookNFeel(d_imageryName);
    parent.addChildWindow(widget);
    widget->setVerticalAlignment(d_vertAlign);
    widget->setHorizontalAlignment(d_horzAlign);
    // Last, so an initialiser can override the alignments and whatever the look set up.
    for (const PropertyInitialiser& initialiser : d_properties)
        initialiser.apply(*widget);
}

void WidgetComponent::layout(const Window& owner) const
{
    if (d_noArea)
        return;
    const Rect pixels = d_area.getPixelRect(owner);
    const WindowManager* windows = WindowManager::getSingletonPtr();
    const String name = owner.getName() + d_nameSuffix;
    Window* wnd = windows && windows->isWindowPresent(name) ? windows->getWindow(name) : nullptr;
    if (!wnd)
    {
        logThroughRoute("WidgetComponent::layout: wnd is null. ");
        return;
    }
    // Zero scales keep the child at plain pixels: a left edge of 10 becomes UDim(0, 10), so its
    // size follows the owner's only through another layout.
    wnd->setArea(URect(UDim(0.0f, pixels.d_left), UDim(0.0f, pixels.d_top),
                       UDim(0.0f, pixels.d_right), UDim(0.0f, pixels.d_bottom)));
    wnd->notifyScreenAreaChanged();
}
} // namespace CEGUI
