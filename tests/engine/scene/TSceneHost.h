#pragma once

// The scene's test bench, for every scene test: a fake facade with settable state (installed as
// the scene host and the resource host while it lives) and scripted draws of the engine's
// random source.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/math/SVector3.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/base/system/SRandom.h"
#include "engine/graphic/device/SEngineCapabilityTable.h"
#include "engine/graphic/facade/SNotifyRecords.h"
#include "engine/scene/env/SSky.h"
#include "engine/scene/light/SLightMapResource.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ICameraAction.h"
#include "engine/sceneapi/IMap.h"
#include "engine/sceneapi/INavigation.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISceneNode.h"
#include "engine/sceneapi/IShadowProject.h"
#include "engine/sceneapi/IViewController.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

// One request of the post processor's timed blur.
struct TFuzzyRequest
{
    int32_t mode;
    float holdTime;
    float fadeOutTime;
    int32_t fadeOut;
    float fadeInTime;
    int32_t fadeIn;
};

// One sound played for an owner.
struct TPlayedSound
{
    const SGraphicObject* owner;
    std::string name;
    uint32_t flags;
    SVector3 position;
    float referenceDistance;
    float volume;
    float rolloff;
    float maxDistance;
};

// One client notification of an effect.
struct TEffectNotify
{
    uint64_t callback;
    uint64_t userData;
    int32_t numbers[3];
    uint32_t value;
};

// One animation or notify event a skeletal instance posted: the record, the post's name and
// whether it was an early post.
template <class Record> struct TPostedEvent
{
    Record record;
    std::string name;
    int32_t early;
};

// The facade as the scene sees it: switches the test sets, a quality table whose current row
// the test edits, and the blur requests it received. It is the resource host too (a registry
// of its own).
class TSceneHost : public TSceneHostDefaults
{
public:
    TSceneHost() : m_parts(SSceneHost::Of(this))
    {
        m_parts.Resources = &Resources;
        s_current = this;
        TCreatedObjectHook() = &TSceneHost::Adopt;
    }
    virtual ~TSceneHost()
    {
        TCreatedObjectHook() = nullptr;
        s_current = nullptr;
    }
    TSceneHost(const TSceneHost&) = delete;
    TSceneHost& operator=(const TSceneHost&) = delete;

    // Every part of the host, as the facade hands its own to what it makes.
    const SSceneHost* Parts() const { return &m_parts; }
    // The host of the running test, or null.
    static TSceneHost* Current() { return s_current; }
    // Hands the object the current host's parts when it is one the facade would hand them to.
    static void Adopt(SObject* object)
    {
        if (s_current == nullptr || object == nullptr)
            return;
        const SSceneHost* parts = s_current->Parts();
        if (ISceneNode* node = dynamic_cast<ISceneNode*>(object))
            node->SetSceneHost(parts);
        if (IMap* map = dynamic_cast<IMap*>(object))
            map->SetSceneHost(parts);
        if (ICamera* camera = dynamic_cast<ICamera*>(object))
            camera->SetSceneHost(parts);
        if (ICameraAction* action = dynamic_cast<ICameraAction*>(object))
            action->SetSceneHost(parts);
        if (IShadowProject* projector = dynamic_cast<IShadowProject*>(object))
            projector->SetSceneHost(parts);
        if (INavigation* navigation = dynamic_cast<INavigation*>(object))
            navigation->SetSceneHost(parts);
        if (IViewController* controller = dynamic_cast<IViewController*>(object))
            controller->SetSceneHost(parts);
        if (SSky* sky = dynamic_cast<SSky*>(object))
            sky->SetSceneHost(parts);
        if (SLightMapResource* lightMaps = dynamic_cast<SLightMapResource*>(object))
            lightMaps->SetSceneHost(parts);
    }

    int32_t GetAmbientEffect() const override { return AmbientEffect; }
    int32_t IsCameraShakeDisabled() const override { return ShakeDisabled; }
    SEngineCapabilityTable& GetQualityTable() override { return Quality; }
    void BeginFuzzy(int32_t mode, float holdTime, float fadeOutTime, int32_t fadeOut,
                    float fadeInTime, int32_t fadeIn) override
    {
        Fuzzy.push_back({mode, holdTime, fadeOutTime, fadeOut, fadeInTime, fadeIn});
    }
    int32_t IsScenePaused() const override { return ScenePaused; }
    float GetSceneDelta() const override { return SceneDelta; }
    SGraphicObject* FindSceneNode(int32_t nodeId) override
    {
        auto found = Nodes.find(nodeId);
        return found != Nodes.end() ? found->second : nullptr;
    }
    void PostNodeNotify(uint64_t callback, uint64_t userData) override
    {
        Notifies.emplace_back(callback, userData);
    }
    void StopOwnerSounds(SGraphicObject* owner) override { SoundsStopped.push_back(owner); }
    ICamera* GetSceneCamera() override { return Camera; }
    SGraphicObject* GetSceneFocusNode() override { return FocusNode; }
    SGraphicObject* GetLoadedSceneMap() override { return Map; }
    void DestroySceneNodeById(int32_t nodeId) override { Destroyed.push_back(nodeId); }
    int32_t IsOnlyDynamicRender() override { return OnlyDynamic; }
    SEmitterBatch* GetSceneEmitterBatch(uint32_t index) override
    {
        return EmitterBatches[index & 1];
    }
    STerrainRoseBatch* GetSceneTerrainRoseBatch(uint32_t index) override
    {
        return TerrainBatches[index & 1];
    }
    SStaticMeshRoseVertexStreamBatch* GetSceneStaticMeshRoseBatch(uint32_t index) override
    {
        return MeshBatches[index & 1];
    }

    void AddLiveParticles(int32_t count) override { LiveParticles += count; }
    int32_t QueryParticleHit(const SVector3& point, SVector3* hitPoint, SVector3* normal) override
    {
        ParticleQueries.push_back(point);
        if (HitAnswer == nullptr)
            return 0;
        return HitAnswer(point, hitPoint, normal);
    }
    void ExecSceneScript(const char* text) override { Scripts.emplace_back(text); }
    int32_t HasSceneAudio() override { return Audio; }
    int32_t PlaySceneOwnerSound(SGraphicObject* owner, const char* name, uint32_t flags,
                                const SVector3& position, float referenceDistance, float volume,
                                float rolloff, float maxDistance) override
    {
        PlayedSounds.push_back(
            {owner, name, flags, position, referenceDistance, volume, rolloff, maxDistance});
        return 1;
    }
    // The emitters draw on their own, as outside the UI pass: the pass's stream-update mode is
    // the facade's, shown through it.
    int32_t IsStreamUpdateOnly() override { return 0; }
    int32_t IsUiEffectOriented() override { return UiOriented; }
    int32_t IsUiEffect3D() override { return Ui3D; }
    uint32_t GetUiEffectStreamSlot(uint32_t /*index*/) override { return 0; }
    void AddSceneDistortEmitter(IEmitter* emitter) override { DistortEmitters.push_back(emitter); }
    SAudioSystem* GetSceneAudioSystem() override { return AudioSystem; }
    int32_t IsSceneAmbientSoundDisabled() override { return AmbientSoundDisabled; }
    // The test camera's eye (the same camera the scene is updated around).
    int32_t GetSceneCameraEye(SVector3* eye) override
    {
        if (Camera == nullptr)
            return 0;
        *eye = Camera->GetPosition(0);
        return 1;
    }
    int32_t IsSceneMapLayerForced() override { return MapLayerForced; }
    int32_t IsSceneAlternateSequence() override { return AlternateSequence; }
    SObject* GetSceneViewController() override { return ViewController; }
    uint32_t GetSceneFrameCounter() override { return FrameCounter; }
    void PostAnimEvent(const SAnimEndRecord& record, const char* name, int32_t early) override
    {
        AnimEvents.push_back({record, name, early});
    }
    void PostNotifyEvent(const STriggerNotifyRecord& record, const char* name) override
    {
        NotifyEvents.push_back({record, name, 0});
    }
    // What the animation triggers call: the sound state answered, stops, texts and blur extras
    // recorded.
    int32_t GetSceneSoundState(SGraphicObject* /*owner*/, const char* /*name*/,
                               int32_t /*key*/) override
    {
        return SoundState;
    }
    void StopSceneOwnerSound(SGraphicObject* /*owner*/, const char* name, int32_t /*key*/) override
    {
        OwnerSoundsStopped.emplace_back(name);
    }
    void PostTriggerText(const STriggerTextRecord& record, const char* name) override
    {
        TriggerTexts.push_back({record, name, 0});
    }
    void SetSceneFuzzyExtra(float value) override { FuzzyExtras.push_back(value); }
    void PostTriggeredEvent(const STriggerPassRecord& record, const char* name) override
    {
        TriggeredEvents.push_back({record, name, 0});
    }
    void PostEffectEndEvent(const SEffectEndRecord& record, const char* name) override
    {
        EffectEndEvents.push_back({record, name, 0});
    }
    void PostDamageNotifyEvent(const SDamageNotifyRecord& record, const char* name) override
    {
        DamageEvents.push_back({record, name, 0});
    }

    float GetWorldScale() override { return WorldScale; }
    // Through the navigation of the current slot when it has one, else plain axes (x, -z, y).
    void WorldToLogicPos(const SVector3& world, int32_t* logic) override
    {
        float values[3] = {0.0f, 0.0f, 0.0f};
        WorldToLogicPosF(world, values);
        for (int index = 0; index < 3; ++index)
            logic[index] = static_cast<int32_t>(values[index]);
    }
    void WorldToLogicPosF(const SVector3& world, float* logic) override
    {
        if (INavigation* navigation = GetCurrentSceneNavigation())
        {
            navigation->WorldToLogicF(world, logic);
            return;
        }
        logic[0] = world.x;
        logic[1] = -world.z;
        logic[2] = world.y;
    }
    void LogicToWorldPos(const int32_t* logic, SVector3* world) override
    {
        const float values[3] = {static_cast<float>(logic[0]), static_cast<float>(logic[1]),
                                 static_cast<float>(logic[2])};
        LogicToWorldPosF(values, world);
    }
    void LogicToWorldPosF(const float* logic, SVector3* world) override
    {
        if (INavigation* navigation = GetCurrentSceneNavigation())
        {
            *world = navigation->LogicToWorldF(logic);
            return;
        }
        *world = SVector3{logic[0], logic[2], -logic[1]};
    }
    uint32_t GetSceneMapSlotCount() override { return 4; }
    IOctreeSceneManager* GetSlotSceneManager(uint32_t index) override
    {
        return SlotScenes[index & 3];
    }
    INavigation* GetSlotNavigation(uint32_t index) override { return SlotNavigations[index & 3]; }
    INavigation* GetCurrentSceneNavigation() override { return SlotNavigations[CurrentSlot & 3]; }
    SViewport* GetSceneView() override { return View; }
    int32_t IsSceneThreaded() override { return Threaded; }
    void CallCollisionCallback(const int32_t* record) override
    {
        Collisions.push_back({record[0], record[1], record[2], record[3]});
    }
    int32_t GetLiveParticles() override { return LiveParticles; }
    void SetLiveParticles(int32_t count) override { LiveParticles = count; }
    void CountSceneEffectUpdate() override { ++EffectsUpdated; }
    void AddSceneTimeDilation(float seconds, float scale) override
    {
        TimeDilations.emplace_back(seconds, scale);
    }
    float GetScreenSizeFactor() override { return ScreenSizeFactor; }
    void GetSceneScreenSize(float* width, float* height) override
    {
        *width = ScreenWidth;
        *height = ScreenHeight;
    }
    void GetUiEffectBox(float* width, float* height) override
    {
        *width = UiBoxWidth;
        *height = UiBoxHeight;
    }
    // The UI layer's point: (x - width / 2, height / 2 - y, 0) of the UI box.
    void UiScreenToPosition(float x, float y, SVector3* position) override
    {
        *position = SVector3{x - UiBoxWidth * 0.5f, UiBoxHeight * 0.5f - y, 0.0f};
    }
    void SubmitUiEffect(SGraphicObject* effect) override { UiEffects.push_back(effect); }
    void PostEffectClientNotify(uint64_t callback, uint64_t userData, const int32_t* numbers,
                                uint32_t value) override
    {
        EffectNotifies.push_back({callback, userData, {numbers[0], numbers[1], numbers[2]}, value});
    }
    void PostEffectUiNotify(uint64_t callback, uint64_t userData) override
    {
        UiNotifies.emplace_back(callback, userData);
    }
    int32_t HasSceneLightEnvironment() override { return LightEnvironment; }
    float GetSceneLightIntensity() override { return LightIntensity; }
    float GetSceneTotalTime() override { return TotalTime; }
    IOctreeSceneManager* GetCurrentSceneManager() override { return SlotScenes[CurrentSlot & 3]; }
    int32_t IsSceneSkyLess() override { return SkyLess; }
    int32_t IsSceneMirroredPass() override { return MirroredPass; }
    // The scene fog is on, as the facade's views start: switching it is the facade's, shown
    // through it.
    int32_t IsSceneFogEnabled() override { return 1; }
    void ApplySceneMotionBlur(float strength) override { MotionBlurCalls.push_back(strength); }
    // A stop is recorded as -1.
    void StopSceneMotionBlur() override { MotionBlurCalls.push_back(-1.0f); }
    // Projectors: the test lists them; the first one not in use is handed out.
    int32_t AllocSceneProjector() override
    {
        for (size_t i = 0; i < Projectors.size(); ++i)
            if (ProjectorInUse.size() <= i || ProjectorInUse[i] == 0)
                return static_cast<int32_t>(i);
        return -1;
    }
    void ActivateSceneProjector(int32_t index) override
    {
        ProjectorInUse.resize(Projectors.size(), 0);
        ProjectorInUse.at(static_cast<size_t>(index)) = 1;
    }
    void FreeSceneProjector(int32_t index) override
    {
        FreedProjectors.push_back(index);
        if (static_cast<size_t>(index) < ProjectorInUse.size())
            ProjectorInUse[static_cast<size_t>(index)] = 0;
    }
    SProject* GetSceneProjector(int32_t index) override
    {
        return index >= 0 && static_cast<size_t>(index) < Projectors.size()
                   ? Projectors[static_cast<size_t>(index)]
                   : nullptr;
    }
    int32_t IsSceneDownloadOnDemand() override { return DownloadOnDemand; }
    ITolvek* GetSceneStaticMeshTree() override { return StaticMeshTree; }
    int32_t IsSceneWaterEnabled() override { return WaterEnabled; }
    ITolvek* GetSceneCasualDrawList() override { return CasualDrawList; }
    SGraphicObject* GetSlotSceneMap(uint32_t index) override { return SlotMaps[index & 3]; }
    IShadowProject* GetSceneShadowProject() override { return ShadowProject; }
    IMeshEdgePass* GetSceneEdgePass() override { return EdgePass; }
    int32_t IsSceneOutlineSuppressed() override { return OutlineSuppressed; }
    float GetScenePostSwitchTime() override { return PostSwitchTime; }
    float GetSceneDynamicLightScale() override { return DynamicLightScale; }

    // The resource the registry holds under the class and name (borrowed), or null.
    SGraphicObject* FindRegistered(const char* className, const char* name)
    {
        SResourceRegistry* registry = Resources.GetResourceRegistry();
        return SResourceFind(registry, SResourceKey(registry, className, name));
    }

    // The current quality row, for the test to edit.
    SEngineCapability& CurrentRow() { return Quality.MutableRow(Quality.GetCurrentLevel()); }

    TResourceHost Resources;
    int32_t AmbientEffect = 1;
    int32_t ShakeDisabled = 0;
    SEngineCapabilityTable Quality;
    std::vector<TFuzzyRequest> Fuzzy;
    int32_t ScenePaused = 0;
    float SceneDelta = 0.0f;
    // The nodes FindSceneNode finds (borrowed) and the node notifications posted.
    std::map<int32_t, SGraphicObject*> Nodes;
    std::vector<std::pair<uint64_t, uint64_t>> Notifies;
    // The owners whose sounds were stopped, in order (not to be dereferenced: they may be gone).
    std::vector<const SGraphicObject*> SoundsStopped;
    // The frame's camera, focus node and loaded map (borrowed), the only-dynamic switch, the
    // render batches (borrowed) and the ids the scene asked to destroy.
    ICamera* Camera = nullptr;
    SGraphicObject* FocusNode = nullptr;
    SGraphicObject* Map = nullptr;
    int32_t OnlyDynamic = 0;
    // The alternate sequence flag and the facade's camera controller (borrowed).
    int32_t AlternateSequence = 0;
    SObject* ViewController = nullptr;
    SEmitterBatch* EmitterBatches[2] = {nullptr, nullptr};
    STerrainRoseBatch* TerrainBatches[2] = {nullptr, nullptr};
    SStaticMeshRoseVertexStreamBatch* MeshBatches[2] = {nullptr, nullptr};
    std::vector<int32_t> Destroyed;
    // What the particle emitters reported: the live particles, the points offered to the
    // ground query (answered by HitAnswer when set, else no hit), the scripts run, the sounds
    // played (audio present while Audio is nonzero).
    int32_t LiveParticles = 0;
    // What the emitters read while they draw, and the emitters listed for distortion.
    int32_t UiOriented = 0;
    int32_t Ui3D = 0;
    std::vector<IEmitter*> DistortEmitters;
    std::vector<SVector3> ParticleQueries;
    std::function<int32_t(const SVector3&, SVector3*, SVector3*)> HitAnswer;
    std::vector<std::string> Scripts;
    int32_t Audio = 1;
    SAudioSystem* AudioSystem = nullptr; // borrowed
    int32_t AmbientSoundDisabled = 0;
    int32_t MapLayerForced = 0;
    // What the skeletal instances read and posted: the frame counter and the events in order.
    uint32_t FrameCounter = 0;
    std::vector<TPostedEvent<SAnimEndRecord>> AnimEvents;
    std::vector<TPostedEvent<STriggerNotifyRecord>> NotifyEvents;
    int32_t SoundState = 1;
    std::vector<std::string> OwnerSoundsStopped;
    std::vector<TPostedEvent<STriggerTextRecord>> TriggerTexts;
    std::vector<float> FuzzyExtras;
    std::vector<TPostedEvent<STriggerPassRecord>> TriggeredEvents;
    std::vector<TPostedEvent<SEffectEndRecord>> EffectEndEvents;
    std::vector<TPostedEvent<SDamageNotifyRecord>> DamageEvents;
    std::vector<TPlayedSound> PlayedSounds;
    // What the nodes' movement reads: the world scale, the map slots (borrowed), the view of
    // the camera (borrowed), the threaded flag and the collision records received.
    float WorldScale = 100.0f;
    IOctreeSceneManager* SlotScenes[4] = {nullptr, nullptr, nullptr, nullptr};
    INavigation* SlotNavigations[4] = {nullptr, nullptr, nullptr, nullptr};
    uint32_t CurrentSlot = 0;
    SViewport* View = nullptr;
    int32_t Threaded = 0;
    std::vector<std::vector<int32_t>> Collisions;
    // What the effects read and report: the effects updated, the slow-motion requests
    // {seconds, scale}, the screen-size factor, the scene view's and the UI box's sizes, the UI
    // effects handed over (borrowed, not to be dereferenced), the notifications and the light
    // environment.
    int32_t EffectsUpdated = 0;
    std::vector<std::pair<float, float>> TimeDilations;
    float ScreenSizeFactor = 1.0f;
    float ScreenWidth = 1024.0f;
    float ScreenHeight = 768.0f;
    float UiBoxWidth = 1024.0f;
    float UiBoxHeight = 768.0f;
    std::vector<const SGraphicObject*> UiEffects;
    std::vector<TEffectNotify> EffectNotifies;
    std::vector<std::pair<uint64_t, uint64_t>> UiNotifies;
    int32_t LightEnvironment = 0;
    float LightIntensity = 1.0f;
    // What the sky and the coronas read: the scaled running time, the sky-less mode and the
    // mirrored pass.
    float TotalTime = 0.0f;
    int32_t SkyLess = 0;
    int32_t MirroredPass = 0;
    std::vector<float> MotionBlurCalls;
    std::vector<SProject*> Projectors; ///< borrowed; null entries allowed
    std::vector<int32_t> ProjectorInUse;
    std::vector<int32_t> FreedProjectors;
    // What the static meshes read: the on-demand download switch, the static mesh tree, the
    // slots' maps and the shadow projector (borrowed).
    int32_t DownloadOnDemand = 0;
    ITolvek* StaticMeshTree = nullptr;
    SGraphicObject* SlotMaps[4] = {nullptr, nullptr, nullptr, nullptr};
    IShadowProject* ShadowProject = nullptr;
    // The outline pass (borrowed) and the facade's outline suppression.
    IMeshEdgePass* EdgePass = nullptr;
    int32_t OutlineSuppressed = 0;
    // The water flag and the placeholder-point list (borrowed).
    int32_t WaterEnabled = 0;
    ITolvek* CasualDrawList = nullptr;
    // What the skinned draw passes read: the settling time after a map switch and the scale of
    // dynamic lights.
    float PostSwitchTime = 0.0f;
    float DynamicLightScale = 1.0f;

private:
    SSceneHost m_parts;
    static inline TSceneHost* s_current = nullptr;
};

// `object` handed the running test's host's parts as the facade hands its own (TSceneHost::Adopt).
template <class T> T* TMadeWithHost(T* object)
{
    TSceneHost::Adopt(object);
    return object;
}

// The parts of the running test's scene host, or null without one.
inline const SSceneHost* TCurrentSceneParts()
{
    return TSceneHost::Current() != nullptr ? TSceneHost::Current()->Parts() : nullptr;
}

// Scripted draws of the engine's random source while it lives: the values in order, then the
// last one again.
class TScriptedRandom
{
public:
    explicit TScriptedRandom(std::vector<int32_t> draws)
    {
        s_draws = std::move(draws);
        s_next = 0;
        SRandSetTestSource(&TScriptedRandom::Next);
    }
    ~TScriptedRandom() { SRandSetTestSource(nullptr); }
    TScriptedRandom(const TScriptedRandom&) = delete;
    TScriptedRandom& operator=(const TScriptedRandom&) = delete;

    // How many values were drawn.
    static size_t Drawn() { return s_next; }

private:
    static int32_t Next()
    {
        if (s_draws.empty())
            return 0;
        const size_t index = s_next < s_draws.size() ? s_next : s_draws.size() - 1;
        ++s_next;
        return s_draws[index];
    }

    static inline std::vector<int32_t> s_draws;
    static inline size_t s_next = 0;
};
