#include "client/logic/world/SLMapPool.h"

#include "client/logic/world/SLMap.h"

namespace
{
// Set by the core (or a test); read on the logic thread only.
SLMapPool* g_mapPool = nullptr;
} // namespace

SLMapPool::~SLMapPool()
{
    Destroy();
}

int32_t SLMapPool::Init()
{
    if (!m_pool.Init(static_cast<int32_t>(sizeof(SLMap)), MAP_COUNT))
        return 0;
    m_taken.assign(static_cast<size_t>(m_pool.GetSlotCount()), 0);
    return 1;
}

int32_t SLMapPool::Require()
{
    // The block pool rounds its slots up to whole chunks; the maps are
    // counted exactly.
    if (m_taken.empty() || m_pool.GetUsedCount() >= MAP_COUNT)
        return -1;
    const int32_t index = m_pool.Require();
    if (index < 0)
        return -1;
    m_taken[static_cast<size_t>(index)] = 1;
    return index;
}

void SLMapPool::Release(int32_t index)
{
    SLMap* map = GetElement(index);
    if (!map)
        return;
    m_taken[static_cast<size_t>(index)] = 0;
    map->~SLMap();
    m_pool.FreeIndex(index);
}

SLMap* SLMapPool::GetElement(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_taken.size() ||
        !m_taken[static_cast<size_t>(index)])
        return nullptr;
    return m_pool.GetElement(index);
}

void SLMapPool::Destroy()
{
    for (size_t i = 0; i < m_taken.size(); ++i)
        Release(static_cast<int32_t>(i));
    m_taken.clear();
    m_pool.Destroy();
}

SLMapPool* SLMapPool::GetInstance()
{
    return g_mapPool;
}

void SLMapPool::SetInstance(SLMapPool* pool)
{
    g_mapPool = pool;
}
