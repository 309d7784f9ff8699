/*
 * Answers the toolkit's question for the tooltip's size by passing it to the STooltip, with 0 x 0
 * for any other window.
 */
#include "ui/gameui/widgets/text/SFalTooltip.h"

#include "ui/gameui/widgets/text/STooltip.h"

namespace CEGUI
{
const char* const SFalTooltip::TypeName = "Falagard/GameTooltip";

SFalTooltip::SFalTooltip(const String& type) : TooltipWindowRenderer(type)
{
}

Size SFalTooltip::getTextSize() const
{
    const auto* tooltip = dynamic_cast<const STooltip*>(getWindow());
    if (tooltip == nullptr)
        return Size(0.0f, 0.0f);
    return tooltip->getTextSize_impl();
}
} // namespace CEGUI
