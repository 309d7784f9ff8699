#pragma once

#include <cstdint>

struct SOpenGLES2MaterialState;

/// The free list of material states. States are made on demand and come
/// back here when no snapshot holds them any more; the pool only grows, and
/// it deletes the states it holds when it goes. Render thread only.
class SOpenGLES2MaterialStatePool
{
public:
    SOpenGLES2MaterialStatePool() = default;
    /// Deletes the states on the free list.
    ~SOpenGLES2MaterialStatePool();
    SOpenGLES2MaterialStatePool(const SOpenGLES2MaterialStatePool&) = delete;
    SOpenGLES2MaterialStatePool& operator=(const SOpenGLES2MaterialStatePool&) = delete;

    /// A state with one reference (the caller's): the first free one, else a new one; a copy
    /// of `templateState` when one is given, else as it was (a new one as constructed).
    SOpenGLES2MaterialState* AllocState(const SOpenGLES2MaterialState* templateState);
    /// Drops one reference of `state`; at none it goes onto the free list. Null is ignored.
    void ReleaseState(SOpenGLES2MaterialState* state);

    /// The first free state (borrowed), or null.
    SOpenGLES2MaterialState* GetFreeList() const { return m_freeList; }
    /// How many states are free.
    uint32_t GetFreeCount() const;

private:
    SOpenGLES2MaterialState* m_freeList = nullptr;
};
