#pragma once

#include <cstdint>

#include "engine/base/math/SLogicVectorBase.h"

class IAudioSystem;
class ILogicGeometry;
class INavigation;
struct SNodeActionLoop;
struct SNodeMoveTypeDesc;
struct SFreeControlCurveDesc;
struct SPosParameter;
struct SRotParameter;
struct SScenePickResult;
struct SShakeNodeProperty;
struct SShortDistanceMoveDesc;

/// The facade's record of an action played on a bare scene node.
struct SSceneNodeActionRecord
{
    static constexpr int32_t NAME_SIZE = 64;
    uint32_t node = 0;
    char name[NAME_SIZE] = {};
    int32_t loop = 0;
    int32_t value = 0;
    int32_t kind = 2;
    float rate = 1.0f;
    int32_t slot = 0;
    float blend = 0.5f;
    /// The request value: 1 plays the action inverted.
    int32_t option = 0;
    /// The action flags.
    int32_t flags = 0;
    /// The action's rotation (pitch, yaw, roll) in 16-bit angle units.
    int32_t rotation[3] = {};
};

/// The facade's record of an effect played over the UI; its scale is set afterwards.
struct SUiEffectRecord
{
    static constexpr int32_t NAME_SIZE = 64;
    char name[NAME_SIZE] = {};
    int32_t x = 0;
    int32_t y = 0;
    int32_t flag = 1;
    int32_t value = 0;
};

/// The facade's record of a node placed at once with an action (ForceNodePosition).
struct SForceNodePosRecord
{
    static constexpr int32_t NAME_SIZE = 64;
    char name[NAME_SIZE] = {};
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t mode = 0;
};

/// The values of a scene-node property (SetSceneNodeProperty); kind 6 reads `factor`.
struct SSceneNodePropertyValues
{
    uint32_t values[3] = {};
    float factor = 0.0f;
};

/// The facade's effect request (PlayEffect).
struct SPlayEffectRecord
{
    static constexpr int32_t NAME_SIZE = 64;
    static constexpr uint32_t NO_NODE = 0xFFFFFFFFu;
    char name[NAME_SIZE] = {};
    /// 0 placed freely, 1 carried by `node`.
    int32_t attachMode = 0;
    int32_t oneShot = 0;
    /// The source or carrying node, NO_NODE for none.
    uint32_t node = NO_NODE;
    int32_t posKind = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t moveToDest = 0;
    uint32_t destId = NO_NODE;
    int32_t destX = 0;
    int32_t destY = 0;
    int32_t destZ = 0;
    /// Percent.
    int32_t scale = 100;
    float shakeK = 1.0f;
    int32_t offsetX = 1;
    int32_t offsetY = 1;
    int32_t last = 0;
};

/// The facade's hit effect played through a node's callback (PlayCallBackEffect).
struct SCallBackEffectRecord
{
    static constexpr int32_t NAME_SIZE = 64;
    uint32_t node = 0xFFFFFFFFu;
    int32_t values[6] = {};
    char name[NAME_SIZE] = {};
};

/// The facade's seek of an action by frame (SeekActionByFrame).
struct SSeekFrameRecord
{
    static constexpr int32_t NAME_SIZE = 64;
    char name[NAME_SIZE] = {};
    int32_t a = 0;
    int32_t seekType = 0;
    int32_t b = 0;
};

/// What the facade's node-event callback receives: the node id and the node's address on the
/// render side (never dereferenced by the logic).
struct SNodeEventRecord
{
    uint32_t node = 0xFFFFFFFFu;
    void* address = nullptr;
};

/// The node-event callback: event 0 a node was created, 1 it was released. Logic thread.
using SNodeEventCallBack = void (*)(int32_t event, const SNodeEventRecord& record);

/// The calls of the graphics facade that the logic makes: the time scale of
/// the tick scheduler, the debug lines of the frame statistics, the
/// navigation data of the maps and the audio system of the world objects'
/// sounds.
/// The core connects it to the graphics facade; logic thread only.
class ILogicGraphic
{
public:
    virtual ~ILogicGraphic() = default;

    /// Lets the graphics time run at `scale` times real time.
    virtual void SetTimeDeltaDilation(float scale) = 0;
    /// Sets the playback rate of the sounds.
    virtual void SetSoundPlayRate(float rate) = 0;
    /// Hands over one debug text line numbered `line`; it shows nothing.
    virtual void ReservedSlot178(int32_t line, const char* text) = 0;
    /// Loads the navigation (".Nav") of the map scene `resName` at once; `size` is the map's
    /// width | height << 32 in logic units, `out` an integer passed in as 0. The navigation
    /// with one reference for the caller, or null when the scene has none.
    virtual INavigation* LoadNavigation(const char* resName, int32_t* out, uint64_t size,
                                        int32_t flags) = 0;
    /// Creates an animated scene node and returns its id (a represent id), -1 when it cannot.
    virtual int32_t CreateAnimation(int32_t flags) = 0;
    /// Destroys the scene node of the id.
    virtual void DestroySceneNode(int32_t id) = 0;
    /// The facade's audio system (borrowed), null when there is none.
    virtual IAudioSystem* GetAudioSystem() = 0;

    // Around a combat.
    /// The size of the main view into the outs; both 0 when unknown.
    virtual void GetViewportSize(int32_t* width, int32_t* height) = 0;
    /// Plays the effect `name` over the UI centred at (x, y) at `scale` percent; its handle, -1
    /// for an empty name or when none plays.
    virtual int32_t PlayUiEffect(const char* name, int32_t x, int32_t y, int32_t scale) = 0;
    virtual void ClearAttackBillboard() = 0;
    /// Lets a paused scene and its camera move go on.
    virtual void GoOnScene() = 0;
    virtual void GoOnMoveCamera() = 0;

    // The NPC representation: bare scene nodes and its effects over the UI.
    virtual void SetSceneNodeVisible(uint32_t node, int32_t visible, int32_t a, int32_t ms) = 0;
    virtual void SetAnimationRes(uint32_t node, const char* res) = 0;
    virtual void PlaySceneNodeAction(const SSceneNodeActionRecord& record) = 0;
    virtual void PlayFacialAction(uint32_t node, const char* name, int32_t a, int32_t b,
                                  float rate) = 0;
    virtual void SceneNodeAttach(uint32_t node, const char* part, const char* res) = 0;
    virtual void SceneNodeDetach(uint32_t node, const char* part) = 0;
    /// Plays the effect of the record over the UI; its handle, -1 when none plays.
    virtual int32_t PlayUiEffectRecord(const SUiEffectRecord& record) = 0;
    virtual void StopUiEffect(int32_t handle) = 0;
    virtual void SetUiEffectScale(int32_t handle, int32_t percent) = 0;
    /// PlayUiEffect with the effect turned by `angle` degrees.
    virtual int32_t PlayUiEffectRotated(const char* name, int32_t x, int32_t y, int32_t angle,
                                        int32_t scale) = 0;
    /// Shakes the camera for `ms` with the strengths `a`, `b` and the frequency `c`.
    virtual void ShakeCamera(int32_t ms, int32_t a, int32_t b, int32_t c) = 0;
    /// The view angle in degrees (-180 to 180) from `from` toward `to` as the camera sees it; 0
    /// when unknown.
    virtual int32_t GetViewAngleToTarget(const SLogicVectorBase& from,
                                         const SLogicVectorBase& to) = 0;

    // The game camera, the scene and the frame, driven by the player control.
    /// The facade's event callback, called on the logic thread with its object and an event
    /// code (1: the map is loaded); null removes it.
    using SGraphicCallBack = void (*)(void* object, int32_t event);
    virtual void SetGraphicCallBackFun(SGraphicCallBack callback, void* object) = 0;
    virtual void SetCurrentViewDistance(int32_t index, float distance) = 0;
    /// Focuses the camera on the represent unit (-1: none).
    virtual void SetViewFocus(int32_t unit) = 0;
    virtual void SetCameraControlModel(int32_t model, int32_t ms, int32_t c, int32_t d,
                                       int32_t e) = 0;
    virtual void SetCameraCurveModelMaxOffsetAngle(int32_t a, int32_t b, int32_t c, int32_t d) = 0;
    virtual void ChangeViewDistance(int32_t distance, int32_t ms) = 0;
    virtual void ClearFreeControlOffsetAngle(float angle) = 0;
    /// Moves the camera relative to its focus over `ms`.
    virtual void ChangeRelativePos(int32_t x, int32_t y, int32_t z, int32_t ms) = 0;
    virtual void ChangeRelativeRot(int32_t pitch, int32_t yaw, int32_t rol, int32_t ms) = 0;
    virtual void ForceLoadResource(const char* name, int32_t flag) = 0;
    virtual void PauseScene(int32_t flag) = 0;
    virtual void SetSceneRenderEnable(int32_t on) = 0;
    virtual void SetSceneNodeFixedHeadInfoHeight(int32_t a, int32_t b, int32_t c) = 0;
    virtual void SetOnlyDynamicObjRender(int32_t on, uint32_t colour) = 0;
    virtual void ChangeEffectProgress(uint32_t effectId, int32_t ms, float progress) = 0;
    /// Only stores the flags.
    virtual void SetLogFlags(int32_t flags) = 0;
    virtual void EnableUiFrameLimit(int32_t on) = 0;

    // The scene camera of the representation layer (angles in 16-bit units, times in ms).
    virtual void ChangeViewRotationByAngle(int32_t pitch, int32_t yaw, int32_t time) = 0;
    virtual void SetViewDistance(int32_t distance) = 0;
    /// The desired view distance; read at once, not queued.
    virtual float GetViewDistance() = 0;
    /// Kind 0 clears the focus (`record` null), 1 takes an SCameraFocusNode, 2 an SPosParameter
    /// (borrowed for the call).
    virtual void SetCameraFocus(int32_t kind, const void* record, int32_t time) = 0;
    virtual void SeekCameraFocusInterpolation(int32_t time) = 0;
    virtual void StopCameraInterpolation() = 0;
    virtual void SetCameraFollowCurve(const char* curve, const char* first, const char* second,
                                      float seconds) = 0;
    virtual void PlayCameraAction(const char* curve, int32_t zero, int32_t time,
                                  const SPosParameter& startPos, const SRotParameter& startRot,
                                  const SPosParameter& endPos, const SRotParameter& endRot,
                                  int32_t flag, int32_t value, const char* mapName) = 0;
    virtual void StopCameraAction() = 0;
    virtual void SetCameraPosition(const SPosParameter& pos, const char* name) = 0;
    virtual void SetCameraRotation(const SRotParameter& rot, const char* name) = 0;
    virtual void MoveCameraTo(const SPosParameter& pos, int32_t time) = 0;
    virtual void RotCameraTo(const SRotParameter& rot, int32_t time) = 0;
    virtual void SeekCamera(int32_t time) = 0;
    virtual void YawCamera(float yaw, float speed) = 0;
    virtual void LoadMapCurve(const char* map, const char* set) = 0;
    virtual void UnLoadMapCurve(const char* map, const char* set) = 0;
    virtual void FollowCurve(const char* curve, const SPosParameter& pos, const SRotParameter& a,
                             const SRotParameter& b, const SRotParameter& c, int32_t value) = 0;
    /// The descriptor is borrowed for the call.
    virtual void ShortDistanceMove(const SShortDistanceMoveDesc& desc) = 0;
    /// The descriptor is borrowed for the call.
    virtual void PlayFreeControlCurve(const SFreeControlCurveDesc& desc) = 0;
    virtual void ChangeFreeModeCurveScale(int32_t time, float scale) = 0;
    /// The camera's rotation (pitch, yaw, roll) into the outs; read at once, not queued.
    virtual void GetCameraRotation(int32_t* pitch, int32_t* yaw, int32_t* roll) = 0;
    /// The camera's position in logic (map) coordinates into the outs; read at once.
    virtual void GetCameraLogicPos(int32_t* x, int32_t* y, int32_t* z) = 0;
    virtual void SetPostEffect(int32_t value) = 0;

    // The map scenes of the representation layer, their music and their scene-wide effects.
    /// Nonzero when the map scene `name` was opened.
    virtual int32_t OpenMap(const char* name) = 0;
    virtual void CloseMap(const char* name) = 0;
    virtual void SwitchMap(const char* name) = 0;
    virtual void PlayMapMusic(int32_t ms, int32_t value) = 0;
    virtual void StopMapMusic(int32_t ms, int32_t value) = 0;
    virtual void DisableAmbientSound(int32_t flag) = 0;
    virtual void EnableSceneFog(int32_t flag) = 0;
    virtual void UseVolumeFogImmediately() = 0;
    virtual void StartFuzzy() = 0;
    virtual void StopFuzzy() = 0;
    virtual void SetAmbientWeather(const char* scene, const char* description) = 0;
    /// Only stores the flag.
    virtual void EnableDownLoadRes(int32_t flag) = 0;

    // The representation units: scene nodes by id. A node address is the facade's own value
    // handed back unchanged; the facade answers one it does not know as a null node.
    virtual void SetNodeEventCallBackFun(SNodeEventCallBack callback) = 0;
    virtual void SetSceneNodePos(uint32_t node, const SPosParameter& pos) = 0;
    virtual void GetSceneNodePos(void* address, int32_t* x, int32_t* y, int32_t* z) = 0;
    virtual void GetSceneNodeScreenPos(void* address, int32_t* x, int32_t* y, int32_t* z) = 0;
    /// Whether the node's model can be drawn: 1 once it loaded, 0 while it loads, -1 when a part
    /// of it failed to load (it is never drawn; also for a node the facade does not hold); read
    /// at once.
    virtual int32_t GetSceneNodeModelState(void* address) = 0;
    virtual void GetSceneNodeRotation(void* address, int32_t* p, int32_t* q, int32_t* r) = 0;
    virtual void AddMovement(uint32_t node, const SPosParameter& pos, int32_t mode) = 0;
    virtual void MoveSceneNode(uint32_t node, const SPosParameter& pos, int32_t time) = 0;
    /// Moves the node by the descriptor of move type `type` (1: SMoveToPosDesc,
    /// 3: SFlyToScreenDesc); borrowed for the call.
    virtual void MoveSceneNodeByDesc(uint32_t node, int32_t type, const void* desc) = 0;
    virtual void MoveSceneNodeByCameraAction(const char* curve, uint32_t node, int32_t a, int32_t b,
                                             int32_t c) = 0;
    virtual void ForceNodePosition(uint32_t node, const SForceNodePosRecord& record) = 0;
    virtual void SetSceneNodeKinematics(uint32_t node, const int32_t (&values)[6]) = 0;
    virtual void EnableSceneNodeSound(uint32_t node, int32_t on) = 0;
    virtual void SetSceneNodeRotation(uint32_t node, const SRotParameter& rot) = 0;
    virtual void RotateSceneNode(uint32_t node, const SRotParameter& rot, int32_t time) = 0;
    virtual void SetSceneNodeScale(uint32_t node, float scale) = 0;
    virtual void ChangeSceneNodeScale(uint32_t node, float scale, float time) = 0;
    virtual void SetSceneNodeProperty(uint32_t node, int32_t kind,
                                      const SSceneNodePropertyValues& values) = 0;
    virtual void SetSceneNodePickFlags(uint32_t node, uint32_t flags) = 0;
    /// Binds the logic geometry (borrowed, may be null) and its data to the node's collision.
    virtual void ResetSceneNodeCollision(uint32_t node, ILogicGeometry* geometry, void* data) = 0;
    virtual void EnableViewFocusRotByCamera(int32_t on) = 0;
    virtual void AttachSceneNodeTo(uint32_t first, uint32_t second, const char* point, int32_t tag,
                                   const char* extra) = 0;
    virtual void DetachSceneNodeFrom(uint32_t first, uint32_t second, int32_t destroy) = 0;
    virtual void ShakeNode(uint32_t node, const SShakeNodeProperty& property) = 0;
    virtual void SeekSceneNode(uint32_t node, int32_t time) = 0;
    virtual void SetDefaultFaceAction(uint32_t node, const char* name) = 0;
    virtual void PauseSceneNode(uint32_t node, int32_t time) = 0;
    virtual void GoOnSceneNode(uint32_t node, int32_t value) = 0;
    virtual void EnableSceneNodeSoundRollOff(uint32_t node, int32_t value) = 0;
    virtual void SetSceneNodeSoundVolume(uint32_t node, float volume) = 0;
    virtual void SetSceneNodeForceReleaseResource(uint32_t node, int32_t value) = 0;
    /// Picks among the `count` node addresses of `nodes` (borrowed) at a screen point of the
    /// map `mapName` (null: the current map); the result into `result`.
    virtual void PickSceneNodes(const char* mapName, int32_t x, int32_t y, uint32_t mask,
                                int32_t options, const SLogicVectorBase* extra, void* const* nodes,
                                int32_t count, SScenePickResult* result) = 0;
    /// Plays the requested effect; its node id, -1 when none plays.
    virtual uint32_t PlayEffect(const SPlayEffectRecord& request) = 0;
    virtual void StopPlayEffect(uint32_t node) = 0;

    // The image units of the cut-scenes.
    /// Creates an image unit of the image resource `name`; its id, -1 when none was made.
    virtual int32_t CreateImageUnit(const char* name) = 0;
    virtual void DestoryImageUnit(int32_t image) = 0;
    virtual void SetImageUnitType(int32_t image, int32_t type) = 0;
    virtual void SetImageUnitPos(int32_t image, int32_t x, int32_t y, int32_t z) = 0;
    virtual void ChangeImageUnitPos(int32_t image, int32_t x, int32_t y, int32_t z, int32_t time,
                                    int32_t accelerated) = 0;
    virtual void SetImageUnitRot(int32_t image, float rot) = 0;
    virtual void ChangeImageUnitRot(int32_t image, float rot, int32_t time) = 0;
    virtual void SetImageUnitAlpha(int32_t image, float alpha) = 0;
    virtual void ChangeImageUnitAlpha(int32_t image, float a, float b, int32_t time) = 0;
    virtual void SetImageUnitScale(int32_t image, float sx, float sy) = 0;
    virtual void ChangeImageUnitScale(int32_t image, int32_t time, float sx, float sy) = 0;
    virtual void SeekImageUnitImage(int32_t image, int32_t time) = 0;
    /// The screen space (width x height) in which image-unit positions are given.
    virtual void SetImageUnitBaseCoordinate(int32_t width, int32_t height) = 0;

    // What the cut-scenes ask of the scene and the camera besides the above.
    /// 0 keeps camera shakes from starting; 1 lets them start again.
    virtual void SetCameraShakeEnable(int32_t on) = 0;
    /// Starts loading resource `name` ahead of its use.
    virtual void PreLoadResource(const char* name) = 0;
    /// Drops every resource PreLoadResource holds.
    virtual void ClearPreLoadResource() = 0;
    /// Holds the camera where it is until GoOnMoveCamera.
    virtual void PauseCamera() = 0;
    /// Ends the camera's curve move.
    virtual void StopCurrentCurve() = 0;
    /// Ends the camera's shake.
    virtual void StopShakeCamera() = 0;

    // The mesh units: actions, body rotations, attachments and triggers of skeletal nodes.
    virtual void StopSceneNodeAction(uint32_t node, const char* name, uint32_t value) = 0;
    virtual void SetSceneNodeActionRate(uint32_t node, const char* name, float rate,
                                        uint32_t value) = 0;
    virtual void SetSceneNodeKinematicsTimeK(uint32_t node, float factor) = 0;
    virtual void SetSceneNodeActionRotation(uint32_t node, const SRotParameter& rot, int32_t part,
                                            int32_t mask) = 0;
    virtual void ForceNodeRotation(uint32_t node, int32_t part, const SRotParameter& rot,
                                   int32_t time) = 0;
    virtual void ChangeSceneNodeActionRotation(uint32_t node, const SRotParameter& rot,
                                               int32_t time, int32_t part, int32_t mask) = 0;
    virtual void EnableUseInputSpeed(uint32_t node, int32_t on) = 0;
    virtual void SetSceneNodeOffsetHeight(uint32_t node, int32_t h) = 0;
    virtual void SeekControlAction(uint32_t node, const char* name, int32_t time, int32_t seekType,
                                   int32_t d) = 0;
    virtual void SetSceneNodeMoveType(uint32_t node, const SNodeMoveTypeDesc& desc) = 0;
    virtual void EndNodeActionLooping(uint32_t node, const SNodeActionLoop& desc) = 0;
    virtual void EnableSceneNodeActionLoop(uint32_t node, const char* name, int32_t loop) = 0;
    virtual void StopAttachedEffect(uint32_t node, uint32_t effectId, int32_t kind) = 0;
    /// Sets the node's beaten-effect name (null: none).
    virtual void SetBeatenEffectName(uint32_t node, const char* name) = 0;
    virtual void EnableSceneNodeVisibleAlpha(uint32_t node, int32_t on, float alpha) = 0;
    virtual void WakeUpSceneNodeTrigger(uint32_t node, int32_t flag, const char* trigger,
                                        const char* action) = 0;
    virtual void SleepSceneNodeTrigger(uint32_t node, int32_t flag, const char* trigger,
                                       const char* action) = 0;
    virtual void PlayCallBackEffect(const SCallBackEffectRecord& record) = 0;
    virtual void SeekActionByFrame(uint32_t node, const SSeekFrameRecord& record) = 0;
    /// Installs a trigger of `kind` on the node: kind 1 takes an SNotifyTriggerProperty, kind
    /// 3 an SActionEndTrigger (borrowed for the call).
    virtual void SetTriggerProperty(uint32_t node, int32_t kind, const void* record) = 0;
    /// The point `selector` of the node at `address` into `out`.
    virtual void QuerySceneNodePoint(void* address, int32_t selector, SPosParameter* out) = 0;
    virtual void SetAttachColorByValue(uint32_t node, const char* name, uint32_t colour) = 0;
    virtual void DisableAttachColor(uint32_t node, const char* name) = 0;
    virtual void SetSceneNodeLogicCollsion(uint32_t node, int32_t a, int32_t b) = 0;
    virtual void SetSceneNodeCollisionFlag(uint32_t node, int32_t flags) = 0;
};
