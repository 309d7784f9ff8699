#pragma once

#include "engine/graphic/device/SRawVertexStream.h"
#include "engine/graphic/pipeline/SHWSkeletalVertex.h"

/// The vertices of a skinned chunk: position, normal, texture coordinate,
/// bone indices and weights (five elements). Render thread only.
class SHWSkeletalVertexStream : public SRawVertexStream<SHWSkeletalVertex>
{
public:
    int32_t GetVertexDecl(SVertexElement* destination) override;
};

/// The vertices of a normal-mapped skinned chunk: the plain layout with the
/// tangent and binormal after the normal (seven elements). Render thread only.
class SHWNormalMapSkeletalVertexStream : public SRawVertexStream<SHWNormalMapSkeletalVertex>
{
public:
    int32_t GetVertexDecl(SVertexElement* destination) override;
};
