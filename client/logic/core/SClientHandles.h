#pragma once

// The Client state's handles of engine objects (see SToluaHandles.h). An owner that destroys,
// clears or gives back an object the scripts may hold lets go of its handle first: a handle a
// script kept past the object raises a Lua error naming it, where it would otherwise reach freed
// memory or the object made next at that address. Logic thread only: called from any other
// thread nothing happens, as no part of the state may run off the thread that runs its scripts.

#include <cstddef>

/// The Client state's handle of `object` (of the bound type `typeName`, or any class of its
/// tree; `name` may be null) dies. Nothing while there is no Client state or it holds none.
void SClientForgetHandle(const void* object, const char* typeName, const char* name = nullptr);

/// The Client state's handles of the objects of the bound type `typeName` (or its tree) that
/// lie in the `bytes` from `first` die: a table of records its owner is about to clear, refill
/// or give back. Nothing while there is no Client state.
void SClientForgetHandlesIn(const void* first, size_t bytes, const char* typeName);

/// The same for the `count` records from `first`.
template <class T> void SClientForgetHandles(const T* first, size_t count, const char* typeName)
{
    SClientForgetHandlesIn(first, count * sizeof(T), typeName);
}

/// An object the engine hands the Client state's scripts for one call only (a local, a record
/// given back after the call): the handle a script kept dies when this goes. Declared after the
/// object, it goes first.
class SClientLentHandle
{
public:
    SClientLentHandle(const void* object, const char* typeName)
        : m_object(object), m_typeName(typeName)
    {
    }
    ~SClientLentHandle() { SClientForgetHandle(m_object, m_typeName); }
    SClientLentHandle(const SClientLentHandle&) = delete;
    SClientLentHandle& operator=(const SClientLentHandle&) = delete;

private:
    const void* m_object;
    const char* m_typeName;
};
