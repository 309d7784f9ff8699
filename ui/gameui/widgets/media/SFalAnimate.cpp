/*
 * Renders an SAnimate by having the window fill its own geometry buffer; a window of another type
 * draws nothing.
 */
#include "ui/gameui/widgets/media/SFalAnimate.h"

#include "ui/gameui/widgets/media/SAnimate.h"

namespace CEGUI
{
const char* const SFalAnimate::TypeName = "Falagard/Animate";

SFalAnimate::SFalAnimate(const String& type) : WindowRenderer(type, String("Window"))
{
}

void SFalAnimate::render()
{
    if (auto* window = dynamic_cast<SAnimate*>(getWindow()))
        window->populateGeometryBuffer();
}
} // namespace CEGUI
