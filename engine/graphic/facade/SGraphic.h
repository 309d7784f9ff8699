#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/IAudioHost.h"
#include "engine/audio/SAudioSystem.h"
#include "engine/base/core/SEvent.h"
#include "engine/base/core/SMutex.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/SThreadParamData.h"
#include "engine/graphic/device/SEngineCapabilityTable.h"
#include "engine/graphic/device/SGraphicViewport.h"
#include "engine/graphic/facade/IGraphic.h"
#include "engine/graphic/facade/SGraphicInitInfo.h"
#include "engine/graphic/facade/SNotifyRecords.h"
#include "engine/graphic/facade/SWorldParameters.h"
#include "engine/graphic/pipeline/IPostProcessHost.h"
#include "engine/graphic/pipeline/IRoseBatchHost.h"
#include "engine/graphic/ui/IUiHost.h"
#include "engine/graphic/ui/SGraphicRecord.h"
#include "engine/graphic/ui/SUiRenderer.h"
#include "engine/sceneapi/IMeshEdgePass.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/IShadowProject.h"
#include "engine/sceneapi/SSceneHost.h"

class IAdapter;
class ICamera;
class ICameraAction;
class IMap;
class INavigation;
class IViewController;
class IRenderInterface;
class IOctreeSceneManager;
class ITolvek;
class SAudioSystem;
class SEmitterBatch;
class SUiEffectManager;
class SHWStaticMeshRoseVertexStreamBatch;
class SHWTerrainRoseBatch;
class SFileAsynLoader;
class SGraphicObject;
class SMapTrackStore;
class SObject;
class SOutput;
class SRenderPostProcessor;
class SViewport;
struct SResourceRegistry;

/// The callback that hears of a node's navigation hit: {node id, contact x, y, z (hundredths)}.
using SCollisionCallBack = void (*)(const int32_t* record);

/// A slowing or hastening of the scene's time for a while.
struct STimeDilation
{
    float elapsed = 0.0f;
    float duration = 0.0f;
    float factor = 1.0f;
};

/// One of the four slots of open maps.
struct SGraphicMapSlot
{
    IOctreeSceneManager* sceneManager = nullptr; ///< owned; destroyed with the slot's map
    INavigation* navigation = nullptr;           ///< one reference
    SGraphicObject* map = nullptr;               ///< the map object, one reference
    int32_t id = -1;
    /// 1 from the open of the slot's map until a switch makes it current: the view does not draw
    /// its scene meanwhile (a map opened into the current slot does not show before its switch).
    uint32_t awaitingSwitch = 0;
};

/// The graphics facade: the one object through which the host, the game
/// logic, the UI and the scripts reach rendering, the scene, the camera and
/// sound. It owns the graphics device and the engine's render-side
/// singletons, and in threaded mode the two rings between the logic threads
/// and the render thread: every operation that changes render-side state is
/// packed into a record of the command ring, which the render thread
/// executes; what the render side reports travels back through the callback
/// ring, which the logic thread drains. Unthreaded, operations run at once
/// and the notifications wait on five pending lists until the frame ends.
/// It is also the resource layer's host (switches, registry, loader, track
/// store, open maps, image hooks, log output).
///
/// Threads: CreateGraphic, Init, the render-side steps and every command
/// executor on the render thread (the one thread when unthreaded); posting
/// operations on any thread; ProcessCallbacks, RunPendingCallbacks and the
/// callback executors on the logic thread. The reference count is plain: the
/// host's start-up and shut-down code alone change it.
class SGraphic : public IResourceHost,
                 public IAudioHost,
                 public IRoseBatchHost,
                 public IPostProcessHost,
                 public IUiHost,
                 public ISceneHost,
                 public IGraphic
{
public:
    /// The command ring: bytes and largest record (its length field included).
    static constexpr uint32_t COMMAND_RING_SIZE = 4194304;
    static constexpr uint32_t COMMAND_LARGEST_RECORD = 131120;
    /// The callback ring: bytes and largest record.
    static constexpr uint32_t CALLBACK_RING_SIZE = 262144;
    static constexpr uint32_t CALLBACK_LARGEST_RECORD = 1200;
    /// World units per logic unit.
    static constexpr float WORLD_FACTOR = 100.0f;
    /// The pacing interval of a new facade, in milliseconds.
    static constexpr uint32_t DEFAULT_FRAME_INTERVAL = 40;
    /// Bytes of a script text in a record, terminator included.
    static constexpr uint32_t SCRIPT_TEXT_SIZE = 512;
    /// The pacing interval reported without the UI frame limit, and the cap of the table's.
    static constexpr uint32_t CAPPED_FRAME_INTERVAL = 33;
    /// Pacing with only dynamic objects drawn: threshold and reported interval.
    static constexpr uint32_t DYNAMIC_FRAME_THRESHOLD = 15;
    static constexpr uint32_t DYNAMIC_FRAME_INTERVAL = 16;
    /// Pacing while the application is not active.
    static constexpr uint32_t INACTIVE_FRAME_THRESHOLD = 60;
    /// Frame-time samples older than this (ms) leave the average, all but the last two.
    static constexpr uint32_t FRAME_SAMPLE_WINDOW = 100;
    /// The longest a switch into a map holds the view (ms) while the map's loads go on.
    static constexpr uint32_t SWITCH_SHOW_LIMIT_MS = 5000;
    /// The second timer restarts after this many seconds.
    static constexpr float CYCLE_SECONDS = 1800.0f;
    /// The scaled time runs at least this fast.
    static constexpr float MIN_DILATION = 0.1f;
    /// Idle device resources are released this long after a resume (seconds).
    static constexpr float RESTORE_DELAY = 1.5f;

    /// Makes the device (one reference for the caller), or null.
    using SAdapterCreator = IAdapter* (*)();
    /// Test seam: the device comes from `creator` (null: SCreateAdapter).
    static void SetAdapterCreator(SAdapterCreator creator);
    /// Test seam: the rings a later threaded Init makes (bytes and largest record each; 0 for
    /// both of a ring keeps its normal capacity).
    static void SetRingCapacities(uint32_t commandSize, uint32_t commandLargest,
                                  uint32_t callbackSize, uint32_t callbackLargest);

    // Reference counting.

    uint32_t AddRef() override;
    /// Destroys the facade at 0 (tearing down what Init made, when it succeeded); the new count.
    uint32_t Release() override;
    uint32_t GetRefCount() override { return m_refCount; }

    // Creation and initialisation.

    /// Brings up the device and the engine's render-side singletons and, threaded, the rings; 1,
    /// or 0 with a log line when there is no device or it cannot be set up. 1 at once when done
    /// before.
    int32_t Init(const SGraphicInitInfo* info) override;
    /// Null.
    void* ReservedSlot5() override { return nullptr; }
    /// The zero vector.
    SVector3 ReservedSlot144() override { return SVector3::ZERO; }
    /// No effect.
    void ReservedSlot178(int32_t /*line*/, const char* /*text*/) override {}
    /// No effect.
    void ReservedSlot179() override {}
    /// No effect.
    void ReservedSlot180() override {}
    /// Stores the resource-download switch: missing resources are downloaded only while it and
    /// on-demand download are both set.
    void ReservedSlot212(int32_t value) override { m_resourceDownload.store(value); }
    /// Posted as "EnableFullScreenDialogMode" when threaded; it has no effect.
    void EnableFullScreenDialogMode(int32_t value) override;
    /// The square root.
    float SquareRoot(float value) override;
    /// Pi at or below -1, 0 at or above 1, else acos.
    float SafeAcos(float value) override;
    /// The world factor (100).
    float GetFrameDelta() const { return m_worldFactor; }
    /// Stores the callback that the forwarding executor calls with its record (any thread; the
    /// executor reads it on the render thread).
    void SetEffectCallBackFun(SEffectCallBack callback) override
    {
        m_effectCallback.store(callback);
    }
    /// The UI renderer, made on the first call after Init succeeded (the facade keeps that
    /// reference), with one more reference for the caller; null before Init.
    SUiRenderer* GetUiRenderer() override;
    /// The audio system, made on the first call (the facade keeps one reference), with one more
    /// reference for the caller; works before Init. Null when it cannot be made.
    SAudioSystem* GetAudioSystem() override;

    // Render quality.

    /// Posts "SetRenderQuality": the level becomes current unless it is already or lies outside
    /// 0 to 4; threaded the send's result, else 1.
    int32_t SetRenderQuality(int32_t level) override;
    /// The current level (any thread).
    uint32_t GetRenderQuality() const override { return m_quality.GetCurrentLevel(); }
    /// The highest level the quality file allows (any thread).
    uint32_t GetMaxRenderQuality() const override { return m_quality.GetMaxRenderLevel(); }
    /// Render side: makes `level` current (again when forced); the off-screen view, the shadow
    /// projector and the device follow the new row. A level outside 0 to 4 is ignored.
    void SetRenderLevel(uint32_t level, int32_t force);
    /// Render side: stores the down-sample mode; a change rebuilds the off-screen view.
    void SetDownSample(uint32_t mode);
    /// The quality table (render side; its levels may be read anywhere).
    SEngineCapabilityTable& GetQualityTable() override { return m_quality; }

    // The frame.

    /// Render thread (the host's frame unthreaded): paces by the quality table, runs one frame
    /// when its interval has passed, then the commands posted meanwhile. Before that the render
    /// thread waits until the frame is due (or the pacing changes); the host's frame sleeps 1 ms.
    /// The render thread holds a table without a limit (0) to the 33 ms cap.
    void Tick() override;
    /// Render side: time, world update, render and device ageing of one frame.
    void Frame();
    /// Render side: draws and presents the frame unless rendering is stopped.
    void Render();
    /// Pushes `clock` onto the frame-time samples; the average interval in ms over the last
    /// 100 ms (the last two samples always count), 0 with fewer than two samples.
    float FrameIntervalAverage(uint32_t clock);
    /// The pacing interval of the last tick, at most 33 (any thread).
    uint32_t GetFrameInterval() const override;

    // Switches (any thread unless said; threaded, each posts its record under its name).

    /// Stops (0) or resumes rendering; stopping returns once the render thread has stopped, or
    /// at once when its record could not be sent.
    void EnableRender(int32_t enable) override;
    /// Stops or resumes rendering at once: the flags change on the calling thread; the device's
    /// and the audio's steps run on the render thread before its next frame.
    void EnableRenderDirect(int32_t enable) override;
    /// 1 while rendering is not suspended.
    int32_t IsRenderEnabled() const override { return m_renderSuspended.load() == 0 ? 1 : 0; }
    /// 0 active; non-zero paces at 60 ms; 2 also stops rendering. Takes effect at once.
    void SetApplicationState(int32_t state) override;
    /// Paces by the table's UI column while set. Takes effect at once.
    void EnableUiFrameLimit(int32_t enable) override;
    /// Application state := enable != 0 and down-sample := enable.
    void EnableSavePowerRender(int32_t enable) override;
    /// Only dynamic objects are drawn while set; the scene target is cleared to `color`.
    void SetOnlyDynamicObjRender(int32_t enable, uint32_t color) override;
    /// 0: frames only clear; the scene is not drawn.
    void SetSceneRenderEnable(int32_t enable) override;
    /// The low-memory level: texture quality, and the device frees what it can.
    void EnableLowMemState(int32_t level) override;
    /// The window ends: the device is released and rendering never resumes.
    void HandleWindowTerm() override;
    /// The UI renderer drops its attack billboards but kinds 6 and 7.
    void ClearAttackBillboard() override;
    /// Changes the display; threaded the send's result, else _ResetDisplaySetting's.
    int32_t ResetDisplaySetting(const SGraphicDisplaySetting* setting) override;
    /// Render side: 1 applied or unchanged, 0 without a device or when the device refuses.
    int32_t _ResetDisplaySetting(const SGraphicDisplaySetting& setting);
    /// Narrows the client area to at most the display size (threaded: posted).
    void UpdateClientViewport(uint32_t width, uint32_t height) override;
    /// Render side: UpdateClientViewport's work.
    void _UpdateClientViewport(uint32_t width, uint32_t height);
    /// The engine-event callback (posted); the other two take effect at once.
    void SetGraphicCallBackFun(SGraphicCallBack callback) override;
    void SetNodeEventCallBackFun(SGraphicNodeEventCallBack callback) override
    {
        m_nodeEventCallback.store(callback);
    }
    void SetFrameCallBackFun(SFrameCallBack callback) override { m_frameCallback.store(callback); }
    /// Hands a script text (at most 511 characters) to the logic's script callback.
    void ExecScript(const char* text);

    // Scene-wide settings.

    /// Posts "SetScreenShotsPath": screenshots are written to `path` under the screenshot
    /// folder. A path that is not relative, holds "..", is empty or too long keeps the old one
    /// (logged). Nothing for null.
    void SetScreenShotsPath(const char* path) override;
    /// Posts "ScreenShots": the next rendered frame is written as a PNG file, then the request
    /// is cleared.
    void ScreenShots() override;
    /// Render side: the screenshot path and whether one is asked for.
    const std::string& GetScreenShotsPath() const { return m_screenShotPath; }
    int32_t IsScreenShotRequested() const { return m_screenShotRequest; }

    // Maps (posted operations any thread; the helpers render side).

    /// Posts "OpenMap" (blocking): 1 threaded, else _OpenMap's result; 0 for null. Threaded, a
    /// map the render thread then refuses (opened already, every slot in use) is reported as
    /// a failed load (GRAPHIC_EVENT_MAP_FAILED), as the load of a map that cannot be read is.
    int32_t OpenMap(const char* name) override;
    /// Posts "CloseMap"; nothing for an empty name.
    void CloseMap(const char* name) override;
    /// Posts "SwitchMap" (blocking); nothing for an empty name.
    void SwitchMap(const char* name) override;
    /// Render side: opens the map in the first free slot and starts its load; 1, or 0 logged.
    int32_t _OpenMap(const char* name);
    void _CloseMap(const char* name);
    void _SwitchMap(const char* name);
    /// The navigation registered as "Map/<name>.Nav", one reference for the caller; null when
    /// the name is refused or there is no navigation creator.
    INavigation* LoadNavigation(const char* name) override;
    /// The slot whose map has this name, or null.
    SGraphicMapSlot* FindMapByName(const char* name);
    /// The position's y becomes the current navigation's logic-origin y.
    void SnapToGround(SVector3* position);
    /// The conversions through the current map's navigation (see each).
    void WorldToLogicPos(const SVector3& world, int32_t* logic) override;
    void WorldToLogicPosF(const SVector3& world, float* logic) override;
    void LogicToWorldPos(const int32_t* logic, SVector3* world) override;
    void LogicToWorldPosF(const float* logic, SVector3* world) override;
    /// The camera operations' conversion: the origin without a navigation.
    SVector3 LogicToWorldOrZero(const SPosParameter& position);
    int32_t QueryPositionFlags(const SVector3& /*position*/) { return 0; }
    int32_t CameraPositionQuery(const SVector3& /*position*/) { return 0; }
    /// Frame step: reports an on-demand map whose resources became ready.
    void CheckMapLoaded();
    /// Frame step: applies the pending switch once its map is loaded.
    void ApplyPendingSwitch();
    /// Render side, before a frame is presented: 0 while a switch into a map holds the view.
    /// From the switch on, frames are drawn (so that they ask for what they show) but the view
    /// keeps the frame it showed before, until a frame is drawn with the switch applied, no load
    /// of the process under way before its drawing (`pendingBefore`) and none after it: that
    /// frame shows the map with what it asked to load, never its sky alone. A hold longer than
    /// SWITCH_SHOW_LIMIT_MS ends with a warning naming the loads still under way.
    int32_t MayShowFrame(uint32_t pendingBefore);
    int32_t GetPendingSwitchSlot() const { return m_pendingSwitchSlot; }
    /// The current slot's map when it is loaded, else null.
    IMap* GetLoadedCurrentMap() override;
    /// 1 when the current slot has a map and it is loaded (also what the vegetation reads).
    int32_t IsCurrentMapLoaded() override;

    // Resource preload (posted; nothing for a null or empty path).

    void PreLoadResource(const char* path) override;
    void ClearPreLoadResource() override;
    void ForceLoadResource(const char* path, int32_t keep) override;
    void SetSceneNodeForceReleaseResource(int32_t id, int32_t on) override;
    void _PreLoadResource(const char* path);
    void _ClearPreLoadResource();
    void _ForceLoadResource(const char* path, int32_t keep);

    // Camera and view (posted unless said; angles logic units, times ms).

    void SetViewFocus(int32_t nodeId) override;
    void SetViewDistance(int32_t step) override;
    void ChangeViewDistance(int32_t target, int32_t time) override;
    void SetViewDistanceModel(int32_t model) override;
    void SetCurrentViewDistance(int32_t useDefault, float distance) override;
    /// Direct, under the scene lock: the desired distance, 300 without a controller.
    float GetViewDistance() override;
    void EnableViewFocusRotByCamera(int32_t flag) override;
    void SetMouseControlSensitivity(float sensitivity) override;
    void ChangeViewRotationByAngle(int32_t first, int32_t second, int32_t time) override;
    void YawCamera(float degrees, float speed) override;
    void PitchCamera(int32_t angle, float speed) override;
    void SetCameraPosition(const SPosParameter& position, const char* name) override;
    void SetCameraRotation(const SRotParameter& rotation, const char* name) override;
    void MoveCameraTo(const SPosParameter& position, int32_t time) override;
    void RotCameraTo(const SRotParameter& rotation, int32_t time) override;
    /// Type 0 clears; 1 takes a 264-byte descriptor, 2 an SPosParameter; else nothing.
    void SetCameraFocus(int32_t type, const void* data, int32_t value) override;
    void SeekCameraFocusInterpolation(int32_t time) override;
    void StopCameraInterpolation() override;
    /// Render side, direct.
    void ResetCameraToPosition(const SVector3& point);
    void SetCameraOrientation(const SQuaternion& orientation, int32_t flag);
    void SetCameraControlModel(int32_t model, int32_t time, int32_t valueA, int32_t volumeFlag,
                               int32_t valueB) override;
    void PauseCamera() override;
    void GoOnMoveCamera() override;
    void SeekCamera(int32_t time) override;
    void ShakeCamera(const SShakeCameraProperty& shake) override;
    void ShakeNode(int32_t nodeId, const SShakeNodeProperty& shake) override;
    void StopShakeCamera() override;
    void SetCameraShakeEnable(int32_t flag) override;
    /// Direct queries under the scene lock.
    SRotParameter GetCameraVector(int32_t type, SRotParameter* out) override;
    void GetCameraRotation(SRotParameter* out) override;
    void GetCameraLogicPos(SPosParameter* out) override;
    float GetViewAngleToTarget(const SPosParameter& a, const SPosParameter& b) override;
    void GetViewportSize(int32_t* width, int32_t* height) override;
    /// Render side.
    int32_t IsCameraPaused() const { return m_cameraPaused; }
    int32_t IsCameraShakeDisabled() const override { return m_cameraShakeDisabled; }
    int32_t GetDeferredFocus() const { return m_deferredFocus0; }
    /// The camera controller (borrowed) as its interface, or null.
    IViewController* ViewController() const;
    /// The main view's camera, and the active one (the post-pass camera when there is one).
    ICamera* MainCamera() const;
    ICamera* ActiveCamera() const;

    // Camera actions and curves (posted).

    int32_t PlayCameraAction(const char* curveName, int32_t duration, int32_t usePositions,
                             const SPosParameter& startPosition, const SRotParameter& startRotation,
                             const SPosParameter& endPosition, const SRotParameter& endRotation,
                             int64_t time, const char* mapName) override;
    void MoveSceneNodeByCameraAction(const char* curveName, int32_t nodeId, int32_t time,
                                     int32_t flag, int32_t value) override;
    void StopCameraAction() override;
    void StopCurrentCurve() override;
    void SetCameraFollowCurve(const char* curveName, const char* firstKey, const char* secondKey,
                              float time) override;
    void SetCurCameraFollowCurveLeftTime(float time) override;
    void SetCameraCurveModelMaxOffsetAngle(int32_t a, int32_t b, int32_t c, int32_t d) override;
    void PlayFreeControlCurve(const SFreeControlCurveDesc& desc) override;
    void SetCurCurveRelative(int32_t flag, int32_t value, int32_t time,
                             const SPosParameter& startPosition, const SRotParameter& startRotation,
                             const SPosParameter& endPosition,
                             const SRotParameter& endRotation) override;
    void CacheFreeCotorlCurve() override;
    void RestoreFreeControlCurve(int32_t time) override;
    void ClearFreeControlOffsetAngle(float degrees) override;
    void ChangeFreeModeCurveScale(int32_t time, float scale) override;
    void FollowCurve(const char* curveName, const SPosParameter& a, const SPosParameter& b,
                     const int32_t* offset, const SRotParameter& rotation, int32_t time) override;
    void ShortDistanceMove(const SShortDistanceMoveDesc& desc) override;
    void ChangeRelativeRot(const SRotParameter& rotation, int32_t time) override;
    void ChangeRelativePos(const int32_t* offset, int32_t time) override;
    void LoadMapCurve(const char* mapName, const char* curveName) override;
    void UnLoadMapCurve(const char* mapName, const char* curveName) override;
    /// Render side: the map's curve from the track store, or null (logged when missing).
    ICameraAction* GetMapCurve(const char* mapName, const char* curveName);
    /// The same without a log line.
    ICameraAction* FindMapCurve(const char* mapName, const char* curveName);

    // Image units (posted).

    /// A new unit's id (drawn here), or -1 for a null name.
    int32_t CreateImageUnit(const char* materialName) override;
    void DestoryImageUnit(int32_t id) override;
    void SetImageUnitType(int32_t id, int32_t type) override;
    void SetImageUnitPos(int32_t id, int32_t x, int32_t y, int32_t layer) override;
    void ChangeImageUnitPos(int32_t id, int32_t x, int32_t y, int32_t third, int32_t time,
                            int32_t eased) override;
    void SetImageUnitRot(int32_t id, int32_t angle) override;
    void ChangeImageUnitRot(int32_t id, int32_t angle, int32_t time) override;
    void SetImageUnitAlpha(int32_t id, float alpha) override;
    void ChangeImageUnitAlpha(int32_t id, int32_t time, float alpha) override;
    void SetImageUnitScale(int32_t id, float x, float y) override;
    void ChangeImageUnitScale(int32_t id, int32_t time, float x, float y) override;
    void SetImageUnitPivot(int32_t id, int32_t pivot) override;
    void SeekImageUnitImage(int32_t id, int32_t time) override;
    void PauseImageUnit(int32_t id, int32_t flag) override;
    void SetImageUnitBaseCoordinate(int32_t x, int32_t y) override;

    // Scene-wide settings and scene time (posted unless said).

    void EnableSceneFog(int32_t flag) override;
    void UseVolumeFogImmediately(const void* unused) override;
    void SetAmbientWeather(const char* mapName, const char* effectName) override;
    void SetWeatherEffect(const char* mapName, const char* effectName) override;
    void EnableAmbientEffect(int32_t flag) override;
    void DisableAmbientSound(int32_t flag) override;
    void PlayMapMusic(int32_t time, int32_t value) override;
    void StopMapMusic(int32_t time, int32_t value) override;
    void SetLightingPower(const char* name, float first, float second) override;
    void SetTimeDeltaDilation(float factor) override;
    /// Direct: take effect at once on the calling thread.
    void PauseScene(int32_t value) override;
    void GoOnScene() override;
    void SeekScene(int32_t time) override;
    void SetScreenLog(int32_t first, int32_t second) override;
    void ClearScreenLog() override;
    /// Direct: the post processor's post-effect selector (nothing without one).
    void SetPostEffect(int32_t selector) override;
    void StartFuzzy() override;
    void StopFuzzy() override;
    void SetSoundPlayRate(float rate) override;
    /// Render side: the values these set.
    float GetTimeScale() const { return m_timeScale; }
    int32_t GetAmbientEffect() const override { return m_ambientEffect; }
    int32_t IsAmbientSoundDisabled() const { return m_ambientSoundDisabled.load(); }
    int32_t IsScenePaused() const override { return m_scenePaused.load(); }
    int32_t GetScenePausedValue() const { return m_scenePausedUi.load(); }
    /// The post processor's post-effect selector and held blur flag; 0 without one.
    int32_t GetPostEffect() const;
    int32_t GetFuzzy() const;
    uint32_t GetEffectCount() const { return m_effectCount; }
    /// The frame's last world update, and the seek's: re-applies a deferred focus once the map is
    /// loaded, then the controller's update and post-update.
    void UpdateSceneFocus(float seconds);

    // Scene nodes (posted unless said; ids of the node map; times ms, angles logic units). An
    // operation on an id the node map does not hold does nothing.

    /// A new node id, drawn here; the render side makes its skeletal instance. With `report`
    /// set the node-event callback gets event 0 once the node exists.
    int32_t CreateAnimation(int32_t report) override;
    void DestroySceneNode(int32_t id) override;
    /// Direct: the object's Release (nothing for null).
    void ReleaseObject(SObject* object) override;
    void SetSceneNodePos(int32_t id, const SPosParameter& position) override;
    void SetSceneNodeRotation(int32_t id, const SRotParameter& rotation) override;
    void RotateSceneNode(int32_t id, const SRotParameter& rotation, int32_t time) override;
    void SetSceneNodeScale(int32_t id, float scale) override;
    void ChangeSceneNodeScale(int32_t id, float scale, int32_t time) override;
    /// Six integers: two vectors.
    void SetSceneNodeKinematics(int32_t id, const int32_t* descriptor) override;
    void SetSceneNodeKinematicsTimeK(int32_t id, float factor) override;
    void SetSceneNodeVisible(int32_t id, int32_t visible, int32_t fade, int32_t time) override;
    /// Types 2 to 7 (the value's size is the type's); others are ignored.
    void SetSceneNodeProperty(int32_t id, int32_t type, const void* value) override;
    void SetSceneNodePickFlags(int32_t id, uint32_t flags) override;
    void EnableSceneNodeVisibleAlpha(int32_t id, int32_t flag, float alpha) override;
    /// The flag comes first.
    void SetSceneNodeFixedHeadInfoHeight(int32_t flag, int32_t id, int32_t height) override;
    void SetSceneNodeOffsetHeight(int32_t id, int32_t height) override;
    void EnableSceneNodeSound(int32_t id, int32_t flag) override;
    void EnableSceneNodeSoundRollOff(int32_t id, int32_t flag) override;
    void SetSceneNodeSoundVolume(int32_t id, float volume) override;
    void PauseSceneNode(int32_t id, int32_t time) override;
    void GoOnSceneNode(int32_t id, int32_t value) override;
    void SeekSceneNode(int32_t id, int32_t time) override;
    /// Direct, under the scene lock, on a node pointer the node-event callback delivered: the
    /// logic position rounded, the rotation; (-1, -1, -1) for a pointer in neither node map.
    SPosParameter GetSceneNodePos(const void* node) override;
    SRotParameter GetSceneNodeRotation(const void* node) override;
    /// Slots without effect.
    void ReservedSlot93() override {}
    int32_t ReservedSlot132() override { return 0; }
    /// Zeroes the 16 bytes of `out` when `first` is 0.
    void ReservedSlot134(int32_t first, void* out) override;
    void ReservedSlot146(int32_t value) override { m_reservedValue146.store(value); }
    /// The warning flag: while bit 0 is set the UI renderer logs the nodes it cannot draw.
    void ReservedSlot214(uint32_t flags) override { m_warningFlags.store(flags); }
    uint32_t GetWarningFlags() const override { return m_warningFlags.load(); }

    // Scene-node movement (posted).

    void MoveSceneNode(int32_t id, const SPosParameter& target, int32_t time) override;
    void EnableUseInputSpeed(int32_t id, int32_t flag) override;
    /// Types 0 to 3 (the descriptor's size is the type's); nothing for null or another type.
    void MoveSceneNodeByDesc(int32_t id, int32_t type, const void* descriptor) override;
    /// Nothing when the offset is zero.
    void AddMovement(int32_t id, const int32_t* offset, int32_t time) override;
    void ForceNodePosition(int32_t id, const SNodeMoveTypeDesc& desc) override;
    void SetSceneNodeMoveType(int32_t id, const SNodeMoveTypeDesc& desc) override;
    void ForceNodeRotation(int32_t id, int32_t channel, const SRotParameter& rotation,
                           int32_t time) override;
    /// The 84-byte record.
    void SetSceneNodeCollisionState(int32_t id, const void* record) override;
    /// Posted when threaded; no effect.
    void ResetSceneNodeCollision(int32_t first, int32_t second, int32_t third) override;
    void SetSceneNodeLogicCollsion(int32_t first, int32_t second, int32_t third) override;
    void SetSceneNodeCollisionFlag(int32_t id, const void* record) override;
    /// Test seam: the generator of the random draws of move type 3 (null: rand).
    static void SetRandomSource(int (*source)());
    /// One draw of that generator (rand without a test's), 0 to RAND_MAX.
    static int NextRandom();

    // Skeletal actions, triggers and attachments (posted; names of at most 63 characters).

    void SetAnimationRes(int32_t id, const char* meshName) override;
    void SetSceneNodeFigureSimpleRes(int32_t id, const char* name) override;
    /// Direct, under the scene lock: 0 for a node in neither node map, a null or empty name or
    /// a node that is not skeletal.
    int32_t HasSceneNodeSequence(const void* node, const char* name, int32_t flag) override;
    void PlaySceneNodeAction(const SSceneNodeActionDesc& desc) override;
    void SetSceneNodeActionRotation(int32_t id, const SRotParameter& rotation, int32_t channel,
                                    int32_t flags) override;
    void ChangeSceneNodeActionRotation(int32_t id, const SRotParameter& rotation, int32_t time,
                                       int32_t channel, int32_t flags) override;
    void SetSceneNodeActionRate(int32_t id, const char* name, int32_t channel, float rate) override;
    void StopSceneNodeAction(int32_t id, const char* name, int32_t value) override;
    void EnableSceneNodeActionLoop(int32_t id, const char* name, int32_t flag) override;
    void EndNodeActionLooping(int32_t id, const SNodeActionLoop& loop) override;
    /// The 76-byte seek descriptor, beginning with the action name.
    void SeekActionByFrame(int32_t id, const void* descriptor) override;
    void SeekControlAction(int32_t id, const char* name, int32_t first, int32_t second,
                           int32_t third) override;
    void PlayFacialAction(int32_t id, const char* name, int32_t first, int32_t second,
                          float value) override;
    void StopFacialAction(int32_t id, const char* name) override;
    void SetDefaultFaceAction(int32_t id, const char* name) override;
    void WakeUpSceneNodeTrigger(int32_t id, int32_t flag, const char* name,
                                const char* secondName) override;
    void SleepSceneNodeTrigger(int32_t id, int32_t flag, const char* name,
                               const char* secondName) override;
    /// Types 1, 3, 5, 6 and 7 (the record's size is the type's).
    void SetTriggerProperty(int32_t id, int32_t type, const void* record) override;
    /// 0 without effect when a name is absent, else 1.
    int32_t SceneNodeAttach(int32_t id, const char* groupName, const char* attachName) override;
    void SceneNodeDetach(int32_t id, const char* name) override;
    void AttachSceneNodeTo(int32_t firstId, int32_t secondId, const char* pointName, int32_t mode,
                           const char* secondPointName) override;
    void DetachSceneNodeFrom(int32_t firstId, int32_t secondId, int32_t destroy) override;

    // UI effects (posted, non-blocking; an id that is not active does nothing).

    /// -1 for an empty name (nothing posted); else the new effect's id, drawn here.
    int32_t PlayUiEffect(const SUiEffectDesc& desc, const SCallbackPair& callback) override;
    /// Threaded the effect fades out; unthreaded it leaves at once.
    void StopUiEffect(int32_t id) override;
    void SetUiEffectPos(int32_t id, int32_t x, int32_t y) override;
    /// Speed in percent (0 or below: 1.0); time ms.
    void MoveUiEffect(int32_t id, int32_t dx, int32_t dy, uint32_t time, int32_t speed,
                      const SCallbackPair& callback) override;
    void SetUiEffectScale(int32_t id, uint32_t percent) override;
    void SetUiEffectExactScale(int32_t id, float scale) override;
    void SetHideUiEffect(int32_t id, int32_t hide) override;
    void UpdateUiLineEffect(int32_t id, int32_t x, int32_t y) override;
    void ClearAllUiPlayOneceEffect() override;
    /// The UI effect manager Init made (borrowed; render side), or null.
    SUiEffectManager* GetUiEffectManager() const { return m_uiEffects.get(); }

    // Effects (posted; names of at most 63 characters).

    /// -1 for an empty name (nothing posted); else a new node id drawn here, or for a bound
    /// effect of position type 4 the CRC-32 of the name (its key on the instance).
    int32_t PlayEffect(const SPlayEffectDesc& desc, const SCallbackPair& callback) override;
    void StopPlayEffect(int32_t id) override;
    /// Type 4: `effect` is the key of an instance's attached effect; else an effect id.
    void StopAttachedEffect(int32_t owner, int32_t effect, int32_t type) override;
    /// The 92-byte record, beginning with the node id; nothing for id -1.
    void PlayCallBackEffect(const void* record) override;
    void ChangeEffectProgress(int32_t id, int32_t value, float progress) override;
    /// Null or empty: none.
    void SetBeatenEffectName(int32_t id, const char* name) override;
    /// Posted only when threaded and the names are given; they have no effect.
    void SetAttachColorByName(int32_t id, const char* name, const char* secondName) override;
    void SetAttachColorByValue(int32_t id, const char* name, uint32_t value) override;
    void DisableAttachColor(int32_t id, const char* name) override;
    /// Render side, direct (an effect with a dilation setting as it starts): appends the
    /// dilation {0, duration, factor} unless five are active; 1 when added.
    int32_t AddEffectTimeDilation(float duration, float factor);
    /// Render side: PlayEffect's work.
    void _PlayEffect(uint32_t id, const SPlayEffectDesc& desc, const SCallbackPair& callback);
    void _StopPlayEffect(int32_t id);
    void _StopAttachedEffect(int32_t owner, int32_t effect, int32_t type);
    /// The effects counted this frame (render side; frames and seeks reset it).
    void CountEffectUpdate() { ++m_effectCount; }
    /// Test seam: the effects counted this frame.
    void SetEffectCount(uint32_t count) { m_effectCount = count; }

    // Picking and screen positions (direct, on the calling thread, under the scene lock).

    /// The node or ground point under the screen point: `mapName` null or empty for the current
    /// map; `candidates` the caller's node pointers (one not in the node maps is skipped), whose
    /// pick flags must share a bit with `mask`; option bit 0 with `reference` ignores what lies
    /// in front of that logic position. Kind 3 when nothing is hit or the map cannot answer.
    SPickResult PickSceneNodes(const char* mapName, int32_t x, int32_t y, uint32_t mask,
                               uint32_t options, const SPosParameter* reference,
                               const void* const* candidates, int32_t count) override;
    /// 1 with the node's screen position and on-screen size in pixels; 0 for a node not in the
    /// node maps, without a main camera, or for a node at or behind the near plane.
    int32_t GetSceneNodeScreenPos(const void* node, int32_t* x, int32_t* y, int32_t* size) override;
    int32_t GetSceneNodeModelState(const void* node) override;

    // Render-side node steps.

    /// The node of the id (borrowed), or null.
    SGraphicObject* FindNode(int32_t id);
    void _CreateAnimation(uint32_t id, int32_t report);
    /// Tells the logic of a new node: threaded a 32-byte record named `name` on the callback
    /// ring (node-event callback, event 0), unthreaded the id joins the frame's node events.
    void ReportNodeCreated(uint32_t id, SGraphicObject* node, const char* name);
    void _DestroySceneNode(int32_t id);
    void _SeekSceneNode(int32_t id, int32_t time);
    void _RotateSceneNode(int32_t id, const SRotParameter& rotation, int32_t time);
    /// RotateSceneNode's branch for an id of the UI effects (absent from the node map).
    void RotateUiEffect(int32_t id, const SRotParameter& rotation, float seconds);
    void _SetSceneNodeActionRotation(int32_t id, const SRotParameter& rotation, int32_t channel,
                                     int32_t flags);
    /// The nodes destroyed while fading out leave once their fade ended, not at once, so that
    /// they do not pop out of the picture.
    void UpdateDyingNodes(float seconds);
    /// The node-event callback (logic thread).
    SGraphicNodeEventCallBack GetNodeEventCallBack() const { return m_nodeEventCallback.load(); }
    /// Test seam: the initialisation record carries no figure-resource setting, so it stays off
    /// unless set here.
    void SetFigureResEnabled(int32_t on) { m_figureResEnabled.store(on); }

    // The render-side implementations the executors of the world operations call.

    void _SetViewFocus(int32_t nodeId);
    void _SetViewDistance(int32_t step);
    void _ChangeViewDistance(int32_t target, int32_t time);
    void _SetViewDistanceModel(int32_t model);
    void _SetCurrentViewDistance(int32_t useDefault, float distance);
    void _ChangeViewRotationByAngle(int32_t first, int32_t second, int32_t time);
    void _YawCamera(float degrees, float speed);
    void _PitchCamera(int32_t angle, float speed);
    void _SetCameraPosition(const SPosParameter& position);
    void _SetCameraRotation(const SRotParameter& rotation);
    void _StopCameraInterpolation();
    void _SetCameraControlModel(int32_t model, int32_t time, int32_t valueA, int32_t volumeFlag,
                                int32_t valueB);
    void _PauseCamera(int32_t paused);
    void _SeekCamera(int32_t time);
    void _ShakeCamera(const SShakeCameraProperty& shake);
    void _ShakeNode(int32_t nodeId, const SShakeNodeProperty& shake);
    void _SetCameraShakeEnable(int32_t flag);
    void _PlayCameraAction(const uint8_t* args);
    void _PlayFreeControlCurve(const SFreeControlCurveDesc& desc);
    void _MoveSceneNodeByCameraAction(const char* curveName, int32_t nodeId, int32_t time,
                                      int32_t flag);
    void _SetCameraFollowCurve(const char* curveName, const char* firstKey, const char* secondKey,
                               float time);
    void _SetCurCurveRelative(int32_t flag, int32_t value, int32_t time,
                              const SPosParameter* positions, const SRotParameter* rotations);
    void _FollowCurve(const char* curveName, const SPosParameter& b, const int32_t* offset,
                      const SRotParameter& rotation, int32_t time);
    void _ShortDistanceMove(const SShortDistanceMoveDesc& desc);
    void _MapCurveHook(const char* mapName, const char* curveName, int32_t load);
    void _EnableSceneFog(int32_t flag);
    void _UseVolumeFogImmediately();
    void _SetMapWeather(const char* mapName, const char* effectName, int32_t ambient);
    void _MapMusic(int32_t play, int32_t value, float seconds);
    void _SeekScene(int32_t time);
    void _SetSoundPlayRate(float rate);
    void _SetTimeScale(float factor) { m_timeScale = factor; }
    void _SetAmbientEffect(int32_t flag) { m_ambientEffect = flag; }
    void _SetAmbientSoundDisabled(int32_t flag) { m_ambientSoundDisabled.store(flag); }
    void _SetFuzzy(int32_t flag);
    void _SetSceneNodeForceReleaseResource(int32_t id, int32_t on);

    // The rings.

    /// Logic thread, once per logic frame: runs the callback ring, then re-sends the commands
    /// that did not fit.
    void ProcessCallbacks() override;
    /// Has the render thread drop the records the command ring holds before its next record
    /// (the cache stays); nothing unthreaded.
    void DiscardCommands() override;
    /// Render thread, once per tick: runs every record of the command ring. A tick that starts
    /// with an empty ring after an overflow resets the ring, once per overflow.
    void ExecuteCommands();
    /// Logic thread: runs every record of the callback ring.
    void ExecuteCallbacks();
    /// Unthreaded, after each frame: runs the pending lists (trigger, animation, triggered,
    /// client, UI) in that order and empties them. What their callbacks add waits for the next
    /// frame.
    void RunPendingCallbacks();

    /// The posting routine of every operation: builds the record {executor, 0, args}; unthreaded
    /// runs it at once (1), threaded sends it to the command ring under `name` (the send's
    /// result).
    template <class Args>
    int32_t PostCommand(SGraphicExecutor executor, const Args& args, int32_t blocking,
                        const char* name)
    {
        SGraphicRecord<Args> record{{executor, 0}, args};
        return PostCommandRecord(&record, static_cast<uint32_t>(sizeof(record)), blocking, name);
    }
    /// The same for a record already built (it begins with its SRecordHeader).
    int32_t PostCommandRecord(const void* record, uint32_t size, int32_t blocking,
                              const char* name) override;
    /// Render side: sends a record (it begins with its SRecordHeader) to the callback ring,
    /// non-blocking; the send's result (0 without a ring).
    int32_t PostCallbackRecord(const void* record, uint32_t size, const char* name);

    /// Unthreaded: a copy of the record waits on its pending list until the frame ends.
    void PostTriggerCallback(const STriggerNotifyRecord& record);
    void PostAnimCallback(const SAnimEndRecord& record);
    void PostTriggeredCallback(const STriggerPassRecord& record);
    void PostClientCallback(const SClientNotifyRecord& record);
    void PostUiNotifyCallback(const SPlainNotifyRecord& record);
    /// A finished UI effect's callback: on the callback ring threaded ("UINotifyCall"), else
    /// on the UI's pending list.
    void PostUiEffectFinished(uint64_t callback, uint64_t userData) override;
    int NextUiRandom() override { return NextRandom(); }
    void SetStreamUpdateOnly(int32_t flag) override { m_streamUpdateOnly = flag != 0 ? 1 : 0; }

    // Render-side steps.

    /// Sizes the off-screen view from the client size, making it on first need.
    void UpdateOffscreenView();
    /// Hands the outline pass the view the scene is drawn into: the off-screen view when there
    /// is one, else the main view.
    void SetEdgePassViewport();
    /// Runs one frame on the main view without presenting it, so that the first real frame
    /// finds the device warm.
    void WarmUpRender();

    // The executors of the callback ring (logic thread) and of the facade's own commands.

    static void ExecDisplaySize(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecGraphicEvent(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecGraphicFailEvent(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecScriptRecord(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecAnimEnd(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecClientNotify(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecPlainNotify(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecTriggerNotify(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecTriggerText(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecTriggerPass(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecEffectEnd(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecDamageNotify(SGraphic* graphic, const uint8_t* record, uint32_t size);
    /// Render thread: the damage notification's effect on its owner.
    static void ExecDamageRepresent(SGraphic* graphic, const uint8_t* record, uint32_t size);
    /// Calls the effect callback (when set) with the record twice.
    static void ExecForwardEffect(SGraphic* graphic, const uint8_t* record, uint32_t size);
    /// The record of EnableFullScreenDialogMode: nothing.
    static void ExecFullScreenDialogMode(SGraphic* graphic, const uint8_t* record, uint32_t size);

    // IResourceHost.

    int32_t IsDownloadEnabled() override { return m_downloadOnDemand.load(); }
    int32_t IsDownloadAllowed() override { return m_resourceDownload.load(); }
    int32_t IsLowMemState() override { return m_textureQuality.load() != 0 ? 1 : 0; }
    SResourceRegistry* GetResourceRegistry() override { return m_registry.get(); }
    IResourceLoader* GetResourceLoader() override;
    SMapTrackStore* GetTrackStore() override { return m_trackStore.get(); }
    SGraphicObject* FindOpenMap(uint32_t key) override;
    SDecodeImageFileFunc GetImageDecoder() override { return m_loaderQueryHook; }
    SFreeImageDataFunc GetImageRelease() override { return m_loaderNotifyHook; }
    void OutputLine(const char* line) override;

    // ISceneHost.

    /// Every part of the facade the scene works with (lives as long as the facade).
    const SSceneHost* GetSceneParts() const override { return &m_sceneParts; }

    /// The timed screen blur of the post processor: its hold time, fade-out and fade-in, then
    /// the mode; nothing without a post processor or for a negative mode.
    void BeginFuzzy(int32_t mode, float holdTime, float fadeOutTime, int32_t fadeOut,
                    float fadeInTime, int32_t fadeIn) override;
    /// Threaded: a "NotifyClient" record on the callback ring; unthreaded: the pending list.
    /// The logic thread calls callback(1, user data, {-1, -1}, 1).
    void PostNodeNotify(uint64_t callback, uint64_t userData) override;
    /// Through the audio system; nothing without one.
    void StopOwnerSounds(SGraphicObject* owner) override;
    ICamera* GetSceneCamera() override { return ActiveCamera(); }
    SGraphicObject* GetSceneFocusNode() override { return m_focusNode; }
    SObject* GetSceneViewController() override { return m_viewController; }
    int32_t IsSceneAlternateSequence() override { return m_alternateSequence; }
    /// The off-screen view's camera when that view exists, else the main view's.
    ICamera* GetCameraActionCamera() override { return ActiveCamera(); }
    /// The camera controller's KeepCameraAboveGround; nothing without a controller.
    void KeepSceneCameraAboveGround(ICamera* camera) override;
    /// SetCameraOrientation with the keep flag, then ResetCameraToPosition.
    void HandCameraPoseToController(const SQuaternion& orientation,
                                    const SVector3& position) override;
    SGraphicObject* GetLoadedSceneMap() override;
    SGraphicObject* GetCurrentSceneMap() override { return m_mapSlots[m_currentSlot & 3].map; }
    void DestroySceneNodeById(int32_t nodeId) override { _DestroySceneNode(nodeId); }
    int32_t IsOnlyDynamicRender() override { return m_onlyDynamicRender != 0 ? 1 : 0; }
    SEmitterBatch* GetSceneEmitterBatch(uint32_t index) override { return GetEmitterBatch(index); }
    STerrainRoseBatch* GetSceneTerrainRoseBatch(uint32_t index) override;
    SStaticMeshRoseVertexStreamBatch* GetSceneStaticMeshRoseBatch(uint32_t index) override;
    int32_t IsSceneDownloadOnDemand() override { return m_downloadOnDemand.load(); }
    int32_t* GetSceneTerrainWarmUp() override { return &m_terrainWarmUp; }
    ITolvek* GetSceneStaticMeshTree() override { return m_staticMeshTree; }
    ITolvek* GetSceneCasualDrawList() override { return m_casualDrawList; }
    SGraphicObject* GetSlotSceneMap(uint32_t index) override { return m_mapSlots[index & 3].map; }
    IShadowProject* GetSceneShadowProject() override
    {
        return dynamic_cast<IShadowProject*>(m_shadowProject);
    }
    IMeshEdgePass* GetSceneEdgePass() override { return dynamic_cast<IMeshEdgePass*>(m_edgePass); }
    uint32_t GetSceneDeviceCap(uint32_t index) override;
    void SetSceneGlobalColor(uint32_t argb, int32_t restore) override;
    IAdapter* GetSceneAdapter() override { return m_device; }
    void GetSceneOffscreenSize(uint32_t* width, uint32_t* height) override
    {
        *width = m_offscreenWidth;
        *height = m_offscreenHeight;
    }
    /// Raises the frame's live-particle count (cleared with the frame's counters).
    void AddLiveParticles(int32_t count) override;
    /// No ground query answers a hit in this system: 0.
    int32_t QueryParticleHit(const SVector3& /*point*/, SVector3* /*hitPoint*/,
                             SVector3* /*normal*/) override
    {
        return 0;
    }
    /// ExecScript.
    void ExecSceneScript(const char* text) override { ExecScript(text); }
    int32_t HasSceneAudio() override;
    /// Through the audio system; 0 without one.
    int32_t PlaySceneOwnerSound(SGraphicObject* owner, const char* name, uint32_t flags,
                                const SVector3& position, float referenceDistance, float volume,
                                float rolloff, float maxDistance) override;
    /// The flag the UI pass sets while its elements' effects hand their streams to the shared
    /// buffers.
    int32_t IsStreamUpdateOnly() override { return m_streamUpdateOnly; }
    /// What the UI effect layer reports: its orientation flag and its 3-D mode; 0 without the
    /// layer.
    int32_t IsUiEffectOriented() override;
    int32_t IsUiEffect3D() override;
    /// The UI effect layer's layer value `index`; 0 without the layer.
    uint32_t GetUiEffectStreamSlot(uint32_t index) override;
    /// Through the post processor; nothing without one.
    void AddSceneDistortEmitter(IEmitter* emitter) override;
    void ApplySceneMotionBlur(float strength) override;
    void StopSceneMotionBlur() override;
    /// The facade keeps no projector list: -1, nothing to mark or hand back, null.
    int32_t AllocSceneProjector() override { return -1; }
    void ActivateSceneProjector(int32_t /*index*/) override {}
    void FreeSceneProjector(int32_t /*index*/) override {}
    SProject* GetSceneProjector(int32_t /*index*/) override { return nullptr; }
    /// The scene switches this facade never sets: 0 each (no sky-less drawing, no mirrored pass,
    /// no holder flag, no deferred drawing, no water batch passes, no outline suppression, no
    /// forced map layer), and dynamic lights at their own scale, 1.
    int32_t IsSceneSkyLess() override { return 0; }
    int32_t IsSceneMirroredPass() override { return 0; }
    int32_t IsSceneHolderFlagOn() override { return 0; }
    /// The fog bit of the main view, which EnableSceneFog switches (the off-screen view's
    /// camera is a copy of the main one made every frame); 0 before Init.
    int32_t IsSceneFogEnabled() override;
    int32_t IsSceneDeferredDrawing() override { return 0; }
    int32_t IsSceneWaterEnabled() override { return 0; }
    int32_t IsSceneOutlineSuppressed() override { return 0; }
    int32_t IsSceneMapLayerForced() override { return 0; }
    float GetSceneDynamicLightScale() override { return 1.0f; }
    SAudioSystem* GetSceneAudioSystem() override { return AudioSystem(); }
    int32_t IsSceneAmbientSoundDisabled() override { return m_ambientSoundDisabled.load(); }
    /// The main view's camera, which the frame's audio update places the listener at.
    int32_t GetSceneCameraEye(SVector3* eye) override;
    float GetWorldScale() override { return m_worldFactor; }
    uint32_t GetSceneMapSlotCount() override { return 4; }
    IOctreeSceneManager* GetSlotSceneManager(uint32_t index) override
    {
        return m_mapSlots[index & 3].sceneManager;
    }
    INavigation* GetSlotNavigation(uint32_t index) override
    {
        return m_mapSlots[index & 3].navigation;
    }
    INavigation* GetCurrentSceneNavigation() override
    {
        return m_mapSlots[m_currentSlot & 3].navigation;
    }
    /// The off-screen view while it shows the active camera, else the main view.
    SViewport* GetSceneView() override;
    int32_t IsSceneThreaded() override { return m_threaded.load(); }
    /// Calls the collision callback when one is set.
    void CallCollisionCallback(const int32_t* record) override;
    /// The logic's graphics events: the map being opened is loaded, or its load failed.
    static constexpr int32_t GRAPHIC_EVENT_MAP_LOADED = 1;
    static constexpr int32_t GRAPHIC_EVENT_MAP_FAILED = 2;
    /// A map's load has ended: with on-demand download the loader's downloads are cancelled
    /// and CheckMapLoaded decides; else event 1 for the logic, threaded as the 16-byte
    /// "FileOverlapAsynComplete" record on the callback ring (not blocking), unthreaded at once.
    /// A map whose load failed reports event 2 instead, so that the logic's wait ends and it
    /// does not switch to a map that is not there.
    void ReportSceneMapLoaded(SGraphicObject* map) override;
    /// Hands the logic `event` (GRAPHIC_EVENT_*): threaded as a 16-byte record named `name` on
    /// the callback ring, unthreaded at once.
    void PostGraphicEvent(int32_t event, const char* name);
    /// The camera tracks bound to the loaded maps (once).
    void BindSceneMapCurves() override;
    /// Keeps the mode and colour and hands the colour and (x, y, z, 0) to the device.
    void ApplySceneMapGlobalLight(uint32_t mode, uint32_t colour, const SVector3& vector) override;
    ICameraAction* GetSceneMapCurve(const char* mapName, const char* curveName) override
    {
        return GetMapCurve(mapName, curveName);
    }
    /// The global light mode and colour of the last loaded map (1 and white before any).
    uint32_t GetGlobalLightMode() const { return m_globalLightMode; }
    uint32_t GetGlobalColor() const { return m_globalColor; }
    /// The callback that hears of the nodes' navigation hits (unthreaded only); null: none.
    void SetCollisionCallBack(SCollisionCallBack callback) { m_collisionCallback.store(callback); }
    /// The live particles the emitters updated this frame.
    uint32_t GetLiveParticleCount() const { return m_emitterCount; }
    // What the effects read and call while they play (SGraphicEffectHost.cpp).
    int32_t GetLiveParticles() override { return static_cast<int32_t>(m_emitterCount); }
    void SetLiveParticles(int32_t count) override
    {
        m_emitterCount = static_cast<uint32_t>(count > 0 ? count : 0);
    }
    void CountSceneEffectUpdate() override { CountEffectUpdate(); }
    void AddSceneTimeDilation(float seconds, float scale) override
    {
        AddEffectTimeDilation(seconds, scale);
    }
    float GetScreenSizeFactor() override { return m_screenSizeFactor; }
    void SetScreenSizeFactor(float factor) { m_screenSizeFactor = factor; }
    void GetSceneScreenSize(float* width, float* height) override;
    void GetUiEffectBox(float* width, float* height) override;
    void UiScreenToPosition(float x, float y, SVector3* position) override;
    void SubmitUiEffect(SGraphicObject* effect) override;
    void PostEffectClientNotify(uint64_t callback, uint64_t userData, const int32_t* numbers,
                                uint32_t value) override;
    void PostEffectUiNotify(uint64_t callback, uint64_t userData) override;
    /// The facade keeps no light environment (no operation sets one): effects are lit white.
    int32_t HasSceneLightEnvironment() override { return 0; }
    float GetSceneLightIntensity() override { return 1.0f; }

    // IAudioHost.

    int32_t IsThreaded() override { return m_threaded.load(); }
    int32_t PostCommand(const char* name, SAudioCommandFunc run, const void* record,
                        uint32_t size) override;
    float GetSoundPlayRate() override { return m_soundPlayRate.load(); }
    int32_t IsRenderSuspended() override { return m_renderSuspended.load(); }
    SGraphicObject* FindSceneNode(int32_t nodeId) override;
    int32_t GetOwnerWorldPosition(SGraphicObject* owner, SVector3* position) override;

    // State read by the other Parts of the facade.

    int32_t IsInitialised() const { return m_initialised.load(); }
    /// The device (borrowed), or null.
    IAdapter* GetDevice() const override { return m_device; }
    /// The viewport of the display.
    const SGraphicViewport& GetViewport() const { return m_viewport; }
    /// The main and the off-screen view (borrowed), or null.
    SViewport* GetMainView() const override { return m_mainView.get(); }
    SViewport* GetOffscreenView() const override { return m_offscreenView.get(); }
    /// The node the camera controller follows (borrowed from the node map), or null.
    SGraphicObject* GetFocusNode() const override { return m_focusNode; }
    uint32_t GetClientWidth() const override { return m_clientWidth; }
    uint32_t GetClientHeight() const override { return m_clientHeight; }
    uint32_t GetOffscreenWidth() const override { return m_offscreenWidth; }
    uint32_t GetOffscreenHeight() const override { return m_offscreenHeight; }
    float GetUiScale() const { return m_uiScale; }
    uint32_t GetDisplayMode() const { return m_displayMode; }
    uint32_t GetMultisample() const { return m_multisample; }
    uint32_t GetLowDensityScreen() const { return m_lowDensityScreen; }
    uint32_t GetTextureQuality() const { return m_textureQuality.load(); }
    /// Frames rendered so far (render side).
    uint32_t GetFrameCounter() const { return m_frameCounter; }
    /// The scaled total time, the second timer, the scaled frame delta, the dilation of the
    /// last frame and the smoothed frames per second (render side).
    float GetTotalTime() const { return m_totalTime; }
    float GetCycleTime() const { return m_cycleTime; }
    float GetSceneDelta() const override { return m_frameDelta; }
    float GetDilation() const { return m_dilation; }
    /// The time dilations; the first one's clock runs (render side).
    std::vector<STimeDilation>& GetTimeDilations() { return m_timeDilations; }
    /// Render-state flags (any thread).
    int32_t GetRenderWanted() const { return m_renderWanted.load(); }
    int32_t GetApplicationState() const { return m_applicationState.load(); }
    int32_t IsDeviceReleased() const { return m_deviceReleased; }
    int32_t IsRestorePending() const { return m_restorePending; }
    /// The frame-time samples (render side).
    const std::deque<uint32_t>& GetFrameTimes() const { return m_frameTimes; }
    /// Sets the scene's pause (its second value: UI effects pause too); render side.
    void SetScenePaused(int32_t paused, int32_t pausesUi)
    {
        m_scenePaused.store(paused);
        m_scenePausedUi.store(pausesUi);
    }
    /// The facade's lock of the scene: the render thread holds it around the world's update and
    /// the commands; direct queries of other threads take it.
    SMutex& GetSceneLock() { return m_sceneLock; }
    /// The current map slot's index (render side).
    uint32_t GetCurrentSlot() const { return m_currentSlot; }
    /// The camera controller (borrowed), or null.
    SObject* GetViewController() const { return m_viewController; }
    /// The scene module's singletons (borrowed), or null.
    ITolvek* GetFontGlyphTable() const { return m_fontGlyphTable; }
    ITolvek* GetStaticMeshTree() const { return m_staticMeshTree; }
    ITolvek* GetImageUnit() const { return m_imageUnit; }
    /// The post processor (borrowed; null before Init and after the tear-down).
    SRenderPostProcessor* GetPostProcessor() const override { return m_postProcessor.get(); }
    /// The colour every clear of the scene takes: the only-dynamic mode's colour while that
    /// mode is on, else transparent black (render side).
    uint32_t GetSceneClearColor() const override
    {
        return m_onlyDynamicRender != 0 ? m_onlyDynamicColor : 0;
    }
    ITolvek* GetCasualDrawList() const { return m_casualDrawList; }
    /// The outline pass (borrowed), or null.
    ITolvek* GetEdgePass() const { return m_edgePass; }
    /// The rings.
    SThreadParamData& GetCommandRing() { return m_commands; }
    SThreadParamData& GetCallbackRing() { return m_callbacks; }
    /// Render thread: the scene nodes by id (one reference each), the nodes being destroyed, the
    /// open maps, the resources kept and preloaded (one reference each).
    std::map<uint32_t, SGraphicObject*>& GetNodeMap() { return m_nodes; }
    std::map<uint32_t, SGraphicObject*>& GetDyingNodeMap() { return m_dyingNodes; }
    SGraphicMapSlot& GetMapSlot(uint32_t index) { return m_mapSlots[index & 3]; }
    std::vector<SGraphicObject*>& GetKeptList() { return m_keptResources; }
    std::vector<SGraphicObject*>& GetPreloadList() { return m_preloadResources; }

    /// The render batches made by Init (render thread; null before Init and after the
    /// tear-down): vegetation of the terrain and of static meshes, and the emitter batches,
    /// two of each (0 the first, 1 the second).
    SHWTerrainRoseBatch* GetTerrainRoseBatch(uint32_t index) const;
    SHWStaticMeshRoseVertexStreamBatch* GetStaticMeshRoseBatch(uint32_t index) const;
    SEmitterBatch* GetEmitterBatch(uint32_t index) const override;

    // What the vegetation batches read of the frame (render side).
    int32_t IsVegetationOn() override;
    float GetSceneTotalTime() override { return m_totalTime; }
    float GetSceneWrappedTime() override { return m_cycleTime; }
    IOctreeSceneManager* GetCurrentSceneManager() override;
    // What the skeletal instances read and post while they play (render side).
    uint32_t GetSceneFrameCounter() override { return m_frameCounter; }
    void PostAnimEvent(const SAnimEndRecord& record, const char* name, int32_t early) override;
    void PostNotifyEvent(const STriggerNotifyRecord& record, const char* name) override;
    // What the animation triggers call (render side).
    int32_t GetSceneSoundState(SGraphicObject* owner, const char* name, int32_t key) override;
    void StopSceneOwnerSound(SGraphicObject* owner, const char* name, int32_t key) override;
    /// On the callback ring, run by ExecTriggerText.
    void PostTriggerText(const STriggerTextRecord& record, const char* name) override;
    void SetSceneFuzzyExtra(float value) override;
    void PostTriggeredEvent(const STriggerPassRecord& record, const char* name) override;
    void PostEffectEndEvent(const SEffectEndRecord& record, const char* name) override;
    void PostDamageNotifyEvent(const SDamageNotifyRecord& record, const char* name) override;
    // What the skinned draw passes read (render side).
    float GetScenePostSwitchTime() override { return m_postSwitchTimer; }

private:
    friend SGraphic* CreateGraphic(SOutput* log);

    explicit SGraphic(SOutput* log);
    ~SGraphic() override;

    // Sets every field to its default.
    void Clear();

    // Init's steps.
    int32_t CreateDevice(const SGraphicInitInfo& info);
    // The render batches: made by Init, destroyed by the tear-down.
    void CreateVegetationBatches();
    void CreateEmitterBatches();
    void DestroyVegetationBatches();
    void DestroyEmitterBatches();
    int32_t InitAdapter(const SGraphicInitInfo& info);
    int32_t SetDisplay(const SGraphicInitInfo& info);
    void InitEngine(const SGraphicInitInfo& info);
    void LoadQualityTable(const SGraphicInitInfo& info);
    void CreateEngineSingletons(const SGraphicInitInfo& info);
    void CreateViewController();
    void ClearFirstFrame();
    void CreateRings();
    void ReportDisplaySize(uint32_t width, uint32_t height);
    static void DisplayHookProxy(const int32_t* doneAndTotal);

    // What the last Release takes down, in its order.
    void TearDown();
    // Frees what the scene's terrains share for drawing, through the installed scene
    // function (render thread, between frames; nothing without one).
    void ReleaseSceneDrawState();
    void ReleaseDevice();
    void ReleaseAudioSystem();
    void DestroyUiRenderer();

    // Calls a notification's callback as its kind says; nothing without a callback.
    static void Deliver(const STriggerNotifyRecord& record);
    static void Deliver(const SAnimEndRecord& record);
    static void Deliver(const STriggerPassRecord& record);
    static void Deliver(const SClientNotifyRecord& record);
    static void Deliver(const SPlainNotifyRecord& record);

    // The render switch's steps on the render side (also EnableRenderDirect's, deferred).
    void ApplyRenderSwitch(int32_t enable, int32_t wasSuspended);
    // EnableRenderDirect's steps that a threaded call left to the render thread.
    void RunDeferredRenderSwitch();
    // The threshold of the coming frame in ms, from the quality row and the switches; stores
    // the reported interval.
    uint32_t FrameThreshold();
    // Tick before a frame is due, `remaining` ms ahead.
    void WaitForFrame(uint32_t remaining);
    // The frame's world updates, under the scene lock that threads querying the scene take too.
    void UpdateWorld(float worldDelta);
    // The frame's time: the scaled delta of `seconds`.
    float AdvanceTime(float seconds);
    // Whether Render draws nothing this frame.
    int32_t IsRenderBlocked();
    // The render's scene passes, or the clear that stands for them.
    void RenderScene(IRenderInterface* renderInterface);
    // 1 when the frame's scene may draw anything: a scene manager in the current slot, an
    // effect attached to the camera, or head infos and billboards of the UI renderer.
    uint32_t SceneDraws(IOctreeSceneManager* scene, ICamera* camera) const;
    // Tells the UI renderer a new size: on the callback ring under `name` when threaded.
    void ReportSize(uint32_t width, uint32_t height, const char* name);
    // The audio system when it exists (borrowed).
    SAudioSystem* AudioSystem() const;

    static void ExecSetRenderQuality(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecEnableRender(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecEnableSavePowerRender(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecSetOnlyDynamicObjRender(SGraphic* graphic, const uint8_t* record,
                                            uint32_t size);
    static void ExecSetSceneRenderEnable(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecEnableLowMemState(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecHandleWindowTerm(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecClearAttackBillboard(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecResetDisplaySetting(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecUpdateClientViewport(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecSetGraphicCallBackFun(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecAudioCommand(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecSetScreenShotsPath(SGraphic* graphic, const uint8_t* record, uint32_t size);
    static void ExecScreenShots(SGraphic* graphic, const uint8_t* record, uint32_t size);
    // Render's end: writes the frame when a screenshot is asked for, and clears the request.
    void TakeScreenShot();

    // Runs one record of a ring on this thread.
    void RunRecord(const uint8_t* record, uint32_t size);
    // Hands the display size to the UI renderer's size callback.
    void NotifyUiRendererSize(uint32_t width, uint32_t height);

    uint32_t m_refCount = 0;
    SOutput* m_log = nullptr; // not owned; the host's log outlives the facade
    std::mutex m_logLock;     // one line at a time into the log

    // The device and the display.
    IAdapter* m_device = nullptr; // one reference
    float m_worldFactor = WORLD_FACTOR;
    uint32_t m_frameCounter = 0;
    uint32_t m_displayMode = 0;
    uint32_t m_multisample = 0;

    // Time.
    float m_totalTime = 0.0f;
    float m_cycleTime = 0.0f;
    float m_timeScale = 1.0f;
    std::vector<STimeDilation> m_timeDilations;
    float m_dilation = 1.0f;
    float m_frameDelta = 0.0f;
    float m_fps = 0.0f;
    float m_postSwitchTimer = 0.0f;
    int32_t m_postSwitchCounter0 = 1;
    int32_t m_postSwitchCounter1 = 1;

    // Viewport and views.
    SGraphicViewport m_viewport;
    std::unique_ptr<SViewport> m_mainView;
    std::unique_ptr<SViewport> m_offscreenView;
    uint32_t m_clientWidth = 0;
    uint32_t m_clientHeight = 0;
    uint32_t m_offscreenWidth = 0;
    uint32_t m_offscreenHeight = 0;
    float m_uiScale = 1.0f;

    // The camera controller (one reference).
    SObject* m_viewController = nullptr;

    // Scene switches.
    int32_t m_sceneRenderEnabled = 1;
    // Paused at once from the logic thread, read by the render thread.
    std::atomic<int32_t> m_scenePaused{0};
    std::atomic<int32_t> m_scenePausedUi{0};
    int32_t m_onlyDynamicRender = 0;
    uint32_t m_onlyDynamicColor = 0;
    // Set while the UI pass gathers its elements' effect streams (render thread).
    int32_t m_streamUpdateOnly = 0;
    int32_t m_deferredFocus0 = 0;
    int32_t m_deferredFocus1 = 0;
    // The terrain warm-up counter: terrains draw nothing while it is 0 or less.
    int32_t m_terrainWarmUp = 1;
    // Every part of the facade the scene works with, handed to the scenes, maps and nodes it
    // makes.
    SSceneHost m_sceneParts;

    // Maps.
    uint32_t m_currentSlot = 0;
    SGraphicMapSlot m_mapSlots[4];
    int32_t m_pendingSwitchSlot = -1;
    // A switch holds the view (MayShowFrame) from this clock (ms) on, while set.
    uint32_t m_switchShowHeld = 0;
    uint32_t m_switchShowSince = 0;
    std::string m_openingMapName;
    uint32_t m_globalLightMode = 1;
    uint32_t m_globalColor = 0xFFFFFFFFu;

    // The camera (render side).
    int32_t m_cameraPaused = 0;
    int32_t m_cameraShakeDisabled = 0;
    float m_savedViewDistance = 0.0f;
    float m_savedDesiredDistance = 0.0f;

    // Scene-wide settings.
    int32_t m_ambientEffect = 1;
    std::atomic<int32_t> m_ambientSoundDisabled{0};
    int32_t m_alternateSequence = 0;

    // Scene nodes.
    std::map<uint32_t, SGraphicObject*> m_nodes;
    std::map<uint32_t, SGraphicObject*> m_dyingNodes;
    SGraphicObject* m_focusNode = nullptr; // borrowed from the node map

    // Frame-time samples in milliseconds.
    std::deque<uint32_t> m_frameTimes;

    // Resources kept and preloaded (one reference each).
    std::vector<SGraphicObject*> m_keptResources;
    std::vector<SGraphicObject*> m_preloadResources;

    // Threading.
    SThreadParamData m_callbacks;
    SThreadParamData m_commands;
    std::atomic<int32_t> m_threaded{0};
    std::atomic<SCollisionCallBack> m_collisionCallback{nullptr};
    std::atomic<int32_t> m_initialised{0};
    std::atomic<int32_t> m_discardCommands{0};
    std::vector<STriggerNotifyRecord> m_pendingTriggers;
    std::vector<SAnimEndRecord> m_pendingAnims;
    std::vector<STriggerPassRecord> m_pendingTriggered;
    std::vector<SClientNotifyRecord> m_pendingClients;
    std::vector<SPlainNotifyRecord> m_pendingUiNotifies;

    // Render state. The flags other threads write or read are atomics.
    std::atomic<int32_t> m_renderSuspended{0};
    std::atomic<int32_t> m_renderWanted{1};
    // EnableRender's records by number: the last one sent (the logic thread's) and the last one
    // the render thread ran. They only grow, over every Init, so a record lost with an earlier
    // ring is never waited for.
    std::atomic<uint32_t> m_renderSwitchPosted{0};
    std::atomic<uint32_t> m_renderSwitchRun{0};
    int32_t m_restorePending = 0;
    float m_resumeTime = 0.0f;
    std::atomic<int32_t> m_applicationState{0};
    std::atomic<int32_t> m_windowTermPending{0};
    int32_t m_deviceReleased = 0;
    // EnableRenderDirect's steps left to the render thread: 0 none, else DIRECT_* bits.
    std::atomic<int32_t> m_directSwitch{0};
    uint32_t m_lastFrameStamp = 0;
    // Ends the render thread's wait for its next frame early: set when another thread changes
    // the pacing, so that the new interval applies at once (automatic).
    SEvent m_frameWake;
    std::atomic<uint32_t> m_textureQuality{0};
    std::atomic<int32_t> m_downloadOnDemand{0};
    std::atomic<int32_t> m_resourceDownload{1};
    std::atomic<int32_t> m_uiFrameLimit{0};
    std::atomic<uint32_t> m_frameInterval{DEFAULT_FRAME_INTERVAL};
    std::atomic<float> m_soundPlayRate{1.0f};
    uint32_t m_emitterCount = 0;
    float m_screenSizeFactor = 1.0f;
    uint32_t m_effectCount = 0;
    SEngineCapabilityTable m_quality;
    std::atomic<SAudioSystem*> m_audioSystem{nullptr}; // one reference

    // What Init keeps of the host's record.
    uint32_t m_lowDensityScreen = 0;
    SDecodeImageFileFunc m_loaderQueryHook = nullptr;
    SFreeImageDataFunc m_loaderNotifyHook = nullptr;
    SGraphicDisplayHook m_displayHook = nullptr;

    // Logic callbacks.
    std::atomic<SGraphicCallBack> m_graphicCallback{nullptr};
    std::atomic<SGraphicNodeEventCallBack> m_nodeEventCallback{nullptr};
    std::atomic<SGraphicScriptCallBack> m_scriptCallback{nullptr};
    std::atomic<SEffectCallBack> m_effectCallback{nullptr};
    std::atomic<SFrameCallBack> m_frameCallback{nullptr};
    std::vector<uint32_t> m_nodeEventQueue;

    // The shadow projector (one reference).
    SObject* m_shadowProject = nullptr;

    std::atomic<uint32_t> m_warningFlags{0};
    std::atomic<int32_t> m_reservedValue146{0};
    std::atomic<int32_t> m_figureResEnabled{0};

    // Render side: the screenshot path and request.
    std::string m_screenShotPath;
    int32_t m_screenShotRequest = 0;

    // Guards the scene for the picking and map operations.
    SMutex m_sceneLock;

    // The engine's render-side singletons.
    std::unique_ptr<SFileAsynLoader> m_loader;
    std::unique_ptr<SResourceRegistry> m_registry;
    std::unique_ptr<SMapTrackStore> m_trackStore;
    ITolvek* m_fontGlyphTable = nullptr; // one reference each
    ITolvek* m_staticMeshTree = nullptr;
    ITolvek* m_imageUnit = nullptr;
    std::unique_ptr<SRenderPostProcessor> m_postProcessor;
    ITolvek* m_casualDrawList = nullptr;
    ITolvek* m_edgePass = nullptr; // one reference
    std::unique_ptr<SHWTerrainRoseBatch> m_terrainRoseBatches[2];
    std::unique_ptr<SHWStaticMeshRoseVertexStreamBatch> m_staticMeshRoseBatches[2];
    std::unique_ptr<SEmitterBatch> m_emitterBatches[2];
    std::unique_ptr<SUiEffectManager> m_uiEffects;
};

/// The facade, from its creation until it is destroyed; null otherwise.
extern std::atomic<SGraphic*> g_Graphic;

/// The facade: made on the first call, which keeps `log` (borrowed; it must outlive the facade)
/// for every graphics message and gives the facade one reference; later calls return it and add
/// none. Null when it cannot be made.
SGraphic* CreateGraphic(SOutput* log);
