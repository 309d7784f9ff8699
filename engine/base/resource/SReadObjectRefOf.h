#pragma once

#include "engine/base/resource/SGraphicObject.h"

/// A reference read as `Kind` (SReadObjectRef's form) with one reference for the caller, or null:
/// the file names none, the read failed, or the resource is of another class (released).
template <class Kind> Kind* SReadObjectRefOf(SArchive& archive)
{
    SGraphicObject* object = nullptr;
    if (SReadObjectRef(archive, object) == 0 || object == nullptr)
        return nullptr;
    if (object->IsKindOf(&Kind::s_runtime) == 0)
    {
        object->Release();
        return nullptr;
    }
    return static_cast<Kind*>(object);
}
