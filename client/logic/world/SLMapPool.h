#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/core/SMtFLArray.h"

class SLMap;

/// The pool of logic maps: MAP_COUNT slots of the fixed pool of logic
/// objects, each constructed when taken and destroyed when returned. A slot
/// is reached only while it is taken, so a returned slot never answers
/// through a stale index. The core makes one and publishes it with
/// SetInstance. Logic thread only.
class SLMapPool
{
public:
    static constexpr int32_t MAP_COUNT = 8;

    SLMapPool() = default;
    /// Destroy.
    ~SLMapPool();
    SLMapPool(const SLMapPool&) = delete;
    SLMapPool& operator=(const SLMapPool&) = delete;

    /// Sizes the pool for MAP_COUNT maps; 1, or 0 when already initialised or the block pool
    /// refuses.
    int32_t Init();
    /// Takes a free slot and constructs a map in it; the slot index, or -1 when all MAP_COUNT are
    /// in use or the pool is not initialised.
    int32_t Require();
    /// Destroys the map of a taken slot and returns the slot; nothing for any other index.
    void Release(int32_t index);
    /// The map of a taken slot, null for any other index.
    SLMap* GetElement(int32_t index) const;
    /// Slots taken.
    int32_t GetUsedCount() const { return m_pool.GetUsedCount(); }
    /// Destroys the maps still taken and frees the memory; Init may follow.
    void Destroy();

    /// The process's map pool, or null while none is set.
    static SLMapPool* GetInstance();
    /// Makes `pool` (not owned; null: none) the process's map pool.
    static void SetInstance(SLMapPool* pool);

private:
    SMtFLArray<SLMap> m_pool;
    std::vector<uint8_t> m_taken; // by slot: 1 while a constructed map lives there
};
