#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"

/// Three angles in radians: a turn about the up axis, then a tilt, then a roll.
struct SEuler
{
    float yaw;
    float pitch;
    float roll;

    /// The facing of the first two angles: (sin yaw cos pitch, -sin pitch, cos pitch cos yaw).
    /// With `useTable` set the sines and cosines come from the engine's sine table (SFastSinCos),
    /// else from the precise library functions. The roll does not change a direction.
    SVector3 ToVector(int32_t useTable) const;
};
