/*
 * Base object with an id, a short name, user words and an atomic reference count. An object starts
 * with one reference, which belongs to its creator; AddRef and Release move the count, and the
 * Release that reaches 0 deletes the object. Ids come from one shared counter that threads advance
 * by compare-and-swap.
 */
#include "engine/base/core/SObject.h"

#include <cstring>

#include "engine/base/core/SAtomic.h"

namespace
{
// The next object id; ids start at 1 and are never reused within a run.
int32_t g_nextObjectId = 1;

uint32_t TakeObjectId()
{
    for (;;)
    {
        int32_t id = SAtomicLoad(&g_nextObjectId);
        // A failed swap means another thread took this id first; the loop then reads the counter
        // again.
        if (SAtomicCompareAndSwap(&g_nextObjectId, id + 1, id))
            return static_cast<uint32_t>(id);
    }
}
} // namespace

SCRuntime SObject::s_runtime = {"SObject", sizeof(SObject), nullptr, nullptr, nullptr, 0, 1};
static SClassRegistrar s_registrarSObject(&SObject::s_runtime);

SObject::SObject()
    : m_objectId(TakeObjectId()), m_name{}, m_userWord0(0), m_userWord1(0), m_userPtr0(nullptr),
      m_userPtr1(nullptr), m_refCount(1), m_marked(0), m_userWord2(0)
{
}

SObject::~SObject()
{
    m_name[0] = 0;
    m_objectId = 0xFFFFFFFFu;
    m_refCount = 1;
    m_userWord0 = 0;
    m_userWord1 = 0;
    m_userPtr0 = nullptr;
    m_userPtr1 = nullptr;
    m_userWord2 = 0;
}

uint32_t SObject::AddRef()
{
    return static_cast<uint32_t>(SAtomicIncrement(&m_refCount));
}

uint32_t SObject::Release()
{
    // The count the decrement produced decides destruction, so exactly one
    // caller sees 0 however many threads release at once.
    int32_t count = SAtomicDecrement(&m_refCount);
    if (count == 0)
        delete this;
    // Returns the local copy, because the object and its m_refCount may be gone by now.
    return static_cast<uint32_t>(count);
}

uint32_t SObject::GetRefCount()
{
    return static_cast<uint32_t>(SAtomicLoad(&m_refCount));
}

SCRuntime* SObject::GetRuntimeClass()
{
    return &SObject::s_runtime;
}

void* SObject::GetInterface(uint32_t)
{
    return nullptr;
}

void* SObject::GetInterface2(uint32_t)
{
    return nullptr;
}

uint32_t SObject::IsMarked()
{
    return m_marked;
}

void SObject::SetMarked()
{
    m_marked = 1;
}

uint32_t SObject::NewObjectId()
{
    return TakeObjectId();
}

void SObject::SetName(const char* name)
{
    if (!name)
    {
        m_name[0] = 0;
        return;
    }
    std::strncpy(m_name, name, NAME_SIZE);
    // strncpy writes no terminator when the name has NAME_SIZE characters or more, so the last
    // byte is forced to 0 and longer names are cut.
    m_name[NAME_SIZE - 1] = 0;
}

int32_t SObject::IsKindOf(const SCRuntime* runtime)
{
    return SCRuntime::IsDerivedFrom(runtime, GetRuntimeClass());
}
