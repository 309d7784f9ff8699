#pragma once

#include <cstdint>

#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/graphic/facade/SWorldParameters.h"

/// The conversions between the logic's angles (65535 units to a turn) and the render side's
/// radians and orientations, as every world operation of the facade uses them.
class SLogicAngles
{
public:
    /// Radians per logic unit (2 pi / 65535).
    static const float UNIT;

    /// The angle reduced into [0, 2 pi).
    static float Wrap(float angle);
    /// (yaw + pi/2, pitch, -roll) in radians, each wrapped into [0, 2 pi).
    static SVector3 ToRadians(const SRotParameter& rotation);
    /// Ry(a0) x Rx(a1) x Rz(a2) from the engine's sine table.
    static SQuaternion ToOrientation(const SVector3& angles);
    /// ToOrientation(ToRadians(rotation)).
    static SQuaternion ToOrientation(const SRotParameter& rotation);
    /// The logic angles of an orientation.
    static SRotParameter FromOrientation(const SQuaternion& orientation);
    /// The logic angles of a direction (roll 0).
    static SRotParameter FromDirection(const SVector3& direction);

private:
    // What both conversions share: yaw - pi/2, pitch and roll to logic units.
    static SRotParameter FromRadians(float yaw, float pitch, float roll);
};
