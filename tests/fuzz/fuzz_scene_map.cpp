#include <cstddef>
#include <cstdint>

#include "engine/scene/map/SMap.h"
#include "engine/scene/node/SSceneNode.h"
#include "tests/fuzz/TFuzzSceneBench.h"
#include "tests/fuzz/TFuzzSceneTargets.h"
#include "tests/fuzz/TFuzzTarget.h"

// Map files ("Map/<name>.SMap": the scene nodes placed in the map, embedded with their own
// bodies (terrains with their tiles, detail and grass layers; environment volumes with their
// skies, bands, sky effects and ambience; fluids; static-mesh instances; lights; effects; plain
// nodes), the light-map reference and the rendering settings) read by the real classes as the
// facade opens a map in its slot: the map completed (its nodes set up and placed in the slot's
// scene, the static-mesh batches built), then each of its first nodes looked at by the camera
// over frames of updates and draws (a terrain's streams and weight maps built and drawn, a sky's
// domes, a fluid's surface, volumes entered), picked and asked for the ground under it. Files of
// the input (TFuzzSceneBench): 0 the map, 1 the textures, 2 the static meshes, 3 the effects and
// 4 the light maps it names.
namespace fuzz_scene_map
{
constexpr const char* MAP_NAME = "fuzz";
constexpr int32_t FRAMES = 2;
constexpr float FRAME_SECONDS = 0.05f;
// Nodes looked at, at most.
constexpr size_t VISITED_NODES = 8;

void Play(TFuzzSceneBench& bench, SMap& map)
{
    bench.Frames(FRAMES, FRAME_SECONDS);
    size_t visited = 0;
    for (SSceneNode* node : map.GetSceneNodes())
    {
        if (node == nullptr)
            continue;
        if (visited++ == VISITED_NODES)
            break;
        const SBox box = node->GetWorldBox();
        bench.AimAt(box);
        bench.Frames(FRAMES, FRAME_SECONDS);
        bench.Probe(box);
    }
}
} // namespace fuzz_scene_map

int32_t TFuzzPlaySceneMap(const uint8_t* data, size_t size)
{
    if (size > 1u << 18)
        return -1;
    TFuzzSceneBench bench(data, size);
    bench.Serve("SMap", 0);
    bench.Serve("STexture", 1);
    bench.Serve("SStaticMesh", 2);
    bench.Serve("SEffect", 3);
    bench.Serve("SLightMapResource", 4);
    SGraphicObject* loaded = bench.OpenMap(fuzz_scene_map::MAP_NAME);
    SMap* map = dynamic_cast<SMap*>(loaded);
    TFUZZ_CHECK(map != nullptr);
    const int32_t played = map != nullptr && map->IsLoaded() != 0;
    if (played != 0)
        fuzz_scene_map::Play(bench, *map);
    if (map != nullptr)
        map->Unload();
    bench.PlaceMap(nullptr);
    if (loaded != nullptr)
        loaded->Release();
    return played != 0 ? static_cast<int32_t>(bench.GetDeviceWork()) : -1;
}

TFUZZ_TARGET(scene_map)
{
    TFuzzPlaySceneMap(data, size);
}
