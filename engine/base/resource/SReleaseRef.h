#pragma once

/// Drops the one reference `object` holds, if any, and clears the pointer.
template <class T> void SReleaseRef(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}

/// Makes `slot` hold one reference of `object` (or nothing): the new reference is taken before
/// the old one is dropped, so the same object may be held again.
template <class T> void SHoldRef(T*& slot, T* object)
{
    if (object != nullptr)
        object->AddRef();
    if (slot != nullptr)
        slot->Release();
    slot = object;
}
