/*
 * Passes a script's unsigned frame index on as the signed one the animation takes.
 */
#include "ui/gameui/scriptapi/widgets/MediaWidgetsBind.h"

#include "ui/gameui/widgets/media/SAnimate.h"

namespace CEGUI
{
void SAnimateScriptSetCurFrameIdx(SAnimate* self, uint32_t index)
{
    if (self->GetFrameCount() == 0)
        return;
    self->SetCurFrameIdx(static_cast<int32_t>(index));
}
} // namespace CEGUI
