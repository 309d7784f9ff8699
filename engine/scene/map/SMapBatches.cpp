#include <memory>

#include "engine/graphic/pipeline/SStaticMeshBatch.h"
#include "engine/scene/map/SMap.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/material/SMaterialServices.h"
#include "engine/scene/mesh/SStaticMesh.h"
#include "engine/scene/mesh/SStaticMeshInstance.h"

namespace
{
// A batch takes no more sections once its vertex data has reached this size.
constexpr uint32_t BATCH_VERTEX_BYTES_LIMIT = 1048576;

void MarkRegistered(SStaticMeshInstance* instance)
{
    instance->BatchRegistered = 1;
}

// Whether some batch could take the section: one without triangles or vertices never fits.
int32_t SectionFitsABatch(SStaticMeshInstance* instance, uint32_t section)
{
    uint32_t triangles = 0;
    uint32_t vertices = 0;
    uint32_t firstVertex = 0;
    if (instance->GetPartCounts(section, &triangles, &vertices, &firstVertex) == 0)
        return 0;
    return triangles > 0 && vertices > 0 && vertices - 1 <= SStaticMeshBatch::MAX_VERTEX ? 1 : 0;
}
} // namespace

void SMap::BuildStaticMeshBatches()
{
    m_batches.visible.assign(m_batches.batches.size(), 0);
    m_batches.descs.assign(m_batches.batches.size(), SElementDesc{});
    m_batches.drawn.clear();
    m_batches.seenInstances.clear();
    for (SSceneNode* node : m_sceneNodes)
    {
        SStaticMeshInstance* instance = dynamic_cast<SStaticMeshInstance*>(node);
        if (instance != nullptr && instance->BatchRegistered == 0)
            AddInstanceToBatches(instance);
    }
}

void SMap::BatchStaticMeshInstance(SGraphicObject* instance)
{
    // A registered instance is in its batches already (or draws itself).
    SStaticMeshInstance* candidate = dynamic_cast<SStaticMeshInstance*>(instance);
    if (candidate != nullptr && candidate->BatchRegistered == 0)
        AddInstanceToBatches(candidate);
}

int32_t SMap::CheckBatchable(SStaticMeshInstance* instance)
{
    SStaticMesh* mesh = instance->GetMesh();
    if (instance->NoBatch != 0 || instance->Bucket5 != 0 || mesh == nullptr)
    {
        MarkRegistered(instance);
        return 0;
    }
    // Tried again once the mesh is there.
    if (mesh->IsLoaded() == 0)
        return 0;
    if (instance->HasAutoRotation() != 0 || mesh->Batchable == 0 || instance->IsLightMapped() == 0)
    {
        MarkRegistered(instance);
        return 0;
    }
    return 1;
}

int32_t SMap::CheckSectionMaterials(SStaticMeshInstance* instance)
{
    const size_t sections = instance->GetMesh()->Sections.size();
    for (size_t k = 0; k < sections; ++k)
    {
        SMaterial* material = instance->GetMaterial(static_cast<int32_t>(k));
        if (material == nullptr)
            return 0;
        // A material that cannot load would be asked again every frame: the instance draws
        // itself, which passes the material over.
        if (material->IsFailed() != 0)
        {
            MarkRegistered(instance);
            return 0;
        }
        if (material->IsLoaded() == 0)
        {
            if (material->IsPending() != 0)
                material->UpdateDownLoadRevision();
            else
                material->LoadOverlapped(2);
            return 0;
        }
        if (material->BlendMode != 0)
        {
            MarkRegistered(instance);
            return 0;
        }
    }
    return 1;
}

int32_t SMap::AddInstanceToBatches(SStaticMeshInstance* instance)
{
    if (instance == nullptr || CheckBatchable(instance) == 0 ||
        CheckSectionMaterials(instance) == 0)
        return 0;
    const uint32_t sections = static_cast<uint32_t>(instance->GetMesh()->Sections.size());
    // A section no batch can take (its indices would pass what 16 bits name) leaves the whole
    // instance to draw itself, before any of its sections joins a batch.
    for (uint32_t k = 0; k < sections; ++k)
        if (SectionFitsABatch(instance, k) == 0)
        {
            MarkRegistered(instance);
            return 0;
        }
    instance->BatchSlots.clear();
    const int32_t lightMapIndex = static_cast<int32_t>(instance->GetLightMapIndex());
    for (uint32_t k = 0; k < sections; ++k)
    {
        SMaterial* material = instance->GetMaterial(static_cast<int32_t>(k));
        uint32_t batch = FindOrOpenBatch(material, lightMapIndex);
        int32_t element = m_batches.batches[batch]->AddElement(instance, k);
        // A batch whose vertices would pass the 16-bit range refuses: a new one takes it.
        if (element < 0)
        {
            batch = OpenBatch(material, lightMapIndex);
            element = m_batches.batches[batch]->AddElement(instance, k);
        }
        if (element < 0)
        {
            instance->BatchSlots.clear();
            MarkRegistered(instance);
            return 0;
        }
        instance->BatchSlots.push_back({batch, static_cast<uint32_t>(element)});
    }
    MarkRegistered(instance);
    return 1;
}

uint32_t SMap::FindOrOpenBatch(SGraphicObject* material, int32_t lightMapIndex)
{
    for (size_t i = 0; i < m_batches.batches.size(); ++i)
    {
        const SStaticMeshBatch& batch = *m_batches.batches[i];
        if (batch.GetMaterial() == material && batch.GetLightMapIndex() == lightMapIndex &&
            batch.GetVertexBytes() < BATCH_VERTEX_BYTES_LIMIT)
            return static_cast<uint32_t>(i);
    }
    return OpenBatch(material, lightMapIndex);
}

uint32_t SMap::OpenBatch(SGraphicObject* material, int32_t lightMapIndex)
{
    // The map hands the streams' device copies back itself when the batch goes (the device
    // may be gone before the map).
    m_batches.batches.push_back(
        std::make_unique<SStaticMeshBatch>(material, lightMapIndex, nullptr));
    m_batches.visible.push_back(0);
    m_batches.descs.emplace_back();
    return static_cast<uint32_t>(m_batches.batches.size() - 1);
}

void SMap::DestroyBatches()
{
    for (const std::unique_ptr<SStaticMeshBatch>& batch : m_batches.batches)
    {
        SMaterialReleaseResource(batch->GetVertexStream().GetResourceKey());
        SMaterialReleaseResource(batch->GetIndexData().GetResourceKey());
        SMaterialReleaseResource(batch->GetSubset().GetResourceKey());
    }
    m_batches.batches.clear();
    m_batches.visible.clear();
    m_batches.descs.clear();
    m_batches.drawn.clear();
    m_batches.seenInstances.clear();
    // An instance that outlives the map must not name batches that are gone.
    for (SSceneNode* node : m_sceneNodes)
        if (SStaticMeshInstance* instance = dynamic_cast<SStaticMeshInstance*>(node))
        {
            instance->BatchSlots.clear();
            instance->BatchRegistered = 0;
        }
}
