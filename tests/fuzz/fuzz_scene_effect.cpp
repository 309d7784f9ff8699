#include <cstdint>

#include "engine/scene/effect/SEffect.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/sceneapi/IEffect.h"
#include "engine/sceneapi/ISceneNode.h"
#include "tests/fuzz/TFuzzSceneBench.h"
#include "tests/fuzz/TFuzzSceneTargets.h"
#include "tests/fuzz/TFuzzTarget.h"

// Effect files ("Effect/<name>.SEffect": the node's fields, the effect's settings, its
// triggers, and its emitters of every kind with their curves, sounds, materials and scripts)
// read by the real classes as the scene loads them, then played as the facade plays a free
// effect: a new effect node in the scene takes the loaded effect as its template (its emitters
// cloned), and frames of updates and draws run while the camera looks at it, so particles are
// born, moved, written into their streams, batched and handed to the device. Files of the input
// (TFuzzSceneBench): 0 the effect, 1 the textures its materials name, 2 the static meshes and 3
// the skeletal meshes its emitters name.
namespace fuzz_scene_effect
{
constexpr const char* EFFECT_NAME = "fuzz";
constexpr int32_t FRAMES = 8;
constexpr float FRAME_SECONDS = 0.05f;

// A free effect of the template's name at the origin, as the facade plays one.
void PlayFreeEffect(TFuzzSceneBench& bench)
{
    SEffect* effect = TCreate<SEffect>("SEffect").release();
    TFUZZ_CHECK(effect != nullptr);
    if (effect == nullptr)
        return;
    effect->SetStatusFlags(static_cast<uint8_t>(effect->GetStatusFlags() |
                                                ISceneNode::STATUS_LOGIC_POSITION |
                                                ISceneNode::STATUS_CREATED_BY_FACADE));
    effect->SetNodeId(1);
    if (bench.Scene().AddSceneNode(effect) == 0)
    {
        effect->Release();
        return;
    }
    effect->SetEffectRes(EFFECT_NAME);
    effect->SetPlayMode(1);
    effect->SetPlayCount(-1);
    effect->SetSize(100.0f);
    effect->SetKind(IEffect::KIND_FREE);
    effect->SetPosition(SVector3::ZERO, 1);
    effect->SetScaleFactors(1.0f);
    effect->Update(0.0f);
    effect->ResetLocalTransform(1);
    // The scene holds the node from here.
    effect->Release();
    bench.Frames(FRAMES, FRAME_SECONDS);
}
} // namespace fuzz_scene_effect

int32_t TFuzzPlaySceneEffect(const uint8_t* data, size_t size)
{
    if (size > 1u << 18)
        return -1;
    TFuzzSceneBench bench(data, size);
    bench.Serve("SEffect", 0);
    bench.Serve("STexture", 1);
    bench.Serve("SStaticMesh", 2);
    bench.Serve("SSkeletalMesh", 3);
    SGraphicObject* loaded = bench.TakeResource("SEffect", fuzz_scene_effect::EFFECT_NAME);
    SEffect* effect = dynamic_cast<SEffect*>(loaded);
    TFUZZ_CHECK(effect != nullptr);
    const int32_t played = effect != nullptr && effect->IsLoaded() != 0;
    if (played != 0)
        fuzz_scene_effect::PlayFreeEffect(bench);
    if (loaded != nullptr)
        loaded->Release();
    return played != 0 ? static_cast<int32_t>(bench.GetDeviceWork()) : -1;
}

TFUZZ_TARGET(scene_effect)
{
    TFuzzPlaySceneEffect(data, size);
}
