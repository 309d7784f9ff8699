#pragma once

#include <cstdint>

#include "engine/graphic/device/SIndexStream.h"

class STerrain;

/// Every visible quad of a terrain as an indexed triangle list over the terrain's one batch
/// vertex stream (the single-pass draw of small terrains): two triangles per quad that is not a
/// hole, split and wound as the terrain's quads are. The index count is that of the whole grid;
/// the primitive count, set when the data is written, counts only the quads written. Embedded
/// in the terrain. Render thread only.
class STerrainBatchFullIndexStream final : public SIndexStream
{
public:
    /// `terrain` (borrowed) owns the stream; null gives an empty stream.
    explicit STerrainBatchFullIndexStream(STerrain* terrain);
    STerrainBatchFullIndexStream(const STerrainBatchFullIndexStream&) = delete;
    STerrainBatchFullIndexStream& operator=(const STerrainBatchFullIndexStream&) = delete;

    uint64_t GetResourceKey() override { return m_key; }
    uint32_t GetRevision() override { return m_revision; }
    int32_t GetDataSize() override { return GetIndexCount() * 2; }
    /// (N - 1)^2 x 6; 0 without a terrain.
    int32_t GetIndexCount() override;
    uint32_t IsDynamic() override { return 0; }
    /// Writes the indices of the quads that are not holes and counts their triangles; 1.
    int32_t GetData(void* destination) override;
    void SetStartOffset(int32_t offset) override { m_startOffset = offset; }
    int32_t GetStartOffset() override { return m_startOffset; }
    SIndexStream* GetSecondStream() override { return nullptr; }

    /// The triangles the last GetData wrote.
    int32_t GetPrimitiveCount() const { return m_primitiveCount; }

private:
    [[maybe_unused]] uint32_t m_reserved = 0;
    STerrain* m_terrain; // the owner
    uint32_t m_revision = 1;
    uint64_t m_key;
    int32_t m_startOffset = 0;
    int32_t m_primitiveCount = 0;
};
