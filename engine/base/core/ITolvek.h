#pragma once

#include <cstdint>

/// The root interface of every engine interface and object: a reference count
/// changed atomically. Whoever receives an object from a creator holds one
/// reference and pairs every AddRef with a Release.
class ITolvek
{
public:
    /// Increments the count; returns the new count.
    virtual uint32_t AddRef() = 0;
    /// Decrements the count and destroys the object at 0; returns the new count.
    virtual uint32_t Release() = 0;
    /// The current count.
    virtual uint32_t GetRefCount() = 0;

protected:
    virtual ~ITolvek() = default;
};
