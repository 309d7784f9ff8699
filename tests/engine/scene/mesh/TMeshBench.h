#pragma once

// The static-mesh tests' bench: meshes and instances made in memory, a map that batches and
// records, loaded materials and the bytes of an instance file of a given version.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/pipeline/SStaticMeshBatchList.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/mesh/SStaticMesh.h"
#include "engine/scene/mesh/SStaticMeshInstance.h"
#include "engine/sceneapi/IMap.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

// A loaded material of a class made by name (a texture unless told otherwise).
inline TObjectPtr<SMaterial> TLoadedMaterial(const char* className = "STexture")
{
    TObjectPtr<SMaterial> material = TCreate<SMaterial>(className);
    material->FileOverlapAsynComplete(nullptr, 1);
    return material;
}

// A loaded mesh of four vertices with channels, indices {0, 1, 2, 2, 1, 3} and the sections
// given (each with its material, borrowed: the mesh takes a reference).
inline TObjectPtr<SStaticMesh> TMakeMesh(const std::vector<SMeshSection>& sections,
                                         const std::vector<SMaterial*>& materials,
                                         uint32_t channels = 2)
{
    TObjectPtr<SStaticMesh> mesh = TCreate<SStaticMesh>("SStaticMesh");
    for (uint32_t i = 0; i < 4; ++i)
        mesh->VertexStream.GetVertices().push_back(
            SStaticMeshVertex{{float(i), 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}});
    mesh->UVChannelCount = channels;
    for (uint32_t c = 0; c < channels; ++c)
        for (uint32_t i = 0; i < 4; ++i)
            mesh->UVStreams[c].GetVertices().push_back(SStaticMeshUV{0.25f * i, 0.5f + c});
    mesh->IndexStream.GetIndices() = {0, 1, 2, 2, 1, 3};
    mesh->Sections = sections;
    for (SMaterial* material : materials)
    {
        if (material != nullptr)
            material->AddRef();
        mesh->Materials.push_back(material);
    }
    mesh->FileOverlapAsynComplete(nullptr, 1);
    return mesh;
}

// Releases a tree made by its creator.
struct TReleaseTree
{
    void operator()(ITolvek* tree) const
    {
        if (tree != nullptr)
            tree->Release();
    }
};

// A map whose batch list the test fills and that records the instances offered for batching.
class TMeshMap : public SGraphicObject, public TMapDefaults
{
public:
    int32_t IsResourcesReady() override { return 1; }
    int32_t IsCameraActionPlayerBusy() override { return 0; }
    void StopCameraActionPlayer() override {}
    ICameraAction* GetRunningCameraAction() override { return nullptr; }
    void UpdateCameraActions(float) override {}
    void LoadMapCurve(const char*) override {}
    void UnLoadMapCurve(const char*) override {}
    ILightMap* GetLightMap(int32_t index) override
    {
        LightMapAsks.push_back(index);
        return nullptr;
    }
    void GetPostRenderValues(SMapPostRenderValues*) override {}
    SStaticMeshBatchList* GetStaticMeshBatchList() override { return &List; }
    void BatchStaticMeshInstance(SGraphicObject* instance) override
    {
        Offered.push_back(instance);
        if (SStaticMeshInstance* mesh = dynamic_cast<SStaticMeshInstance*>(instance))
        {
            mesh->BatchRegistered = 1;
            mesh->BatchSlots = Slots;
        }
    }

    SStaticMeshBatchList List;
    std::vector<SStaticMeshBatchSlot> Slots; // what a batched instance receives
    std::vector<SGraphicObject*> Offered;
    std::vector<int32_t> LightMapAsks;
};
