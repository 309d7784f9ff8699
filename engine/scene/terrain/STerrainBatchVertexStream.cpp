/*
 * Generates the vertices of one rectangle of the terrain's grid on request, holding no copy of
 * them. Count, data size and the written data all follow from the four inclusive corners and the
 * terrain's current positions and normals. The resource key is made with the object and handed
 * back for release when it is destroyed.
 */
#include "engine/scene/terrain/STerrainBatchVertexStream.h"

#include <cstring>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/material/SMaterialServices.h"
#include "engine/scene/terrain/STerrain.h"
#include "engine/scene/terrain/STerrainTileStreams.h"

namespace
{
constexpr uint16_t BATCH_VERTEX_KEY_TYPE = 15;

SVertexElement BatchElement(int32_t type, int32_t usage, int32_t usageIndex)
{
    SVertexElement element;
    element.Type = type;
    element.Usage = usage;
    element.UsageIndex = usageIndex;
    return element;
}
} // namespace

STerrainBatchVertexStream::STerrainBatchVertexStream(STerrain* terrain, uint32_t firstColumn,
                                                     uint32_t firstRow, uint32_t lastColumn,
                                                     uint32_t lastRow)
    : m_terrain(terrain), m_firstColumn(firstColumn), m_firstRow(firstRow),
      m_lastColumn(lastColumn), m_lastRow(lastRow), m_key(SNewResourceKey(BATCH_VERTEX_KEY_TYPE))
{
}

STerrainBatchVertexStream::~STerrainBatchVertexStream()
{
    SMaterialReleaseResource(m_key);
}

int32_t STerrainBatchVertexStream::GetVertexCount()
{
    // The order checks keep the unsigned subtractions below from wrapping. Both ends count, so
    // columns and rows 0 to 128 give 129 x 129 = 16641 vertices.
    if (m_terrain == nullptr || m_lastColumn < m_firstColumn || m_lastRow < m_firstRow)
        return 0;
    return static_cast<int32_t>((m_lastColumn - m_firstColumn + 1) * (m_lastRow - m_firstRow + 1));
}

int32_t STerrainBatchVertexStream::GetData(void* destination)
{
    const int32_t count = GetVertexCount();
    if (count == 0 || destination == nullptr)
        return 0;
    const uint32_t n = m_terrain->GetGridSize();
    // A grid of one vertex divides by 1, which avoids 0 / 0 in the coordinates.
    const float last = n > 1 ? static_cast<float>(n - 1) : 1.0f;
    STerrainTileVertex* out = static_cast<STerrainTileVertex*>(destination);
    for (uint32_t r = m_firstRow; r <= m_lastRow; ++r)
        for (uint32_t c = m_firstColumn; c <= m_lastColumn; ++c)
        {
            const SVector3 position = m_terrain->GetVertex(c, r);
            const SVector3 normal = m_terrain->GetNormal(c, r);
            // Coordinates span the whole terrain, not the rectangle, so neighbouring blocks agree
            // on the vertices they share: in a grid of 257, column 128 gives 0.5 in either block.
            const float u = static_cast<float>(c) / last;
            const float v = static_cast<float>(r) / last;
            const STerrainTileVertex vertex{{position.x, position.y, position.z},
                                            {normal.x, normal.y, normal.z},
                                            {u, v},
                                            {u, v}};
            std::memcpy(out++, &vertex, sizeof(vertex));
        }
    return count * static_cast<int32_t>(STRIDE);
}

int32_t STerrainBatchVertexStream::GetVertexDecl(SVertexElement* destination)
{
    if (destination == nullptr)
        return 0;
    // The elements must follow the order in which GetData fills a vertex: 3 + 3 + 2 + 2 floats
    // make the 40 bytes of STRIDE. The caller provides room for all four.
    destination[0] = BatchElement(SVertexElement::TYPE_FLOAT3, 0, 0); // position
    destination[1] = BatchElement(SVertexElement::TYPE_FLOAT3, 3, 0); // normal
    destination[2] = BatchElement(SVertexElement::TYPE_FLOAT2, 5, 0); // texture coordinate 0
    destination[3] = BatchElement(SVertexElement::TYPE_FLOAT2, 5, 1); // texture coordinate 1
    return 4;
}
