/*
 * Joins the index lists of several passes into one 16-bit list. Reset must run before the first
 * AddRenderPass, since the first vertex starts as 0 and a minimum taken from there could never
 * rise. GetData then copies the lists in the order they were added.
 */
#include "engine/scene/terrain/STerrainBatchIndexStream.h"

#include <algorithm>
#include <cstring>

#include "engine/scene/terrain/STerrainRenderPass.h"

namespace
{
constexpr uint32_t NO_FIRST_VERTEX = 0x7FFFFFFF;

// The whole triangles of a pass's index list.
uint32_t PassTriangles(const STerrainRenderPass& pass)
{
    return pass.Indices != nullptr ? static_cast<uint32_t>(pass.Indices->size() / 3) : 0;
}
} // namespace

void STerrainBatchIndexStream::Reset()
{
    m_passCount = 0;
    m_firstVertex = NO_FIRST_VERTEX;
    m_lastVertex = 0;
    m_triangleCount = 0;
}

void STerrainBatchIndexStream::AddRenderPass(STerrainRenderPass* pass)
{
    if (pass == nullptr)
        return;
    // The vector's size is room, not use: it grows 0, 1, 3, 7, while m_passCount tells how many
    // entries are live.
    if (m_passCount >= m_passes.size())
        m_passes.resize(2 * static_cast<size_t>(m_passCount) + 1, nullptr);
    m_passes[m_passCount++] = pass;
    m_firstVertex = std::min(m_firstVertex, pass->FirstVertex);
    m_lastVertex = std::max(m_lastVertex, pass->LastVertex);
    m_triangleCount += PassTriangles(*pass);
}

int32_t STerrainBatchIndexStream::GetData(void* destination)
{
    if (destination == nullptr)
        return 1;
    uint16_t* out = static_cast<uint16_t*>(destination);
    // Never more than was counted: the destination is sized by the triangle count.
    uint32_t room = m_triangleCount * 3;
    for (uint32_t i = 0; i < m_passCount && room > 0; ++i)
    {
        // A list that grew after AddRenderPass is cut here, so the copy stays within the counted
        // size.
        const uint32_t count = std::min(PassTriangles(*m_passes[i]) * 3, room);
        if (count == 0)
            continue;
        std::memcpy(out, m_passes[i]->Indices->data(), count * sizeof(uint16_t));
        out += count;
        room -= count;
    }
    return 1;
}
