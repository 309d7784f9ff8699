#pragma once

#include <atomic>
#include <cstdint>

/// The base of the platform stand-in's objects (views, layers, GL contexts): a
/// retain count changed atomically. An object comes from its creator with one
/// retain, which the caller releases; every Retain pairs with a Release.
class SPlatformObject
{
public:
    SPlatformObject(const SPlatformObject&) = delete;
    SPlatformObject& operator=(const SPlatformObject&) = delete;

    /// Adds one retain.
    void Retain();
    /// Drops one retain; the last one destroys the object.
    void Release();
    /// The current retain count.
    uint32_t GetRetainCount() const { return m_retainCount.load(); }

protected:
    SPlatformObject() = default;
    virtual ~SPlatformObject() = default;

private:
    std::atomic<uint32_t> m_retainCount{1};
};

/// Holds one retain of a platform object: Retain on the object it takes,
/// Release on the one it drops or holds when destroyed. One thread at a time.
template <class T> class SPlatformRef
{
public:
    SPlatformRef() = default;
    SPlatformRef(const SPlatformRef&) = delete;
    SPlatformRef& operator=(const SPlatformRef&) = delete;
    ~SPlatformRef() { Reset(nullptr); }

    /// Holds `object` (null: nothing) with a retain of its own, releasing the one held before.
    void Reset(T* object)
    {
        if (object != nullptr)
            object->Retain();
        Adopt(object);
    }
    /// Holds `object`, taking over the caller's retain, and releases the one held before.
    void Adopt(T* object)
    {
        T* old = m_object;
        m_object = object;
        if (old != nullptr)
            old->Release();
    }

    /// The object held (borrowed), or null.
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};
