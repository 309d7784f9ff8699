#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// The base of the tree renderers: the one who knows the look says where items go.
class TreeWindowRenderer : public WindowRenderer
{
public:
    explicit TreeWindowRenderer(const String& name) : WindowRenderer(name, String("Tree")) {}

    /// The area items are drawn in, in the tree's pixels.
    virtual Rect getTreeRenderArea() const = 0;
};
} // namespace CEGUI
