#pragma once

#include <cstdint>

/// The reference-count part of an engine interface for objects that keep no count, as the
/// downloader and the uploader: AddRef and GetRefCount answer 1, Release destroys the object and
/// answers 1. `TInterface` derives from ITolvek.
template <class TInterface> class SUncountedObject : public TInterface
{
public:
    /// 1; no count is kept.
    uint32_t AddRef() override { return 1; }
    /// Destroys the object; 1.
    uint32_t Release() override
    {
        delete this;
        return 1;
    }
    /// 1.
    uint32_t GetRefCount() override { return 1; }

protected:
    SUncountedObject() = default;
    ~SUncountedObject() override = default;
};
