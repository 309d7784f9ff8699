#pragma once

#include "ui/third/cegui/base/Base.h"

#include <cstddef>

namespace CEGUI
{
/// A block of loaded file data. The container owns the block (allocated with new[]) and frees
/// it when released or destroyed; a resource provider's unload releases it early.
class RawDataContainer
{
public:
    RawDataContainer() = default;
    ~RawDataContainer() { release(); }
    RawDataContainer(const RawDataContainer&) = delete;
    RawDataContainer& operator=(const RawDataContainer&) = delete;

    /// Takes ownership of `data` (new[]); a block held before is freed.
    void setData(uint8_t* data)
    {
        if (data != d_data)
            release();
        d_data = data;
    }
    uint8_t* getDataPtr() { return d_data; }
    const uint8_t* getDataPtr() const { return d_data; }
    void setSize(size_t size) { d_size = size; }
    size_t getSize() const { return d_size; }
    /// Frees the block: data null, size 0.
    void release()
    {
        delete[] d_data;
        d_data = nullptr;
        d_size = 0;
    }

private:
    uint8_t* d_data = nullptr;
    size_t d_size = 0;
};
} // namespace CEGUI
