/*
 * Pushes one triangle, built on the stack, through the renderer with the vertex type and lighting
 * arguments of the batch renderer, but with no light map. If those change there, they must change
 * here too, or the warm-up no longer matches the real draws. A refused step returns 0 and leaves
 * the states set before it in place.
 */
#include "engine/graphic/pipeline/SStaticMeshWarmUp.h"

#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SRawVertexStream.h"
#include "engine/graphic/pipeline/SRawIndexStream.h"
#include "engine/graphic/pipeline/SStaticMeshBatch.h"

namespace
{
// One triangle of light-mapped vertices.
class WarmUpTriangle : public SRawVertexStream<SStaticMeshBatchVertex>
{
public:
    int32_t GetVertexDecl(SVertexElement* destination) override
    {
        if (destination == nullptr)
            return 0;
        // Follows the field order of SStaticMeshBatchVertex: 3 + 3 + 2 + 2 floats make its 40
        // bytes. The last two entries differ only in their final number, 0 for the texture and 1
        // for the light-map coordinates. `destination` needs room for four elements.
        const SVertexElement elements[4] = {{SVertexElement::TYPE_FLOAT3, 0, 0, 0, 0},
                                            {SVertexElement::TYPE_FLOAT3, 3, 0, 0, 0},
                                            {SVertexElement::TYPE_FLOAT2, 5, 0, 0, 0},
                                            {SVertexElement::TYPE_FLOAT2, 5, 0, 0, 1}};
        for (int32_t i = 0; i < 4; ++i)
            destination[i] = elements[i];
        return 4;
    }
};

SStaticMeshBatchVertex TriangleCorner(float x, float y)
{
    // Fields not set below stay zero, both coordinate pairs included.
    SStaticMeshBatchVertex vertex{};
    vertex.position[0] = x;
    vertex.position[1] = y;
    vertex.position[2] = 100.0f;
    vertex.normal[2] = -1.0f;
    return vertex;
}
} // namespace

int32_t WarmUpStaticMeshShader(IRenderInterface* renderInterface, IMaterialSource* texture)
{
    if (renderInterface == nullptr || texture == nullptr)
        return 0;
    WarmUpTriangle triangle;
    const SStaticMeshBatchVertex corners[3] = {
        TriangleCorner(100.0f, 0.0f), TriangleCorner(-100.0f, 0.0f), TriangleCorner(0.0f, 100.0f)};
    triangle.AppendVertices(corners, 3);
    SRawIndexStream indices;
    indices.GetIndices() = {0, 1, 2};
    renderInterface->SetTransform(0, &SMatrix4::IDENTITY);
    SVertexStream* const streams[1] = {&triangle};
    if (renderInterface->SetVertexFormat(SStaticMeshBatch::VERTEX_TYPE, streams) == 0 ||
        renderInterface->SetIndexStream(&indices) == 0)
        return 0;
    renderInterface->SetLighting(0, 1, 0, 0, nullptr, 1);
    if (renderInterface->SetMaterial(texture) == 0)
        return 0;
    // Same argument order as in DrawBatch: one triangle from index 0, three vertices from vertex
    // 0.
    return renderInterface->DrawPrimitive(3, 0, 1, 0, 3, 0) != 0 ? 1 : 0;
}
