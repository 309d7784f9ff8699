#pragma once

namespace CEGUI
{
class WeakRefBase;

/// The weak references to one object: each goes null when the object clears the list or goes
/// itself. An object that others point to without owning it (an image a window shows as its
/// cursor, the window an item names as its owner) keeps one, so that no pointer outlives it.
/// A copy of the object is another object: it starts without references. UI thread only.
class WeakRefList
{
public:
    WeakRefList() = default;
    WeakRefList(const WeakRefList&) noexcept {}
    WeakRefList& operator=(const WeakRefList&) noexcept { return *this; }
    ~WeakRefList() { clear(); }

    /// Every reference to the object goes null.
    void clear();
    /// Whether any reference points at the object.
    bool empty() const { return d_first == nullptr; }

private:
    friend class WeakRefBase;
    WeakRefBase* d_first = nullptr;
};

/// The untyped part of WeakRef: a link in its target's list.
class WeakRefBase
{
public:
    WeakRefBase(const WeakRefBase&) = delete;
    WeakRefBase& operator=(const WeakRefBase&) = delete;

protected:
    WeakRefBase() = default;
    ~WeakRefBase() { unlink(); }

    /// Points at `target`, whose list is `list`; null (either) points at nothing.
    void link(const void* target, WeakRefList* list);
    void unlink();
    const void* target() const { return d_target; }

private:
    friend class WeakRefList;
    const void* d_target = nullptr;
    WeakRefList* d_list = nullptr;
    WeakRefBase* d_prev = nullptr;
    WeakRefBase* d_next = nullptr;
};

/// A pointer to a `T` that goes null when the `T` goes (or clears its list). `T` gives its list
/// through a function `weakRefList(const T&)` found beside it. Reads cost what a plain pointer
/// costs; setting one links it into the target's list.
template <typename T> class WeakRef : public WeakRefBase
{
public:
    WeakRef() = default;
    explicit WeakRef(T* object) { reset(object); }
    WeakRef(const WeakRef& other) : WeakRefBase() { reset(other.get()); }
    WeakRef& operator=(const WeakRef& other)
    {
        reset(other.get());
        return *this;
    }
    WeakRef& operator=(T* object)
    {
        reset(object);
        return *this;
    }

    void reset(T* object)
    {
        if (object == get())
            return;
        if (object == nullptr)
            unlink();
        else
            link(object, &weakRefList(*object));
    }
    T* get() const { return static_cast<T*>(const_cast<void*>(target())); }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
};

inline void WeakRefList::clear()
{
    while (d_first != nullptr)
        d_first->unlink();
}

inline void WeakRefBase::link(const void* target, WeakRefList* list)
{
    unlink();
    if (target == nullptr || list == nullptr)
        return;
    d_target = target;
    d_list = list;
    d_next = list->d_first;
    if (d_next != nullptr)
        d_next->d_prev = this;
    list->d_first = this;
}

inline void WeakRefBase::unlink()
{
    if (d_list == nullptr)
        return;
    if (d_prev != nullptr)
        d_prev->d_next = d_next;
    else
        d_list->d_first = d_next;
    if (d_next != nullptr)
        d_next->d_prev = d_prev;
    d_target = nullptr;
    d_list = nullptr;
    d_prev = nullptr;
    d_next = nullptr;
}
} // namespace CEGUI
