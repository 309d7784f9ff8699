#pragma once

#include <atomic>
#include <cstdint>

class ICamera;
class ICameraAction;
class IEmitter;
class IMeshEdgePass;
class INavigation;
class IOctreeSceneManager;
class IShadowProject;
class ITolvek;
class SAudioSystem;
class SEmitterBatch;
class SEngineCapabilityTable;
class SProject;
class SGraphicObject;
class SObject;
class SStaticMeshRoseVertexStreamBatch;
class STerrainRoseBatch;
class SViewport;
struct SQuaternion;
struct SVector3;
struct SAnimEndRecord;
struct STriggerNotifyRecord;
struct STriggerTextRecord;
struct STriggerPassRecord;
struct SEffectEndRecord;
struct SDamageNotifyRecord;

/// What the scene reads and calls of the graphics facade: the switches of its scene settings,
/// its quality table and the post processor's screen blur. The facade installs itself at its
/// Init with SSetSceneHost and removes itself at tear-down; without a host the scene runs as
/// without a facade (no camera effect, shakes allowed, no blur). Render thread only.
class ISceneHost
{
public:
    /// Nonzero while ambient effects (the camera's effect among them) are on.
    virtual int32_t GetAmbientEffect() const = 0;
    /// Nonzero while camera shakes are disabled by a graphics setting.
    virtual int32_t IsCameraShakeDisabled() const = 0;
    /// The render quality table with its current level.
    virtual SEngineCapabilityTable& GetQualityTable() = 0;
    /// Starts a timed screen blur of the post processor: its mode, the hold time, the fade-out
    /// and the fade-in (seconds), each fade with its enable flag.
    virtual void BeginFuzzy(int32_t mode, float holdTime, float fadeOutTime, int32_t fadeOut,
                            float fadeInTime, int32_t fadeIn) = 0;
    /// Nonzero while the scene is paused.
    virtual int32_t IsScenePaused() const = 0;
    /// The frame's scaled time step in seconds (frame seconds times the global time scale).
    virtual float GetSceneDelta() const = 0;
    /// The scene node the facade knows under `nodeId` (borrowed), or null.
    virtual SGraphicObject* FindSceneNode(int32_t nodeId) = 0;
    /// Reports the end of a node's work to the game client: the logic thread calls `callback`
    /// (a client callback) with `userData` after the frame; threaded through the callback
    /// ring.
    virtual void PostNodeNotify(uint64_t callback, uint64_t userData) = 0;
    /// Stops every sound `owner` plays, of any file and channel (an effect that goes away).
    virtual void StopOwnerSounds(SGraphicObject* owner) = 0;

    // What the scene of the current map reads and calls each frame.

    /// The camera the scene is updated around: the second camera when one is set, else the
    /// main camera (borrowed), or null.
    virtual ICamera* GetSceneCamera() = 0;
    /// The node the camera controller focuses on (borrowed), or null; the controller updates it.
    virtual SGraphicObject* GetSceneFocusNode() = 0;
    /// The current map object (borrowed) while it is loaded, else null.
    virtual SGraphicObject* GetLoadedSceneMap() = 0;
    /// The current map slot's map object (borrowed), loaded or not, or null when the slot is
    /// empty; any thread. A host without map slots answers its loaded map.
    virtual SGraphicObject* GetCurrentSceneMap() { return GetLoadedSceneMap(); }
    /// Destroys a dynamic scene node by id: out of the facade's node maps and of its scene.
    virtual void DestroySceneNodeById(int32_t nodeId) = 0;
    /// Nonzero while only dynamic objects are drawn.
    virtual int32_t IsOnlyDynamicRender() = 0;
    /// The render batches the scene fills and draws, two of each (borrowed; null before the
    /// facade's Init): the emitter batches, the terrain and the static-mesh vegetation.
    virtual SEmitterBatch* GetSceneEmitterBatch(uint32_t index) = 0;
    virtual STerrainRoseBatch* GetSceneTerrainRoseBatch(uint32_t index) = 0;
    virtual SStaticMeshRoseVertexStreamBatch* GetSceneStaticMeshRoseBatch(uint32_t index) = 0;

    // What the particle emitters read and call while they simulate.

    /// Raises the frame's count of live particles updated by `count` (the facade clears it at
    /// the start of each frame).
    virtual void AddLiveParticles(int32_t count) = 0;
    /// Whether a particle at `point` hits the ground: 1 with the hit point and the surface's
    /// unit normal written, else 0 with both untouched.
    virtual int32_t QueryParticleHit(const SVector3& point, SVector3* hitPoint,
                                     SVector3* normal) = 0;
    /// Hands a script text to the logic's script execution.
    virtual void ExecSceneScript(const char* text) = 0;
    /// Nonzero while the facade has an audio system.
    virtual int32_t HasSceneAudio() = 0;
    /// Plays a sound for `owner` at `position` through the audio system (its PlayOwnerSound);
    /// 1 when played or already playing, else 0.
    virtual int32_t PlaySceneOwnerSound(SGraphicObject* owner, const char* name, uint32_t flags,
                                        const SVector3& position, float referenceDistance,
                                        float volume, float rolloff, float maxDistance) = 0;

    // What the particle emitters read and call while they draw.

    /// Nonzero while effects are drawn into the UI: emitters hand their streams to the
    /// dynamic buffers (UpdateVertexStream, UpdateIndexStream) instead of drawing.
    virtual int32_t IsStreamUpdateOnly() = 0;
    /// Nonzero while the UI effect layer draws effects with an orientation of their own (each
    /// effect's UI rotation enters its emitters' transforms).
    virtual int32_t IsUiEffectOriented() = 0;
    /// Nonzero while the UI effect layer draws in its 3-D mode.
    virtual int32_t IsUiEffect3D() = 0;
    /// The UI effect layer's dynamic-buffer slot `index` (0 vertices, 1 indices) of the
    /// stream-update-only mode.
    virtual uint32_t GetUiEffectStreamSlot(uint32_t index) = 0;
    /// Lists `emitter` for the frame's distortion post pass.
    virtual void AddSceneDistortEmitter(IEmitter* emitter) = 0;

    // What the map's sound nodes read.

    /// The facade's audio system (borrowed), or null while it has none.
    virtual SAudioSystem* GetSceneAudioSystem() = 0;
    /// Nonzero while the ambient sounds of maps are switched off.
    virtual int32_t IsSceneAmbientSoundDisabled() = 0;
    /// The eye of the current camera, the one the audio listener stands at: 1 with `eye`
    /// written, or 0 (untouched) while no camera is shown.
    virtual int32_t GetSceneCameraEye(SVector3* eye) = 0;

    // What the skeletal instances read.

    /// Nonzero while the current map is loaded and forces its own render layer on skinned
    /// characters; 0 for a host without maps.
    virtual int32_t IsSceneMapLayerForced() { return 0; }
    /// The facade's alternate sequence flag (skeletal instances choose their second sequence
    /// set by it; the camera controller reads it); 0 for a host without one.
    virtual int32_t IsSceneAlternateSequence() { return 0; }

    // What the camera controller reads.

    /// The camera controller the facade made (borrowed), or null.
    virtual SObject* GetSceneViewController() { return nullptr; }

    // What the scene nodes' movement reads and calls (render thread).

    /// The facade's world unit scale (100 unless changed): movement speeds are multiplied by it.
    virtual float GetWorldScale() = 0;
    /// The current map's conversions between world and logic coordinates (x, -z, y) through its
    /// navigation: integral (truncated) or float; the float ones copy their input without a map.
    virtual void WorldToLogicPos(const SVector3& world, int32_t* logic) = 0;
    virtual void WorldToLogicPosF(const SVector3& world, float* logic) = 0;
    virtual void LogicToWorldPos(const int32_t* logic, SVector3* world) = 0;
    virtual void LogicToWorldPosF(const float* logic, SVector3* world) = 0;
    /// The number of map slots, and the scene and navigation of slot `index` (borrowed; either
    /// may be null).
    virtual uint32_t GetSceneMapSlotCount() = 0;
    virtual IOctreeSceneManager* GetSlotSceneManager(uint32_t index) = 0;
    virtual INavigation* GetSlotNavigation(uint32_t index) = 0;
    /// The navigation of the current map slot (borrowed), or null.
    virtual INavigation* GetCurrentSceneNavigation() = 0;
    /// The view of the scene camera, whose screen rays the nodes aim along (borrowed), or null.
    virtual SViewport* GetSceneView() = 0;
    /// Nonzero while the facade runs its render side on a thread of its own.
    virtual int32_t IsSceneThreaded() = 0;
    /// Hands a node's navigation hit {node id, three values} to the collision callback, when one
    /// is set (unthreaded facades only: the caller checks).
    virtual void CallCollisionCallback(const int32_t* record) = 0;

    // What the effects read and call while they play (render thread).

    /// The frame's count of live particles updated so far.
    virtual int32_t GetLiveParticles() = 0;
    /// Puts the frame's count back to `count` (a prewarm's particles are not the frame's).
    virtual void SetLiveParticles(int32_t count) = 0;
    /// Raises the frame's count of effects updated by one.
    virtual void CountSceneEffectUpdate() = 0;
    /// Asks for a global slow motion of `seconds` at `scale` (the facade keeps at most five).
    virtual void AddSceneTimeDilation(float seconds, float scale) = 0;
    /// The screen-size factor of screen-constant and UI effects.
    virtual float GetScreenSizeFactor() = 0;
    /// The scene view's size in pixels.
    virtual void GetSceneScreenSize(float* width, float* height) = 0;
    /// The UI effect layer: its UI box, a screen point turned into a position in its view, and
    /// the hand-over of a UI effect it draws this frame.
    virtual void GetUiEffectBox(float* width, float* height) = 0;
    virtual void UiScreenToPosition(float x, float y, SVector3* position) = 0;
    virtual void SubmitUiEffect(SGraphicObject* effect) = 0;
    /// An effect's notifications to the logic: `callback` (a client callback) gets (1, user
    /// data, the three numbers, value), or (8, user data, null, 0) for the UI one; threaded as
    /// "NotifyClientCall" and "UINotifyCall" records on the callback ring, else called at once.
    virtual void PostEffectClientNotify(uint64_t callback, uint64_t userData,
                                        const int32_t* numbers, uint32_t value) = 0;
    virtual void PostEffectUiNotify(uint64_t callback, uint64_t userData) = 0;
    /// Nonzero while the facade has a current light environment; that environment's intensity.
    virtual int32_t HasSceneLightEnvironment() = 0;
    virtual float GetSceneLightIntensity() = 0;

    // What the sky and the coronas read (render thread).

    /// The scaled running time in seconds (the sum of the scaled frame steps); 0 without time.
    virtual float GetSceneTotalTime() { return 0.0f; }
    /// The scene of the current map slot (borrowed), or null.
    virtual IOctreeSceneManager* GetCurrentSceneManager() { return nullptr; }
    /// Nonzero while the facade draws without sky.
    virtual int32_t IsSceneSkyLess() { return 0; }
    /// Nonzero while the facade draws its mirrored (reflection) pass.
    virtual int32_t IsSceneMirroredPass() { return 0; }
    /// Nonzero while the flag of the facade's current scene holder is on: skeletal instances
    /// an emitter draws then keep their parent's transform out (their inherited flag cleared).
    virtual int32_t IsSceneHolderFlagOn() { return 0; }
    /// Nonzero while the scene shows the fog of its volumes ("EnableSceneFog").
    virtual int32_t IsSceneFogEnabled() { return 0; }
    /// Switches the post processor's motion blur on at `strength` (held to its maximum); its
    /// restart flag is set when the blur was off.
    virtual void ApplySceneMotionBlur(float /*strength*/) {}
    /// Switches the post processor's motion blur off at strength 0.
    virtual void StopSceneMotionBlur() {}
    /// A free projector index of the facade's projector list, or -1 (this facade hands out
    /// none).
    virtual int32_t AllocSceneProjector() { return -1; }
    /// Marks the index as in use.
    virtual void ActivateSceneProjector(int32_t /*index*/) {}
    /// Hands the index back.
    virtual void FreeSceneProjector(int32_t /*index*/) {}
    /// The projector at the index (borrowed), or null at or beyond the list's end.
    virtual SProject* GetSceneProjector(int32_t /*index*/) { return nullptr; }

    // What the skeletal instances read and post while they play.

    /// The graphics frame counter; 0 for a host without frames.
    virtual uint32_t GetSceneFrameCounter() { return 0; }
    /// An animation event for the logic (`name` the post's name): on the callback ring when
    /// threaded or `early`, else on the direct queue that runs after the frame. The host sets
    /// the record's executor.
    virtual void PostAnimEvent(const SAnimEndRecord& /*record*/, const char* /*name*/,
                               int32_t /*early*/)
    {
    }
    /// A notify event for the logic: on the callback ring when threaded, else on the direct
    /// queue. The host sets the record's executor.
    virtual void PostNotifyEvent(const STriggerNotifyRecord& /*record*/, const char* /*name*/) {}
    /// A trigger's passed notification ("Triggered", 48 bytes): on the callback ring when
    /// threaded, else on the queue that runs after the frame. The host sets the executor.
    virtual void PostTriggeredEvent(const STriggerPassRecord& /*record*/, const char* /*name*/) {}
    /// The end of a trigger's key frames and a key frame's damage notification: on the callback
    /// ring only (unthreaded, the trigger calls the logic at once). The host sets the executor.
    virtual void PostEffectEndEvent(const SEffectEndRecord& /*record*/, const char* /*name*/) {}
    virtual void PostDamageNotifyEvent(const SDamageNotifyRecord& /*record*/, const char* /*name*/)
    {
    }

    // What the animation triggers read and call (render thread).

    /// The state of `owner`'s sound `name` with `key` (-1 any) in the audio system (its
    /// GetSoundState): 0 playing or waiting for its file, 1 stopped or unknown (also without
    /// audio), 2 paused.
    virtual int32_t GetSceneSoundState(SGraphicObject* /*owner*/, const char* /*name*/,
                                       int32_t /*key*/)
    {
        return 1;
    }
    /// Stops `owner`'s sound of the file `name` with `key` (-1 any); nothing without audio.
    virtual void StopSceneOwnerSound(SGraphicObject* /*owner*/, const char* /*name*/,
                                     int32_t /*key*/)
    {
    }
    /// A trigger's text notification for the logic, sent on the callback ring as `name`; the
    /// host sets the record's executor.
    virtual void PostTriggerText(const STriggerTextRecord& /*record*/, const char* /*name*/) {}
    /// The extra setting of the post processor's screen blur.
    virtual void SetSceneFuzzyExtra(float /*value*/) {}

    // What the static meshes read and call (render thread).

    /// Nonzero while missing resources are fetched as the game runs ("ResDownLoad"): meshes
    /// then draw grey stand-ins while their materials download.
    virtual int32_t IsSceneDownloadOnDemand() { return 0; }
    /// The facade's deferred-drawing switch; nothing sets it, so it stays 0.
    virtual int32_t IsSceneDeferredDrawing() { return 0; }
    /// The facade's terrain warm-up counter (borrowed; terrains draw nothing while it is 0 or
    /// less and count it up instead), or null for a host without one.
    virtual int32_t* GetSceneTerrainWarmUp() { return nullptr; }
    /// The facade's water flag: the water surfaces of the current map take their batch-pass
    /// steps while it is on.
    virtual int32_t IsSceneWaterEnabled() { return 0; }
    /// The placeholder-point list the facade made at start-up with on-demand download
    /// (`SCasualDrawList`, borrowed), or null.
    virtual ITolvek* GetSceneCasualDrawList() { return nullptr; }
    /// The static mesh tree the facade made at start-up (borrowed), or null.
    virtual ITolvek* GetSceneStaticMeshTree() { return nullptr; }
    /// The map object of slot `index` (borrowed), loaded or not, or null.
    virtual SGraphicObject* GetSlotSceneMap(uint32_t /*index*/) { return nullptr; }
    /// The facade's shadow projector (borrowed), or null.
    virtual IShadowProject* GetSceneShadowProject() { return nullptr; }
    /// The facade's outline pass (borrowed), or null.
    virtual IMeshEdgePass* GetSceneEdgePass() { return nullptr; }
    /// Nonzero while the facade suppresses outlines: the scene then collects no outlined node.
    virtual int32_t IsSceneOutlineSuppressed() { return 0; }
    /// A map's load has ended (whatever its result): the facade reports it to the logic (the
    /// callback record, the callback at once, or with on-demand download its own check).
    virtual void ReportSceneMapLoaded(SGraphicObject* /*map*/) {}
    /// Binds the facade's camera tracks to the loaded maps (acts once).
    virtual void BindSceneMapCurves() {}
    /// A loaded map's global lighting: the facade keeps `mode` and `colour` and hands the colour
    /// and (x, y, z, 0) of `vector` to its graphics adapter, when it has one.
    virtual void ApplySceneMapGlobalLight(uint32_t /*mode*/, uint32_t /*colour*/,
                                          const SVector3& /*vector*/)
    {
    }
    /// The facade's camera track `curveName` of map `mapName` (borrowed), or null.
    virtual ICameraAction* GetSceneMapCurve(const char* /*mapName*/, const char* /*curveName*/)
    {
        return nullptr;
    }

    // What the camera actions use (render thread).

    /// The camera camera actions bind at their PostLoad: the off-screen view's when that view
    /// exists, else the main view's (borrowed), or null.
    virtual ICamera* GetCameraActionCamera() { return GetSceneCamera(); }
    /// Raises `camera` until nothing covers its view rectangle (the camera controller's
    /// KeepCameraAboveGround).
    virtual void KeepSceneCameraAboveGround(ICamera* /*camera*/) {}
    /// Hands the pose a camera action placed the camera at to the camera controller (the
    /// facade's SetCameraOrientation with the keep flag, then ResetCameraToPosition).
    virtual void HandCameraPoseToController(const SQuaternion& /*orientation*/,
                                            const SVector3& /*position*/)
    {
    }

    // What the skinned draw passes read (render thread).

    /// The seconds left of the facade's settling time after a map switch (0 when none): skinned
    /// characters draw nothing while it runs.
    virtual float GetScenePostSwitchTime() { return 0.0f; }
    /// The facade's scale of the dynamic lights and of the ambient colour skinned characters are
    /// lit with (lights of a fixed colour keep theirs); 1 for a host without one.
    virtual float GetSceneDynamicLightScale() { return 1.0f; }

protected:
    ~ISceneHost() = default;
};

/// The slot of the installed host (one per process; C++17 inline, so one instance).
inline std::atomic<ISceneHost*>& SSceneHostSlot()
{
    static std::atomic<ISceneHost*> host{nullptr};
    return host;
}

/// Makes `host` (or null) the facade the scene uses; the host outlives its use.
inline void SSetSceneHost(ISceneHost* host)
{
    SSceneHostSlot().store(host);
}

/// The installed host, or null.
inline ISceneHost* SGetSceneHost()
{
    return SSceneHostSlot().load();
}
