/*
 * Stores and loads a terrain tile and derives from its window of the grid what drawing needs.
 * After loading, PostLoad cuts the layers into passes and counts the indices for projection,
 * reading the quad flags through Owner. UpdateVertexRange and GetStreamVertex number vertices by
 * the same rule and must change together. GetLodKey packs the tile's level with those of its finer
 * neighbours, and GetLodIndices builds the index list from that key on first use and keeps it.
 */
#include "engine/scene/terrain/STerrainTile.h"

#include <algorithm>

#include "engine/base/io/SArchive.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/scene/terrain/STerrain.h"
#include "engine/scene/terrain/STerrainArchive.h"
#include "engine/sceneapi/ISceneHost.h"

S_IMPLEMENT_CLASS(STerrainTile, SGraphicObject);

namespace
{
using STerrainArchive::Field;

// The device's texture image units, or the least a device offers without one.
uint32_t DeviceTextureUnits(ISceneDevice* device)
{
    const uint32_t units =
        device != nullptr ? device->GetSceneDeviceCap(SOpenGLES2Adapter::CAP_MAX_TEXTURE_UNITS) : 0;
    return units != 0 ? units : STerrainTile::DEFAULT_TEXTURE_UNITS;
}

// A counted array of 32-bit values (floats or words); the count is checked against the bytes
// left before anything is sized by it.
template <class T> void ArrayField(SArchive& archive, std::vector<T>& values)
{
    if (archive.IsSaving() != 0)
    {
        archive.WriteUInt32(static_cast<uint32_t>(values.size()));
        for (T& value : values)
            Field(archive, value);
        return;
    }
    values.clear();
    uint32_t count = 0;
    // A refused count leaves the array empty, since it was cleared beforehand.
    if (STerrainArchive::ReadCount(archive, sizeof(T), count) == 0)
        return;
    values.resize(count);
    for (T& value : values)
        Field(archive, value);
}

using STerrainArchive::CapacityBytes;
} // namespace

STerrainTile::STerrainTile() : m_vertexStream(this), m_indexStream(this)
{
}

STerrainTile::~STerrainTile() = default;

void STerrainTile::Serialize(SArchive& archive)
{
    Field(archive, FirstColumn);
    Field(archive, FirstRow);
    Field(archive, Level);
    Field(archive, Size);
    ArrayField(archive, ValuesP);
    ArrayField(archive, ValuesQ);
    for (float& value : ValuesS)
        Field(archive, value);
    for (float* value :
         {&BoxMinimum.x, &BoxMinimum.y, &BoxMinimum.z, &BoxMaximum.x, &BoxMaximum.y, &BoxMaximum.z})
        Field(archive, *value);
    Field(archive, BoxKind);
    Field(archive, NoVisibleQuads);
    Field(archive, Partial);
    Field(archive, ValueR);
    ArrayField(archive, LayerIndices);
}

void STerrainTile::PostLoad()
{
    if (PassesBuilt == 0)
        BuildPassLists(DeviceTextureUnits(SceneHost().Device));
    CountProjectorIndices();
}

uint32_t STerrainTile::GetMemorySize()
{
    uint32_t bytes = static_cast<uint32_t>(GetRuntimeClass()->instanceSize);
    bytes += CapacityBytes(ValuesP) + CapacityBytes(ValuesQ) + CapacityBytes(LayerIndices);
    bytes += CapacityBytes(PassLists);
    for (const std::vector<uint32_t>& pass : PassLists)
        bytes += CapacityBytes(pass);
    return bytes + CapacityBytes(m_lodIndices);
}

void STerrainTile::BuildPassLists(uint32_t textureUnits)
{
    PassLists.clear();
    // One unit is set aside and each layer takes two: 8 units allow 3 layers a pass, so 7 layers
    // are cut into passes of 3, 3 and 1.
    const size_t perPass = textureUnits > 2 ? (textureUnits - 1) / 2 : 1;
    for (size_t first = 0; first < LayerIndices.size(); first += perPass)
    {
        const size_t end = std::min(LayerIndices.size(), first + perPass);
        PassLists.emplace_back(LayerIndices.begin() + static_cast<std::ptrdiff_t>(first),
                               LayerIndices.begin() + static_cast<std::ptrdiff_t>(end));
    }
    PassesBuilt = 1;
}

// Without an owner the count stays 0, which sets NoVisibleQuads and makes CollectVisibleTiles skip
// the tile until it is counted again.
void STerrainTile::CountProjectorIndices()
{
    uint32_t count = 0;
    if (Owner != nullptr && Size > 1)
        for (uint32_t i = 0; i + 1 < Size; ++i)
            for (uint32_t j = 0; j + 1 < Size; ++j)
                if (Owner->IsQuadVisible(FirstColumn + j, FirstRow + i) != 0 &&
                    Owner->IsQuadNoProjector(FirstColumn + j, FirstRow + i) == 0)
                    count += 6;
    m_indexStream.SetIndexCount(count);
    NoVisibleQuads = count == 0 ? 1 : 0;
    if (count != 0)
    {
        // A tile of 17 vertices a side has 16 * 16 quads and so 1536 indices; any lower count
        // marks it as partial.
        const uint32_t all = (Size - 1) * (Size - 1) * 6;
        Partial = count != all ? 1 : 0;
    }
}

void STerrainTile::UpdateVertexRange()
{
    const uint32_t n = Owner != nullptr ? Owner->GetGridSize() : 0;
    const uint32_t side = Size > 0 ? Size - 1 : 0;
    if (n >= 1 && n <= BLOCK_QUADS)
    {
        // Small grids lie in one stream with n vertices a row. With n = 65, a tile of size 17 at
        // column 16 and row 32 runs from 16 + 65 * 32 = 2096 to 3152.
        FirstVertex = FirstColumn + n * FirstRow;
        LastVertex = FirstColumn + Size + n * (FirstRow + side) - 1;
        return;
    }
    FirstVertex = FirstColumn % BLOCK_QUADS + STerrain::BLOCK_VERTICES * (FirstRow % BLOCK_QUADS);
    // Going one row down and one column right adds a row's length plus one, and side such steps
    // reach the opposite corner.
    LastVertex = FirstVertex + (STerrain::BLOCK_VERTICES + 1) * side;
}

uint32_t STerrainTile::GetStreamVertex(uint32_t u, uint32_t v) const
{
    const uint32_t n = Owner != nullptr ? Owner->GetGridSize() : 0;
    if (n >= 1 && n <= BLOCK_QUADS)
        return FirstColumn + u + n * (FirstRow + v);
    return FirstColumn % BLOCK_QUADS + u + STerrain::BLOCK_VERTICES * (FirstRow % BLOCK_QUADS + v);
}

uint32_t STerrainTile::GetLodKey() const
{
    uint32_t key = (Level & 0xFu) << 28;
    struct Side
    {
        const STerrainTile* tile;
        uint32_t flagBit;
        uint32_t shift;
    };
    // Each side has seven bits: a flag above a six-bit level difference. Level 3 beside a next
    // column of level 1 gives 0x38400000. Equal, coarser or absent neighbours leave their bits
    // zero.
    const Side sides[4] = {
        {NextColumn, 27, 21}, {PreviousColumn, 20, 14}, {NextRow, 13, 7}, {PreviousRow, 6, 0}};
    for (const Side& side : sides)
        if (side.tile != nullptr && side.tile->Level < Level)
            key |= (1u << side.flagBit) | (((Level - side.tile->Level) & 0x3Fu) << side.shift);
    return key;
}

const std::vector<uint16_t>& STerrainTile::GetLodIndices()
{
    // A separate flag is tested instead of the list's length, so a list that comes out empty is
    // not built again on every call.
    if (m_lodBuilt == 0)
    {
        m_lodBuilt = 1;
        BuildLodIndices(GetLodKey());
    }
    return m_lodIndices;
}

SBox STerrainTile::GetBox() const
{
    if (BoxKind == SBox::FINITE)
        return SBox{BoxMinimum, BoxMaximum, SBox::FINITE};
    if (BoxKind == SBox::INFINITE)
        return SBox{SVector3::ZERO, SVector3::ZERO, SBox::INFINITE};
    // Any kind that is neither finite nor infinite is treated as empty.
    return SBox{SVector3::ZERO, SVector3::ZERO, SBox::EMPTY};
}

SSceneHost STerrainTile::SceneHost() const
{
    return Owner != nullptr ? Owner->SceneHost() : SSceneHost();
}
