/*
 * Supplies the vertex and index data of a particle draw by calling back into the emitter. Prepare
 * records the emitter and the counts, and GetData later has that emitter write straight into the
 * caller's buffer. No copy of the data is kept, so Prepare must run before GetData and the emitter
 * must still exist at the fill. The resource key is taken once at construction, while MarkForDraw
 * moves the revision.
 */
#include "engine/scene/particle/SParticleStreams.h"

#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "engine/scene/particle/SParticleVertex.h"

namespace
{
constexpr uint32_t VERTEX_KEY_TYPE = 15;
constexpr uint32_t INDEX_KEY_TYPE = 16;
} // namespace

SParticleVertexStream::SParticleVertexStream(uint32_t stride)
    : m_stride(stride), m_resourceKey(SNewResourceKey(VERTEX_KEY_TYPE))
{
}

int32_t SParticleVertexStream::GetData(void* destination)
{
    const int32_t size = GetDataSize();
    // The signed size also turns away a byte count with its top bit set; 4 vertices of stride 24
    // ask for 96 bytes.
    if (m_emitter == nullptr || destination == nullptr || size <= 0)
        return 0;
    m_emitter->FillBatchVertices(destination, static_cast<uint32_t>(size));
    return size;
}

int32_t SParticleVertexStream::GetVertexDecl(SVertexElement* destination)
{
    return SParticleVertexDecl(destination);
}

void SParticleVertexStream::Prepare(SParticleEmitter* emitter, SViewport* view,
                                    uint32_t vertexCount)
{
    m_emitter = emitter;
    m_view = view;
    m_vertexCount = vertexCount;
}

void SParticleVertexStream::MarkForDraw()
{
    ++m_revision;
    m_dynamic = 1;
}

SParticleIndexStream::SParticleIndexStream() : m_resourceKey(SNewResourceKey(INDEX_KEY_TYPE))
{
}

int32_t SParticleIndexStream::GetData(void* destination)
{
    const int32_t size = GetDataSize();
    if (m_emitter == nullptr || destination == nullptr || size <= 0)
        return 0;
    m_emitter->FillBatchIndices(destination, static_cast<uint32_t>(size));
    // Success is 1 here, not the byte size that the vertex stream returns.
    return 1;
}

void SParticleIndexStream::Prepare(SParticleEmitter* emitter, uint32_t indexCount)
{
    m_emitter = emitter;
    m_indexCount = indexCount;
}

void SParticleIndexStream::MarkForDraw()
{
    m_dynamic = 1;
    ++m_revision;
}

uint32_t SParticleIndexStream::TakeBaseVertex()
{
    // Read and reset together, so the offset of one batch can't shift the indices of the next.
    const uint32_t base = m_baseVertex;
    m_baseVertex = 0;
    return base;
}
