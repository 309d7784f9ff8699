#include "engine/scene/material/SEdgeScreenVertexStream.h"

#include <cstring>

#include "engine/base/resource/SGraphicObject.h"

namespace
{
// The render-resource type code of vertex streams.
constexpr uint16_t VERTEX_STREAM_KEY_TYPE = 15;
} // namespace

SEdgeScreenVertexStream::SEdgeScreenVertexStream()
    : ResourceKey(SNewResourceKey(VERTEX_STREAM_KEY_TYPE))
{
}

SEdgeScreenVertexStream& SEdgeScreenVertexStream::Shared()
{
    static SEdgeScreenVertexStream stream;
    return stream;
}

int32_t SEdgeScreenVertexStream::GetData(void* destination)
{
    if (destination == nullptr)
        return 0;
    const float w = Width;
    const float h = Height;
    const float z = Depth;
    // x, y, z, u, v: the top edge (y 0) samples v 1, as render targets are stored bottom up.
    const float vertices[VERTEX_COUNT][5] = {{0.0f, 0.0f, z, 0.0f, 1.0f}, {w, 0.0f, z, 1.0f, 1.0f},
                                             {0.0f, h, z, 0.0f, 0.0f},    {0.0f, h, z, 0.0f, 0.0f},
                                             {w, 0.0f, z, 1.0f, 1.0f},    {w, h, z, 1.0f, 0.0f}};
    static_assert(sizeof(vertices) == STRIDE * VERTEX_COUNT, "six vertices of 20 bytes");
    std::memcpy(destination, vertices, sizeof(vertices));
    return 1;
}

int32_t SEdgeScreenVertexStream::GetVertexDecl(SVertexElement* destination)
{
    if (destination == nullptr)
        return 0;
    destination[0] = SVertexElement{SVertexElement::TYPE_FLOAT3, 0, 0, 0, 0};
    destination[1] = SVertexElement{SVertexElement::TYPE_FLOAT2, 5, 0, 0, 0};
    return 2;
}

void SEdgeScreenVertexStream::SetSize(float width, float height, float depth)
{
    if (width == Width && height == Height && depth == Depth)
        return;
    Width = width;
    Height = height;
    Depth = depth;
    ++Revision;
}
