#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

/// Memory of the engine's parsers (INI stores, tab tables, their string pages) that a layer
/// above may count against whoever grows it: a script that drives a parser through its
/// bindings grows it for the script's state. That layer installs its meter at start-up
/// (SetMeter, engine/script); this one knows nothing of it. Each block keeps after its bytes
/// the meter and what it counted the block under, so it is given back there wherever and
/// whenever it is freed, and a block made without a meter is freed as the plain block it is.
/// Without a
/// meter, or while nobody grows memory on the thread, a block costs the meter nothing. Blocks
/// come from SLargeAlloc: a large one lies on huge pages. Any thread.
class SMeteredMemory
{
public:
    /// How a layer above counts.
    struct Meter
    {
        /// Counts `bytes` for whoever grows memory on this thread now and returns what refund
        /// takes back; null when nobody does (nothing is counted). Throws std::bad_alloc when
        /// the bytes would pass that one's limit.
        void* (*charge)(size_t bytes);
        /// Gives back what charge counted for `bytes` (`ticket` is what it returned, never
        /// null); any thread, also after whoever grew the memory has gone.
        void (*refund)(void* ticket, size_t bytes);
    };

    /// Makes `meter` (of static storage duration; null: none) count every block made from now
    /// on; a block counted before goes back to the meter that counted it.
    static void SetMeter(const Meter* meter);

    /// A block of `bytes` aligned for any type; null when the system has no memory for it.
    /// Throws std::bad_alloc when the meter refuses it: the growth it serves is abandoned.
    static void* Allocate(size_t bytes);
    /// Frees a block of Allocate given the size it was asked for; nothing for null.
    static void Free(void* block, size_t bytes);
};

/// A standard allocator over SMeteredMemory, for the containers of the parsers a script may
/// grow. Stateless: every instance may free what any other took.
template <class T> class SMeteredAllocator
{
public:
    using value_type = T;

    SMeteredAllocator() noexcept = default;
    template <class U> SMeteredAllocator(const SMeteredAllocator<U>&) noexcept {}

    /// Room for `count` values; std::bad_alloc when it cannot be had or the meter refuses it.
    T* allocate(size_t count)
    {
        if (count > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        void* block = SMeteredMemory::Allocate(count * sizeof(T));
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    /// Gives back the room allocate(count) gave.
    void deallocate(T* block, size_t count) noexcept
    {
        SMeteredMemory::Free(block, count * sizeof(T));
    }

    template <class U> bool operator==(const SMeteredAllocator<U>&) const noexcept { return true; }
    template <class U> bool operator!=(const SMeteredAllocator<U>&) const noexcept { return false; }
};
