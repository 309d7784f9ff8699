/*
 * Merges parts of static mesh instances into one vertex and one index buffer, drawn with one
 * material and light map index. AddElement reserves a range of vertices and triangles for each
 * part, BuildIndexData writes indices renumbered to those ranges, and FillVertices writes the
 * transformed vertices in the same element order. Both later steps ask the instances again, so
 * these must still be alive then. The vertex stream holds no vertices itself: it has the batch
 * fill the caller's memory on request.
 */
#include "engine/graphic/pipeline/SStaticMeshBatch.h"

#include <cstring>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/IAdapter.h"
#include "engine/sceneapi/IStaticMeshInstance.h"

namespace
{
SVertexElement BatchElement(int32_t type, int32_t usage, int32_t usageIndex)
{
    SVertexElement element;
    element.Type = type;
    element.Usage = usage;
    element.UsageIndex = usageIndex;
    return element;
}

// The point (x, y, z, 1) through the whole matrix, divided by its w.
void TransformPoint(const SMatrix4& m, const SVector3& p, float* out)
{
    // Points are row vectors: the translation sits in elements 12 to 14, and w comes from 3, 7, 11
    // and 15.
    const float x = p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12];
    const float y = p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13];
    const float z = p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14];
    const float w = p.x * m.m[3] + p.y * m.m[7] + p.z * m.m[11] + m.m[15];
    // An affine matrix gives w = 1 and so a scale of 1; a w of 0 skips the division.
    const float scale = w != 0.0f ? 1.0f / w : 1.0f;
    out[0] = x * scale;
    out[1] = y * scale;
    out[2] = z * scale;
}

// The normal through the upper 3 x 3, not renormalised.
void TransformNormal(const SMatrix4& m, const SVector3& n, float* out)
{
    // Elements 12 to 14 are left out because a normal is a direction and must not be translated.
    out[0] = n.x * m.m[0] + n.y * m.m[4] + n.z * m.m[8];
    out[1] = n.x * m.m[1] + n.y * m.m[5] + n.z * m.m[9];
    out[2] = n.x * m.m[2] + n.y * m.m[6] + n.z * m.m[10];
}

// Here `index` counts in the mesh's own vertices, not in the batch.
SStaticMeshBatchVertex BatchVertex(IStaticMeshInstance& instance, const SMatrix4& matrix,
                                   uint32_t index, const float* scale, const float* offset)
{
    SStaticMeshVertexHW source{};
    const int32_t sets = instance.GetMeshVertex(index, &source);
    SStaticMeshBatchVertex vertex{};
    TransformPoint(matrix, source.position, vertex.position);
    TransformNormal(matrix, source.normal, vertex.normal);
    vertex.texCoord[0] = source.texCoord[0];
    vertex.texCoord[1] = source.texCoord[1];
    // With fewer than two coordinate sets the light map coordinate stays (0, 0). Otherwise it is
    // moved to the instance's place: 0.5 with scale 0.25 and offset 0.5 gives 0.625.
    if (sets >= 2)
    {
        vertex.lightMapCoord[0] = source.lightMapCoord[0] * scale[0] + offset[0];
        vertex.lightMapCoord[1] = source.lightMapCoord[1] * scale[1] + offset[1];
    }
    return vertex;
}
} // namespace

// Only stores the batch pointer, because the batch is still under construction when it passes
// itself in.
SStaticMeshBatchVertexStream::SStaticMeshBatchVertexStream(SStaticMeshBatch* batch)
    : m_batch(batch), m_resourceKey(SNewResourceKey(15))
{
}

int32_t SStaticMeshBatchVertexStream::GetDataSize()
{
    return static_cast<int32_t>(m_batch->GetVertexBytes());
}

int32_t SStaticMeshBatchVertexStream::GetVertexCount()
{
    return static_cast<int32_t>(m_batch->GetVertexCount());
}

// The destination must hold GetDataSize() bytes. An empty batch writes nothing and returns 0.
int32_t SStaticMeshBatchVertexStream::GetData(void* destination)
{
    if (destination == nullptr || m_batch->GetVertexCount() == 0)
        return 0;
    m_batch->FillVertices(static_cast<SStaticMeshBatchVertex*>(destination),
                          m_batch->GetVertexCount());
    return 1;
}

int32_t SStaticMeshBatchVertexStream::GetVertexDecl(SVertexElement* destination)
{
    if (destination == nullptr)
        return 0;
    destination[0] = BatchElement(SVertexElement::TYPE_FLOAT3, 0, 0);
    destination[1] = BatchElement(SVertexElement::TYPE_FLOAT3, 3, 0);
    destination[2] = BatchElement(SVertexElement::TYPE_FLOAT2, 5, 0);
    destination[3] = BatchElement(SVertexElement::TYPE_FLOAT2, 5, 1);
    return 4;
}

// The material is retained until the destructor; the adapter is only borrowed and must outlive the
// batch.
SStaticMeshBatch::SStaticMeshBatch(SGraphicObject* material, int32_t lightMapIndex,
                                   IAdapter* adapter)
    : m_material(material), m_lightMapIndex(lightMapIndex), m_adapter(adapter), m_vertexStream(this)
{
    if (m_material != nullptr)
        m_material->AddRef();
}

SStaticMeshBatch::~SStaticMeshBatch()
{
    if (m_adapter != nullptr)
    {
        m_adapter->ReleaseResource(m_vertexStream.GetResourceKey());
        m_adapter->ReleaseResource(m_indexData.GetResourceKey());
    }
    if (m_material != nullptr)
        m_material->Release();
}

// Returns the element's position in the list, or -1 with the batch unchanged. If the first part
// has 100 vertices and 50 triangles, the second starts at vertex 100 and index 150.
int32_t SStaticMeshBatch::AddElement(IStaticMeshInstance* instance, uint32_t part)
{
    if (instance == nullptr || instance->HasMesh() == 0)
        return -1;
    uint32_t triangles = 0;
    uint32_t vertices = 0;
    uint32_t meshFirst = 0;
    if (instance->GetPartCounts(part, &triangles, &vertices, &meshFirst) == 0 || triangles == 0)
        return -1;
    // Indices and vertex numbers are 16-bit: a part ending past vertex 65,535 would wrap and
    // draw wrong triangles.
    const uint64_t first = m_vertexBytes / sizeof(SStaticMeshBatchVertex);
    // The zero test comes first, so the subtraction cannot wrap. With 65,000 vertices present, a
    // part of 536 ends at 65,535 and fits; one of 537 is refused.
    if (vertices == 0 || first + vertices - 1 > MAX_VERTEX)
        return -1;
    SStaticMeshBatchElement element;
    element.instance = instance;
    element.part = part;
    element.firstIndex = m_indexBytes / 2;
    element.triangleCount = triangles;
    element.firstVertex = static_cast<uint16_t>(first);
    element.lastVertex = static_cast<uint16_t>(first + vertices - 1);
    m_elements.push_back(element);
    m_indexBytes += triangles * 6;
    m_vertexBytes += vertices * static_cast<uint32_t>(sizeof(SStaticMeshBatchVertex));
    m_vertexCount = m_vertexBytes / static_cast<uint32_t>(sizeof(SStaticMeshBatchVertex));
    // Indices built earlier lack this element, so the next BuildIndexData has to run again.
    m_indexDataBuilt = 0;
    return static_cast<int32_t>(m_elements.size() - 1);
}

// Rebuilds the whole index list, not just the new elements, and returns at once if nothing was
// added since the last build.
void SStaticMeshBatch::BuildIndexData()
{
    if (m_indexDataBuilt != 0)
        return;
    std::vector<uint16_t>& indices = m_indexData.GetIndices();
    indices.assign(m_indexBytes / 2, 0);
    for (const SStaticMeshBatchElement& element : m_elements)
    {
        uint32_t triangles = 0;
        uint32_t vertices = 0;
        uint32_t meshFirst = 0;
        element.instance->GetPartCounts(element.part, &triangles, &vertices, &meshFirst);
        const int32_t mirrored = element.instance->IsMirrored();
        uint16_t* out = indices.data() + element.firstIndex;
        // The element keeps the triangle count it was added with, whatever the mesh says now.
        for (uint32_t t = 0; t < element.triangleCount; ++t, out += 3)
        {
            // Preset to the part's first vertex, so a triangle the instance leaves unwritten
            // collapses to a point.
            uint32_t corners[3] = {meshFirst, meshFirst, meshFirst};
            element.instance->GetPartTriangle(element.part, t, corners);
            // From mesh to batch numbering: with meshFirst 40 and firstVertex 100, corner 42
            // becomes 102.
            for (int32_t c = 0; c < 3; ++c)
                out[c] = static_cast<uint16_t>(element.firstVertex + corners[c] - meshFirst);
            // A mirroring matrix reverses the winding; swapping two corners turns it back.
            if (mirrored != 0)
                std::swap(out[0], out[2]);
        }
    }
    m_indexData.IncrementRevision();
    m_indexDataBuilt = 1;
}

// Elements are written without gaps in the order they were added, so each starts at its
// firstVertex, which the built indices rely on. A capacity below the vertex count cuts off the
// tail, and the return value tells how many were written.
uint32_t SStaticMeshBatch::FillVertices(SStaticMeshBatchVertex* destination, uint32_t capacity)
{
    uint32_t written = 0;
    for (const SStaticMeshBatchElement& element : m_elements)
    {
        uint32_t triangles = 0;
        uint32_t vertices = 0;
        uint32_t meshFirst = 0;
        element.instance->GetPartCounts(element.part, &triangles, &vertices, &meshFirst);
        // Taken at fill time, so the vertices follow the instance's current matrix, not the one it
        // had when added.
        const SMatrix4 matrix = element.instance->GetBatchMatrix();
        float scale[2] = {1.0f, 1.0f};
        float offset[2] = {0.0f, 0.0f};
        element.instance->GetLightMapPlacement(scale, offset);
        // As many vertices as the element counted when it was added.
        const uint32_t counted = uint32_t(element.lastVertex) - element.firstVertex + 1;
        for (uint32_t v = 0; v < counted && written < capacity; ++v, ++written)
            destination[written] =
                BatchVertex(*element.instance, matrix, meshFirst + v, scale, offset);
    }
    return written;
}
