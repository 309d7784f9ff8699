#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math/SVector3.h"
#include "engine/scene/env/SCorona.h"
#include "engine/scene/node/ISceneQueries.h"
#include "engine/scene/octree/SScenePusherGrid.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISceneLighting.h"

class ICamera;
class SOctreeCell;
class SEffect;
class SLight;
class SSceneNode;
class SSky;
class SVolume;
struct SCheckResult;

/// The scene of one open map: its nodes in an id map (one reference each) and in a loose
/// octree used for culling and picking, the environment volumes among them, the frame's update
/// of the nodes near the camera with the removal of dead ones, the grid of grass pushers, and
/// the frame's drawing through eleven render buckets. The facade makes one per map slot.
/// Render thread only; nodes are released, never deleted, so a node held elsewhere outlives
/// its removal.
class SOctreeSceneManager final : public IOctreeSceneManager,
                                  public ISceneLighting,
                                  public ISceneQueries
{
public:
    /// Render layers (bucket indices).
    static constexpr uint32_t BUCKET_COUNT = 11;
    static constexpr uint32_t LAYER_STATIC_MESH = 0;
    static constexpr uint32_t LAYER_TERRAIN = 1;
    static constexpr uint32_t LAYER_SKELETAL = 2;
    static constexpr uint32_t LAYER_DEFAULT = 3;
    static constexpr uint32_t LAYER_TWO_PASS = 7;
    static constexpr uint32_t LAYER_VOLUME = 9;
    static constexpr uint32_t LAYER_LIGHT = 10;
    /// Nodes within this squared distance of the camera are updated every frame.
    static constexpr float UPDATE_RANGE_SQUARED = 1.0e8f;
    /// Check flag: Pick returns the nearest hit alone.
    static constexpr uint32_t PICK_NEAREST_ONLY = 0x200;
    /// A pusher's half-height and radius limits.
    static constexpr float PUSHER_MAX_HALF_HEIGHT = 200.0f;
    static constexpr float PUSHER_MAX_RADIUS = 320.0f;
    /// The most lights of each of the frame's two light lists.
    static constexpr uint32_t MAX_FRAME_LIGHTS = 16;
    /// Point and spot lights whose range ends farther than this from the camera are not listed.
    static constexpr float LIGHT_SELECT_DISTANCE = 6000.0f;
    /// FindLightAt takes no light farther than this (squared) from the point.
    static constexpr float FIND_LIGHT_SQUARED_DISTANCE = 1.0e8f;

    /// A scene whose nodes work with the facade's parts `host` (borrowed, outliving the scene;
    /// null: none) unless they were handed their own.
    explicit SOctreeSceneManager(const SSceneHost* host = nullptr);
    SOctreeSceneManager(const SOctreeSceneManager&) = delete;
    SOctreeSceneManager& operator=(const SOctreeSceneManager&) = delete;

    /// A new empty scene with the facade's parts (the facade's creator of map scenes).
    static IOctreeSceneManager* Create(const SSceneHost* host);

    // IOctreeSceneManager.

    const SSceneHost* GetSceneHost() const override { return m_host; }
    /// The facade's parts the scene was made with; none without.
    SSceneHost SceneHost() const { return m_host != nullptr ? *m_host : SSceneHost(); }

    void Update(float seconds) override;
    void Render(IRenderInterface* renderInterface, SViewport* view) override;
    void Clear() override;
    void Destroy() override;
    /// 1 when the node (a scene node) is placed; 0 for null, a dead node, one outside the world
    /// or one the octree did not take.
    int32_t AddSceneNode(SGraphicObject* node) override;
    void RemoveSceneNode(SGraphicObject* node) override;
    void ReplaceNode(SGraphicObject* node) override;
    /// The volume, fog, weather and music operations (the environment-volume code fills them).
    IVolume* UpdateVolumeAt(const SVector3& point) override;
    void UseVolumeFogImmediately() override;
    void SetAmbientWeather(const char* effectName) override;
    void SetWeathEffect(const char* effectName) override;
    void PlayMapMusic(int32_t value, float fadeSeconds) override;
    void StopMapMusic(int32_t value, float fadeSeconds) override;
    SRosePusherGrid* GetPusherGrid() override { return &m_pusherGrid; }

    /// Makes a node of the class, places it and returns it (the id map holds it), or null for
    /// a class that is not registered or not a scene node, or a node that was refused.
    SSceneNode* CreateSceneNode(const char* className) override;
    /// The node of the id (borrowed), or null.
    SSceneNode* FindSceneNode(uint32_t id) const override;

    // Visibility and picking.

    /// Walks the octree from `cell` against the camera, classifying the visible nodes.
    void CullOctree(SOctreeCell* cell, const SVector3& centre, float halfSize, ICamera* camera,
                    int32_t inside);
    /// Puts a node into the bucket of its render layer.
    void ClassifyNode(SSceneNode* node, ICamera* camera);
    /// The hits of the segment among the nodes that accept `flags` (not `excluded`): the list
    /// (most recent first), or with PICK_NEAREST_ONLY the nearest alone; the caller deletes it.
    /// Null without hits or without an octree.
    SCheckResult* Pick(const SVector3& start, const SVector3& end, uint32_t flags,
                       SSceneNode* excluded) override;
    /// 1 when a ray from far above down to `point` hits anything.
    int32_t IsCoveredFromAbove(const SVector3& point) override;
    /// The ground value under `point` (0 in this program); `hit` receives the terrain hit.
    int32_t GetSceneGroundHeight(const SVector3& point, SVector3* hit);
    /// The ground-type name of the terrain under `point`, or null.
    const char* GetGroundTypeName(const SVector3& point);

    // Lights (the light lists live for one frame: filled after the walk, emptied after the
    // late list is drawn).

    /// Marks an enabled light that the camera sees active for the frame with its sort key (0 for
    /// a directional light, else squared camera distance - range^2); a light of lightness 0 or
    /// less, a disabled one and one the camera does not see are inactive.
    void ClassifyLight(SSceneNode* node, ICamera* camera);
    /// Fills the frame's light lists from the light bucket in CompareLights order: directional
    /// lights, and lights whose range ends within LIGHT_SELECT_DISTANCE of the camera.
    void SelectLights(ICamera* camera);
    /// < 0 when `a` goes before `b`: directional first, then active, then the smaller sort key.
    static int32_t CompareLights(const SLight* a, const SLight* b);
    /// Up to `max` active lights of the frame (borrowed) into `out`, from the active list
    /// (`fromActive` nonzero) or the shadow-casting one; none while dynamic lighting is off.
    void CollectLights(SLight** out, uint32_t* count, int32_t fromActive, uint32_t max);
    /// The light (borrowed) that lights `point` best: the first active directional light, else
    /// the nearest active point light whose range holds it or spot light whose outer cone does.
    SLight* FindLightAt(const SVector3& point) override;
    /// Empties both light lists.
    void ResetLights();
    uint32_t GetActiveLightCount() const { return m_activeLightCount; }
    SLight* GetActiveLight(uint32_t index) const
    {
        return index < m_activeLightCount ? m_activeLights[index] : nullptr;
    }
    uint32_t GetCastingLightCount() const { return m_castingLightCount; }

    // ISceneLighting: the frame's active lights whatever the point.
    int32_t CollectLights(const SVector3& centre, float range, ISceneLight** lights,
                          int32_t capacity) override;
    void GetAmbientColorAt(const SVector3& position, uint8_t* rgba) override;

    // State for the render batches and tests.

    SScenePusherGrid& GetScenePusherGrid() { return m_pusherGrid; }
    SOctreeCell* GetRoot() const { return m_root.get(); }
    size_t GetNodeCount() const { return m_nodeMap.size(); }
    const std::vector<SSceneNode*>& GetBucket(uint32_t index) const
    {
        return m_buckets[index % BUCKET_COUNT];
    }
    uint32_t GetPickCounter() const { return m_pickCounter; }
    const std::string& GetWeatherEffectName() const { return m_weatherEffect; }

    // The sky and the coronas (SOctreeSceneSky.cpp).

    /// The coronas of the scene.
    SCorona& GetCorona() override { return m_corona; }
    /// The sky drawn this frame (borrowed; the scene holds a reference while it is current), or
    /// null.
    SSky* GetCurrentSky() const { return m_currentSky; }
    void SetCurrentSky(SSky* sky);
    /// Offers the node's corona when it is on and the camera is within its distance.
    void RegisterCorona(SSceneNode* node, ICamera* camera);
    /// The scene's fog as the environment volumes set it: on, colour, start and end.
    uint32_t IsFogOn() const override { return m_fogOn; }
    uint32_t GetFogColor() const override { return m_fogColor; }
    float GetFogStart() const override { return m_fogStart; }
    float GetFogEnd() const override { return m_fogEnd; }
    void SetFogState(uint32_t on, uint32_t color, float start, float end);

    // The environment volumes (SOctreeSceneVolumes.cpp): of the volumes holding a point, the
    // first listed is chosen unless a later one lies inside its box or has its centre nearer.

    /// The volume with an ambience holding the camera, or null.
    SVolume* FindAmbienceVolume(ICamera* camera);
    /// The volume with music holding the camera, or null.
    SVolume* FindMusicVolume(ICamera* camera);
    /// The volume holding the point, or null.
    SVolume* FindVolumeAt(const SVector3& point);
    /// The ambient colour (ARGB) of the volume with ambient colours holding the point: its
    /// second colour when `second` is nonzero; NO_VOLUME_AMBIENT_COLOR without one.
    uint32_t GetAmbientColorAt(const SVector3& point, int32_t second);
    /// The frame's fog: the fogged volume of the frame holding the camera, blended towards when
    /// it changes, set on the render interface.
    void UpdateVolumeFog(IRenderInterface* renderInterface, ICamera* camera);
    /// The sky of the frame's volume with a sky holding the camera becomes the current sky.
    void SelectSky(ICamera* camera);
    /// The volume whose fog the scene shows (borrowed), or null.
    SVolume* GetFogVolume() const { return m_fogVolume; }
    /// The ambient colour where no volume gives one.
    static constexpr uint32_t NO_VOLUME_AMBIENT_COLOR = 0xFF4D4D4Du;
    /// The ambient sound of the volume holding the camera: started, faded in and out at
    /// 1 / the volume's fade time a second, handed to the next volume once silent.
    void UpdateAmbientVolume(ICamera* camera, float seconds);
    /// The ambient sound's level (0 to 1), fade flags and the volume it plays for (borrowed).
    float GetAmbienceLevel() const { return m_ambienceLevel; }
    uint32_t IsAmbienceFadingIn() const { return m_ambienceFadingIn; }
    uint32_t IsAmbienceFadingOut() const { return m_ambienceFadingOut; }
    SVolume* GetPlayingAmbience() const { return m_playingAmbience; }
    /// The fade speeds: without a volume, and of a volume whose fade time is 0 or less.
    static constexpr float AMBIENCE_DEFAULT_FADE_SPEED = 0.2f;
    static constexpr float AMBIENCE_INSTANT_FADE_SPEED = 10000000.0f;
    /// The camera's music: the weather's music once its effect is loaded, else the music of the
    /// volume holding the camera; weather music plays only inside a music volume.
    void UpdateMapMusic(ICamera* camera);
    /// The weather effect (borrowed; the scene holds a reference), or null.
    SEffect* GetAmbientWeather() const { return m_ambientWeather; }
    /// The weather's music name, empty without one.
    const std::string& GetWeatherMusicName() const { return m_weatherMusicName; }
    uint32_t IsWeatherMusicApplied() const { return m_weatherMusicApplied; }
    /// A weather fog colour (components 0 to 1) as ARGB: each channel × 255, truncated and
    /// limited to 0..255.
    static uint32_t PackWeatherFogColor(float alpha, float red, float green, float blue);

    // The projected shadows' steps of the frame (SOctreeSceneShadows.cpp); each does nothing
    // without the facade's shadow projector or while the quality's ProjectorEnable is off.

    /// The squared camera distance within which skeletal instances cast shadows.
    static constexpr float SHADOW_CASTER_SQUARED_DISTANCE = 16000000.0f;
    /// Offers a skeletal instance near the camera that passes its own tests as a caster.
    void OfferShadowCaster(SSceneNode* node, ICamera* camera);
    /// After the walk: the projector fits to its casters and builds its projection.
    void PrepareShadows(SViewport* view);

    // The outline pass of the facade (SOctreeSceneRender.cpp): nothing without one.

    /// Hands the pass the id of a visible, dynamic skeletal instance that asks for an outline,
    /// unless the facade suppresses outlines.
    void OfferOutline(SSceneNode* node);
    /// The pass draws the glow of the collected nodes and the nodes again.
    void RenderEdgePass(IRenderInterface* renderInterface, SViewport* view);
    /// After the terrain bucket: the listed receivers draw their shadow pass.
    void DrawShadowReceivers(IRenderInterface* renderInterface, SViewport* view);
    /// At the end of the frame: the projector draws (nothing) and always forgets its lists.
    void FinishShadows(IRenderInterface* renderInterface, SViewport* view);

private:
    // Destroy frees the scene.
    ~SOctreeSceneManager();

    // Removes every node and frees the octree and the id map's references.
    void RemoveEverything();
    // Enters a skeletal node into the pusher grid by its world box.
    void EnterPusher(SSceneNode* node);
    // Draws bucket `index` and the steps that follow it.
    void RenderBucket(uint32_t index, IRenderInterface* renderInterface, SViewport* view);
    // The batch passes after the buckets.
    void RenderBatches(IRenderInterface* renderInterface, SViewport* view);
    // The water surfaces' step of batch pass `pass` (1 collect, 2 draw), while the water is on.
    void RenderWaterSurfaces(IRenderInterface* renderInterface, SViewport* view, uint32_t pass);
    // The placeholder billboards' upload (pass 1) or draw (pass 2), with on-demand download.
    void RenderPlaceholders(IRenderInterface* renderInterface, SViewport* view, uint32_t pass);
    // Whether a node with an owner is drawn by the scene this frame.
    static int32_t DrawsOwnedNode(SSceneNode* node);
    // Whether the node takes part in the frame when only dynamic objects are drawn.
    static int32_t IsDynamicKind(SSceneNode* node);
    // Drops a light that leaves the scene from the frame's light lists.
    void ForgetLight(SSceneNode* node);

    std::map<uint32_t, SSceneNode*> m_nodeMap;
    std::vector<SSceneNode*> m_buckets[BUCKET_COUNT];
    std::vector<SSceneNode*> m_deadList;
    std::vector<SSceneNode*> m_volumes;
    std::unique_ptr<SOctreeCell> m_root;
    std::vector<SSceneNode*> m_lateList;
    uint32_t m_pickCounter = 0;
    std::string m_weatherEffect;
    SScenePusherGrid m_pusherGrid;
    const SSceneHost* m_host; // borrowed
    // The nodes of one update, each with a reference for the update's length.
    std::vector<SSceneNode*> m_updateList;
    // The frame's light lists (borrowed; emptied at the end of the frame and when a light
    // leaves) and the order SelectLights sorts the light bucket into.
    SLight* m_activeLights[MAX_FRAME_LIGHTS] = {};
    uint32_t m_activeLightCount = 0;
    SLight* m_castingLights[MAX_FRAME_LIGHTS] = {};
    uint32_t m_castingLightCount = 0;
    std::vector<SLight*> m_lightOrder;
    SCorona m_corona;
    SSky* m_currentSky = nullptr; // one reference
    // The frame's outline pass: the ids collected before the buckets, and whether the map
    // draws the pass after the batches.
    uint32_t m_edgeCount = 0;
    int32_t m_lateEdge = 0;
    uint32_t m_fogOn = 0;
    uint32_t m_fogColor = 0;
    float m_fogStart = 0.0f;
    float m_fogEnd = 0.0f;
    // The fog's blend towards a new volume: start, end and the colour's four channels.
    struct SFogBlend
    {
        float from[6] = {};
        float to[6] = {};
        double elapsed = 0.0;
        double duration = 0.0;
        uint32_t active = 0;
    };
    SFogBlend m_fogBlend;
    SVolume* m_fogVolume = nullptr; // borrowed: cleared when the volume leaves
    // The volumes of the ambience and the music (borrowed: cleared when they leave).
    SVolume* m_currentAmbience = nullptr;
    SVolume* m_previousAmbience = nullptr;
    SVolume* m_playingAmbience = nullptr;
    SVolume* m_lastMusicVolume = nullptr;
    uint32_t m_ambienceEnabled = 1;
    uint32_t m_ambienceFadingIn = 0;
    uint32_t m_ambienceFadingOut = 0;
    float m_ambienceLevel = 0.0f;
    float m_ambienceFadeSpeed = AMBIENCE_DEFAULT_FADE_SPEED;
    // The audio system's answers for a sound's state.
    static constexpr int32_t AMBIENCE_SOUND_STOPPED = 1;
    static constexpr int32_t AMBIENCE_SOUND_PAUSED = 2;
    // Starts or stops a volume's ambient sound; the fade speed a volume gives; one fade step.
    void StartAmbience(SVolume* volume, float volume01);
    void StopAmbience(SVolume* volume);
    static float AmbienceFadeSpeedOf(const SVolume* volume);
    void StepAmbience(float seconds);
    // The ambience state back to its constructed values.
    void ResetAmbience();
    // Forgets every reference to a volume that leaves the scene.
    void ForgetVolume(SSceneNode* node);
    // Steps the fog's blend by the scene's time.
    void StepFogBlend();
    // The weather effect's fog over the volumes' when it is loaded and keeps no volume fog.
    void ApplyWeatherFog();
    // Plays `name` on the camera unless it plays already.
    static void PlayCameraMusic(ICamera* camera, const char* name, float fadeIn, float fadeOut);
    // Releases the weather effect.
    void ReleaseAmbientWeather();
    // The weather state back to its constructed values.
    void ResetAmbientWeather();
    SEffect* m_ambientWeather = nullptr; // one reference
    std::string m_weatherMusicName;
    uint32_t m_weatherMusicApplied = 0;
};
