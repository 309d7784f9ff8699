#pragma once

#include "engine/base/math/SVector3.h"

class ICameraAction;

/// What the graphics facade calls on a scene node (`SSceneNode`, the base of every object
/// placed in the world). Render thread only.
class ISceneNode
{
public:
    /// Shakes the node: frequency and power vectors, seconds and the damping value.
    virtual void Shake(const SVector3& frequency, const SVector3& power, float seconds,
                       float damping) = 0;
    /// Effects only: forgets that the node's camera shake was started; others do nothing.
    virtual void ResetShakeStarted() = 0;
    /// Bit 3 of the node's resource flags: its resources are released with it.
    virtual void SetForceReleaseResource(int32_t on) = 0;
    /// The node's logic position (three floats in logic units).
    virtual void GetLogicPosition(float* logic) = 0;
    /// The camera action that moves the node (borrowed), or null.
    virtual ICameraAction* GetCameraAction() = 0;
    /// Binds the node to `action` (null unbinds).
    virtual void SetCameraAction(ICameraAction* action) = 0;
    /// Starts the node's move along its camera action: moving, elapsed 0, `seconds` long.
    virtual void StartCameraActionMove(float seconds) = 0;

protected:
    ~ISceneNode() = default;
};
