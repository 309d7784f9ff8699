#pragma once

#include <cstdint>
#include <vector>

class SArchive;

/// Field helpers of the terrain's file bodies: each writes the value when the archive is saving,
/// else reads it.
namespace STerrainArchive
{
void Field(SArchive& archive, uint32_t& value);
void Field(SArchive& archive, uint16_t& value);
void Field(SArchive& archive, float& value);
/// The bytes the archive has left to read.
uint32_t BytesLeft(SArchive& archive);
/// Reads a count of items that take at least `itemBytes` bytes each; 1, or 0 with the archive
/// failed when the bytes left cannot hold that many (nothing is sized by a count the data
/// cannot back).
int32_t ReadCount(SArchive& archive, uint32_t itemBytes, uint32_t& count);
/// The bytes a vector's capacity holds (for the memory sizes of the terrain's parts).
template <class T> uint32_t CapacityBytes(const std::vector<T>& values)
{
    return static_cast<uint32_t>(values.capacity() * sizeof(T));
}
} // namespace STerrainArchive
