#pragma once

#include <cstdint>

#include "engine/base/math/SVector2.h"
#include "engine/base/math/SVector3.h"
#include "engine/graphic/device/SVertexStream.h"

/// The quad that shows the shared model render target inside the UI: four
/// corners with their texture coordinates, drawn as two triangles (corners 0,
/// 1, 3 and 3, 1, 2) of position and texture coordinate. Render thread only.
class SRenderUIRTVertexStream : public SVertexStream
{
public:
    /// Bytes per vertex: a float3 position and a float2 texture coordinate.
    static constexpr uint32_t STRIDE = 20;
    static constexpr int32_t VERTEX_COUNT = 6;

    SRenderUIRTVertexStream();

    uint64_t GetResourceKey() override { return m_resourceKey; }
    uint32_t GetRevision() override { return m_revision; }
    uint32_t GetStride() override { return STRIDE; }
    int32_t GetDataSize() override { return static_cast<int32_t>(STRIDE) * VERTEX_COUNT; }
    int32_t GetVertexCount() override { return VERTEX_COUNT; }
    uint32_t IsDynamic() override { return 1; }
    /// Writes the six vertices (120 bytes); 0 for a null destination.
    int32_t GetData(void* destination) override;
    /// Position (float3) and texture coordinate (float2).
    int32_t GetVertexDecl(SVertexElement* destination) override;
    SVertexStream* GetSecondStream() override { return nullptr; }

    /// Sets the four corners and their texture coordinates; the revision moves
    /// when anything differs, so an unchanged quad is not uploaded again.
    void SetQuad(const SVector3 corners[4], const SVector2 texCoords[4]);

private:
    uint32_t m_revision = 1;
    uint64_t m_resourceKey;
    SVector3 m_corners[4] = {};
    SVector2 m_texCoords[4] = {};
};
