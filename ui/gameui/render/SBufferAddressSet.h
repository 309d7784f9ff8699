#pragma once

#include <cstddef>
#include <vector>

namespace CEGUI
{
class GeometryBuffer;

/// The addresses of the geometry buffers a renderer made, as an open-addressed set (a
/// power-of-two table at most half full, null for a free slot, linear probing): a layout of
/// thousands of windows adds and removes one buffer per window, each in constant time and
/// without a node of its own. Addresses are compared, never followed.
class SBufferAddressSet
{
public:
    /// False when `buffer` (not null) is already in.
    bool insert(const GeometryBuffer* buffer);
    /// False when `buffer` is not in.
    bool erase(const GeometryBuffer* buffer);
    size_t size() const { return d_count; }
    bool empty() const { return d_count == 0; }
    /// Every address in the set, in no particular order.
    std::vector<const GeometryBuffer*> addresses() const;

private:
    size_t home(const GeometryBuffer* buffer) const;
    /// Doubles the table (or makes the first one) and enters every address again.
    void grow();

    std::vector<const GeometryBuffer*> d_slots;
    size_t d_count = 0;
};
} // namespace CEGUI
