/*
 * Draws one chunk of a skinned mesh with a palette of just the bones that the chunk lists. The
 * caller picks a vertex type, usually through SHWChunkVertexType, and SHWDrawChunk fills the
 * palette, binds the streams, sets the bones and issues the draw.
 */
#include "engine/graphic/pipeline/SHWChunkDraw.h"

#include <algorithm>

#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/pipeline/SHWSkinningVertexStream.h"

namespace
{
constexpr uint32_t TRIANGLE_LIST = 3;

// Scratch space shared by all draws and overwritten by each, so two threads must not draw chunks
// at once.
SMatrix4 g_bonePalette[SHWSkinningChunk::MAX_BONES];
} // namespace

uint32_t SHWChunkVertexType(const SHWSkinningChunk& chunk, int32_t instanceNormalMap)
{
    return chunk.IsNormalMap() != 0 && instanceNormalMap != 0 ? HW_NORMAL_MAP_SKINNED_VERTEX_TYPE
                                                              : HW_SKINNED_VERTEX_TYPE;
}

int32_t SHWDrawChunk(IRenderInterface* renderInterface, SHWSkinningChunk& chunk,
                     const SMatrix4* skinning, uint32_t skinningCount, uint32_t vertexType)
{
    if (renderInterface == nullptr)
        return 0;
    const std::vector<uint32_t>& bones = chunk.GetBones();
    const uint32_t boneCount =
        std::min(static_cast<uint32_t>(bones.size()), SHWSkinningChunk::MAX_BONES);
    // Slots follow the list, not the skeleton: bones {7, 2} put matrix 7 in slot 0 and matrix 2 in
    // slot 1. With null `skinning` each slot gets the identity.
    for (uint32_t i = 0; i < boneCount; ++i)
        g_bonePalette[i] = skinning != nullptr && bones[i] < skinningCount ? skinning[bones[i]]
                                                                           : SMatrix4::IDENTITY;
    SVertexStream* const streams[1] = {chunk.GetVertexStream()};
    if (renderInterface->SetVertexFormat(vertexType, streams) == 0)
        return 0;
    if (renderInterface->SetIndexStream(&chunk.GetIndexStream()) == 0)
        return 0;
    renderInterface->SetBoneMatrices(static_cast<int32_t>(boneCount), g_bonePalette);
    const uint32_t triangles = static_cast<uint32_t>(chunk.GetIndexStream().GetIndexCount()) / 3;
    const uint32_t vertices = static_cast<uint32_t>(chunk.GetVertexStream()->GetVertexCount());
    return renderInterface->DrawPrimitive(TRIANGLE_LIST, 0, triangles, 0, vertices, 0) != 0 ? 1 : 0;
}
