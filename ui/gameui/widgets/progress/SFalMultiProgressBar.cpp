/*
 * Hands the draw call of a progress bar look on to the window itself, and draws nothing for a
 * window of another type.
 */
#include "ui/gameui/widgets/progress/SFalMultiProgressBar.h"

#include "ui/gameui/widgets/progress/SMultiProgressBar.h"

namespace CEGUI
{
const char* const SFalMultiProgressBar::TypeName = "Falagard/MultiProgressBar";

SFalMultiProgressBar::SFalMultiProgressBar(const String& type) : FalagardProgressBar(type)
{
}

void SFalMultiProgressBar::render()
{
    if (auto* bar = dynamic_cast<SMultiProgressBar*>(getWindow()))
        bar->DoRender();
}
} // namespace CEGUI
