#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/sceneapi/ISkeletalInstance.h"
#include "tests/fuzz/TFuzzSceneBench.h"
#include "tests/fuzz/TFuzzSceneTargets.h"
#include "tests/fuzz/TFuzzTarget.h"

// Skeletal files ("Animation/<name>.SSkeletalMesh" with the bones, levels of detail and their
// skinned sections, materials and animation-set references; the animation set with its bones and
// sequences of key tracks and custom sequence lists; the mesh's configuration with attach
// points, triggers, sequence groups, bone properties and speeds) read by the real classes as the
// scene loads them, then played as the facade plays a character: a skeletal instance in the
// scene bound to the mesh (the set and the configuration it names loaded with it), each sequence
// of the set played in turn over some frames (posed, skinned, drawn while the camera looks at
// it), then picked. Files of the input (TFuzzSceneBench): 0 the mesh, 1 the animation sets it
// names, 2 its configuration, 3 the textures of its materials.
namespace fuzz_scene_skeletal
{
constexpr const char* MESH_NAME = "fuzz";
constexpr int32_t FRAMES = 3;
constexpr float FRAME_SECONDS = 0.1f;
// Sequences played, at most.
constexpr size_t PLAYED_SEQUENCES = 6;
constexpr float BLEND_SECONDS = 0.2f;

// The names of the set's first sequences.
std::vector<std::string> SequenceNames(SSkeletalMesh& mesh)
{
    std::vector<std::string> names;
    if (mesh.animation == nullptr)
        return names;
    for (const auto& entry : mesh.animation->sequences)
    {
        if (names.size() == PLAYED_SEQUENCES)
            break;
        if (entry.second != nullptr)
            names.emplace_back(entry.second->GetName());
    }
    return names;
}

void Play(TFuzzSceneBench& bench, SSkeletalMesh& mesh)
{
    TObjectPtr<SSkeletalInstance> instance = TCreate<SSkeletalInstance>("SSkeletalInstance");
    TFUZZ_CHECK(instance != nullptr);
    if (instance == nullptr || bench.Scene().AddSceneNode(instance.get()) == 0)
        return;
    ISkeletalInstance& character = *instance;
    character.SetAnimationRes(&mesh);
    bench.FinishLoads();
    bench.AimAt(instance->GetWorldBox());
    bench.Frames(FRAMES, FRAME_SECONDS);
    for (const std::string& name : SequenceNames(mesh))
    {
        SPlaySequenceDesc sequence;
        std::strncpy(sequence.name, name.c_str(), sizeof(sequence.name) - 1);
        sequence.blendSeconds = BLEND_SECONDS;
        character.PlaySequence(sequence);
        bench.Frames(FRAMES, FRAME_SECONDS);
        character.PlayAction(name.c_str(), 0, 1, 0, 0, 0, SQuaternion::IDENTITY, 1.0f, 0.0f,
                             BLEND_SECONDS);
        bench.Frames(FRAMES, FRAME_SECONDS);
    }
    bench.Probe(instance->GetWorldBox());
    bench.Scene().RemoveSceneNode(instance.get());
}
} // namespace fuzz_scene_skeletal

int32_t TFuzzPlaySceneSkeletal(const uint8_t* data, size_t size)
{
    if (size > 1u << 18)
        return -1;
    TFuzzSceneBench bench(data, size);
    bench.Serve("SSkeletalMesh", 0);
    bench.Serve("SSkelAnimation", 1);
    bench.Serve("SSkeletalMeshCFG", 2);
    bench.Serve("STexture", 3);
    SGraphicObject* loaded = bench.TakeResource("SSkeletalMesh", fuzz_scene_skeletal::MESH_NAME);
    SSkeletalMesh* mesh = dynamic_cast<SSkeletalMesh*>(loaded);
    TFUZZ_CHECK(mesh != nullptr);
    const int32_t played = mesh != nullptr && mesh->IsLoaded() != 0;
    if (played != 0)
        fuzz_scene_skeletal::Play(bench, *mesh);
    if (loaded != nullptr)
        loaded->Release();
    return played != 0 ? static_cast<int32_t>(bench.GetDeviceWork()) : -1;
}

TFUZZ_TARGET(scene_skeletal)
{
    TFuzzPlaySceneSkeletal(data, size);
}
