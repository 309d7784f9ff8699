#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"

/// One slot of an emitter's particle pool, in the order of its fields.
struct SParticle
{
    /// Bits of flags.
    static constexpr uint32_t ALIVE = 0x1;
    static constexpr uint32_t RESTING = 0x2;
    static constexpr uint32_t SKIP_STEP = 0x4;

    SVector3 position{0.0f, 0.0f, 0.0f};
    SVector3 previousPosition{0.0f, 0.0f, 0.0f}; ///< before the last step
    SVector3 origin{0.0f, 0.0f, 0.0f};           ///< at birth
    SVector3 direction{0.0f, 0.0f, 0.0f};        ///< unit direction of motion, zero at rest
    SVector3 pathOffset{0.0f, 0.0f, 0.0f};       ///< taken from the path at birth
    SVector3 velocity{0.0f, 0.0f, 0.0f};         ///< per second
    SVector3 velocityScale{0.0f, 0.0f, 0.0f};    ///< the velocity curve's value, 1 at birth
    SVector3 spinSpeed{0.0f, 0.0f, 0.0f};
    SVector3 startRotation{0.0f, 0.0f, 0.0f};
    SVector3 rotation{0.0f, 0.0f, 0.0f};   ///< gained since birth
    float ownAxis[3] = {0.0f, 0.0f, 0.0f}; ///< kept for the kinds that turn about one
    SVector3 revolveCentre{0.0f, 0.0f, 0.0f};
    SVector3 revolveSpeed{0.0f, 0.0f, 0.0f};
    SVector3 revolveSpeedScale{0.0f, 0.0f, 0.0f}; ///< the revolve speed curve's value
    float revolveRadiusScale = 0.0f;              ///< the revolve radius curve's value
    SVector3 baseSize{0.0f, 0.0f, 0.0f};          ///< at birth
    SVector3 size{0.0f, 0.0f, 0.0f};
    SVector3 colorTint{0.0f, 0.0f, 0.0f};
    float color[4] = {0.0f, 0.0f, 0.0f, 0.0f}; ///< red, green, blue, alpha, 0 to 1
    float age = 0.0f;                          ///< seconds
    float lifetime = 0.0f;                     ///< seconds
    int32_t bounces = 0;
    uint32_t flags = 0;
    int32_t frame = -1;      ///< start frame of the texture animation, -1 none
    int32_t pathIndex = 0;   ///< path point used at birth
    uint32_t bornBefore = 0; ///< 1 once the slot has held a particle
};
