/*
 * Vertex and index streams backed by plain byte vectors, so a test can hand the device exact
 * buffers. Sizes and counts are worked out from Data at each call, so changing the bytes needs no
 * second field to be updated. Revision is different: nothing here raises it, so a test that
 * changes Data and wants that noticed must raise it too.
 */
#pragma once

// Stand-ins of the engine's vertex and index streams: their data, stride,
// elements, key and revision are public fields that tests set; what the
// device tells them (offsets) is kept.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/graphic/device/SIndexStream.h"
#include "engine/graphic/device/SVertexStream.h"

class TVertexStream : public SVertexStream
{
public:
    uint64_t GetResourceKey() override { return Key; }
    uint32_t GetRevision() override { return Revision; }
    uint32_t GetStride() override { return Stride; }
    int32_t GetDataSize() override { return static_cast<int32_t>(Data.size()); }
    int32_t GetVertexCount() override
    {
        // The zero check guards the division, as Stride starts at 0. A partial last vertex is
        // dropped: 50 bytes with a stride of 20 count as 2.
        return Stride != 0 ? static_cast<int32_t>(Data.size() / Stride) : 0;
    }
    uint32_t IsDynamic() override { return Dynamic; }
    int32_t GetData(void* destination) override
    {
        // An empty stream answers 0 and leaves the destination untouched. Otherwise all of Data is
        // copied, so the caller must provide at least GetDataSize() bytes.
        if (Data.empty())
            return 0;
        std::memcpy(destination, Data.data(), Data.size());
        return 1;
    }
    int32_t GetVertexDecl(SVertexElement* destination) override
    {
        // Capped so that a destination of MAX_ELEMENTS records is not overrun, however many
        // elements a test sets.
        const size_t written = std::min<size_t>(Elements.size(), MAX_ELEMENTS);
        std::copy(Elements.begin(), Elements.begin() + static_cast<ptrdiff_t>(written),
                  destination);
        // ReportedCount changes only the answer, never what was copied, so a test can report a
        // count that disagrees with the records.
        return ReportedCount ? *ReportedCount : static_cast<int32_t>(written);
    }
    SVertexStream* GetSecondStream() override { return nullptr; }

    uint64_t Key = 15;
    uint32_t Revision = 1;
    uint32_t Stride = 0;
    uint32_t Dynamic = 0;
    std::vector<uint8_t> Data;
    std::vector<SVertexElement> Elements;
    std::optional<int32_t>
        ReportedCount; // the count GetVertexDecl answers; none: the records written
};

class TIndexStream : public SIndexStream
{
public:
    uint64_t GetResourceKey() override { return Key; }
    uint32_t GetRevision() override { return Revision; }
    int32_t GetDataSize() override { return static_cast<int32_t>(Data.size()); }
    // Indices are 16-bit, two bytes each, and an odd last byte is not counted: 7 bytes give 3.
    int32_t GetIndexCount() override { return static_cast<int32_t>(Data.size() / 2); }
    uint32_t IsDynamic() override { return Dynamic; }
    int32_t GetData(void* destination) override
    {
        if (Data.empty())
            return 0;
        std::memcpy(destination, Data.data(), Data.size());
        return 1;
    }
    SIndexStream* GetSecondStream() override { return nullptr; }

    // Differs from the 15 of TVertexStream, so one default stream of each kind can be used
    // together without sharing a key.
    uint64_t Key = 16;
    uint32_t Revision = 1;
    uint32_t Dynamic = 0;
    std::vector<uint8_t> Data;
};

// An element record.
inline SVertexElement TElement(int32_t type, int32_t usage, int32_t usageIndex = 0)
{
    SVertexElement element;
    element.Type = type;
    element.Usage = usage;
    element.UsageIndex = usageIndex;
    return element;
}

// `count` bytes counting up from `first`.
inline std::vector<uint8_t> TCountingBytes(size_t count, uint8_t first = 0)
{
    std::vector<uint8_t> bytes(count);
    // The cast wraps after 255: 8 bytes from 250 are 250 to 255, then 0 and 1.
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}
