#pragma once

#include <cstdint>
#include <new>

#include "engine/base/core/SFixedMemPool.h"

/// A pool of script data containers of one kind: the containers live in the
/// blocks of an unlimited SFixedMemPool and are linked while handed out, so
/// that releasing the pool can finish those still in use before their pages
/// go. Main thread only.
template <class T> class SDataContainerPool
{
public:
    SDataContainerPool() { m_pool.ClearFlag(); }
    ~SDataContainerPool() { ReleaseAll(); }
    SDataContainerPool(const SDataContainerPool&) = delete;
    SDataContainerPool& operator=(const SDataContainerPool&) = delete;

    /// Sizes the pool's blocks for the containers, without a limit; 1, or 0 when it was
    /// initialised already.
    int32_t Init() { return m_pool.Init(BLOCK_SIZE, -1); }
    /// An empty container in a block of the pool; null when the pool is not initialised or the
    /// system has no memory.
    T* Allocate()
    {
        char* block = static_cast<char*>(m_pool.Alloc());
        if (block == nullptr)
        {
            return nullptr;
        }
        T* container = new (block) T();
        SLink* link = new (block + LINK_OFFSET) SLink{nullptr, m_live, LIVE_MARK};
        if (m_live != nullptr)
        {
            m_live->prev = link;
        }
        m_live = link;
        return container;
    }
    /// Finishes a container that Allocate of this pool handed out and gives its block back;
    /// nothing for null or for a container given back already.
    void Recycle(T* container)
    {
        if (!IsHandedOut(container))
        {
            return;
        }
        Finish(LinkOf(container));
        m_pool.Free(container);
    }
    /// Finishes every container still handed out and frees every page.
    void ReleaseAll()
    {
        while (m_live != nullptr)
        {
            Finish(m_live);
        }
        m_pool.ReleaseAll();
    }
    /// 1 when the container, handed out by Allocate of this pool at some time, is not given back
    /// yet; 0 for null or one given back. Reads the block behind the container: other objects
    /// must not be passed.
    int32_t IsHandedOut(T* container) const
    {
        return container != nullptr && LinkOf(container)->live == LIVE_MARK ? 1 : 0;
    }

private:
    // A block: the container, then its link. The link lies past the bytes the
    // pool overwrites with its free list, so its mark stays readable after the
    // block was given back.
    struct SLink
    {
        SLink* prev;
        SLink* next;
        uint32_t live;
    };
    static constexpr uint32_t LIVE_MARK = 0x4C495645u;
    static constexpr int32_t LINK_OFFSET = static_cast<int32_t>((sizeof(T) + 7) / 8 * 8);
    static constexpr int32_t BLOCK_SIZE = LINK_OFFSET + static_cast<int32_t>(sizeof(SLink));
    static_assert(alignof(T) <= 8 && alignof(SLink) <= 8, "pool blocks are 8-byte aligned");
    static_assert(LINK_OFFSET >= 8, "the pool's free link must not reach the link");

    static SLink* LinkOf(T* container)
    {
        return reinterpret_cast<SLink*>(reinterpret_cast<char*>(container) + LINK_OFFSET);
    }
    static T* ContainerOf(SLink* link)
    {
        return std::launder(reinterpret_cast<T*>(reinterpret_cast<char*>(link) - LINK_OFFSET));
    }

    // Unlinks the container, marks it given back and destroys it.
    void Finish(SLink* link)
    {
        if (link->prev != nullptr)
        {
            link->prev->next = link->next;
        }
        else
        {
            m_live = link->next;
        }
        if (link->next != nullptr)
        {
            link->next->prev = link->prev;
        }
        link->live = 0;
        ContainerOf(link)->~T();
    }

    SFixedMemPool m_pool;
    SLink* m_live = nullptr; // the containers handed out, most recent first
};
