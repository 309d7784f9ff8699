#pragma once

#include "ui/third/cegui/widgets/TooltipWindowRenderer.h"

namespace CEGUI
{
/// "Falagard/Tooltip": draws nothing and gives the tip no size of its own; a tooltip that must
/// show brings its own renderer. UI thread only.
class FalagardTooltip : public TooltipWindowRenderer
{
public:
    static const char* const TypeName;

    explicit FalagardTooltip(const String& type);

    /// Draws nothing.
    void render() override {}
    /// Always 0 x 0.
    Size getTextSize() const override { return Size(0.0f, 0.0f); }
};
} // namespace CEGUI
