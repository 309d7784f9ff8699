#pragma once

#include <cstdint>

#include "engine/graphic/device/SVertexStream.h"

class STerrain;

/// The vertices of one rectangle of a terrain's grid for the batched and single-pass draws:
/// 40 bytes each (position, normal, the terrain coordinates twice), row by row from the first
/// row, each row from the first column. Large terrains have one per 129 x 129 block, so that
/// 16-bit indices reach every vertex. The terrain creates and deletes them; deleting one asks
/// the device to release its buffer. Render thread only.
class STerrainBatchVertexStream final : public SVertexStream
{
public:
    /// Bytes of one vertex.
    static constexpr uint32_t STRIDE = 40;

    /// The rectangle of grid vertices from (`firstColumn`, `firstRow`) to (`lastColumn`,
    /// `lastRow`), both inclusive, of `terrain` (borrowed; null gives an empty stream).
    STerrainBatchVertexStream(STerrain* terrain, uint32_t firstColumn, uint32_t firstRow,
                              uint32_t lastColumn, uint32_t lastRow);
    ~STerrainBatchVertexStream() override;
    STerrainBatchVertexStream(const STerrainBatchVertexStream&) = delete;
    STerrainBatchVertexStream& operator=(const STerrainBatchVertexStream&) = delete;

    uint64_t GetResourceKey() override { return m_key; }
    uint32_t GetRevision() override { return m_revision; }
    uint32_t GetStride() override { return STRIDE; }
    int32_t GetDataSize() override { return GetVertexCount() * static_cast<int32_t>(STRIDE); }
    /// The rectangle's vertex count; 0 without a terrain.
    int32_t GetVertexCount() override;
    uint32_t IsDynamic() override { return 0; }
    /// Writes the rectangle's vertices; the data size, or 0 (nothing written) without a
    /// terrain.
    int32_t GetData(void* destination) override;
    /// Position, normal and two texture coordinates.
    int32_t GetVertexDecl(SVertexElement* destination) override;
    SVertexStream* GetSecondStream() override { return nullptr; }

    uint32_t GetFirstColumn() const { return m_firstColumn; }
    uint32_t GetFirstRow() const { return m_firstRow; }
    uint32_t GetLastColumn() const { return m_lastColumn; }
    uint32_t GetLastRow() const { return m_lastRow; }

private:
    [[maybe_unused]] uint32_t m_reserved = 0;
    STerrain* m_terrain; // the owner
    uint32_t m_firstColumn;
    uint32_t m_firstRow;
    uint32_t m_lastColumn;
    uint32_t m_lastRow;
    uint32_t m_revision = 1;
    uint64_t m_key;
};
