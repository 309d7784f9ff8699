#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphic/device/SIndexStream.h"

/// A CPU-side stream of 16-bit triangle-list indices over a growing array:
/// its key is a fresh render-resource key of type 16, its revision starts at
/// 1 and moves only when the owner says the data changed. Render thread only.
class SRawIndexStream : public SIndexStream
{
public:
    SRawIndexStream();

    uint64_t GetResourceKey() override { return m_resourceKey; }
    uint32_t GetRevision() override { return m_revision; }
    int32_t GetDataSize() override;
    int32_t GetIndexCount() override;
    uint32_t IsDynamic() override { return 0; }
    /// Copies the indices; 0 (nothing written) when the stream is empty.
    int32_t GetData(void* destination) override;
    SIndexStream* GetSecondStream() override { return nullptr; }

    /// The stored usage word.
    void SetUsage(uint32_t usage) { m_usage = usage; }
    uint32_t GetUsage() const { return m_usage; }

    /// The indices, for the owner to fill.
    std::vector<uint16_t>& GetIndices() { return m_indices; }
    /// Marks the data changed: the device copies it again before the next draw.
    void IncrementRevision() { ++m_revision; }

private:
    uint64_t m_resourceKey;
    std::vector<uint16_t> m_indices;
    uint32_t m_revision = 1;
    uint32_t m_usage = 0;
};
