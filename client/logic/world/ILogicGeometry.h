#pragma once

#include <cstdint>

#include "engine/base/core/ITolvek.h"

/// The collision handler the logic hands to scene nodes and characters: float
/// move tests against a map's navigation, a lock and the body query. Used on
/// the logic thread; Lock and Unlock may come from any thread.
class ILogicGeometry : public ITolvek
{
public:
    /// Outs = the start; with navigation, the point reachable on the way to (x + dx, y + dy)
    /// at the start height, dropped to the ground. The navigation's result, 0 without one.
    virtual int32_t MoveTest2D(float* outX, float* outY, float* outZ, float x, float y, float z,
                               float dx, float dy, float extra0, float extra1) = 0;
    /// As MoveTest2D along (dx, dy, dz).
    virtual int32_t MoveTest3DEx(float* outX, float* outY, float* outZ, float x, float y, float z,
                                 float dx, float dy, float dz, float extra0, float extra1) = 0;
    /// Takes the lock: 0 when taken, 1 when it was still held after 1000 tries; `out` (when
    /// given) is set to 0.
    virtual int32_t Lock(int32_t* out) = 0;
    /// Frees the lock.
    virtual void Unlock() = 0;
    /// 2 when the map has no navigation, else 0.
    virtual int32_t QueryNpcBody(int32_t npcIndex) = 0;

protected:
    ~ILogicGeometry() override = default;
};
