#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "engine/base/core/SLockFreeIndexStack.h"

/// A fixed array of T with a lock-free stack of its free indexes: any thread
/// may pop and push indexes at once (see SLockFreeIndexStack). The entries
/// themselves are not synchronised; their users agree who owns which index.
template <typename T> class SFLArray
{
public:
    SFLArray() = default;
    ~SFLArray() { Clear(); }
    SFLArray(const SFLArray&) = delete;
    SFLArray& operator=(const SFLArray&) = delete;

    /// Allocates `count` value-initialised entries and pushes every index 0 .. count - 1 (the
    /// highest on top); 1, or 0 for a count <= 0 or an array already created.
    int32_t Create(int32_t count)
    {
        if (count <= 0 || m_entries)
            return 0;
        m_entries.reset(new (std::nothrow) T[static_cast<size_t>(count)]());
        if (!m_entries || !m_free.Init(count, 1))
        {
            Clear();
            return 0;
        }
        m_count = count;
        return 1;
    }
    /// Empties the stack and frees the entries.
    void Clear()
    {
        m_free.Destroy();
        m_entries.reset();
        m_count = 0;
    }
    /// The top free index, or -1 when none is left.
    int32_t Pop() { return m_free.Pop(); }
    /// Pushes a free index; 0 for an index outside the array.
    int32_t Push(int32_t index) { return m_free.Push(index); }
    /// The entry of an index, null outside the array.
    T* Get(int32_t index) const
    {
        return index >= 0 && index < m_count ? &m_entries[static_cast<size_t>(index)] : nullptr;
    }
    int32_t GetCount() const { return m_count; }
    int32_t GetFreeCount() const { return m_free.GetFreeCount(); }

private:
    SLockFreeIndexStack m_free;
    std::unique_ptr<T[]> m_entries;
    int32_t m_count = 0;
};
