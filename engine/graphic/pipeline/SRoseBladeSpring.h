#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"

struct STerrainBlade;

/// The damped spring that bends a grass blade away from what pushes it and
/// lets it swing back once released. Render thread only.
namespace SRoseBladeSpring
{
/// Largest time step of one update, so that a stalled frame does not make blades jump.
constexpr float MAX_STEP = 0.1f;
/// Largest bend either way (pi / 2).
constexpr float MAX_ANGLE = 1.5707964f;

/// Advances the blade's bend to the time `now` (seconds): towards the push strength while
/// `pushed` (the push vector summed over the spheres that reach it), back to rest otherwise.
/// Writes the bend (axis x, y, z and angle) to `bend`.
void Update(STerrainBlade& blade, const SVector3& push, int32_t pushed, float now, float* bend);
} // namespace SRoseBladeSpring
