#pragma once

#include "engine/base/math/SVector3.h"

/// What the graphics facade reads of an environment volume (`SVolume`) that the scene manager
/// found at a point: where it is and the camera angles a map entered inside it starts with.
/// Render thread only.
class IVolume
{
public:
    /// The volume's position in world space.
    virtual SVector3 GetPosition() = 0;
    /// The default camera yaw and pitch, in degrees.
    virtual float GetCameraYaw() = 0;
    virtual float GetCameraPitch() = 0;

protected:
    ~IVolume() = default;
};
