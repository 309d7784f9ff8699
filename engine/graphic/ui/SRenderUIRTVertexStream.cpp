/*
 * Holds one textured quad and expands it into six vertices on request; SetQuad moves the revision
 * when the quad changes, and GetData writes the vertices in the layout that GetVertexDecl
 * describes.
 */
#include "engine/graphic/ui/SRenderUIRTVertexStream.h"

#include <cstring>

#include "engine/base/resource/SGraphicObject.h"

SRenderUIRTVertexStream::SRenderUIRTVertexStream() : m_resourceKey(SNewResourceKey(15))
{
}

int32_t SRenderUIRTVertexStream::GetData(void* destination)
{
    if (destination == nullptr)
        return 0;
    // Two triangles over the quad, both wound the same way.
    static constexpr int32_t order[VERTEX_COUNT] = {0, 1, 3, 3, 1, 2};
    auto* out = static_cast<uint8_t*>(destination);
    for (int32_t corner : order)
    {
        // The sixth vertex, corner 2, starts at byte 5 * 20 = 100, its texture coordinate at byte
        // 112.
        std::memcpy(out, &m_corners[corner], sizeof(SVector3));
        std::memcpy(out + sizeof(SVector3), &m_texCoords[corner], sizeof(SVector2));
        out += STRIDE;
    }
    return 1;
}

int32_t SRenderUIRTVertexStream::GetVertexDecl(SVertexElement* destination)
{
    if (destination == nullptr)
        return 0;
    destination[0] = SVertexElement{SVertexElement::TYPE_FLOAT3, 0, 0, 0, 0};
    destination[1] = SVertexElement{SVertexElement::TYPE_FLOAT2, 5, 0, 0, 0};
    return 2;
}

void SRenderUIRTVertexStream::SetQuad(const SVector3 corners[4], const SVector2 texCoords[4])
{
    // The comparison is bytewise, so 0.0 against -0.0 counts as a change and moves the revision.
    if (std::memcmp(m_corners, corners, sizeof(m_corners)) == 0 &&
        std::memcmp(m_texCoords, texCoords, sizeof(m_texCoords)) == 0)
        return;
    std::memcpy(m_corners, corners, sizeof(m_corners));
    std::memcpy(m_texCoords, texCoords, sizeof(m_texCoords));
    ++m_revision;
}
