/*
 * Passes a request for vertex data on to the global post processor and keeps the totals that size
 * the buffer. The emitters must be counted through AddVertices before GetData runs, because the
 * post processor takes the byte total as the limit for its writes.
 */
#include "engine/graphic/pipeline/SPostEffectDistortVertexStream.h"

#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/pipeline/SRenderPostProcessor.h"

SPostEffectDistortVertexStream::SPostEffectDistortVertexStream()
    : m_resourceKey(SNewResourceKey(SRenderPostProcessor::VERTEX_STREAM_KEY_TYPE))
{
}

int32_t SPostEffectDistortVertexStream::GetData(void* destination)
{
    SRenderPostProcessor* processor = g_PostProcessor.load();
    if (destination == nullptr || processor == nullptr)
        return 0;
    processor->FillDistortVertices(destination);
    return static_cast<int32_t>(m_dataSize);
}

int32_t SPostEffectDistortVertexStream::GetVertexDecl(SVertexElement* destination)
{
    if (destination == nullptr)
        return 0;
    destination[0] = SVertexElement{SVertexElement::TYPE_FLOAT3, 0, 0, 0, 0};
    destination[1] = SVertexElement{SVertexElement::TYPE_COLOR, 10, 0, 0, 0};
    destination[2] = SVertexElement{SVertexElement::TYPE_FLOAT2, 5, 0, 0, 0};
    return 3;
}

// Count and bytes must move together: 40 vertices add 40 x 24 = 960 bytes.
void SPostEffectDistortVertexStream::AddVertices(uint32_t vertexCount)
{
    m_vertexCount += vertexCount;
    m_dataSize += STRIDE * vertexCount;
}

void SPostEffectDistortVertexStream::Empty()
{
    m_vertexCount = 0;
    m_dataSize = 0;
}
