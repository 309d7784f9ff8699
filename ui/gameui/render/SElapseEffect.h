#pragma once

#include "ui/gameui/render/SClockWipeEffect.h"

namespace CEGUI
{
/// The buff clock wipe: plain triangles covering the part of a full turn already swept,
/// growing clockwise from 12 o'clock, the complement of the cool-down wipe. Every draw appends
/// exactly 24 vertices (eight triangles, degenerate ones included) in one call and allocates
/// nothing. UI thread only. Its corner angle and octant handlers are defined in its source.
class SElapseEffect : public SClockWipeEffect<SElapseEffect>
{
};
} // namespace CEGUI
