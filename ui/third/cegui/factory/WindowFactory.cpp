/*
 * Frees windows where `Window` is a complete class, so the derived destructor runs.
 */
#include "ui/third/cegui/factory/WindowFactory.h"

#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
void WindowFactory::deleteWindow(Window* window)
{
    delete window;
}
} // namespace CEGUI
