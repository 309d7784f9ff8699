#pragma once

#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/base/colour.h"

namespace CEGUI
{
/// One vertex of UI geometry: position in pixels, normalised texture coordinates, colour.
struct Vertex
{
    Vector3 position;
    Vector2 tex_coords;
    colour colour_val;
};

/// How a geometry buffer's content is blended with what lies under it.
enum BlendMode
{
    BM_INVALID,
    BM_NORMAL,
    BM_RTT_PREMULTIPLIED
};
} // namespace CEGUI
