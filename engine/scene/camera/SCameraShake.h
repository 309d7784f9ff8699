#pragma once

#include <cstdint>

#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SVector3.h"
#include "engine/scene/camera/SCameraFX.h"

/// One camera shake: per axis a sine of its frequency turns the camera (angular amplitude in
/// degrees: pitch by x, yaw by y, roll by z) and moves it (positional amplitude in world units),
/// both fading as 1 / (1 + decay * progress)^2. Render thread only.
class SCameraShake : public SCameraFX
{
public:
    /// Advances by `seconds` and rebuilds the matrix (and the world offset for a world-space
    /// shake) for the new time. A duration of 0 or less counts as run through.
    void Update(float seconds) override;
    /// Draws a phase per axis from the engine's random source: (2 pi / frequency) * r, r in
    /// [0, 1).
    void RandomizePhase();

    /// The rotation rows (upper 3x3) of yaw, pitch and roll in radians, from the engine's sine
    /// table; the rest of `matrix` is left as it is.
    static void SetRotationRows(float yaw, float pitch, float roll, SMatrix4* matrix);

    SVector3 frequency = SVector3::ZERO;           ///< cycles per second
    SVector3 angularAmplitude = SVector3::ZERO;    ///< degrees
    SVector3 positionalAmplitude = SVector3::ZERO; ///< world units
    SVector3 currentAngular = SVector3::ZERO;
    SVector3 currentPositional = SVector3::ZERO;
    SVector3 phase = SVector3::ZERO; ///< seconds
    float decay = 10.0f;
    int32_t randomPhase = 0;
    int32_t cameraSpace = 1; ///< 1: the translation moves the camera along its own axes
};
