/*
 * Keeps a set of buffer addresses in a hash table with linear probing, where null marks a free
 * slot. The addresses are compared but never followed. The slot count is a power of two and at
 * most half are filled, so each search meets its address or a null.
 */
#include "ui/gameui/render/SBufferAddressSet.h"

#include <cstdint>

namespace CEGUI
{
namespace
{
constexpr size_t FIRST_SLOTS = 64;
} // namespace

size_t SBufferAddressSet::home(const GeometryBuffer* buffer) const
{
    // The multiplication spreads the address bits and the shift takes the better mixed upper half.
    // The mask needs a non-empty table.
    const uint64_t bits = reinterpret_cast<uintptr_t>(buffer);
    return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (d_slots.size() - 1);
}

void SBufferAddressSet::grow()
{
    std::vector<const GeometryBuffer*> old(d_slots.empty() ? FIRST_SLOTS : d_slots.size() * 2,
                                           nullptr);
    old.swap(d_slots);
    // Taken after the swap: both the mask and home must use the new size, which is why every
    // address is placed again.
    const size_t mask = d_slots.size() - 1;
    for (const GeometryBuffer* buffer : old)
    {
        if (buffer == nullptr)
            continue;
        size_t slot = home(buffer);
        while (d_slots[slot] != nullptr)
            slot = (slot + 1) & mask;
        d_slots[slot] = buffer;
    }
}

bool SBufferAddressSet::insert(const GeometryBuffer* buffer)
{
    // An empty table grows to 64 slots first. Those hold 32 addresses; the 33rd gives 66 > 64 and
    // doubles the table.
    if ((d_count + 1) * 2 > d_slots.size())
        grow();
    const size_t mask = d_slots.size() - 1;
    size_t slot = home(buffer);
    while (d_slots[slot] != nullptr)
    {
        if (d_slots[slot] == buffer)
            return false;
        slot = (slot + 1) & mask;
    }
    d_slots[slot] = buffer;
    ++d_count;
    return true;
}

bool SBufferAddressSet::erase(const GeometryBuffer* buffer)
{
    // Also covers a table without slots, where the mask and the first read would be invalid.
    if (d_count == 0)
        return false;
    const size_t mask = d_slots.size() - 1;
    size_t slot = home(buffer);
    while (d_slots[slot] != buffer)
    {
        if (d_slots[slot] == nullptr)
            return false;
        slot = (slot + 1) & mask;
    }
    // Moves back every later address of the run that may stand in the freed slot, so that no
    // search stops short at the hole.
    size_t hole = slot;
    for (size_t next = (hole + 1) & mask; d_slots[next] != nullptr; next = (next + 1) & mask)
    {
        // Say slots 5, 6 and 7 hold addresses with homes 5, 5 and 7. Erasing the first moves the
        // second to 5, making 6 the hole; the third stays, as its home 7 lies after it.
        const size_t want = home(d_slots[next]);
        // `next` may move to `hole` unless its home lies cyclically in (hole, next].
        const bool homeAfterHole =
            hole <= next ? (want > hole && want <= next) : (want > hole || want <= next);
        if (!homeAfterHole)
        {
            d_slots[hole] = d_slots[next];
            hole = next;
        }
    }
    d_slots[hole] = nullptr;
    --d_count;
    return true;
}

std::vector<const GeometryBuffer*> SBufferAddressSet::addresses() const
{
    std::vector<const GeometryBuffer*> held;
    held.reserve(d_count);
    for (const GeometryBuffer* buffer : d_slots)
    {
        if (buffer != nullptr)
            held.push_back(buffer);
    }
    return held;
}
} // namespace CEGUI
