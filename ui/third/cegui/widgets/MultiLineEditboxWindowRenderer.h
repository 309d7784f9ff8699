#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// The base of the multi-line edit-box renderers: the one who knows the look says where the
/// text goes.
class MultiLineEditboxWindowRenderer : public WindowRenderer
{
public:
    explicit MultiLineEditboxWindowRenderer(const String& name)
        : WindowRenderer(name, String("MultiLineEditbox"))
    {
    }

    /// The area the text is drawn in, in the edit box's pixels.
    virtual Rect getTextRenderArea() const = 0;
};
} // namespace CEGUI
