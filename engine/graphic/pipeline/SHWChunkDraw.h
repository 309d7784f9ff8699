#pragma once

#include <cstdint>

class IRenderInterface;
class SHWSkinningChunk;
struct SMatrix4;

/// Vertex types of the skinned draw.
constexpr uint32_t HW_SKINNED_VERTEX_TYPE = 12;
constexpr uint32_t HW_NORMAL_MAP_SKINNED_VERTEX_TYPE = 18;

/// The vertex type a chunk draws with: 18 only for normal-map chunks of an instance whose
/// normal-map flag is set, else 12.
uint32_t SHWChunkVertexType(const SHWSkinningChunk& chunk, int32_t instanceNormalMap);

/// Draws one chunk: the matrices its bone list names (at most 24, in list order; a bone
/// outside the `skinningCount` matrices gets the identity) go into the palette, the chunk's
/// vertices are bound with `vertexType` and its indices, the palette is set, and a triangle
/// list of index count / 3 triangles over the chunk's vertex count is drawn. 0 when the
/// vertex format or the index stream cannot be set (nothing is drawn) or the draw fails.
int32_t SHWDrawChunk(IRenderInterface* renderInterface, SHWSkinningChunk& chunk,
                     const SMatrix4* skinning, uint32_t skinningCount, uint32_t vertexType);
