/*
 * Supplies the geometry that STerrainTile::RenderProjected binds when it draws a tile again under
 * a projected texture. Both streams keep a pointer to their tile and compute their data from the
 * owning terrain on each GetData call, so the index count is the only geometry state stored here.
 * The tile passes that count in through SetIndexCount; it sizes the index data and caps what is
 * written. The indices are numbered within the tile, row by row, and so fit only the vertex order
 * that the vertex stream writes.
 */
#include "engine/scene/terrain/STerrainTileStreams.h"

#include <cstring>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/terrain/STerrain.h"
#include "engine/scene/terrain/STerrainTile.h"

namespace
{
constexpr uint16_t TILE_VERTEX_KEY_TYPE = 15;
constexpr uint16_t TILE_INDEX_KEY_TYPE = 16;
constexpr int32_t TILE_ELEMENT_FLOAT2 = 1;
constexpr int32_t TILE_ELEMENT_FLOAT3 = 2;
constexpr int32_t TILE_USAGE_POSITION = 0;
constexpr int32_t TILE_USAGE_NORMAL = 3;
constexpr int32_t TILE_USAGE_TEXCOORD = 5;

SVertexElement TileElement(int32_t type, int32_t usage, int32_t usageIndex)
{
    SVertexElement element;
    element.Type = type;
    element.Usage = usage;
    element.UsageIndex = usageIndex;
    return element;
}

// The tile's terrain, or null when the tile has none yet.
STerrain* TileOwner(STerrainTile* tile)
{
    // Callers may read m_tile once this returns non-null, because a null tile gives null too.
    return tile != nullptr ? tile->Owner : nullptr;
}
} // namespace

STerrainVertexStream::STerrainVertexStream(STerrainTile* tile)
    : m_tile(tile), m_key(SNewResourceKey(TILE_VERTEX_KEY_TYPE))
{
}

int32_t STerrainVertexStream::GetVertexCount()
{
    if (TileOwner(m_tile) == nullptr)
        return 0;
    return static_cast<int32_t>(m_tile->Size * m_tile->Size);
}

int32_t STerrainVertexStream::GetDataSize()
{
    return GetVertexCount() * static_cast<int32_t>(sizeof(STerrainTileVertex));
}

int32_t STerrainVertexStream::GetData(void* destination)
{
    STerrain* terrain = TileOwner(m_tile);
    if (terrain == nullptr || destination == nullptr)
        return 0;
    const uint32_t n = terrain->GetGridSize();
    // Coordinates span the whole terrain, not the tile, so neighbouring tiles agree on a shared
    // edge: with a grid size of 65, column 32 gives 32 / 64 = 0.5. A grid of one vertex divides by
    // 1 instead of 0.
    const float last = n > 1 ? static_cast<float>(n - 1) : 1.0f;
    STerrainTileVertex* out = static_cast<STerrainTileVertex*>(destination);
    for (uint32_t i = 0; i < m_tile->Size; ++i)
        for (uint32_t j = 0; j < m_tile->Size; ++j)
        {
            const uint32_t c = m_tile->FirstColumn + j;
            const uint32_t r = m_tile->FirstRow + i;
            const SVector3 position = terrain->GetVertex(c, r);
            const SVector3 normal = terrain->GetNormal(c, r);
            STerrainTileVertex vertex{{position.x, position.y, position.z},
                                      {normal.x, normal.y, normal.z},
                                      {static_cast<float>(c) / last, static_cast<float>(r) / last},
                                      {static_cast<float>(c) / last, static_cast<float>(r) / last}};
            std::memcpy(out++, &vertex, sizeof(vertex));
        }
    return 1;
}

int32_t STerrainVertexStream::GetVertexDecl(SVertexElement* destination)
{
    if (destination == nullptr)
        return 0;
    // The order follows the members of STerrainTileVertex (12 + 12 + 8 + 8 = 40 bytes), so the two
    // must change together. The caller provides room for four elements.
    destination[0] = TileElement(TILE_ELEMENT_FLOAT3, TILE_USAGE_POSITION, 0);
    destination[1] = TileElement(TILE_ELEMENT_FLOAT3, TILE_USAGE_NORMAL, 0);
    destination[2] = TileElement(TILE_ELEMENT_FLOAT2, TILE_USAGE_TEXCOORD, 0);
    destination[3] = TileElement(TILE_ELEMENT_FLOAT2, TILE_USAGE_TEXCOORD, 1);
    return 4;
}

STerrainIndexStream::STerrainIndexStream(STerrainTile* tile)
    : m_tile(tile), m_key(SNewResourceKey(TILE_INDEX_KEY_TYPE))
{
}

int32_t STerrainIndexStream::GetIndexCount()
{
    // A count set earlier is reported as 0 while the tile has no terrain, in step with GetData,
    // which then writes nothing.
    return TileOwner(m_tile) != nullptr ? static_cast<int32_t>(m_indexCount) : 0;
}

int32_t STerrainIndexStream::GetData(void* destination)
{
    STerrain* terrain = TileOwner(m_tile);
    if (terrain == nullptr || destination == nullptr)
        return 0;
    const uint32_t size = m_tile->Size;
    uint16_t* out = static_cast<uint16_t*>(destination);
    // Never more than was counted: the destination is sized by the count.
    uint32_t written = 0;
    for (uint32_t i = 0; size > 1 && i + 1 < size; ++i)
        for (uint32_t j = 0; j + 1 < size && written + 6 <= m_indexCount; ++j)
        {
            const uint32_t c = m_tile->FirstColumn + j;
            const uint32_t r = m_tile->FirstRow + i;
            // A skipped quad leaves no gap, since `written` moves only after a copy. The count
            // given to SetIndexCount has to follow this same test, at six indices per quad that
            // passes.
            if (terrain->IsQuadVisible(c, r) == 0 || terrain->IsQuadNoProjector(c, r) != 0)
                continue;
            // With size 17, i = 1 and j = 2, the corners are tl 19, tr 20, bl 36 and br 37.
            // Sixteen bits hold these numbers up to a tile size of 256, whose last vertex is
            // 65535.
            const uint16_t tl = static_cast<uint16_t>(j + size * i);
            const uint16_t tr = static_cast<uint16_t>(tl + 1);
            const uint16_t bl = static_cast<uint16_t>(tl + size);
            const uint16_t br = static_cast<uint16_t>(bl + 1);
            // The flipped split cuts the quad from tl to br, the plain one from tr to bl; all four
            // triangles turn the same way.
            const uint16_t flipped[6] = {tl, tr, br, tl, br, bl};
            const uint16_t plain[6] = {tl, tr, bl, tr, br, bl};
            std::memcpy(out + written, terrain->IsQuadFlipped(c, r) != 0 ? flipped : plain,
                        sizeof(plain));
            written += 6;
        }
    return 1;
}
