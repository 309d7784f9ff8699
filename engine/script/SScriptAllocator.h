#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "engine/script/SScriptGrowth.h"

/// The allocator of the standard containers a script can grow (the script containers' items,
/// texts and slots): their memory counts against the growing script's state and is refused
/// past its limit (SScriptGrowth). Stateless: every instance may free what any other took.
template <class T> class SScriptAllocator
{
public:
    using value_type = T;

    SScriptAllocator() noexcept = default;
    template <class U> SScriptAllocator(const SScriptAllocator<U>&) noexcept {}

    /// Room for `count` values; std::bad_alloc when it cannot be had or passes the limit.
    T* allocate(size_t count)
    {
        if (count > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(SScriptGrowth::Allocate(count * sizeof(T)));
    }
    /// Gives back the room allocate(count) gave.
    void deallocate(T* block, size_t count) noexcept
    {
        SScriptGrowth::Free(block, count * sizeof(T));
    }

    template <class U> bool operator==(const SScriptAllocator<U>&) const noexcept { return true; }
    template <class U> bool operator!=(const SScriptAllocator<U>&) const noexcept { return false; }
};

/// A text a script can grow: a std::string on SScriptAllocator.
using SScriptString = std::basic_string<char, std::char_traits<char>, SScriptAllocator<char>>;
