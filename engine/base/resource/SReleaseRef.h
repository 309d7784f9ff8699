#pragma once

/// Drops the one reference `object` holds, if any, and clears the pointer.
template <class T> void SReleaseRef(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}
