#pragma once

#include <cstdint>

#include "client/logic/world/SLMapCell.h"
#include "engine/base/core/SMtFLArray.h"

/// The one pool of map cells that every logic map takes its cells from:
/// CELL_COUNT records, exactly the 64 cells of each of the 8 maps. Taking and
/// returning records is thread-safe (the block pool underneath is lock-free);
/// Init and Free belong to the owner. The core makes one and publishes it
/// with SetInstance.
class SLMapCellPool
{
public:
    static constexpr int32_t CELL_COUNT = 512;

    SLMapCellPool() = default;
    SLMapCellPool(const SLMapCellPool&) = delete;
    SLMapCellPool& operator=(const SLMapCellPool&) = delete;

    /// Sizes the pool for CELL_COUNT records; 1, or 0 when already initialised or the block pool
    /// refuses.
    int32_t Init();
    /// A free record (empty lists, coordinates -1), or null when all CELL_COUNT are in use or the
    /// pool is not initialised.
    SLMapCell* Alloc();
    /// Empties the record and returns it; nothing for null.
    void Release(SLMapCell* cell);
    /// Frees the pool's memory (at shut-down, every cell returned).
    void Free();
    /// The records not in use: CELL_COUNT less those taken; 0 when not initialised.
    int32_t GetFreeCount() const;
    /// The bytes the pool holds in chunks and index tables; 0 when not initialised.
    int64_t GetMemUsed() const { return m_pool.GetMemUsed(); }

    /// The process's cell pool, or null while none is set.
    static SLMapCellPool* GetInstance();
    /// Makes `pool` (not owned; null: none) the process's cell pool.
    static void SetInstance(SLMapCellPool* pool);

private:
    SMtFLArray<SLMapCell> m_pool;
};
