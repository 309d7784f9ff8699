#pragma once

#include <memory>

namespace CEGUI
{
/// A shared handle to an object that is deleted with the last handle (the toolkit's connection
/// handles). An empty handle is not valid.
template <typename T> class RefCounted
{
public:
    RefCounted() = default;
    /// Takes ownership of `object`.
    explicit RefCounted(T* object) : d_object(object) {}

    bool isValid() const { return d_object != nullptr; }
    T* operator->() const { return d_object.get(); }
    T& operator*() const { return *d_object; }
    T* get() const { return d_object.get(); }
    bool operator==(const RefCounted& other) const { return d_object == other.d_object; }
    bool operator!=(const RefCounted& other) const { return d_object != other.d_object; }

private:
    std::shared_ptr<T> d_object;
};
} // namespace CEGUI
