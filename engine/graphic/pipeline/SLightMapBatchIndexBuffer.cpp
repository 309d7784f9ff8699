/*
 * Packs the index ranges of a batch's listed elements into one contiguous 16-bit list. Setup must
 * run first: it fixes which elements are drawn, their order and the index total that sizes the
 * buffer. GetData then copies each range in that order and works out the vertex range from the
 * elements it copied. Only a pointer to the batch is kept between the two calls, so the batch must
 * stay alive and its element list must not shrink before GetData has run.
 */
#include "engine/graphic/pipeline/SLightMapBatchIndexBuffer.h"

#include <algorithm>
#include <cstring>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/pipeline/SStaticMeshBatch.h"
#include "engine/sceneapi/IStaticMeshInstance.h"

SLightMapBatchIndexBuffer::SLightMapBatchIndexBuffer() : m_resourceKey(SNewResourceKey(16))
{
}

int32_t SLightMapBatchIndexBuffer::GetDataSize()
{
    return static_cast<int32_t>(m_indexTotal * 2);
}

int32_t SLightMapBatchIndexBuffer::GetIndexCount()
{
    return static_cast<int32_t>(m_indexTotal);
}

void SLightMapBatchIndexBuffer::Setup(SStaticMeshBatch* batch, const SElementDesc& desc)
{
    m_batch = batch;
    m_positions.clear();
    m_indexTotal = 0;
    const std::vector<SStaticMeshBatchElement>& elements = batch->GetElements();
    for (uint32_t position : desc.positions)
    {
        if (position >= elements.size())
            continue;
        m_positions.push_back(position);
        m_indexTotal += 3 * elements[position].triangleCount;
    }
    // The sort is stable, so elements at equal distance keep the descriptor's order.
    std::stable_sort(m_positions.begin(), m_positions.end(),
                     [&elements](uint32_t a, uint32_t b) {
                         return elements[a].instance->GetDistanceValue() <
                                elements[b].instance->GetDistanceValue();
                     });
    // The range starts inverted and GetData widens it, so the getters mean nothing until GetData
    // has copied an element.
    m_firstVertex = 0x7FFF;
    m_lastVertex = 0;
    m_built = 1;
}

int32_t SLightMapBatchIndexBuffer::GetData(void* destination)
{
    if (destination == nullptr || m_batch == nullptr || m_indexTotal == 0)
        return 0;
    const std::vector<SStaticMeshBatchElement>& elements = m_batch->GetElements();
    const std::vector<uint16_t>& full = m_batch->GetIndexData().GetIndices();
    uint16_t* out = static_cast<uint16_t*>(destination);
    uint32_t written = 0;
    for (uint32_t position : m_positions)
    {
        const SStaticMeshBatchElement& element = elements[position];
        const uint32_t count = 3 * element.triangleCount;
        // Stops before a range that would overrun the destination or the full index list.
        if (written + count > m_indexTotal || element.firstIndex + count > full.size())
            break;
        std::memcpy(out + written, full.data() + element.firstIndex, count * sizeof(uint16_t));
        written += count;
        m_firstVertex = std::min<uint32_t>(m_firstVertex, element.firstVertex);
        m_lastVertex = std::max<uint32_t>(m_lastVertex, element.lastVertex);
    }
    // Zeroes what an early stop left over: triangles with three equal indices have no area and
    // draw nothing.
    if (written < m_indexTotal)
        std::memset(out + written, 0, (m_indexTotal - written) * sizeof(uint16_t));
    return 1;
}
