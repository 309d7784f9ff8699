/*
 * Feeds the geometry of one fluid to the device as vertices and 16-bit indices. Both classes read
 * the mode and grid size from the fluid at each call, so their counts follow its current settings.
 * They share one size limit, so a grid too large for the indices counts as empty in both. In grid
 * mode the index buffer still writes data, while the vertex stream reports a size and writes
 * nothing.
 */
#include "engine/scene/env/SFluidStreams.h"

#include <cstdint>
#include <cstring>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/env/SFluid.h"

namespace
{
constexpr uint16_t FLUID_VERTEX_KEY_TYPE = 15;
constexpr uint16_t FLUID_INDEX_KEY_TYPE = 16;
constexpr int32_t FLUID_USAGE_POSITION = 0;
constexpr int32_t FLUID_USAGE_TEXCOORD = 5;
// The triangles share the edge 1-3, so the corners must come in order around the quad.
constexpr uint16_t FLUID_QUAD_INDICES[SFluidIndexBuffer::QUAD_INDICES] = {0, 1, 3, 1, 2, 3};
// The highest vertex a 16-bit index reaches.
constexpr uint64_t FLUID_MAX_INDEXED_VERTEX = 0xFFFF;

SVertexElement FluidElement(int32_t type, int32_t usage, int32_t usageIndex)
{
    SVertexElement element;
    element.Type = type;
    element.Usage = usage;
    element.UsageIndex = usageIndex;
    return element;
}

// The grid's vertex count, or 0 when it does not fit the 32-bit sizes or 16-bit indices.
uint64_t FluidGridVertices(const SFluid& fluid)
{
    // Widening before the product keeps it from wrapping. A 256 x 256 grid has 65536 vertices and
    // passes, its last index being 65535; 257 x 256 gives 0.
    const uint64_t count = static_cast<uint64_t>(fluid.GridColumns) * fluid.GridRows;
    return count <= FLUID_MAX_INDEXED_VERTEX + 1 ? count : 0;
}
} // namespace

SFluidVertexStream::SFluidVertexStream(SFluid* fluid)
    : m_fluid(fluid), m_key(SNewResourceKey(FLUID_VERTEX_KEY_TYPE))
{
}

int32_t SFluidVertexStream::GetVertexCount()
{
    if (m_fluid->SingleQuad != 0)
        return QUAD_VERTICES;
    return static_cast<int32_t>(FluidGridVertices(*m_fluid));
}

int32_t SFluidVertexStream::GetDataSize()
{
    return GetVertexCount() * static_cast<int32_t>(sizeof(SFluidVertex));
}

int32_t SFluidVertexStream::GetData(void* destination)
{
    if (m_fluid->SingleQuad == 0 || destination == nullptr)
        return 0;
    SFluidVertex quad[QUAD_VERTICES];
    m_fluid->BuildQuad(quad);
    std::memcpy(destination, quad, sizeof(quad));
    return 1;
}

int32_t SFluidVertexStream::GetVertexDecl(SVertexElement* destination)
{
    // The order must match the members of SFluidVertex: 12 + 8 + 8 = 28 bytes. The caller provides
    // room for three elements.
    destination[0] = FluidElement(SVertexElement::TYPE_FLOAT3, FLUID_USAGE_POSITION, 0);
    destination[1] = FluidElement(SVertexElement::TYPE_FLOAT2, FLUID_USAGE_TEXCOORD, 0);
    destination[2] = FluidElement(SVertexElement::TYPE_FLOAT2, FLUID_USAGE_TEXCOORD, 1);
    return 3;
}

SFluidIndexBuffer::SFluidIndexBuffer(SFluid* fluid)
    : m_fluid(fluid), m_key(SNewResourceKey(FLUID_INDEX_KEY_TYPE))
{
}

int32_t SFluidIndexBuffer::GetIndexCount()
{
    if (m_fluid->SingleQuad != 0)
        return QUAD_INDICES;
    // Leaving here on an empty grid also keeps the subtractions below from starting at zero. A 3 x
    // 3 grid has 4 cells, so 24 indices.
    if (FluidGridVertices(*m_fluid) == 0)
        return 0;
    const uint64_t cells =
        static_cast<uint64_t>(m_fluid->GridColumns - 1) * (m_fluid->GridRows - 1);
    return static_cast<int32_t>(cells * 6);
}

int32_t SFluidIndexBuffer::GetData(void* destination)
{
    if (destination == nullptr)
        return 0;
    if (m_fluid->SingleQuad != 0)
    {
        std::memcpy(destination, FLUID_QUAD_INDICES, sizeof(FLUID_QUAD_INDICES));
        return 1;
    }
    if (GetIndexCount() == 0)
        return 0;
    // Two triangles a grid cell: a, a + 1, b + 1 and a, b + 1, b, with b the vertex below a.
    auto* out = static_cast<uint16_t*>(destination);
    const uint32_t columns = m_fluid->GridColumns;
    for (uint32_t row = 0; row + 1 < m_fluid->GridRows; ++row)
        for (uint32_t column = 0; column + 1 < columns; ++column)
        {
            // With 3 columns, row 1 and column 0 give a = 3 and b = 6, hence 3, 4, 7 and 3, 7, 6.
            const auto a = static_cast<uint16_t>(row * columns + column);
            const auto b = static_cast<uint16_t>(a + columns);
            // The casts are needed because a + 1 is an int, and a braced list must have one
            // element type.
            for (uint16_t index : {a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(b + 1), a,
                                   static_cast<uint16_t>(b + 1), b})
                *out++ = index;
        }
    return 1;
}
