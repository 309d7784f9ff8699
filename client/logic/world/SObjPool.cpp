#include "client/logic/world/SObjPool.h"

#include "client/logic/world/SLMap.h"
#include "client/logic/world/SObj.h"

namespace
{
// Set by the core (or a test); read on the logic thread only.
SObjPool* g_objPool = nullptr;
} // namespace

// The maps check object indices against their own bound.
static_assert(SObjPool::OBJ_COUNT == SLMap::OBJ_COUNT, "one object bound");

SObjPool::~SObjPool()
{
    Destroy();
}

int32_t SObjPool::Init()
{
    if (!m_pool.Init(static_cast<int32_t>(sizeof(SObj)), OBJ_COUNT))
        return 0;
    m_taken.assign(static_cast<size_t>(m_pool.GetSlotCount()), 0);
    return 1;
}

int32_t SObjPool::Require()
{
    // The block pool rounds its slots up to whole chunks; the objects are
    // counted exactly, and their indices stay below the maps' bound: slots
    // past it that the pool hands out are given back once one below it is
    // found (fewer than a chunk's blocks).
    if (m_taken.empty() || m_pool.GetUsedCount() >= OBJ_COUNT)
        return -1;
    std::vector<int32_t> surplus;
    int32_t index = m_pool.AllocIndex();
    while (index >= OBJ_COUNT)
    {
        surplus.push_back(index);
        index = m_pool.AllocIndex();
    }
    for (int32_t slot : surplus)
        m_pool.FreeIndex(slot);
    if (index < 0)
        return -1;
    new (m_pool.GetElement(index)) SObj();
    m_taken[static_cast<size_t>(index)] = 1;
    return index;
}

void SObjPool::Release(int32_t index)
{
    SObj* obj = GetElement(index);
    if (!obj)
        return;
    m_taken[static_cast<size_t>(index)] = 0;
    obj->Clear();
    obj->~SObj();
    m_pool.FreeIndex(index);
}

SObj* SObjPool::GetElement(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_taken.size() ||
        !m_taken[static_cast<size_t>(index)])
        return nullptr;
    return m_pool.GetElement(index);
}

void SObjPool::Destroy()
{
    for (size_t i = 0; i < m_taken.size(); ++i)
        Release(static_cast<int32_t>(i));
    m_taken.clear();
    m_pool.Destroy();
}

SObjPool* SObjPool::GetInstance()
{
    return g_objPool;
}

void SObjPool::SetInstance(SObjPool* pool)
{
    g_objPool = pool;
}
