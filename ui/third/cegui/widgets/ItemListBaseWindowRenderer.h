#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// The base of the item-list renderers (menus, item list boxes): the one who knows the look
/// says where the items go.
class ItemListBaseWindowRenderer : public WindowRenderer
{
public:
    ItemListBaseWindowRenderer(const String& name, const String& className)
        : WindowRenderer(name, className)
    {
    }

    /// The area items are laid out in, in the list's pixels.
    virtual Rect getItemRenderArea() const = 0;
};
} // namespace CEGUI
