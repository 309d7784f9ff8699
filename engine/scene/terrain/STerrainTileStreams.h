#pragma once

#include <cstdint>

#include "engine/graphic/device/SIndexStream.h"
#include "engine/graphic/device/SVertexStream.h"

class STerrainTile;

/// The vertex of a tile's own stream: position, normal and the terrain coordinates twice (40
/// bytes).
struct STerrainTileVertex
{
    float position[3];
    float normal[3];
    float uv0[2];
    float uv1[2];
};

static_assert(sizeof(STerrainTileVertex) == 40, "the tile vertex is 40 bytes");

/// A tile's own vertices for the projector pass: size x size vertices read from the owning
/// terrain, row by row. Without an owner (or a terrain) every size is 0.
class STerrainVertexStream final : public SVertexStream
{
public:
    explicit STerrainVertexStream(STerrainTile* tile);

    uint64_t GetResourceKey() override { return m_key; }
    uint32_t GetRevision() override { return m_revision; }
    uint32_t GetStride() override { return sizeof(STerrainTileVertex); }
    int32_t GetDataSize() override;
    int32_t GetVertexCount() override;
    uint32_t IsDynamic() override { return 1; }
    /// The tile's vertices; 0 (nothing written) without an owner.
    int32_t GetData(void* destination) override;
    /// Position, normal and two texture coordinates.
    int32_t GetVertexDecl(SVertexElement* destination) override;
    SVertexStream* GetSecondStream() override { return nullptr; }

private:
    STerrainTile* m_tile; // the owner
    [[maybe_unused]] uint32_t m_reserved = 0;
    uint32_t m_revision = 1;
    uint64_t m_key;
};

/// A tile's own indices for the projector pass: two triangles per quad that is neither a hole
/// nor kept out of projection, in tile-local vertex numbers.
class STerrainIndexStream final : public SIndexStream
{
public:
    explicit STerrainIndexStream(STerrainTile* tile);

    uint64_t GetResourceKey() override { return m_key; }
    uint32_t GetRevision() override { return m_revision; }
    int32_t GetDataSize() override { return GetIndexCount() * 2; }
    int32_t GetIndexCount() override;
    uint32_t IsDynamic() override { return 0; }
    /// The counted indices; 0 (nothing written) without an owner.
    int32_t GetData(void* destination) override;
    SIndexStream* GetSecondStream() override { return nullptr; }

    /// Sets the index count the tile counted and moves the revision on.
    void SetIndexCount(uint32_t count)
    {
        m_indexCount = count;
        ++m_revision;
    }

private:
    STerrainTile* m_tile; // the owner
    [[maybe_unused]] uint32_t m_reserved = 0;
    uint32_t m_indexCount = 0;
    uint32_t m_revision = 1;
    uint64_t m_key;
};
