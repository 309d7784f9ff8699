#pragma once

#include <cstddef>
#include <new>

#include "engine/script/SScriptGrowth.h"

/// The base of the engine objects a script can make more of (script objects, containers,
/// packers and the records they sit in): made on the heap, they count against the growing
/// script's state and are refused past its limit, as SScriptAllocator's memory is
/// (SScriptGrowth). Stack and member objects are not affected.
class SScriptCounted
{
public:
    static void* operator new(size_t bytes) { return SScriptGrowth::Allocate(bytes); }
    static void* operator new[](size_t bytes) { return SScriptGrowth::Allocate(bytes); }
    static void* operator new(size_t bytes, const std::nothrow_t&) noexcept
    {
        try
        {
            return SScriptGrowth::Allocate(bytes);
        }
        catch (const std::bad_alloc&)
        {
            return nullptr;
        }
    }
    static void* operator new(size_t, void* place) noexcept { return place; }
    static void operator delete(void* block, size_t bytes) noexcept
    {
        SScriptGrowth::Free(block, bytes);
    }
    static void operator delete[](void* block, size_t bytes) noexcept
    {
        SScriptGrowth::Free(block, bytes);
    }
    static void operator delete(void*, void*) noexcept {}
};
