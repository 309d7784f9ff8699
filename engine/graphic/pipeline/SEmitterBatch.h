#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphic/pipeline/SEffectBatchStreams.h"

class IEmitter;
class IRenderInterface;
class SGraphicObject;
class SViewport;

/// One emitter of a batch record, with the counts it had when it joined.
struct SEmitterRenderNode
{
    IEmitter* emitter = nullptr;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
};

/// The emitters of one kind drawn together with one material: their nodes,
/// totals and the streams that carry their geometry. Render thread only.
struct SEmitterBatchElem
{
    SEmitterBatchElem() : vertices(this), indices(this) {}
    SEmitterBatchElem(const SEmitterBatchElem&) = delete;
    SEmitterBatchElem& operator=(const SEmitterBatchElem&) = delete;

    SGraphicObject* material = nullptr;
    std::vector<SEmitterRenderNode> nodes;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t stride = 0;
    uint32_t kind = 0;
    uint32_t vertexType = 0;
    SEffectBatchVertexStream vertices;
    SEffectBatchIndexStream indices;
};

/// The particle emitters of a frame gathered by primitive kind and material,
/// so that emitters sharing both draw with one call through the dynamic
/// buffers. Render thread only.
class SEmitterBatch
{
public:
    /// Most records of a frame.
    static constexpr uint32_t MAX_RECORDS = 128;
    /// Most indices of one record (16-bit indices).
    static constexpr uint32_t MAX_INDICES = 0xFFFE;

    /// Primitive kinds: sprite, spark, mesh, simple and the ribbon-like kinds.
    static constexpr uint32_t KIND_SPRITE = 0;
    static constexpr uint32_t KIND_SPARK = 1;
    static constexpr uint32_t KIND_MESH = 2;
    static constexpr uint32_t KIND_SIMPLE = 3;
    static constexpr uint32_t KIND_RIBBON = 4;

    SEmitterBatch();

    /// The vertex type a kind draws with.
    static uint32_t VertexTypeOf(uint32_t kind);

    /// Takes an emitter's draw: draw-last emitters wait for Submit; others join a record of
    /// the same kind they may share, or open one (at most 128 a frame; past that the emitter
    /// is dropped with a warning).
    void AddEmitter(uint32_t kind, IEmitter* emitter, SViewport* view);
    /// While on, emitters hand their draws to the batch.
    void SetBatching(int32_t on) { m_batching = on != 0 ? 1 : 0; }
    int32_t IsBatching() const { return m_batching; }
    /// Gives each draw-last emitter a record of its own, then hands every record's streams to
    /// the dynamic buffers.
    void Submit(IRenderInterface* renderInterface, SViewport* view, uint32_t vertexBuffer,
                uint32_t indexBuffer);
    /// Draws every record in creation order, then empties the batch.
    void Render(IRenderInterface* renderInterface, SViewport* view, uint32_t vertexBuffer,
                uint32_t indexBuffer);
    /// Empties records, nodes and the draw-last list.
    void Clear();

    uint32_t GetRecordCount() const { return m_recordCount; }
    /// Record `index` in creation order.
    const SEmitterBatchElem& GetRecord(uint32_t index) const { return *m_records[index]; }

private:
    struct LastRender
    {
        uint32_t kind = 0;
        IEmitter* emitter = nullptr;
    };

    SEmitterBatchElem* FindRecord(uint32_t kind, IEmitter* emitter, SGraphicObject* material);
    /// A new record for the emitter; null (with the warning) when 128 exist.
    SEmitterBatchElem* OpenRecord(uint32_t kind, IEmitter* emitter, SGraphicObject* material);
    void RenderRecord(IRenderInterface* renderInterface, SEmitterBatchElem& record,
                      uint32_t vertexBuffer, uint32_t indexBuffer);
    void DrawIndexed(IRenderInterface* renderInterface, SEmitterBatchElem& record,
                     uint32_t indexBuffer);

    // Records stay allocated between frames; the first m_recordCount are this frame's.
    std::vector<std::unique_ptr<SEmitterBatchElem>> m_records;
    uint32_t m_recordCount = 0;
    std::vector<LastRender> m_lastRender;
    int32_t m_batching = 0;
};
