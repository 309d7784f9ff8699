/*
 * Recycles material states on a singly linked list threaded through their own NextFree, so the
 * pool needs no container. A state leaves with one reference, and ReleaseState links it back in
 * front when the last one is dropped, so the latest released is handed out first.
 */
#include "engine/graphic/device/SOpenGLES2MaterialStatePool.h"

#include "engine/graphic/device/SOpenGLES2MaterialState.h"

SOpenGLES2MaterialStatePool::~SOpenGLES2MaterialStatePool()
{
    while (m_freeList != nullptr)
    {
        SOpenGLES2MaterialState* next = m_freeList->NextFree;
        delete m_freeList;
        m_freeList = next;
    }
}

SOpenGLES2MaterialState*
SOpenGLES2MaterialStatePool::AllocState(const SOpenGLES2MaterialState* templateState)
{
    SOpenGLES2MaterialState* state = m_freeList;
    if (state != nullptr)
    {
        m_freeList = state->NextFree;
        state->NextFree = nullptr;
    }
    else
    {
        state = new SOpenGLES2MaterialState();
    }
    if (templateState != nullptr)
        *state = *templateState;
    // The copy above also brings the template's link and count, so both are set after it.
    state->NextFree = nullptr;
    state->RefCount = 1;
    return state;
}

void SOpenGLES2MaterialStatePool::ReleaseState(SOpenGLES2MaterialState* state)
{
    // A state whose count is already zero may be on the list; linking it twice would turn the list
    // into a cycle.
    if (state == nullptr || state->RefCount == 0)
        return;
    if (--state->RefCount != 0)
        return;
    state->NextFree = m_freeList;
    m_freeList = state;
}

uint32_t SOpenGLES2MaterialStatePool::GetFreeCount() const
{
    uint32_t count = 0;
    for (const SOpenGLES2MaterialState* state = m_freeList; state != nullptr;
         state = state->NextFree)
        ++count;
    return count;
}
