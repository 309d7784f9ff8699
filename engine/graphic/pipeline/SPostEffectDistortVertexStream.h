#pragma once

#include <cstdint>

#include "engine/graphic/device/SVertexStream.h"

/// The vertices of the frame's distortion emitters, one after the other: the
/// post processor counts them as it lists the emitters, and the data comes from
/// its FillDistortVertices. Position (float3), colour (32-bit) and texture
/// coordinate (float2). Render thread only.
class SPostEffectDistortVertexStream : public SVertexStream
{
public:
    static constexpr uint32_t STRIDE = 24;

    SPostEffectDistortVertexStream();

    uint64_t GetResourceKey() override { return m_resourceKey; }
    uint32_t GetRevision() override { return m_revision; }
    uint32_t GetStride() override { return STRIDE; }
    int32_t GetDataSize() override { return static_cast<int32_t>(m_dataSize); }
    int32_t GetVertexCount() override { return static_cast<int32_t>(m_vertexCount); }
    uint32_t IsDynamic() override { return 1; }
    /// Lets the post processor (g_PostProcessor) write the listed emitters' vertices; the data
    /// size, or 0 for a null destination or without a post processor.
    int32_t GetData(void* destination) override;
    int32_t GetVertexDecl(SVertexElement* destination) override;
    SVertexStream* GetSecondStream() override { return nullptr; }

    /// Counts `vertexCount` more vertices.
    void AddVertices(uint32_t vertexCount);
    /// No vertices.
    void Empty();

private:
    uint32_t m_dataSize = 0;
    uint32_t m_vertexCount = 0;
    uint32_t m_revision = 1;
    uint64_t m_resourceKey;
};
