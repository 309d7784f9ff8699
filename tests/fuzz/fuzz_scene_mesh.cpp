#include <algorithm>
#include <cstdint>

#include "engine/scene/map/SMap.h"
#include "engine/scene/mesh/SStaticMesh.h"
#include "engine/scene/mesh/SStaticMeshInstance.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "tests/fuzz/TFuzzSceneBench.h"
#include "tests/fuzz/TFuzzSceneTargets.h"
#include "tests/fuzz/TFuzzTarget.h"

// Static-mesh files ("Mesh/<name>.SStaticMesh": vertices, texture-coordinate channels, indices,
// sections, materials, leaf billboards, the bill settings, the box and the attached effects)
// read by the real class as the scene loads them, then placed as a map places one: an instance
// of the mesh in the scene of a loaded map, drawn for some frames (in the map's light-mapped
// batches or by itself, its leaves through the static-mesh tree, its effects played) while the
// camera looks at it, picked and asked for the ground under it, and walked as a mesh emitter
// walks it for spawn points. Files of the input (TFuzzSceneBench): 0 the mesh, 1 the textures
// its materials name, 2 the effects it carries.
namespace fuzz_scene_mesh
{
constexpr const char* MESH_NAME = "fuzz";
constexpr int32_t FRAMES = 4;
constexpr float FRAME_SECONDS = 0.05f;
// Spawn points read of each kind, at most.
constexpr uint32_t SPAWN_READS = 64;

// What a mesh emitter reads of the mesh it spawns on.
void WalkSpawnPoints(ISpawnMesh& mesh)
{
    const uint32_t vertices = std::min(mesh.GetSpawnVertexCount(), SPAWN_READS);
    for (uint32_t i = 0; i < vertices; ++i)
    {
        SVector3 position;
        SVector3 normal;
        mesh.GetSpawnVertex(i, &position, &normal);
    }
    const uint32_t sections = std::min(mesh.GetSpawnSectionCount(), SPAWN_READS);
    for (uint32_t section = 0; section < sections; ++section)
    {
        const uint32_t entries =
            std::min(mesh.GetSpawnSectionTriangleCount(section) * 3u, SPAWN_READS);
        for (uint32_t entry = 0; entry < entries; ++entry)
            mesh.GetSpawnSectionVertex(section, entry);
    }
}

void Play(TFuzzSceneBench& bench, SStaticMesh& mesh)
{
    TObjectPtr<SMap> map = TCreate<SMap>("SMap");
    TObjectPtr<SStaticMeshInstance> instance = TCreate<SStaticMeshInstance>("SStaticMeshInstance");
    TFUZZ_CHECK(map != nullptr && instance != nullptr);
    if (map == nullptr || instance == nullptr)
        return;
    map->SetName("fuzz_map");
    bench.PlaceMap(map.get());
    map->FileOverlapAsynComplete(nullptr, 1);
    instance->SetMesh(&mesh);
    if (bench.Scene().AddSceneNode(instance.get()) != 0)
    {
        bench.AimAt(instance->GetWorldBox());
        bench.Frames(FRAMES, FRAME_SECONDS);
        bench.Probe(instance->GetWorldBox());
        bench.Scene().RemoveSceneNode(instance.get());
    }
    WalkSpawnPoints(mesh);
    map->Unload();
    bench.PlaceMap(nullptr);
}
} // namespace fuzz_scene_mesh

int32_t TFuzzPlaySceneMesh(const uint8_t* data, size_t size)
{
    if (size > 1u << 18)
        return -1;
    TFuzzSceneBench bench(data, size);
    bench.Serve("SStaticMesh", 0);
    bench.Serve("STexture", 1);
    bench.Serve("SEffect", 2);
    SGraphicObject* loaded = bench.TakeResource("SStaticMesh", fuzz_scene_mesh::MESH_NAME);
    SStaticMesh* mesh = dynamic_cast<SStaticMesh*>(loaded);
    TFUZZ_CHECK(mesh != nullptr);
    const int32_t played = mesh != nullptr && mesh->IsLoaded() != 0;
    if (played != 0)
        fuzz_scene_mesh::Play(bench, *mesh);
    if (loaded != nullptr)
        loaded->Release();
    return played != 0 ? static_cast<int32_t>(bench.GetDeviceWork()) : -1;
}

TFUZZ_TARGET(scene_mesh)
{
    TFuzzPlaySceneMesh(data, size);
}
