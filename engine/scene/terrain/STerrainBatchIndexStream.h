#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphic/device/SIndexStream.h"

struct STerrainRenderPass;

/// The indices of one batch of the terrain's batched draw: the LOD index lists of its passes
/// one after the other, gathered into the device's shared dynamic index buffer. Keeps the
/// smallest and largest vertex its passes use and their triangle total. The pass array grows
/// and is kept between frames. Render thread only.
class STerrainBatchIndexStream final : public SIndexStream
{
public:
    STerrainBatchIndexStream() = default;
    STerrainBatchIndexStream(const STerrainBatchIndexStream&) = delete;
    STerrainBatchIndexStream& operator=(const STerrainBatchIndexStream&) = delete;

    uint64_t GetResourceKey() override { return m_key; }
    uint32_t GetRevision() override { return m_revision; }
    int32_t GetDataSize() override { return GetIndexCount() * 2; }
    int32_t GetIndexCount() override { return static_cast<int32_t>(m_triangleCount * 3); }
    uint32_t IsDynamic() override { return 0; }
    /// Copies the whole triangles of every pass's index list, in pass order; 1.
    int32_t GetData(void* destination) override;
    void SetStartOffset(int32_t offset) override { m_startOffset = offset; }
    int32_t GetStartOffset() override { return m_startOffset; }
    SIndexStream* GetSecondStream() override { return nullptr; }

    /// Empties the batch for a new frame: no passes, first vertex 0x7FFFFFFF, last vertex 0,
    /// no triangles (the pass array keeps its room).
    void Reset();
    /// Appends a pass (borrowed for the frame) and widens the vertex range and the triangle
    /// count by it; a full pass array grows to twice its count plus one.
    void AddRenderPass(STerrainRenderPass* pass);

    uint32_t GetPassCount() const { return m_passCount; }
    uint32_t GetFirstVertex() const { return m_firstVertex; }
    uint32_t GetLastVertex() const { return m_lastVertex; }
    uint32_t GetTriangleCount() const { return m_triangleCount; }

private:
    [[maybe_unused]] uint32_t m_reserved = 0;
    std::vector<STerrainRenderPass*> m_passes; // its size is the array's room
    uint32_t m_passCount = 0;
    uint32_t m_firstVertex = 0;
    uint32_t m_lastVertex = 0;
    uint32_t m_triangleCount = 0;
    uint32_t m_revision = 1;
    uint64_t m_key = 0;
    int32_t m_startOffset = 0; // the byte offset in the shared buffer, set by the device
};
