/*
 * Frees renderers where `WindowRenderer` is a complete class, so the derived destructor runs.
 */
#include "ui/third/cegui/factory/WindowRendererFactory.h"

#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
void WindowRendererFactory::deleteRenderer(WindowRenderer* renderer)
{
    delete renderer;
}
} // namespace CEGUI
