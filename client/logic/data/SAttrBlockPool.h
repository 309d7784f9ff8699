#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/base/core/SFixedMemPool.h"

/// The attribute blocks of a pool of records: each block holds the same number of int32_t
/// values, all 0 when handed out. Empty (no count) until Init. One thread at a time.
class SAttrBlockPool
{
public:
    /// The largest count whose block's byte size still fits 32 bits.
    static constexpr int32_t MAX_COUNT = INT32_MAX / static_cast<int32_t>(sizeof(int32_t));

    /// Blocks of `count` values (1 to MAX_COUNT), at most `limit` of them; 1, or 0 for another
    /// count or when the memory pool refuses (the pool stays as it was).
    int32_t Init(int32_t count, int32_t limit)
    {
        if (count <= 0 || count > MAX_COUNT ||
            !m_pool.Init(count * static_cast<int32_t>(sizeof(int32_t)), limit))
            return 0;
        m_count = count;
        return 1;
    }
    /// Gives every block back; the pool is empty again.
    void Reset()
    {
        m_pool.ReleaseAll();
        m_pool.ClearFlag();
        m_count = 0;
    }
    /// The values of a block; 0 while the pool is empty.
    int32_t GetCount() const { return m_count; }
    /// A block of zeros; null while the pool is empty or at its limit.
    int32_t* Alloc()
    {
        if (m_count <= 0)
            return nullptr;
        auto* block = static_cast<int32_t*>(m_pool.Alloc());
        if (block)
            std::memset(block, 0, static_cast<size_t>(m_count) * sizeof(int32_t));
        return block;
    }
    /// Gives `block` (of Alloc; null does nothing) back.
    void Free(int32_t* block)
    {
        if (block && m_count > 0)
            m_pool.Free(block);
    }

private:
    SFixedMemPool m_pool;
    int32_t m_count = 0;
};
