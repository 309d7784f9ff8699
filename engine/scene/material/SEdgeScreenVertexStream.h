#pragma once

#include <cstdint>

#include "engine/graphic/device/SVertexStream.h"
#include "engine/graphic/pipeline/SPostRenderVertexStream.h"

/// The full-screen quad the outline pass lays its glow over the frame with:
/// the post passes' quad layout (SPostRenderVertexStream::WriteQuad) over
/// (0, 0) to (Width, Height) in pixels at depth Depth. One stream serves the whole process
/// (Shared). Render thread only.
class SEdgeScreenVertexStream : public SVertexStream
{
public:
    /// Bytes per vertex: a float3 position and a float2 texture coordinate.
    static constexpr uint32_t STRIDE = SPostRenderVertexStream::STRIDE;
    static constexpr int32_t VERTEX_COUNT = SPostRenderVertexStream::VERTEX_COUNT;

    SEdgeScreenVertexStream();

    /// The process's one stream, made on first use.
    static SEdgeScreenVertexStream& Shared();

    uint64_t GetResourceKey() override { return ResourceKey; }
    uint32_t GetRevision() override { return Revision; }
    uint32_t GetStride() override { return STRIDE; }
    int32_t GetDataSize() override { return GetVertexCount() * static_cast<int32_t>(STRIDE); }
    int32_t GetVertexCount() override { return VERTEX_COUNT; }
    uint32_t IsDynamic() override { return 0; }
    /// Writes the six vertices; 1, or 0 for a null destination.
    int32_t GetData(void* destination) override;
    /// Position (float3) and texture coordinate 0 (float2): 2.
    int32_t GetVertexDecl(SVertexElement* destination) override;
    SVertexStream* GetSecondStream() override { return nullptr; }

    /// Sizes the quad; a change moves the revision on, so that the device reads the data again.
    void SetSize(float width, float height, float depth);

    uint32_t Revision = 1;
    float Width = 0.0f;
    float Height = 0.0f;
    float Depth = 0.5f;
    uint32_t Usage = 1;
    uint64_t ResourceKey;
};
