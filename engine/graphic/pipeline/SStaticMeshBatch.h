#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphic/device/SVertexStream.h"
#include "engine/graphic/pipeline/SLightMapBatchIndexBuffer.h"
#include "engine/graphic/pipeline/SRawIndexStream.h"

class IAdapter;
class IStaticMeshInstance;
class SGraphicObject;
class SStaticMeshBatch;

/// The light-mapped static-mesh vertex (vertex type 13): world position and
/// normal, texture and light-map coordinates. 40 bytes.
struct SStaticMeshBatchVertex
{
    float position[3];
    float normal[3];
    float texCoord[2];
    float lightMapCoord[2];
};

static_assert(sizeof(SStaticMeshBatchVertex) == 40, "the batch vertex is 40 bytes");

/// One mesh part of an instance inside a batch: where its indices and
/// vertices lie in the batch's data.
struct SStaticMeshBatchElement
{
    IStaticMeshInstance* instance = nullptr;
    uint32_t part = 0;
    uint32_t firstIndex = 0; ///< in indices
    uint32_t triangleCount = 0;
    uint16_t firstVertex = 0;
    uint16_t lastVertex = 0;
};

/// The vertices of a batch, transformed into world space when they are filled.
class SStaticMeshBatchVertexStream : public SVertexStream
{
public:
    explicit SStaticMeshBatchVertexStream(SStaticMeshBatch* batch);

    uint64_t GetResourceKey() override { return m_resourceKey; }
    uint32_t GetRevision() override { return 1; }
    uint32_t GetStride() override { return sizeof(SStaticMeshBatchVertex); }
    int32_t GetDataSize() override;
    int32_t GetVertexCount() override;
    uint32_t IsDynamic() override { return 0; }
    int32_t GetData(void* destination) override;
    int32_t GetVertexDecl(SVertexElement* destination) override;
    SVertexStream* GetSecondStream() override { return nullptr; }

private:
    SStaticMeshBatch* m_batch;
    uint64_t m_resourceKey;
};

/// The full 16-bit index data of a batch, built once.
class SStaticMeshBatchIndexBuffer : public SRawIndexStream
{
};

/// The static-mesh parts of a map that share a material and a light map,
/// merged at load into one batch drawn with one call a frame. Render thread
/// only.
class SStaticMeshBatch
{
public:
    /// Light-mapped static meshes draw with vertex type 13.
    static constexpr uint32_t VERTEX_TYPE = 13;
    /// The last vertex a 16-bit index can name.
    static constexpr uint32_t MAX_VERTEX = 0xFFFF;

    /// Holds a reference to `material`; `adapter` (borrowed, may be null) drops the GPU
    /// copies of the batch's streams when the batch goes.
    SStaticMeshBatch(SGraphicObject* material, int32_t lightMapIndex, IAdapter* adapter);
    ~SStaticMeshBatch();
    SStaticMeshBatch(const SStaticMeshBatch&) = delete;
    SStaticMeshBatch& operator=(const SStaticMeshBatch&) = delete;

    /// Appends part `part` of the instance; its position in the element list, or -1 when the
    /// instance or its mesh is missing, the part has no triangles, or its vertices would end
    /// past what a 16-bit index can name.
    int32_t AddElement(IStaticMeshInstance* instance, uint32_t part);
    /// Builds the full index data once (indices rebased to the batch, mirrored winding
    /// flipped).
    void BuildIndexData();
    /// Writes every element's vertices in world space; at most `capacity` vertices.
    uint32_t FillVertices(SStaticMeshBatchVertex* destination, uint32_t capacity);

    SGraphicObject* GetMaterial() const { return m_material; }
    int32_t GetLightMapIndex() const { return m_lightMapIndex; }
    int32_t IsSkipped() const { return m_skip; }
    const std::vector<SStaticMeshBatchElement>& GetElements() const { return m_elements; }
    uint32_t GetVertexCount() const { return m_vertexCount; }
    uint32_t GetIndexBytes() const { return m_indexBytes; }
    uint32_t GetVertexBytes() const { return m_vertexBytes; }
    SStaticMeshBatchVertexStream& GetVertexStream() { return m_vertexStream; }
    SStaticMeshBatchIndexBuffer& GetIndexData() { return m_indexData; }
    SLightMapBatchIndexBuffer& GetSubset() { return m_subset; }

private:
    SGraphicObject* m_material;
    int32_t m_skip = 0;
    int32_t m_lightMapIndex;
    IAdapter* m_adapter;
    SLightMapBatchIndexBuffer m_subset;
    std::vector<SStaticMeshBatchElement> m_elements;
    SStaticMeshBatchVertexStream m_vertexStream;
    SStaticMeshBatchIndexBuffer m_indexData;
    int32_t m_indexDataBuilt = 0;
    uint32_t m_indexBytes = 0;
    uint32_t m_vertexBytes = 0;
    uint32_t m_vertexCount = 0;
};
