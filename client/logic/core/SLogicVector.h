#pragma once

#include <cstdint>

#include "engine/base/math/SLogicVectorBase.h"

/// A logic position or offset with the operations of the logic math
/// (SGetMathUtil). Without a math object every operation leaves the vector
/// as it is and returns 0. Logic thread.
class SLogicVector : public SLogicVectorBase
{
public:
    SLogicVector() = default;
    SLogicVector(int32_t vx, int32_t vy, int32_t vz) : SLogicVectorBase{vx, vy, vz} {}
    explicit SLogicVector(const SLogicVectorBase& other) : SLogicVectorBase(other) {}

    /// Scales the vector to the length 65,536 and returns its old integer length; a zero vector
    /// stays and gives 0.
    int32_t Normalize();
    /// Moves the vector `distance` along `direction` and returns the direction's integer length;
    /// nothing moves for a zero direction.
    int32_t Extend(const SLogicVectorBase& direction, int32_t distance);
    /// Moves x and y `distance` along the angle, each step rounded toward minus infinity.
    void ExtendByAngle(int32_t angle, int32_t distance);
    /// Turns (x, y) from the local frame of the angle into the world frame; z stays.
    void TransLocalToWorld(int32_t angle);
    /// Turns (x, y) from the world frame into the local frame of the angle; z stays.
    void TransWorldToLocal(int32_t angle);
    /// The angle between this vector and the other, 0 to half a turn; 0 when either is zero.
    int32_t AngleTo(const SLogicVectorBase& other) const;
};
