#include "client/logic/world/SLMapCellPool.h"

#include <atomic>
#include <new>

namespace
{
// Set by the core (or a test) before any map loads.
std::atomic<SLMapCellPool*> g_cellPool{nullptr};
} // namespace

int32_t SLMapCellPool::Init()
{
    return m_pool.Init(static_cast<int32_t>(sizeof(SLMapCell)), CELL_COUNT);
}

SLMapCell* SLMapCellPool::Alloc()
{
    SLMapCell* memory = m_pool.Alloc();
    if (!memory)
        return nullptr;
    // The block pool rounds its slots up to whole chunks; the cells are
    // counted exactly. Two threads racing for the last record may both give
    // theirs back, never both keep one.
    if (m_pool.GetUsedCount() > CELL_COUNT)
    {
        m_pool.Free(memory);
        return nullptr;
    }
    return new (memory) SLMapCell();
}

void SLMapCellPool::Release(SLMapCell* cell)
{
    if (!cell)
        return;
    cell->~SLMapCell();
    m_pool.Free(cell);
}

void SLMapCellPool::Free()
{
    m_pool.Destroy();
}

int32_t SLMapCellPool::GetFreeCount() const
{
    if (!m_pool.GetPool().IsInitialised())
        return 0;
    return CELL_COUNT - m_pool.GetUsedCount();
}

SLMapCellPool* SLMapCellPool::GetInstance()
{
    return g_cellPool.load();
}

void SLMapCellPool::SetInstance(SLMapCellPool* pool)
{
    g_cellPool.store(pool);
}
