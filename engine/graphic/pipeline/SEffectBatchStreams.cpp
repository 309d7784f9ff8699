/*
 * Presents one batch record to the device as a vertex stream and an index stream, without storing
 * any geometry. Both streams borrow the record and work out sizes and counts from its current
 * totals, so they stay right when the record is refilled. On a data request each walks the nodes
 * in list order and lets the emitters write straight into the destination. The two walks must keep
 * the same order, because index bases are sums of the earlier nodes' vertex counts.
 */
#include "engine/graphic/pipeline/SEffectBatchStreams.h"

#include <algorithm>
#include <cstring>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/pipeline/SEmitterBatch.h"
#include "engine/sceneapi/IEmitter.h"

static_assert(sizeof(SVertexElement) == 5 * sizeof(int32_t),
              "an emitter's declaration records are the device's element records");

SEffectBatchVertexStream::SEffectBatchVertexStream(SEmitterBatchElem* record)
    : m_record(record), m_resourceKey(SNewResourceKey(15))
{
}

uint32_t SEffectBatchVertexStream::GetStride()
{
    return m_record->nodes.empty() ? 0 : m_record->stride;
}

int32_t SEffectBatchVertexStream::GetDataSize()
{
    return static_cast<int32_t>(m_record->vertexCount * GetStride());
}

int32_t SEffectBatchVertexStream::GetVertexCount()
{
    return static_cast<int32_t>(m_record->vertexCount);
}

int32_t SEffectBatchVertexStream::GetData(void* destination)
{
    if (destination == nullptr || GetDataSize() <= 0)
        return 0;
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (const SEmitterRenderNode& node : m_record->nodes)
    {
        const uint32_t counted = node.vertexCount * m_record->stride;
        // The cap keeps the subtraction below from wrapping. With 4 vertices counted, a stride of
        // 24 and 72 bytes written, bytes 72 to 95 are zeroed and the next node starts at 96, where
        // its indices expect it.
        const uint32_t written = std::min(node.emitter->FillBatchVertices(out, counted), counted);
        // An emitter that has fewer vertices than it counted leaves degenerate ones.
        std::memset(out + written, 0, counted - written);
        out += counted;
    }
    return 1;
}

int32_t SEffectBatchVertexStream::GetVertexDecl(SVertexElement* destination)
{
    if (m_record->nodes.empty() || destination == nullptr)
        return 0;
    int32_t records[SVertexStream::MAX_ELEMENTS * 5] = {};
    // The clamp stops a negative count from becoming a huge copy size and a large one from reading
    // past the array.
    const int32_t count = std::clamp(m_record->nodes[0].emitter->GetBatchVertexDecl(records), 0,
                                     SVertexStream::MAX_ELEMENTS);
    std::memcpy(destination, records, sizeof(SVertexElement) * static_cast<size_t>(count));
    return count;
}

SEffectBatchIndexStream::SEffectBatchIndexStream(SEmitterBatchElem* record)
    : m_record(record), m_resourceKey(SNewResourceKey(16))
{
}

int32_t SEffectBatchIndexStream::GetDataSize()
{
    return static_cast<int32_t>(m_record->indexCount * sizeof(uint16_t));
}

int32_t SEffectBatchIndexStream::GetIndexCount()
{
    return static_cast<int32_t>(m_record->indexCount);
}

int32_t SEffectBatchIndexStream::GetData(void* destination)
{
    if (destination == nullptr || m_record->indexCount == 0)
        return 0;
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint32_t baseVertex = 0;
    for (const SEmitterRenderNode& node : m_record->nodes)
    {
        const uint32_t counted = node.indexCount * static_cast<uint32_t>(sizeof(uint16_t));
        // The base has to be set before the indices are written: with nodes of 4 and 6 vertices,
        // the second gets base 4 and a third would get 10.
        node.emitter->SetBatchOwner(baseVertex);
        const uint32_t written = std::min(node.emitter->FillBatchIndices(out, counted), counted);
        std::memset(out + written, 0, counted - written);
        out += counted;
        baseVertex += node.vertexCount;
    }
    return 1;
}
