#pragma once

#include <cstdint>

/// What the maps ask of the missile module, missiles named by pool index.
/// The missile module installs the one implementation when it starts; until
/// then (and in this base class) a call does nothing and a query answers as
/// for an empty slot. Logic thread only.
class IMissleServices
{
public:
    virtual ~IMissleServices() = default;

    /// 1 while the slot holds a missile.
    virtual int32_t IsValid(int32_t index);
    /// The pool index of the missile's map, -1 when none.
    virtual int32_t GetMapIndex(int32_t index);
    virtual void SetMapIndex(int32_t index, int32_t mapIndex);
    /// The index of the map cell that lists the missile, -1 when none.
    virtual int32_t GetCellIndex(int32_t index);
    virtual void SetCellIndex(int32_t index, int32_t cellIndex);
    virtual void SetPos(int32_t index, int32_t x, int32_t y, int32_t z);
    virtual void DestroyMissle(int32_t index);
};

/// The installed services, or the base class that answers for no missile.
IMissleServices& SGetMissleServices();
