#pragma once

#include <cstdint>
#include <new>

#include "engine/base/core/SLockFreeMemPool.h"

/// A thread-safe pool of T addressed by slot index: any thread may take and
/// return slots without a lock (see SLockFreeMemPool). Elements are not
/// destroyed when their slot is returned; their owners finish them first.
template <typename T> class SMtFLArray
{
public:
    SMtFLArray() = default;
    ~SMtFLArray()
    {
        Destroy();
        m_maxCount = 0;
    }
    SMtFLArray(const SMtFLArray&) = delete;
    SMtFLArray& operator=(const SMtFLArray&) = delete;

    /// Sizes the pool for maxCount elements of elementSize bytes; 0 when
    /// already initialised, for a size or count <= 0, or for a size too small
    /// to hold a T; else 1.
    int32_t Init(int32_t elementSize, int32_t maxCount)
    {
        if (elementSize < static_cast<int32_t>(sizeof(T)))
            return 0;
        if (!m_pool.Init(elementSize, maxCount, static_cast<int32_t>(alignof(T))))
            return 0;
        m_maxCount = maxCount;
        return 1;
    }
    /// A free element (not constructed), or null when none is left.
    T* Alloc() { return static_cast<T*>(m_pool.Alloc()); }
    /// Returns the element's slot.
    void Free(T* element) { m_pool.Free(element); }
    /// The slot index of a newly taken element, or -1.
    int32_t AllocIndex() { return m_pool.AllocIndex(); }
    /// Returns a slot.
    void FreeIndex(int32_t index) { m_pool.FreeIndex(index); }
    /// Takes a slot and constructs a T in it; the slot index, or -1.
    int32_t Require()
    {
        int32_t index = m_pool.AllocIndex();
        if (index >= 0)
            new (m_pool.GetElement(index)) T();
        return index;
    }
    /// The element of a slot; null outside the slots or before its block exists.
    T* GetElement(int32_t index) const { return static_cast<T*>(m_pool.GetElement(index)); }
    /// The estimated bytes held; 0 when not initialised.
    int64_t GetMemUsed() const { return m_pool.GetMemUsed(); }
    /// Frees all memory; elements still taken are not destroyed.
    void Destroy() { m_pool.Destroy(); }

    /// The number of slots (at least the maximum count).
    int32_t GetSlotCount() const { return m_pool.GetSlotCount(); }
    /// Slots taken and not yet returned.
    int32_t GetUsedCount() const { return m_pool.GetUsedCount(); }
    /// The maximum count given to Init.
    int32_t GetMaxCount() const { return m_maxCount; }
    /// The untyped pool underneath.
    const SLockFreeMemPool& GetPool() const { return m_pool; }

private:
    SLockFreeMemPool m_pool;
    int32_t m_maxCount = 0;
};
