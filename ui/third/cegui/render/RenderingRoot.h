#pragma once

#include "ui/third/cegui/render/RenderingSurface.h"

namespace CEGUI
{
/// The rendering surface over the display: the top of every rendering context.
class RenderingRoot : public RenderingSurface
{
public:
    explicit RenderingRoot(RenderTarget& target) : RenderingSurface(target) {}
};
} // namespace CEGUI
