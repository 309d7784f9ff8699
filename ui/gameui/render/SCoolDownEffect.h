#pragma once

#include "ui/gameui/render/SClockWipeEffect.h"

namespace CEGUI
{
/// The cool-down clock wipe over a slot icon: plain triangles covering the part of a full turn
/// not yet elapsed, shrinking clockwise from 12 o'clock. Every draw appends exactly 24 vertices
/// (eight triangles, degenerate ones included) in one call and allocates nothing. UI thread
/// only. Its corner angle and octant handlers are defined in its source.
class SCoolDownEffect : public SClockWipeEffect<SCoolDownEffect>
{
};
} // namespace CEGUI
