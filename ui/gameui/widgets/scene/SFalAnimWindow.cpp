/*
 * Fills the geometry buffer of the attached window when it is an SAnimWindow, and draws nothing
 * for any other window.
 */
#include "ui/gameui/widgets/scene/SFalAnimWindow.h"

#include "ui/gameui/widgets/scene/SAnimWindow.h"

namespace CEGUI
{
const char* const SFalAnimWindow::TypeName = "Falagard/AnimWindow";

SFalAnimWindow::SFalAnimWindow(const String& type) : WindowRenderer(type, String("Window"))
{
}

void SFalAnimWindow::render()
{
    if (auto* window = dynamic_cast<SAnimWindow*>(getWindow()))
        window->populateGeometryBuffer();
}
} // namespace CEGUI
