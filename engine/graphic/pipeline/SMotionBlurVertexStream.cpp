/*
 * Builds a stack of quads over one rectangle, each sampling a slightly smaller middle part of the
 * texture and so showing it slightly enlarged. The size getters and GetData all work from the zoom
 * mode and the layer count, so neither may change between sizing the buffer and filling it.
 */
#include "engine/graphic/pipeline/SMotionBlurVertexStream.h"

#include <cstring>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/pipeline/SRenderPostProcessor.h"

namespace
{
// The inset of each layer's texture coordinates, per layer.
constexpr float LAYER_INSET = 0.01f;

// GetData copies these structs as raw bytes, so the field order must match the elements listed in
// GetVertexDecl.
struct SZoomVertex
{
    float x;
    float y;
    float z;
    uint32_t color;
    float u;
    float v;
};
static_assert(sizeof(SZoomVertex) == SMotionBlurVertexStream::STRIDE, "24-byte vertices");
} // namespace

SMotionBlurVertexStream::SMotionBlurVertexStream()
    : m_resourceKey(SNewResourceKey(SRenderPostProcessor::VERTEX_STREAM_KEY_TYPE))
{
}

int32_t SMotionBlurVertexStream::GetDataSize()
{
    return m_zoomMode != 0 ? static_cast<int32_t>(m_layerCount * VERTICES_PER_LAYER * STRIDE) : 0;
}

int32_t SMotionBlurVertexStream::GetVertexCount()
{
    return m_zoomMode != 0 ? static_cast<int32_t>(m_layerCount * VERTICES_PER_LAYER) : 0;
}

int32_t SMotionBlurVertexStream::GetData(void* destination)
{
    if (destination == nullptr || m_zoomMode == 0 || m_layerCount == 0)
        return 0;
    const float w = m_width;
    const float h = m_height;
    // Scales the horizontal inset by the width to height ratio: at 1280 x 720 layer 5 is inset by
    // 0.05 in v and about 0.089 in u.
    const float aspect = h != 0.0f ? w / h : 0.0f;
    // Each layer an equal share, so that the layers sum to at most white.
    const uint32_t share = 255 / m_layerCount;
    // The share fills red, green and blue under full alpha: 5 layers give 51 each, 0xFF333333, and
    // 5 x 51 = 255.
    const uint32_t color = 0xFF000000u | (share << 16) | (share << 8) | share;
    auto* out = static_cast<uint8_t*>(destination);
    for (uint32_t layer = 1; layer <= m_layerCount; ++layer)
    {
        const float insetV = LAYER_INSET * static_cast<float>(layer);
        const float insetU = insetV * aspect;
        const float u0 = insetU;
        const float v0 = insetV;
        const float u1 = 1.0f - insetU;
        const float v1 = 1.0f - insetV;
        const SZoomVertex quad[VERTICES_PER_LAYER] = {
            {0.0f, 0.0f, 1.0f, color, u0, v0}, {w, 0.0f, 1.0f, color, u1, v0},
            {0.0f, h, 1.0f, color, u0, v1},    {0.0f, h, 1.0f, color, u0, v1},
            {w, 0.0f, 1.0f, color, u1, v0},    {w, h, 1.0f, color, u1, v1}};
        std::memcpy(out, quad, sizeof(quad));
        out += sizeof(quad);
    }
    return 1;
}

int32_t SMotionBlurVertexStream::GetVertexDecl(SVertexElement* destination)
{
    if (destination == nullptr)
        return 0;
    destination[0] = SVertexElement{SVertexElement::TYPE_FLOAT3, 0, 0, 0, 0};
    destination[1] = SVertexElement{SVertexElement::TYPE_COLOR, 10, 0, 0, 0};
    destination[2] = SVertexElement{SVertexElement::TYPE_FLOAT2, 5, 0, 0, 0};
    return 3;
}

// Leaves the revision alone; RaiseRevision is a separate call.
void SMotionBlurVertexStream::SetSize(float width, float height)
{
    m_width = width;
    m_height = height;
}
