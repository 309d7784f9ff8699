#pragma once

/// Holds one reference of a counted object: AddRef on the object it is
/// given, Release on the object it drops or holds when destroyed. One thread
/// at a time.
template <class T> class SSmtPtr
{
public:
    SSmtPtr() = default;
    /// Holds `object` (null: nothing), adding a reference.
    explicit SSmtPtr(T* object) { Reset(object); }
    SSmtPtr(const SSmtPtr& other) { Reset(other.m_object); }
    SSmtPtr& operator=(const SSmtPtr& other)
    {
        Reset(other.m_object);
        return *this;
    }
    virtual ~SSmtPtr() { Reset(nullptr); }

    /// Holds `object` instead, adding a reference to it and releasing the one held before.
    void Reset(T* object)
    {
        if (object)
            object->AddRef();
        T* old = m_object;
        m_object = object;
        if (old)
            old->Release();
    }

    /// The object held (borrowed), or null.
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};
