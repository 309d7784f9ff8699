#pragma once

#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/window/WindowRenderer.h"

#include <cstddef>

namespace CEGUI
{
/// The base of the edit-box renderers: the one who knows where the glyphs are answers which
/// text index lies under a point.
class EditboxWindowRenderer : public WindowRenderer
{
public:
    explicit EditboxWindowRenderer(const String& name) : WindowRenderer(name, String("Editbox")) {}

    /// The index of the character at `pt` (screen pixels).
    virtual size_t getTextIndexFromPosition(const Point& pt) const = 0;
};
} // namespace CEGUI
