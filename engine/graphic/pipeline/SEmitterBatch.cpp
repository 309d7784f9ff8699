/*
 * Gathers a frame's particle emitters into records that each cost at most one draw call.
 * AddEmitter sends an emitter to the post processor, the draw-last list, a matching record or a
 * new one; Submit turns the draw-last list into records and uploads the streams; Render draws the
 * records and empties the batch. The calls must come in that order, since draw-last emitters have
 * no record before Submit. Emitters are held as raw pointers until the batch is cleared, so they
 * must live that long.
 */
#include "engine/graphic/pipeline/SEmitterBatch.h"

#include "engine/base/math/SMatrix4.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SMaterialKind.h"
#include "engine/graphic/pipeline/SRenderPostProcessor.h"
#include "engine/sceneapi/IEmitter.h"
#include "engine/sceneapi/IMaterial.h"

namespace
{
constexpr uint32_t DRAW_POINTS = 0;
constexpr uint32_t DRAW_LINES = 1;
constexpr uint32_t DRAW_TRIANGLES = 3;

IMaterialSource* SourceOf(SGraphicObject* material)
{
    // Gives null both for a null material and for an object that is not a material source.
    return dynamic_cast<IMaterialSource*>(material);
}

int32_t IsNoise(SGraphicObject* material)
{
    return SMaterialKind::Is<SMaterialKind::SNoiseParticelMaterial>(SourceOf(material));
}

int32_t IsCorrosion(SGraphicObject* material)
{
    return SMaterialKind::Is<SMaterialKind::SCorrosionParticelMaterial>(SourceOf(material));
}

// The material's own batching rule decides.
bool DrawsAlike(SGraphicObject* first, SGraphicObject* second)
{
    // The same object matches without being asked, even if it is not an IMaterial.
    if (first == second)
        return true;
    IMaterial* a = dynamic_cast<IMaterial*>(first);
    IMaterial* b = dynamic_cast<IMaterial*>(second);
    return a != nullptr && b != nullptr && a->CanShareBatch(b) != 0;
}

void AppendNode(SEmitterBatchElem& record, IEmitter* emitter)
{
    SEmitterRenderNode node;
    node.emitter = emitter;
    // The counts are taken once here and the streams lay out their slots by them, so the record
    // totals and the buffer layout agree even if the emitter changes before it is drawn.
    node.vertexCount = emitter->GetBatchVertexCount();
    node.indexCount = emitter->GetBatchIndexCount();
    record.nodes.push_back(node);
    record.vertexCount += node.vertexCount;
    record.indexCount += node.indexCount;
}

void LightingOffWorldIdentity(IRenderInterface* renderInterface)
{
    renderInterface->SetLighting(0, 0, 0, 0, nullptr, 0);
    renderInterface->SetTransform(0, &SMatrix4::IDENTITY);
}
} // namespace

SEmitterBatch::SEmitterBatch()
{
    m_records.reserve(MAX_RECORDS);
}

uint32_t SEmitterBatch::VertexTypeOf(uint32_t kind)
{
    switch (kind)
    {
    case KIND_SPRITE:
        return 9;
    case KIND_MESH:
        return 8;
    case KIND_SIMPLE:
        return 10;
    // Sparks and the ribbon-like kinds share this type.
    default:
        return 1;
    }
}

void SEmitterBatch::AddEmitter(uint32_t kind, IEmitter* emitter, SViewport*)
{
    if (emitter == nullptr)
        return;
    const uint32_t flags = emitter->GetBatchFlags();
    // A distorting emitter goes to the post processor and stops here, unless it is also flagged to
    // be drawn normally; then it goes on to a record as well.
    if ((flags & IEmitter::BATCH_DISTORT) != 0)
    {
        if (SRenderPostProcessor* processor = g_PostProcessor.load())
            processor->AddDistortEmitter(emitter);
        if ((flags & IEmitter::BATCH_DISTORT_DRAWN) == 0)
            return;
    }
    // The material is not looked up yet; Submit asks for it, so an emitter without one is dropped
    // there instead.
    if ((flags & IEmitter::BATCH_DRAW_LAST) != 0)
    {
        m_lastRender.push_back(LastRender{kind, emitter});
        return;
    }
    SGraphicObject* material = emitter->GetBatchMaterial();
    if (material == nullptr)
        return;
    SEmitterBatchElem* record = nullptr;
    // Noise materials and unbatchable emitters skip the search and open a record of their own.
    if ((flags & IEmitter::BATCH_UNBATCHABLE) == 0 && IsNoise(material) == 0)
        record = FindRecord(kind, emitter, material);
    if (record != nullptr)
        AppendNode(*record, emitter);
    else
        OpenRecord(kind, emitter, material);
}

SEmitterBatchElem* SEmitterBatch::FindRecord(uint32_t kind, IEmitter* emitter,
                                             SGraphicObject* material)
{
    const uint32_t indices = emitter->GetBatchIndexCount();
    for (uint32_t i = 0; i < m_recordCount; ++i)
    {
        SEmitterBatchElem& record = *m_records[i];
        // The sum is made in 64 bits so that it cannot wrap. The limit is 65534: a record with
        // 65528 indices still takes 6 more, while one with 65530 is passed over and the search
        // goes on.
        if (record.kind != kind || uint64_t(record.indexCount) + indices > MAX_INDICES)
            continue;
        // A record whose material is noise or corrosion takes no further emitters, even ones with
        // the very same material.
        if (IsNoise(record.material) != 0 || IsCorrosion(record.material) != 0)
            continue;
        if (DrawsAlike(record.material, material))
            return &record;
    }
    return nullptr;
}

SEmitterBatchElem* SEmitterBatch::OpenRecord(uint32_t kind, IEmitter* emitter,
                                             SGraphicObject* material)
{
    // Draw-last emitters count against the same limit, and as they open their records last, they
    // are the first to be lost in a full frame.
    if (m_recordCount >= MAX_RECORDS)
    {
        SGraphicOutputLine("Warning: Effect Batch Max!");
        return nullptr;
    }
    // A record left from an earlier frame is reused when there is one. Each record is a separate
    // heap object because its streams point back at it, so it must not move when the vector grows.
    if (m_recordCount == m_records.size())
        m_records.push_back(std::make_unique<SEmitterBatchElem>());
    SEmitterBatchElem& record = *m_records[m_recordCount++];
    record.material = material;
    record.nodes.clear();
    record.vertexCount = 0;
    record.indexCount = 0;
    // The first emitter's stride serves for every node that joins later.
    record.stride = emitter->GetBatchVertexStride();
    record.kind = kind;
    record.vertexType = VertexTypeOf(kind);
    AppendNode(record, emitter);
    return &record;
}

void SEmitterBatch::Submit(IRenderInterface* renderInterface, SViewport*, uint32_t vertexBuffer,
                           uint32_t indexBuffer)
{
    // These records are opened without a search, so they never merge, and being appended they draw
    // after all the others. This runs before the null check, so the list is used up even without a
    // render interface.
    for (const LastRender& last : m_lastRender)
    {
        SGraphicObject* material = last.emitter->GetBatchMaterial();
        if (material != nullptr)
            OpenRecord(last.kind, last.emitter, material);
    }
    m_lastRender.clear();
    if (renderInterface == nullptr)
        return;
    for (uint32_t i = 0; i < m_recordCount; ++i)
    {
        SEmitterBatchElem& record = *m_records[i];
        if (record.nodes.empty() || record.vertexCount == 0)
            continue;
        renderInterface->UpdateVertexStream(&record.vertices, vertexBuffer);
        // Sprites and sparks are drawn without indices, so they have no index data to upload.
        if (record.kind > KIND_SPARK)
            renderInterface->UpdateIndexStream(&record.indices, indexBuffer);
    }
}

void SEmitterBatch::Render(IRenderInterface* renderInterface, SViewport*, uint32_t vertexBuffer,
                           uint32_t indexBuffer)
{
    if (renderInterface != nullptr)
    {
        // Batching is held off while drawing, so that emitters called from here do not see it on
        // and queue their draws again; the caller's setting is put back afterwards.
        const int32_t batching = m_batching;
        m_batching = 0;
        for (uint32_t i = 0; i < m_recordCount; ++i)
        {
            SEmitterBatchElem& record = *m_records[i];
            if (!record.nodes.empty() && record.vertexCount != 0)
                RenderRecord(renderInterface, record, vertexBuffer, indexBuffer);
        }
        m_batching = batching;
    }
    // Runs even without a render interface, so no emitter pointers are carried into the next
    // frame.
    Clear();
}

void SEmitterBatch::RenderRecord(IRenderInterface* renderInterface, SEmitterBatchElem& record,
                                 uint32_t vertexBuffer, uint32_t indexBuffer)
{
    if (renderInterface->SetVertexStream(record.vertexType, &record.vertices, vertexBuffer) == 0)
        return;
    IEmitter* first = record.nodes[0].emitter;
    switch (record.kind)
    {
    case KIND_SPRITE:
    {
        renderInterface->SetIndexStream(nullptr);
        LightingOffWorldIdentity(renderInterface);
        // Sprites use the first emitter's point sprite material, not the record's, and get no
        // batch parameters.
        SGraphicObject* sprite = first->GetPointSpriteMaterial();
        if (sprite != nullptr && renderInterface->SetMaterial(SourceOf(sprite)) != 0)
            renderInterface->DrawPrimitive(DRAW_POINTS, 0, record.vertexCount, 0,
                                           record.vertexCount, 0);
        return;
    }
    case KIND_SPARK:
        renderInterface->SetIndexStream(nullptr);
        LightingOffWorldIdentity(renderInterface);
        // The first emitter's parameters stand for the whole record and are applied before the
        // material is set.
        first->ApplyBatchParameters(record.material);
        if (renderInterface->SetMaterial(SourceOf(record.material)) != 0)
            renderInterface->DrawPrimitive(DRAW_LINES, 0, record.vertexCount / 2, 0,
                                           record.vertexCount, 0);
        return;
    case KIND_MESH:
        // Only the first node is checked; if it is not a mesh emitter, the whole record is
        // skipped.
        if (first->IsMeshEmitter() == 0)
            return;
        LightingOffWorldIdentity(renderInterface);
        DrawIndexed(renderInterface, record, indexBuffer);
        return;
    default:
        LightingOffWorldIdentity(renderInterface);
        DrawIndexed(renderInterface, record, indexBuffer);
        return;
    }
}

void SEmitterBatch::DrawIndexed(IRenderInterface* renderInterface, SEmitterBatchElem& record,
                                uint32_t indexBuffer)
{
    if (renderInterface->SetDynamicIndexStream(&record.indices, indexBuffer) == 0)
        return;
    record.nodes[0].emitter->ApplyBatchParameters(record.material);
    if (renderInterface->SetMaterial(SourceOf(record.material)) == 0)
        return;
    // The start offset is in bytes and an index takes two, so an offset of 600 starts the draw at
    // index 300.
    const uint32_t firstIndex = static_cast<uint32_t>(record.indices.GetStartOffset()) / 2;
    renderInterface->DrawPrimitive(DRAW_TRIANGLES, 0, record.indexCount / 3, firstIndex,
                                   record.vertexCount, 0);
}

void SEmitterBatch::Clear()
{
    // Only the nodes are emptied. The other fields keep old values until OpenRecord resets them.
    for (uint32_t i = 0; i < m_recordCount; ++i)
        m_records[i]->nodes.clear();
    m_recordCount = 0;
    m_lastRender.clear();
}
