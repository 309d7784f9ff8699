#pragma once

#include <cstdint>

#include "engine/graphic/device/SIndexStream.h"
#include "engine/graphic/device/SVertexStream.h"

class SParticleEmitter;
class SViewport;

/// The vertex stream an emitter embeds: it holds the emitter (not owned), the view of the
/// current submission and the vertex count, and its data is what the emitter's batch vertex
/// fill writes. The revision starts at 1 and the dynamic flag at 0; the emitter raises and sets
/// them before a draw of its own. The kinds' streams derive from it (stride 24 and the particle
/// vertex layout unless they say otherwise). Render thread only.
class SParticleVertexStream : public SVertexStream
{
public:
    explicit SParticleVertexStream(uint32_t stride = 24);

    uint64_t GetResourceKey() override { return m_resourceKey; }
    uint32_t GetRevision() override { return m_revision; }
    uint32_t GetStride() override { return m_stride; }
    int32_t GetDataSize() override { return static_cast<int32_t>(m_vertexCount * m_stride); }
    int32_t GetVertexCount() override { return static_cast<int32_t>(m_vertexCount); }
    uint32_t IsDynamic() override { return m_dynamic; }
    /// The emitter's vertex fill into `destination`; the data size, 0 (nothing written) without
    /// emitter, destination or data.
    int32_t GetData(void* destination) override;
    /// The particle vertex layout; 3.
    int32_t GetVertexDecl(SVertexElement* destination) override;
    SVertexStream* GetSecondStream() override { return nullptr; }

    /// The emitter, view and vertex count of a submission.
    void Prepare(SParticleEmitter* emitter, SViewport* view, uint32_t vertexCount);
    /// Before a draw of the emitter's own: the revision moves on and the data goes dynamic.
    void MarkForDraw();
    SParticleEmitter* GetEmitter() const { return m_emitter; }
    SViewport* GetView() const { return m_view; }

private:
    SParticleEmitter* m_emitter = nullptr;
    SViewport* m_view = nullptr;
    uint32_t m_vertexCount = 0;
    uint32_t m_stride;
    uint32_t m_revision = 1;
    uint64_t m_resourceKey;
    uint32_t m_dynamic = 0;
};

/// The index stream an emitter embeds: its index count and the base vertex added to every index
/// of the next fill (set by the batch, 0 after each fill); its data is what the emitter's batch
/// index fill writes. Render thread only.
class SParticleIndexStream : public SIndexStream
{
public:
    SParticleIndexStream();

    uint64_t GetResourceKey() override { return m_resourceKey; }
    uint32_t GetRevision() override { return m_revision; }
    int32_t GetDataSize() override { return static_cast<int32_t>(m_indexCount * 2); }
    int32_t GetIndexCount() override { return static_cast<int32_t>(m_indexCount); }
    uint32_t IsDynamic() override { return m_dynamic; }
    /// The emitter's index fill into `destination`; 1, or 0 without emitter, destination or
    /// indices.
    int32_t GetData(void* destination) override;
    SIndexStream* GetSecondStream() override { return nullptr; }

    void Prepare(SParticleEmitter* emitter, uint32_t indexCount);
    void MarkForDraw();
    void SetBaseVertex(uint32_t baseVertex) { m_baseVertex = baseVertex; }
    uint32_t GetBaseVertex() const { return m_baseVertex; }
    /// The base vertex for a fill, set back to 0.
    uint32_t TakeBaseVertex();

private:
    SParticleEmitter* m_emitter = nullptr;
    uint32_t m_indexCount = 0;
    uint32_t m_baseVertex = 0;
    uint32_t m_revision = 1;
    uint64_t m_resourceKey;
    uint32_t m_dynamic = 0;
};
