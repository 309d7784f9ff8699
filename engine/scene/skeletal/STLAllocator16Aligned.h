#pragma once

#include <cstddef>
#include <new>

/// A standard allocator whose storage starts on a 16-byte boundary, for arrays the vector math
/// of the skinning code reads four floats at a time.
template <class T> struct STLAllocator16Aligned
{
    using value_type = T;

    static constexpr std::align_val_t ALIGNMENT{16};

    STLAllocator16Aligned() = default;
    template <class U> STLAllocator16Aligned(const STLAllocator16Aligned<U>&) {}

    T* allocate(std::size_t count)
    {
        return static_cast<T*>(::operator new(count * sizeof(T), ALIGNMENT));
    }
    void deallocate(T* pointer, std::size_t) { ::operator delete(pointer, ALIGNMENT); }

    template <class U> bool operator==(const STLAllocator16Aligned<U>&) const { return true; }
    template <class U> bool operator!=(const STLAllocator16Aligned<U>&) const { return false; }
};
