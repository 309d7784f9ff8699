#pragma once

#include <cstdint>

/// One vertex of a GPU-skinned chunk in the bind pose: four influences, each a
/// bone of the chunk's bone list with its weight. 52 bytes, packed.
struct SHWSkeletalVertex
{
    float position[3];
    float normal[3];
    float texCoord[2];
    uint8_t boneIndices[4]; ///< positions in the chunk's bone list
    float weights[4];
};

/// The skinned vertex of normal-mapped chunks: the tangent frame comes between
/// the normal and the texture coordinate. 76 bytes, packed.
struct SHWNormalMapSkeletalVertex
{
    float position[3];
    float normal[3];
    float tangent[3];
    float binormal[3];
    float texCoord[2];
    uint8_t boneIndices[4];
    float weights[4];
};

static_assert(sizeof(SHWSkeletalVertex) == 52, "the skinned vertex is 52 bytes");
static_assert(sizeof(SHWNormalMapSkeletalVertex) == 76,
              "the normal-map skinned vertex is 76 bytes");
