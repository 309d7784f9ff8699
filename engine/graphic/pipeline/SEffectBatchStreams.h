#pragma once

#include <cstdint>

#include "engine/graphic/device/SIndexStream.h"
#include "engine/graphic/device/SVertexStream.h"

struct SEmitterBatchElem;

/// The vertices of one emitter batch record: the nodes' emitters write theirs
/// one after the other. Render thread only.
class SEffectBatchVertexStream : public SVertexStream
{
public:
    explicit SEffectBatchVertexStream(SEmitterBatchElem* record);

    uint64_t GetResourceKey() override { return m_resourceKey; }
    uint32_t GetRevision() override { return 1; }
    /// The record's stride while it has nodes, else 0.
    uint32_t GetStride() override;
    int32_t GetDataSize() override;
    int32_t GetVertexCount() override;
    uint32_t IsDynamic() override { return 0; }
    /// Each node's emitter writes at most the vertices counted for it.
    int32_t GetData(void* destination) override;
    /// That of the first node's emitter.
    int32_t GetVertexDecl(SVertexElement* destination) override;
    SVertexStream* GetSecondStream() override { return nullptr; }

private:
    SEmitterBatchElem* m_record;
    uint64_t m_resourceKey;
};

/// The 16-bit indices of one emitter batch record: each node's indices count
/// from the node's first vertex in the record. Render thread only.
class SEffectBatchIndexStream : public SIndexStream
{
public:
    explicit SEffectBatchIndexStream(SEmitterBatchElem* record);

    uint64_t GetResourceKey() override { return m_resourceKey; }
    uint32_t GetRevision() override { return 1; }
    int32_t GetDataSize() override;
    int32_t GetIndexCount() override;
    uint32_t IsDynamic() override { return 0; }
    /// Each node's emitter writes at most the indices counted for it.
    int32_t GetData(void* destination) override;
    SIndexStream* GetSecondStream() override { return nullptr; }

private:
    SEmitterBatchElem* m_record;
    uint64_t m_resourceKey;
};
