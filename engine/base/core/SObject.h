#pragma once

#include <cstdint>

#include "engine/base/core/ITolvek.h"
#include "engine/base/core/SCRuntime.h"

class SArchive;

/// The base of engine objects: an atomic reference count, a process-wide
/// unique id, a name of at most 127 characters and a runtime class descriptor.
/// AddRef and Release may be called from any thread; objects may be
/// constructed on any thread.
class SObject : public ITolvek
{
public:
    SObject();

    uint32_t AddRef() override;
    uint32_t Release() override;
    uint32_t GetRefCount() override;

    /// The class's descriptor; every registered class overrides it.
    virtual SCRuntime* GetRuntimeClass();
    /// Query for an additional interface; null here.
    virtual void* GetInterface(uint32_t interfaceId);
    /// Second query of the same kind; null here.
    virtual void* GetInterface2(uint32_t interfaceId);
    /// Reads or writes the object's fields; the archive tells the direction.
    virtual void Serialize(SArchive& archive) = 0;

    /// The mark flag, 0 or 1.
    virtual uint32_t IsMarked();
    /// Sets the mark flag to 1.
    virtual void SetMarked();

    /// The id counter's current value; the counter advances by one.
    static uint32_t NewObjectId();

    /// Copies at most 127 characters of `name`.
    void SetName(const char* name);
    const char* GetName() const { return m_name; }
    /// The id taken at construction; 0xFFFFFFFF once destroyed.
    uint32_t GetObjectId() const { return m_objectId; }
    /// 1 when `runtime` is this object's class or one of its bases, else 0.
    int32_t IsKindOf(const SCRuntime* runtime);

    static SCRuntime s_runtime;

protected:
    /// Resets the fields; the id becomes 0xFFFFFFFF.
    ~SObject() override;

    static constexpr uint32_t NAME_SIZE = 128;

    uint32_t m_objectId;
    char m_name[NAME_SIZE];
    // Words kept for derived classes (the resource layer keeps its
    // bookkeeping here); 0 at construction.
    uint32_t m_userWord0;
    uint32_t m_userWord1;
    void* m_userPtr0;
    void* m_userPtr1;
    int32_t m_refCount;
    uint32_t m_marked;
    uint32_t m_userWord2;
};
