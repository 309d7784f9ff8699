#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "engine/base/core/SFixedMemPool.h"

/// A small fixed pool of objects of one class over SFixedMemPool: at most the
/// count given to Init live at a time, each constructed in a block by New and
/// destroyed by Delete. The pool knows its live objects, so its owner can
/// give them all back at once; the destructor destroys those still alive.
/// One thread at a time (its owner's).
template <class T> class SMiniObjAlloc
{
public:
    SMiniObjAlloc() = default;
    ~SMiniObjAlloc() { DeleteAll(); }
    SMiniObjAlloc(const SMiniObjAlloc&) = delete;
    SMiniObjAlloc& operator=(const SMiniObjAlloc&) = delete;

    /// Prepares the pool for `count` objects; 1, or 0 for a count below 1 or a pool already
    /// prepared.
    int32_t Init(int32_t count)
    {
        if (count < 1 || !m_pool.Init(BLOCK_SIZE, count))
            return 0;
        m_limit = count;
        return 1;
    }
    /// A new object made from `args`; null when `count` objects live or memory is out.
    template <class... Args> T* New(Args&&... args)
    {
        if (GetLiveCount() >= m_limit)
            return nullptr;
        void* block = m_pool.Alloc();
        if (!block)
            return nullptr;
        T* object = new (block) T(std::forward<Args>(args)...);
        m_live.push_back(object);
        return object;
    }
    /// Destroys a live object of this pool and frees its block; nothing for any other pointer.
    void Delete(T* object)
    {
        auto found = std::find(m_live.begin(), m_live.end(), object);
        if (found == m_live.end())
            return;
        m_live.erase(found);
        object->~T();
        m_pool.Free(object);
    }
    /// Destroys every live object, the latest first.
    void DeleteAll()
    {
        while (!m_live.empty())
            Delete(m_live.back());
    }
    /// 1 while `object` is a live object of this pool.
    int32_t IsLive(const T* object) const
    {
        return std::find(m_live.begin(), m_live.end(), object) != m_live.end() ? 1 : 0;
    }
    /// The live objects in the order they were made.
    const std::vector<T*>& GetLive() const { return m_live; }
    int32_t GetLiveCount() const { return static_cast<int32_t>(m_live.size()); }

private:
    // Blocks follow an 8-byte page link: sizes in steps of 8 keep objects aligned.
    static_assert(alignof(T) <= 8, "SMiniObjAlloc blocks are 8-byte aligned");
    static constexpr int32_t BLOCK_SIZE = static_cast<int32_t>((sizeof(T) + 7) / 8 * 8);

    SFixedMemPool m_pool;
    std::vector<T*> m_live;
    int32_t m_limit = 0;
};
