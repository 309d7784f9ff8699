#include "engine/graphic/pipeline/SPostRenderVertexStream.h"

#include <cstring>

#include "engine/base/resource/SGraphicObject.h"

namespace
{
// The render-resource type code of vertex streams.
constexpr uint16_t VERTEX_STREAM_KEY_TYPE = 15;
// The post passes draw their quad at mid depth.
constexpr float QUAD_DEPTH = 0.5f;
} // namespace

SPostRenderVertexStream::SPostRenderVertexStream()
    : m_resourceKey(SNewResourceKey(VERTEX_STREAM_KEY_TYPE))
{
}

int32_t SPostRenderVertexStream::GetData(void* destination)
{
    return WriteQuad(destination, m_width, m_height, QUAD_DEPTH);
}

int32_t SPostRenderVertexStream::GetVertexDecl(SVertexElement* destination)
{
    return WriteVertexDecl(destination);
}

int32_t SPostRenderVertexStream::WriteQuad(void* destination, float width, float height,
                                           float depth)
{
    if (destination == nullptr)
        return 0;
    const float w = width;
    const float h = height;
    const float z = depth;
    // x, y, z, u, v: the top edge (y 0) samples v 1, as render targets are stored bottom up.
    const float vertices[VERTEX_COUNT][5] = {{0.0f, 0.0f, z, 0.0f, 1.0f}, {w, 0.0f, z, 1.0f, 1.0f},
                                             {0.0f, h, z, 0.0f, 0.0f},    {0.0f, h, z, 0.0f, 0.0f},
                                             {w, 0.0f, z, 1.0f, 1.0f},    {w, h, z, 1.0f, 0.0f}};
    static_assert(sizeof(vertices) == STRIDE * VERTEX_COUNT, "six vertices of 20 bytes");
    std::memcpy(destination, vertices, sizeof(vertices));
    return 1;
}

int32_t SPostRenderVertexStream::WriteVertexDecl(SVertexElement* destination)
{
    if (destination == nullptr)
        return 0;
    destination[0] = SVertexElement{SVertexElement::TYPE_FLOAT3, 0, 0, 0, 0};
    destination[1] = SVertexElement{SVertexElement::TYPE_FLOAT2, 5, 0, 0, 0};
    return 2;
}

void SPostRenderVertexStream::SetSize(float width, float height)
{
    m_width = width;
    m_height = height;
}
