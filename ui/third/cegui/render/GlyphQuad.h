#pragma once

#include "ui/third/cegui/base/Rect.h"

namespace CEGUI
{
/// One glyph's quad as text hands it to a geometry buffer: the rectangle it covers and the
/// texture rectangle it samples. Its six vertices are the corners top-left, bottom-left,
/// bottom-right, top-right, top-left and bottom-right (z 0), each in the run's colour of its
/// corner, as an image's draw splits its quad from top left to bottom right.
struct GlyphQuad
{
    Rect position;
    Rect texture;
};
} // namespace CEGUI
