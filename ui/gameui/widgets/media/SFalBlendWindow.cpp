/*
 * Renders an SBlendWindow by calling its populateGeometryBuffer, which adds the layers from bottom
 * to top; a window of another type draws nothing.
 */
#include "ui/gameui/widgets/media/SFalBlendWindow.h"

#include "ui/gameui/widgets/media/SBlendWindow.h"

namespace CEGUI
{
const char* const SFalBlendWindow::TypeName = "Falagard/BlendWindow";

SFalBlendWindow::SFalBlendWindow(const String& type) : WindowRenderer(type, String("Window"))
{
}

void SFalBlendWindow::render()
{
    if (auto* window = dynamic_cast<SBlendWindow*>(getWindow()))
        window->populateGeometryBuffer();
}
} // namespace CEGUI
