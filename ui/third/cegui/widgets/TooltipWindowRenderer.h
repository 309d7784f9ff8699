#pragma once

#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// The base of the tooltip renderers: the one who knows the look's margins sizes the tip.
class TooltipWindowRenderer : public WindowRenderer
{
public:
    explicit TooltipWindowRenderer(const String& name) : WindowRenderer(name, String("Tooltip")) {}

    /// The size the tooltip takes for its text.
    virtual Size getTextSize() const = 0;
};
} // namespace CEGUI
