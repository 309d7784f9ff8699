/*
 * Supplies one process-wide quad whose vertices and layout both come from SPostRenderVertexStream.
 * SetSize stores the extent and depth, and GetData writes the vertices from those stored values.
 */
#include "engine/scene/material/SEdgeScreenVertexStream.h"

#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/pipeline/SPostRenderVertexStream.h"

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
    return SPostRenderVertexStream::WriteQuad(destination, Width, Height, Depth);
}

int32_t SEdgeScreenVertexStream::GetVertexDecl(SVertexElement* destination)
{
    return SPostRenderVertexStream::WriteVertexDecl(destination);
}

void SEdgeScreenVertexStream::SetSize(float width, float height, float depth)
{
    // An exact match leaves Revision alone, so repeating the same size each frame does not make
    // the device read the quad again.
    if (width == Width && height == Height && depth == Depth)
        return;
    Width = width;
    Height = height;
    Depth = depth;
    ++Revision;
}
