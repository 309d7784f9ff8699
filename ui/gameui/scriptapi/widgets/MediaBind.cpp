/*
 * Forwards a script's string to the tooltip, dereferencing it only when one is given.
 */
#include "ui/gameui/scriptapi/widgets/MediaBind.h"

#include "ui/gameui/widgets/text/STooltip.h"

namespace CEGUI
{
void STooltipScriptSetText(STooltip* self, const String* text)
{
    if (text != nullptr)
        self->setText(*text);
}
} // namespace CEGUI
