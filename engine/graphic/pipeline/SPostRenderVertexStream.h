#pragma once

#include <cstdint>

#include "engine/graphic/device/SVertexStream.h"

/// A full-screen quad in pixel units: two triangles of position and texture
/// coordinate over (0, 0) to (width, height), whose v runs from 1 at the top
/// edge to 0 at the bottom, so that a render target drawn with it shows the
/// right way up. The owner moves the revision on when the size the device
/// must upload changes. Render thread only.
class SPostRenderVertexStream : public SVertexStream
{
public:
    /// Bytes per vertex: a float3 position and a float2 texture coordinate.
    static constexpr uint32_t STRIDE = 20;
    static constexpr int32_t VERTEX_COUNT = 6;

    SPostRenderVertexStream();

    uint64_t GetResourceKey() override { return m_resourceKey; }
    uint32_t GetRevision() override { return m_revision; }
    uint32_t GetStride() override { return STRIDE; }
    int32_t GetDataSize() override { return static_cast<int32_t>(STRIDE) * VERTEX_COUNT; }
    int32_t GetVertexCount() override { return VERTEX_COUNT; }
    uint32_t IsDynamic() override { return 0; }
    /// Writes the six vertices (120 bytes); 0 for a null destination.
    int32_t GetData(void* destination) override;
    /// Position (float3) and texture coordinate 0 (float2).
    int32_t GetVertexDecl(SVertexElement* destination) override;
    SVertexStream* GetSecondStream() override { return nullptr; }

    /// The size in pixels; the revision stays (the owner raises it).
    void SetSize(float width, float height);
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    /// Moves the revision on: the device reads the data again at its next bind.
    void RaiseRevision() { ++m_revision; }

    /// Writes the six vertices (120 bytes) of a width x height quad at `depth`; 1, or 0 for a
    /// null destination. Shared with the other full-screen quads of the same layout.
    static int32_t WriteQuad(void* destination, float width, float height, float depth);
    /// Writes the layout's two elements, position (float3) and texture coordinate 0 (float2);
    /// 2, or 0 for a null destination.
    static int32_t WriteVertexDecl(SVertexElement* destination);

private:
    float m_width = 0.0f;
    float m_height = 0.0f;
    uint32_t m_revision = 1;
    uint64_t m_resourceKey;
};
