#pragma once

#include "ui/third/cegui/widgets/TooltipWindowRenderer.h"

namespace CEGUI
{
/// "Falagard/GameTooltip": the game tooltip draws nothing itself (its pages draw themselves);
/// its size is the tooltip's arrangement of its pages.
class SFalTooltip : public TooltipWindowRenderer
{
public:
    static const char* const TypeName;

    explicit SFalTooltip(const String& type);

    void render() override {}
    /// 0 x 0 without a game tooltip.
    Size getTextSize() const override;
};
} // namespace CEGUI
