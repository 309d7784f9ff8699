#pragma once

#include <cstdint>

/// What the maps ask of the missile module, missiles named by pool index.
/// The composition root installs the missile module once its Init succeeded;
/// the start fails without it. Logic thread only.
class IMissleServices
{
public:
    virtual ~IMissleServices() = default;

    /// 1 while the slot holds a missile.
    virtual int32_t IsValid(int32_t index) = 0;
    /// The pool index of the missile's map, -1 when none.
    virtual int32_t GetMapIndex(int32_t index) = 0;
    virtual void SetMapIndex(int32_t index, int32_t mapIndex) = 0;
    /// The index of the map cell that lists the missile, -1 when none.
    virtual int32_t GetCellIndex(int32_t index) = 0;
    virtual void SetCellIndex(int32_t index, int32_t cellIndex) = 0;
    virtual void SetPos(int32_t index, int32_t x, int32_t y, int32_t z) = 0;
    virtual void DestroyMissle(int32_t index) = 0;
};

/// The installed services; only while the environment holds them.
IMissleServices& SGetMissleServices();
