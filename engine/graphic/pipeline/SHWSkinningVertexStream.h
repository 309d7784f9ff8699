#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphic/pipeline/SHWSkeletalVertexStream.h"
#include "engine/graphic/pipeline/SRawIndexStream.h"

/// What a skinned draw needs of a chunk, whichever vertex it carries.
class SHWSkinningChunk
{
public:
    /// Most bones one chunk draws with: the size of the shader's palette.
    static constexpr uint32_t MAX_BONES = 24;

    virtual ~SHWSkinningChunk() = default;

    virtual SVertexStream* GetVertexStream() = 0;
    SRawIndexStream& GetIndexStream() { return m_indices; }
    /// Indices into the instance's skinning matrices, in palette order.
    std::vector<uint32_t>& GetBones() { return m_bones; }
    /// 1 for chunks of normal-map vertices.
    virtual int32_t IsNormalMap() const = 0;

private:
    SRawIndexStream m_indices;
    std::vector<uint32_t> m_bones;
};

/// One drawable chunk of a skinned level of detail: its vertices, its triangle
/// list and its bone list. Render thread only.
class SHWSkinningVertexStream : public SHWSkinningChunk
{
public:
    SVertexStream* GetVertexStream() override { return &m_vertices; }
    SHWSkeletalVertexStream& GetVertices() { return m_vertices; }
    int32_t IsNormalMap() const override { return 0; }

private:
    SHWSkeletalVertexStream m_vertices;
};

/// The chunk of a normal-mapped section. Render thread only.
class SHWNormalMapSkinningVertexStream : public SHWSkinningChunk
{
public:
    SVertexStream* GetVertexStream() override { return &m_vertices; }
    SHWNormalMapSkeletalVertexStream& GetVertices() { return m_vertices; }
    int32_t IsNormalMap() const override { return 1; }

private:
    SHWNormalMapSkeletalVertexStream m_vertices;
};
