/*
 * Keeps an ordered integer map with lookups, a stepwise walk and an indexed copy. BeginIter,
 * NextIter and the two iteration getters share the one position m_iter, so a container supports a
 * single walk at a time, and removals must keep that position valid. As -1 reports a missing
 * entry, a stored -1 looks the same to the caller.
 */
#include "client/logic/data/SDataMapMgr.h"

#include <cstddef>

#include "client/logic/core/SClientHandles.h"

namespace
{
constexpr int32_t NOT_FOUND = -1;
constexpr int32_t MAP_SORT_DESCENDING = 2;
} // namespace

SDataMapMgr::~SDataMapMgr()
{
    SClientForgetHandle(this, "SDataMapMgr");
}

void SDataMapMgr::Clear()
{
    m_map.clear();
    // Clearing invalidates a position on any entry, so it is set anew before anything reads it.
    m_iter = m_map.end();
}

void SDataMapMgr::SetKeyVal(int32_t key, int32_t value)
{
    // Inserting leaves std::map iterators valid, so a walk in progress continues and meets a new
    // key only if it lies ahead.
    m_map[key] = value;
}

void SDataMapMgr::EraseKeyVal(int32_t key)
{
    auto entry = m_map.find(key);
    if (entry == m_map.end())
        return;
    // The position must never refer to a removed entry.
    if (entry == m_iter)
        m_iter = m_map.end();
    m_map.erase(entry);
}

int32_t SDataMapMgr::GetVal(int32_t key) const
{
    auto entry = m_map.find(key);
    return entry != m_map.end() ? entry->second : NOT_FOUND;
}

int32_t SDataMapMgr::GetMinKey() const
{
    return m_map.empty() ? NOT_FOUND : m_map.begin()->first;
}

int32_t SDataMapMgr::GetMaxKey() const
{
    return m_map.empty() ? NOT_FOUND : m_map.rbegin()->first;
}

int32_t SDataMapMgr::GetMinKey2Val() const
{
    return m_map.empty() ? NOT_FOUND : m_map.begin()->second;
}

int32_t SDataMapMgr::GetMaxKey2Val() const
{
    return m_map.empty() ? NOT_FOUND : m_map.rbegin()->second;
}

int32_t SDataMapMgr::BeginIter()
{
    m_iter = m_map.begin();
    return m_iter != m_map.end() ? 1 : 0;
}

int32_t SDataMapMgr::NextIter()
{
    // Incrementing end() is undefined, so a finished walk stays where it is.
    if (m_iter == m_map.end())
        return 0;
    ++m_iter;
    return m_iter != m_map.end() ? 1 : 0;
}

int32_t SDataMapMgr::GetNextIterKey() const
{
    return m_iter != m_map.end() ? m_iter->first : NOT_FOUND;
}

int32_t SDataMapMgr::GetNextIterVal() const
{
    return m_iter != m_map.end() ? m_iter->second : NOT_FOUND;
}

void SDataMapMgr::Sort(int32_t type)
{
    m_sorted.clear();
    m_sorted.reserve(m_map.size());
    if (type == MAP_SORT_DESCENDING)
    {
        // The map is already in key order, so a backward walk is enough: keys 1 and 4 with values
        // 7 and 3 become {3, 4}, {7, 1}.
        for (auto entry = m_map.rbegin(); entry != m_map.rend(); ++entry)
            m_sorted.push_back(SMiniData{entry->second, entry->first});
    }
    else
    {
        // Any other type keeps the map's own, ascending, order.
        for (const auto& entry : m_map)
            m_sorted.push_back(SMiniData{entry.second, entry.first});
    }
}

int32_t SDataMapMgr::GetSortResultKey(int32_t i) const
{
    if (i < 0 || static_cast<size_t>(i) >= m_sorted.size())
        return NOT_FOUND;
    // Sort puts the key in SortVal and the value in Index.
    return m_sorted[static_cast<size_t>(i)].SortVal;
}

int32_t SDataMapMgr::GetSortResultVal(int32_t i) const
{
    if (i < 0 || static_cast<size_t>(i) >= m_sorted.size())
        return NOT_FOUND;
    return m_sorted[static_cast<size_t>(i)].Index;
}
