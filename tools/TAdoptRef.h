#pragma once

#include "engine/base/core/SSmtPtr.h"

/// A holder of an object the caller has just made: the holder takes over the creation's
/// reference, so the object goes with the holder.
template <class T> SSmtPtr<T> TAdoptRef(T* created)
{
    SSmtPtr<T> held(created);
    if (created != nullptr)
        created->Release();
    return held;
}
