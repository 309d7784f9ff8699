#pragma once

#include <cstdint>

#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SVector3.h"

/// The base of camera effects: a matrix the camera combines, a world offset and a run time.
/// Render thread only.
class SCameraFX
{
public:
    SCameraFX() = default;
    virtual ~SCameraFX() = default;
    SCameraFX(const SCameraFX&) = default;
    SCameraFX& operator=(const SCameraFX&) = default;

    /// Adds `seconds` to the elapsed time.
    virtual void Update(float seconds);

    SMatrix4 matrix = SMatrix4::IDENTITY;
    float elapsed = 0.0f;  ///< seconds
    float duration = 1.0f; ///< seconds
    SVector3 worldOffset = SVector3::ZERO;
    int32_t active = 0;
};
