#pragma once

#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// The base of the item-entry renderers: the one who knows the look says how big the item is.
class ItemEntryWindowRenderer : public WindowRenderer
{
public:
    /// `className` is the window class it requires.
    explicit ItemEntryWindowRenderer(const String& name,
                                     const String& className = String("ItemEntry"))
        : WindowRenderer(name, className)
    {
    }

    /// The item's content size in pixels.
    virtual Size getItemPixelSize() const = 0;
};
} // namespace CEGUI
