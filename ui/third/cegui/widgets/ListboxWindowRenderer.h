#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// The base of the list-box renderers: the one who knows the look says where items go.
class ListboxWindowRenderer : public WindowRenderer
{
public:
    explicit ListboxWindowRenderer(const String& name) : WindowRenderer(name, String("Listbox")) {}

    /// The area items are drawn in, in the list's pixels.
    virtual Rect getListRenderArea() const = 0;
};
} // namespace CEGUI
