#pragma once

#include <cstdint>

#include "engine/graphic/device/SVertexStream.h"

/// The zoom layers of the blur target (`SFuzzyTargetTexture`): in zoom mode,
/// for each layer e from 1 to the layer count, a quad over (0, 0) to (width,
/// height) whose texture coordinates are inset by 0.01 e vertically and
/// 0.01 e width / height horizontally, in an equal share of white, so that the
/// layers add up to a zoom-blurred copy. Position (float3), colour (32-bit
/// 0xAARRGGBB) and texture coordinate (float2). Outside zoom mode it holds no
/// vertices. Render thread only.
class SMotionBlurVertexStream : public SVertexStream
{
public:
    static constexpr uint32_t STRIDE = 24;
    static constexpr uint32_t VERTICES_PER_LAYER = 6;

    SMotionBlurVertexStream();

    uint64_t GetResourceKey() override { return m_resourceKey; }
    uint32_t GetRevision() override { return m_revision; }
    uint32_t GetStride() override { return STRIDE; }
    /// Layer count x 144 bytes in zoom mode, else 0.
    int32_t GetDataSize() override;
    /// Layer count x 6 in zoom mode, else 0.
    int32_t GetVertexCount() override;
    uint32_t IsDynamic() override { return m_usage; }
    /// Writes the layers' vertices in zoom mode; 0 outside it or for a null destination.
    int32_t GetData(void* destination) override;
    int32_t GetVertexDecl(SVertexElement* destination) override;
    SVertexStream* GetSecondStream() override { return nullptr; }

    void SetSize(float width, float height);
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    uint32_t GetLayerCount() const { return m_layerCount; }
    void SetZoomMode(uint32_t mode) { m_zoomMode = mode; }
    uint32_t GetZoomMode() const { return m_zoomMode; }
    /// Set to 1 before each draw.
    void SetUsage(uint32_t usage) { m_usage = usage; }
    void RaiseRevision() { ++m_revision; }

private:
    float m_width = 0.0f;
    float m_height = 0.0f;
    uint32_t m_layerCount = 5;
    uint32_t m_revision = 1;
    uint64_t m_resourceKey;
    uint32_t m_zoomMode = 0;
    uint32_t m_usage = 0;
};
