#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/core/SMtFLArray.h"

class SObj;

/// The pool of world objects: OBJ_COUNT slots of the fixed pool of logic
/// objects, each constructed when taken; returning a slot clears its record
/// (the units' nodes given back), destroys it and frees the slot, so a
/// returned slot never answers through a stale index. The core makes one and
/// publishes it with SetInstance. Logic thread only.
class SObjPool
{
public:
    static constexpr int32_t OBJ_COUNT = 1000;

    SObjPool() = default;
    /// Destroy.
    ~SObjPool();
    SObjPool(const SObjPool&) = delete;
    SObjPool& operator=(const SObjPool&) = delete;

    /// Sizes the pool for OBJ_COUNT objects; 1, or 0 when already initialised or the block pool
    /// refuses.
    int32_t Init();
    /// Takes a free slot and constructs an object in it; the slot index, or -1 when all
    /// OBJ_COUNT are in use or the pool is not initialised.
    int32_t Require();
    /// Clears and destroys the object of a taken slot and returns the slot; nothing for any
    /// other index.
    void Release(int32_t index);
    /// The object of a taken slot, null for any other index.
    SObj* GetElement(int32_t index) const;
    /// Slots taken.
    int32_t GetUsedCount() const { return m_pool.GetUsedCount(); }
    /// Releases the objects still taken and frees the memory; Init may follow.
    void Destroy();

    /// The process's object pool, or null while none is set.
    static SObjPool* GetInstance();
    /// Makes `pool` (not owned; null: none) the process's object pool.
    static void SetInstance(SObjPool* pool);

private:
    SMtFLArray<SObj> m_pool;
    std::vector<uint8_t> m_taken; // by slot: 1 while a constructed object lives there
};
