#include "engine/base/core/SMeteredMemory.h"

#include <atomic>
#include <cstring>

#include "engine/base/core/SLargeAllocator.h"

namespace
{
std::atomic<const SMeteredMemory::Meter*> g_meter{nullptr};

// After a block's bytes, rounded up so that it stays aligned, lies what counted it: the meter
// and the ticket it gave (both null: not counted).
struct STrailer
{
    const SMeteredMemory::Meter* meter;
    void* ticket;
};
constexpr size_t ALIGNMENT = alignof(std::max_align_t);
constexpr size_t TRAILER = ALIGNMENT;
static_assert(sizeof(STrailer) <= TRAILER, "the trailer fits its room");

// Where the trailer of a block of `bytes` starts; SIZE_MAX when the block cannot be that big.
size_t TrailerOffset(size_t bytes)
{
    if (bytes > SIZE_MAX - ALIGNMENT - TRAILER)
        return SIZE_MAX;
    return (bytes + ALIGNMENT - 1) & ~(ALIGNMENT - 1);
}
} // namespace

void SMeteredMemory::SetMeter(const Meter* meter)
{
    g_meter.store(meter);
}

void* SMeteredMemory::Allocate(size_t bytes)
{
    const size_t offset = TrailerOffset(bytes);
    if (offset == SIZE_MAX)
        return nullptr;
    const size_t total = offset + TRAILER;
    STrailer trailer{g_meter.load(), nullptr};
    // Counted before it is taken: what the meter refuses is never taken at all.
    if (trailer.meter != nullptr)
        trailer.ticket = trailer.meter->charge(total);
    if (trailer.ticket == nullptr)
        trailer.meter = nullptr;
    void* block = SLargeAlloc(total);
    if (block == nullptr)
    {
        if (trailer.meter != nullptr)
            trailer.meter->refund(trailer.ticket, total);
        return nullptr;
    }
    std::memcpy(static_cast<char*>(block) + offset, &trailer, sizeof(trailer));
    return block;
}

void SMeteredMemory::Free(void* block, size_t bytes)
{
    if (block == nullptr)
        return;
    const size_t offset = TrailerOffset(bytes);
    const size_t total = offset + TRAILER;
    STrailer trailer{};
    std::memcpy(&trailer, static_cast<char*>(block) + offset, sizeof(trailer));
    SLargeFree(block, total);
    if (trailer.meter != nullptr)
        trailer.meter->refund(trailer.ticket, total);
}
