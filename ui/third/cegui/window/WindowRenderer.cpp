/*
 * Holds what window renderers share: finding the window's inner rectangle and look through the
 * look manager, and a property list that follows the renderer from window to window.
 * registerProperty only fills the list; onAttach hands it to the window and onDetach takes it
 * back. Those two use d_window unchecked, so it must be set around both calls, while the queries
 * accept a null window.
 */
#include "ui/third/cegui/window/WindowRenderer.h"

#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/property/Property.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
WindowRenderer::WindowRenderer(const String& name, const String& className)
    : d_name(name), d_class(className)
{
}

Rect WindowRenderer::getUnclippedInnerRect() const
{
    if (!d_window)
        return Rect();
    const Rect& outer = d_window->getUnclippedOuterRect();
    const String& lookName = d_window->getLookNFeel();
    const WidgetLookManager* looks = WidgetLookManager::getSingletonPtr();
    if (lookName.empty() || !looks || !looks->isWidgetLookAvailable(lookName))
        return outer;
    const WidgetLookFeel* look = const_cast<WidgetLookManager*>(looks)->getWidgetLook(lookName);
    const String innerArea("inner_rect");
    if (!look->isNamedAreaDefined(innerArea))
        return outer;
    return look->getNamedArea(innerArea).getArea().getPixelRect(*d_window, outer);
}

const WidgetLookFeel* WindowRenderer::getLookNFeel() const
{
    WidgetLookManager* looks = WidgetLookManager::getSingletonPtr();
    if (!d_window || !looks)
        return nullptr;
    return looks->getWidgetLook(d_window->getLookNFeel());
}

void WindowRenderer::getRenderingContext(RenderingContext& ctx) const
{
    if (d_window)
        d_window->getRenderingContext_impl(ctx);
}

size_t WindowRenderer::GetUsedBytes() const
{
    // Counts reserved slots, not just used ones; the properties are not owned and stay out.
    return sizeof(*this) + d_name.GetUsedBytes() + d_class.GetUsedBytes() +
           d_properties.capacity() * sizeof(Property*);
}

void WindowRenderer::registerProperty(Property* property)
{
    // Nulls are dropped here because onDetach dereferences every entry. Register before attaching,
    // since onAttach adds only what is listed by then.
    if (property)
        d_properties.push_back(property);
}

void WindowRenderer::onAttach()
{
    for (Property* property : d_properties)
        d_window->addProperty(property);
}

void WindowRenderer::onDetach()
{
    // Removed by name in reverse order of adding, so the window is left as it was.
    for (auto it = d_properties.rbegin(); it != d_properties.rend(); ++it)
        d_window->removeProperty((*it)->getName());
}
} // namespace CEGUI
