#pragma once

#include <utility>

/// The one way the handle-keyed services (the representation units', the NPCs'
/// representations') pass a call on: the caller names an object by a handle, the service
/// looks the object up and calls one of its operations, and a handle that names no object
/// makes the call do nothing, or answer the fallback the service documents for "none".
struct SHandleCall
{
    /// Calls `op` on the object `found` points to with `args`; nothing when it points to none.
    template <class Object, class Op, class... Args>
    static void On(Object* found, Op op, Args&&... args)
    {
        if (found)
            (found->*op)(std::forward<Args>(args)...);
    }

    /// What `op` answers for the object `found` points to, converted to the fallback's type;
    /// `fallback` when it points to none.
    template <class Result, class Object, class Op, class... Args>
    static Result Or(Object* found, Result fallback, Op op, Args&&... args)
    {
        return found ? static_cast<Result>((found->*op)(std::forward<Args>(args)...)) : fallback;
    }
};
