#pragma once

#include "ui/third/cegui/event/EventArgs.h"

#include <functional>
#include <memory>

namespace CEGUI
{
/// Binds a functor object by reference for `SubscriberSlot`; the functor must outlive the
/// subscription.
template <typename T> struct FunctorReferenceBinder
{
    explicit FunctorReferenceBinder(T& functor) : d_functor(functor) {}
    T& d_functor;
};

/// What an event calls: a free function, a member function of an object, or a functor held by
/// copy, by pointer or by reference. Each returns true for "handled". Copies of a slot share the
/// subscriber; `cleanup` releases it for all of them.
class SubscriberSlot
{
public:
    using FreeFunction = bool(const EventArgs&);

    /// An empty slot (not connected).
    SubscriberSlot() = default;
    /// A free function.
    SubscriberSlot(FreeFunction* func)
    {
        if (func != nullptr)
            bind([func](const EventArgs& args) { return func(args); });
    }
    /// A member function called on `obj` (which must outlive the subscription).
    template <typename T> SubscriberSlot(bool (T::*function)(const EventArgs&), T* obj)
    {
        bind([function, obj](const EventArgs& args) { return (obj->*function)(args); });
    }
    /// A functor held by reference.
    template <typename T> SubscriberSlot(const FunctorReferenceBinder<T>& binder)
    {
        T* functor = &binder.d_functor;
        bind([functor](const EventArgs& args) { return (*functor)(args); });
    }
    /// A functor held by pointer (which must outlive the subscription).
    template <typename T> SubscriberSlot(T* functor)
    {
        bind([functor](const EventArgs& args) { return (*functor)(args); });
    }
    /// A functor held by copy.
    template <typename T> SubscriberSlot(const T& functor)
    {
        T copy(functor);
        bind([copy](const EventArgs& args) mutable { return copy(args); });
    }

    /// Calls the subscriber; false when none is bound.
    bool operator()(const EventArgs& args) const
    {
        // A local reference keeps the subscriber alive while it runs, even
        // if the handler disconnects itself or destroys its event.
        const std::shared_ptr<const Function> function = d_function;
        return function != nullptr && (*function)(args);
    }
    /// True while a subscriber is bound.
    bool connected() const { return d_function != nullptr; }
    /// Releases the subscriber.
    void cleanup() { d_function.reset(); }

private:
    using Function = std::function<bool(const EventArgs&)>;

    template <typename F> void bind(F&& function)
    {
        d_function = std::make_shared<const Function>(std::forward<F>(function));
    }

    std::shared_ptr<const Function> d_function;
};
} // namespace CEGUI
