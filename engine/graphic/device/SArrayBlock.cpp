/*
 * Keeps the record size and the count in 16 bytes in front of the records, so that the bare record
 * pointer is enough to count or free a block.
 */
#include "engine/graphic/device/SArrayBlock.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
constexpr uint64_t SIZE = 16;

uint64_t* HeaderOf(const void* records)
{
    return reinterpret_cast<uint64_t*>(static_cast<uint8_t*>(const_cast<void*>(records)) - SIZE);
}
} // namespace

void* SAllocArrayBlock(uint64_t recordSize, uint64_t count)
{
    // Dividing the limit tests the size without overflowing; 3 records of 12 bytes, for example,
    // pass and take 16 + 36 = 52 bytes.
    const uint64_t limit = std::numeric_limits<size_t>::max() - SIZE;
    if (recordSize != 0 && count > limit / recordSize)
        return nullptr;
    const uint64_t bytes = SIZE + recordSize * count;
    // calloc's alignment holds after the 16-byte header as well.
    uint8_t* block = static_cast<uint8_t*>(std::calloc(1, static_cast<size_t>(bytes)));
    if (block == nullptr)
        return nullptr;
    uint64_t header[2] = {recordSize, count};
    std::memcpy(block, header, sizeof(header));
    return block + SIZE;
}

void SFreeArrayBlock(void* records)
{
    if (records != nullptr)
        std::free(HeaderOf(records));
}

uint64_t SGetArrayBlockCount(const void* records)
{
    if (records == nullptr)
        return 0;
    return HeaderOf(records)[1];
}
