#include "ui/third/cegui/window/WindowRenderer.h"

#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
WindowRenderer::WindowRenderer(const String& name, const String& className)
    : d_name(name), d_class(className)
{
}

Rect WindowRenderer::getUnclippedInnerRect() const
{
    return d_window ? d_window->getUnclippedOuterRect() : Rect();
}
} // namespace CEGUI
