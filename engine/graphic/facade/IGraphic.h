/*
 * Declares the abstract table of operations through which callers reach rendering, scene nodes,
 * the camera, UI effects, image units and sound, together with the callback types that carry
 * events back. The interface holds no state and its own operations are pure virtual, so whatever a
 * call does comes from the implementing class. Most things are addressed by int32_t ids or by
 * names, while a few queries take an untyped node pointer instead. Init has to succeed before a UI
 * renderer can be obtained. Lifetime goes by the reference count and not by delete. Many
 * operations return void, so the call itself gives no word of an unknown id or name.
 */
#pragma once

#include <cstdint>

#include "engine/base/core/ITolvek.h"
#include "engine/base/math/SVector3.h"
#include "engine/graphic/facade/SGraphicInitInfo.h"
#include "engine/graphic/facade/SWorldParameters.h"

// Forward declarations are enough here, since these types appear below only as pointers. Code that
// calls into one of them must include its own header.
class IAudioSystem;
class INavigation;
class IUiRenderer;
class SObject;

/// The logic's engine-event callback: event (1: a map is loaded), two values.
using SGraphicCallBack = void (*)(int32_t event, int32_t value1, int32_t value2);
/// The callback of reporting scene nodes: event 0 with a pointer to {u32 node id, 4 bytes of
/// fill, node pointer} once the node exists, event 1 with a pointer to {u32 node id} when it is
/// released. Named apart from the logic's own node-event callback, whose record differs.
using SGraphicNodeEventCallBack = void (*)(int32_t event, const void* node);
/// The logic's callback of an applied map switch.
using SFrameCallBack = void (*)();
/// The effect callback: called with the record that carries the effect, twice.
using SEffectCallBack = void (*)(const void* record, const void* sameRecord);

/// A display setting asked of ResetDisplaySetting (20 bytes, copied whole into its record).
struct SGraphicDisplaySetting
{
    // The fields start at zero, so a caller that sets just the size asks for display mode 0 and
    // multisample 0.
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t displayMode = 0;
    uint32_t reserved = 0;
    uint32_t multisample = 0;
};
// Five 32-bit fields without padding give 5 * 4 = 20 bytes. Adding or widening a field stops the
// build here, before a record of another size can be posted.
static_assert(sizeof(SGraphicDisplaySetting) == 20, "the setting's record is 40 bytes");

/// The graphics facade: the one interface through which the host, the game logic, the UI and
/// the scripts reach rendering, the scene, the camera and sound. Its operations stand in the
/// order of the facade's operation table (the reference count of ITolvek first); SGraphic
/// implements them and documents each. Operations that change render-side state are posted to
/// the render thread (run at once when the facade is unthreaded); the queries run on the
/// calling thread.
///
/// Threads: as SGraphic says of each operation (Init and Tick on the render thread, or on the
/// one thread when unthreaded; ProcessCallbacks on the logic thread; the rest from any thread).
class IGraphic : public ITolvek
{
public:
    // Returns 1 on success, and also 1 without doing anything when the facade is already
    // initialised. It returns 0 for a null info and when the device, the adapter or the display
    // cannot be set up; the call may then be repeated, and the next try starts with a new device.
    // Note that success is nonzero.
    virtual int32_t Init(const SGraphicInitInfo* info) = 0;
    // The renderer is made by the first successful call and shared by later ones. Each successful
    // call adds a reference that belongs to the caller, who must Release it. Null is returned
    // until Init has completed.
    virtual IUiRenderer* GetUiRenderer() = 0;
    // Holds a position in the table. The number in such a name is that position, counted with Init
    // as 3, so this one is 5, and the names further down, such as ReservedSlot93 and
    // ReservedSlot214, agree with the same count. Removing, adding or moving an operation in
    // between shifts what follows for callers built against the old order.
    virtual void* ReservedSlot5() = 0;
    virtual IAudioSystem* GetAudioSystem() = 0;
    // Init has already applied the highest level that the quality table allows, so a call after it
    // is a change away from that level and not a first choice.
    virtual int32_t SetRenderQuality(int32_t level) = 0;
    virtual void Tick() = 0;
    // The setting is copied whole into its record, so the caller may pass a local struct and need
    // not keep it alive after the call.
    virtual int32_t ResetDisplaySetting(const SGraphicDisplaySetting* setting) = 0;
    virtual int32_t OpenMap(const char* name) = 0;
    virtual void CloseMap(const char* name) = 0;
    // Returns nothing, unlike OpenMap. That the switch has been applied is told through the
    // callback given to SetFrameCallBackFun.
    virtual void SwitchMap(const char* name) = 0;
    virtual void SetViewFocus(int32_t nodeId) = 0;
    virtual void ChangeViewRotationByAngle(int32_t first, int32_t second, int32_t time) = 0;
    virtual void SetViewDistance(int32_t step) = 0;
    virtual void ChangeViewDistance(int32_t target, int32_t time) = 0;
    virtual void SetViewDistanceModel(int32_t model) = 0;
    // The start pair comes before the end pair, each as position, then rotation. The two positions
    // have the same type, as have the two rotations, so the compiler does not notice start and end
    // being exchanged. The time is 64-bit here, where the other operations take 32-bit times.
    virtual int32_t PlayCameraAction(const char* curveName, int32_t duration, int32_t usePositions,
                                     const SPosParameter& startPosition,
                                     const SRotParameter& startRotation,
                                     const SPosParameter& endPosition,
                                     const SRotParameter& endRotation, int64_t time,
                                     const char* mapName) = 0;
    virtual void MoveSceneNodeByCameraAction(const char* curveName, int32_t nodeId, int32_t time,
                                             int32_t flag, int32_t value) = 0;
    virtual void StopCameraAction() = 0;
    virtual void ShakeCamera(const SShakeCameraProperty& shake) = 0;
    virtual void ShakeNode(int32_t nodeId, const SShakeNodeProperty& shake) = 0;
    virtual void StopShakeCamera() = 0;
    virtual int32_t CreateAnimation(int32_t report) = 0;
    // Nodes are changed by id, and the node setters that follow return void as well. A caller that
    // needs to know whether the node exists has to follow the node-event callback, whose event 0
    // comes once it does.
    virtual void SetSceneNodePos(int32_t id, const SPosParameter& position) = 0;
    virtual void MoveSceneNode(int32_t id, const SPosParameter& target, int32_t time) = 0;
    virtual void EnableUseInputSpeed(int32_t id, int32_t flag) = 0;
    virtual void MoveSceneNodeByDesc(int32_t id, int32_t type, const void* descriptor) = 0;
    virtual void SetSceneNodeRotation(int32_t id, const SRotParameter& rotation) = 0;
    virtual void RotateSceneNode(int32_t id, const SRotParameter& rotation, int32_t time) = 0;
    virtual void SetSceneNodeScale(int32_t id, float scale) = 0;
    virtual void SetSceneNodeVisible(int32_t id, int32_t visible, int32_t fade, int32_t time) = 0;
    // The type and the untyped value belong together: the compiler cannot check that the pointer
    // leads to the kind of value the type calls for. The same holds for the other operations that
    // take a const void pointer to a descriptor or record.
    virtual void SetSceneNodeProperty(int32_t id, int32_t type, const void* value) = 0;
    virtual void SetSceneNodePickFlags(int32_t id, uint32_t flags) = 0;
    virtual void SetAnimationRes(int32_t id, const char* meshName) = 0;
    // The call gives no result. The release of the node is reported by event 1 of the node-event
    // callback, whose record holds the id and no pointer.
    virtual void DestroySceneNode(int32_t id) = 0;
    virtual void StopPlayEffect(int32_t id) = 0;
    virtual void PlaySceneNodeAction(const SSceneNodeActionDesc& desc) = 0;
    virtual void SetSceneNodeActionRotation(int32_t id, const SRotParameter& rotation,
                                            int32_t channel, int32_t flags) = 0;
    virtual void ChangeSceneNodeActionRotation(int32_t id, const SRotParameter& rotation,
                                               int32_t time, int32_t channel, int32_t flags) = 0;
    virtual void SetSceneNodeActionRate(int32_t id, const char* name, int32_t channel,
                                        float rate) = 0;
    virtual void StopSceneNodeAction(int32_t id, const char* name, int32_t value) = 0;
    virtual int32_t PlayEffect(const SPlayEffectDesc& desc, const SCallbackPair& callback) = 0;
    virtual void StopAttachedEffect(int32_t owner, int32_t effect, int32_t type) = 0;
    virtual INavigation* LoadNavigation(const char* name) = 0;
    virtual void ReleaseObject(SObject* object) = 0;
    // An array of pointers carries no length, so count must not exceed the entries that candidates
    // really has.
    virtual SPickResult PickSceneNodes(const char* mapName, int32_t x, int32_t y, uint32_t mask,
                                       uint32_t options, const SPosParameter* reference,
                                       const void* const* candidates, int32_t count) = 0;
    virtual void WakeUpSceneNodeTrigger(int32_t id, int32_t flag, const char* name,
                                        const char* secondName) = 0;
    virtual void SleepSceneNodeTrigger(int32_t id, int32_t flag, const char* name,
                                       const char* secondName) = 0;
    virtual void SetTriggerProperty(int32_t id, int32_t type, const void* record) = 0;
    virtual int32_t SceneNodeAttach(int32_t id, const char* groupName, const char* attachName) = 0;
    virtual void SceneNodeDetach(int32_t id, const char* name) = 0;
    virtual void AttachSceneNodeTo(int32_t firstId, int32_t secondId, const char* pointName,
                                   int32_t mode, const char* secondPointName) = 0;
    virtual void DetachSceneNodeFrom(int32_t firstId, int32_t secondId, int32_t destroy) = 0;
    virtual SRotParameter GetCameraVector(int32_t type, SRotParameter* out) = 0;
    virtual void SetCameraPosition(const SPosParameter& position, const char* name) = 0;
    virtual void SetCameraRotation(const SRotParameter& rotation, const char* name) = 0;
    virtual void MoveCameraTo(const SPosParameter& position, int32_t time) = 0;
    virtual void RotCameraTo(const SRotParameter& rotation, int32_t time) = 0;
    virtual void PauseSceneNode(int32_t id, int32_t time) = 0;
    virtual void GoOnSceneNode(int32_t id, int32_t value) = 0;
    virtual void SeekSceneNode(int32_t id, int32_t time) = 0;
    virtual void PauseScene(int32_t value) = 0;
    virtual void SeekScene(int32_t time) = 0;
    virtual void GoOnScene() = 0;
    virtual void PauseCamera() = 0;
    virtual void GoOnMoveCamera() = 0;
    virtual void SeekCamera(int32_t time) = 0;
    virtual void StopMapMusic(int32_t time, int32_t value) = 0;
    virtual void PlayMapMusic(int32_t time, int32_t value) = 0;
    // Takes the node's pointer where SetSceneNodePos takes its id. Since the parameter is a const
    // void pointer, a pointer to anything else compiles too; event 0 of the node-event callback is
    // a source of the right one.
    virtual SPosParameter GetSceneNodePos(const void* node) = 0;
    virtual SRotParameter GetSceneNodeRotation(const void* node) = 0;
    // The threaded facade queues events for the logic instead of calling it directly. The display
    // size reported at the end of Init is one of them: it is posted as a callback record, while
    // the unthreaded facade calls the size callback at once.
    virtual void ProcessCallbacks() = 0;
    virtual int32_t PlayUiEffect(const SUiEffectDesc& desc, const SCallbackPair& callback) = 0;
    virtual void StopUiEffect(int32_t id) = 0;
    virtual void SetUiEffectPos(int32_t id, int32_t x, int32_t y) = 0;
    virtual void MoveUiEffect(int32_t id, int32_t dx, int32_t dy, uint32_t time, int32_t speed,
                              const SCallbackPair& callback) = 0;
    // Takes whole numbers, so a fraction is lost in the conversion: 12.5 arrives as 12.
    // SetUiEffectExactScale takes a float instead.
    virtual void SetUiEffectScale(int32_t id, uint32_t percent) = 0;
    virtual void SetHideUiEffect(int32_t id, int32_t hide) = 0;
    virtual void EnableSceneFog(int32_t flag) = 0;
    virtual void SetTimeDeltaDilation(float factor) = 0;
    virtual void EnableAmbientEffect(int32_t flag) = 0;
    virtual void EnableRender(int32_t enable) = 0;
    virtual void ResetSceneNodeCollision(int32_t first, int32_t second, int32_t third) = 0;
    // The bare int32_t pointer says nothing of its length. The caller must supply as many values
    // as the implementation reads, and the compiler cannot check it.
    virtual void SetSceneNodeKinematics(int32_t id, const int32_t* descriptor) = 0;
    virtual void SetSceneNodeKinematicsTimeK(int32_t id, float factor) = 0;
    // Shares its descriptor type with SetSceneNodeMoveType, so a call to the wrong one of the two
    // still compiles.
    virtual void ForceNodePosition(int32_t id, const SNodeMoveTypeDesc& desc) = 0;
    virtual void SeekControlAction(int32_t id, const char* name, int32_t first, int32_t second,
                                   int32_t third) = 0;
    virtual void PlayCallBackEffect(const void* record) = 0;
    virtual void SetSceneNodeCollisionState(int32_t id, const void* record) = 0;
    virtual void SetSceneNodeMoveType(int32_t id, const SNodeMoveTypeDesc& desc) = 0;
    virtual void EndNodeActionLooping(int32_t id, const SNodeActionLoop& loop) = 0;
    virtual void ReservedSlot93() = 0;
    virtual void SetCameraControlModel(int32_t model, int32_t time, int32_t valueA,
                                       int32_t volumeFlag, int32_t valueB) = 0;
    virtual void YawCamera(float degrees, float speed) = 0;
    // The angle is an integer here and a float in YawCamera. A computed pitch of 2.5 passed
    // directly is cut to 2.
    virtual void PitchCamera(int32_t angle, float speed) = 0;
    virtual int32_t CreateImageUnit(const char* materialName) = 0;
    virtual void SetImageUnitType(int32_t id, int32_t type) = 0;
    virtual void SetImageUnitPos(int32_t id, int32_t x, int32_t y, int32_t layer) = 0;
    virtual void ChangeImageUnitPos(int32_t id, int32_t x, int32_t y, int32_t third, int32_t time,
                                    int32_t eased) = 0;
    virtual void SetImageUnitRot(int32_t id, int32_t angle) = 0;
    virtual void ChangeImageUnitRot(int32_t id, int32_t angle, int32_t time) = 0;
    virtual void SetImageUnitAlpha(int32_t id, float alpha) = 0;
    // The time stands before the alpha, while ChangeImageUnitPos and ChangeImageUnitRot take the
    // time after the target. Integers and floats convert to each other, so exchanged arguments
    // compile: (id, 0.5f, 300) would ask for time 0 and alpha 300.
    virtual void ChangeImageUnitAlpha(int32_t id, int32_t time, float alpha) = 0;
    virtual void DestoryImageUnit(int32_t id) = 0;
    virtual void SetImageUnitScale(int32_t id, float x, float y) = 0;
    // Here too the time precedes the target values, unlike ChangeSceneNodeScale, where the scale
    // comes first and the time last.
    virtual void ChangeImageUnitScale(int32_t id, int32_t time, float x, float y) = 0;
    virtual void SetImageUnitPivot(int32_t id, int32_t pivot) = 0;
    virtual void SeekImageUnitImage(int32_t id, int32_t time) = 0;
    virtual void PauseImageUnit(int32_t id, int32_t flag) = 0;
    virtual void SetImageUnitBaseCoordinate(int32_t x, int32_t y) = 0;
    // The size comes back through the two pointers and there is no status result, so the caller
    // provides storage for both values.
    virtual void GetViewportSize(int32_t* width, int32_t* height) = 0;
    virtual void SetPostEffect(int32_t selector) = 0;
    virtual float GetViewAngleToTarget(const SPosParameter& a, const SPosParameter& b) = 0;
    virtual void StartFuzzy() = 0;
    virtual void StopFuzzy() = 0;
    virtual void LoadMapCurve(const char* mapName, const char* curveName) = 0;
    virtual void UnLoadMapCurve(const char* mapName, const char* curveName) = 0;
    virtual void UseVolumeFogImmediately(const void* unused) = 0;
    virtual void SetScreenShotsPath(const char* path) = 0;
    virtual void ScreenShots() = 0;
    virtual void SeekActionByFrame(int32_t id, const void* descriptor) = 0;
    virtual void SetCameraFocus(int32_t type, const void* data, int32_t value) = 0;
    virtual void SeekCameraFocusInterpolation(int32_t time) = 0;
    virtual void DisableAmbientSound(int32_t flag) = 0;
    virtual void SetAttachColorByName(int32_t id, const char* name, const char* secondName) = 0;
    virtual void SetAttachColorByValue(int32_t id, const char* name, uint32_t value) = 0;
    virtual void DisableAttachColor(int32_t id, const char* name) = 0;
    virtual void SetBeatenEffectName(int32_t id, const char* name) = 0;
    virtual void EnableSceneNodeActionLoop(int32_t id, const char* name, int32_t flag) = 0;
    virtual void EnableViewFocusRotByCamera(int32_t flag) = 0;
    virtual int32_t ReservedSlot132() = 0;
    // The channel stands between the id and the rotation, whereas SetSceneNodeActionRotation takes
    // it after the rotation.
    virtual void ForceNodeRotation(int32_t id, int32_t channel, const SRotParameter& rotation,
                                   int32_t time) = 0;
    virtual void ReservedSlot134(int32_t first, void* out) = 0;
    virtual void EnableSceneNodeVisibleAlpha(int32_t id, int32_t flag, float alpha) = 0;
    virtual void SetMouseControlSensitivity(float sensitivity) = 0;
    virtual void EnableSceneNodeSound(int32_t id, int32_t flag) = 0;
    virtual void PlayFacialAction(int32_t id, const char* name, int32_t first, int32_t second,
                                  float value) = 0;
    virtual void StopFacialAction(int32_t id, const char* name) = 0;
    virtual void SetDefaultFaceAction(int32_t id, const char* name) = 0;
    // The callback type has no user-data argument, so the receiver has to find its own state, for
    // example through a global. The facade starts with no callback set.
    virtual void SetGraphicCallBackFun(SGraphicCallBack callback) = 0;
    virtual void EnableFullScreenDialogMode(int32_t value) = 0;
    virtual uint32_t GetRenderQuality() const = 0;
    virtual SVector3 ReservedSlot144() = 0;
    virtual void StopCameraInterpolation() = 0;
    virtual void ReservedSlot146(int32_t value) = 0;
    virtual void SetSceneNodeLogicCollsion(int32_t first, int32_t second, int32_t third) = 0;
    virtual void EnableSceneNodeSoundRollOff(int32_t id, int32_t flag) = 0;
    virtual void SetSceneNodeSoundVolume(int32_t id, float volume) = 0;
    // The record must be read according to the event. For event 0 the id and the fill take 4 + 4 =
    // 8 bytes, which puts the node pointer at offset 8. For event 1 the record ends after the
    // 4-byte id, so reading a pointer there would run past it.
    virtual void SetNodeEventCallBackFun(SGraphicNodeEventCallBack callback) = 0;
    virtual int32_t HasSceneNodeSequence(const void* node, const char* name, int32_t flag) = 0;
    virtual void GetCameraRotation(SRotParameter* out) = 0;
    virtual void GetCameraLogicPos(SPosParameter* out) = 0;
    virtual int32_t IsRenderEnabled() const = 0;
    virtual void SetSceneNodeCollisionFlag(int32_t id, const void* record) = 0;
    virtual void SetScreenLog(int32_t first, int32_t second) = 0;
    virtual void ClearScreenLog() = 0;
    // Has the same signature as SetWeatherEffect, and its two parameters are both plain strings,
    // so neither a mixed-up call nor a map and effect name in the wrong order is caught when
    // compiling.
    virtual void SetAmbientWeather(const char* mapName, const char* effectName) = 0;
    virtual void SetWeatherEffect(const char* mapName, const char* effectName) = 0;
    virtual void SetLightingPower(const char* name, float first, float second) = 0;
    virtual float GetViewDistance() = 0;
    // The order is scale, then time. The image-unit counterpart has them the other way round, so
    // do not carry arguments over from one call to the other unchanged.
    virtual void ChangeSceneNodeScale(int32_t id, float scale, int32_t time) = 0;
    virtual void SetCurrentViewDistance(int32_t useDefault, float distance) = 0;
    virtual void SetCameraFollowCurve(const char* curveName, const char* firstKey,
                                      const char* secondKey, float time) = 0;
    virtual void SetCurCameraFollowCurveLeftTime(float time) = 0;
    virtual void SetCameraCurveModelMaxOffsetAngle(int32_t a, int32_t b, int32_t c, int32_t d) = 0;
    virtual void PlayFreeControlCurve(const SFreeControlCurveDesc& desc) = 0;
    virtual void StopCurrentCurve() = 0;
    virtual void SetCurCurveRelative(int32_t flag, int32_t value, int32_t time,
                                     const SPosParameter& startPosition,
                                     const SRotParameter& startRotation,
                                     const SPosParameter& endPosition,
                                     const SRotParameter& endRotation) = 0;
    virtual void CacheFreeCotorlCurve() = 0;
    // The time comes first here as well. A call with the scale first compiles through implicit
    // conversion and cuts the scale to a whole number.
    virtual void ChangeFreeModeCurveScale(int32_t time, float scale) = 0;
    virtual void RestoreFreeControlCurve(int32_t time) = 0;
    virtual void ClearFreeControlOffsetAngle(float degrees) = 0;
    virtual void SetSceneNodeOffsetHeight(int32_t id, int32_t height) = 0;
    virtual void SetApplicationState(int32_t state) = 0;
    virtual void ClearAttackBillboard() = 0;
    virtual void ClearAllUiPlayOneceEffect() = 0;
    virtual void ReservedSlot178(int32_t /*line*/, const char* /*text*/) = 0;
    virtual void ReservedSlot179() = 0;
    virtual void ReservedSlot180() = 0;
    virtual uint32_t GetMaxRenderQuality() const = 0;
    virtual void EnableSavePowerRender(int32_t enable) = 0;
    virtual void ForceLoadResource(const char* path, int32_t keep) = 0;
    virtual void SetSceneNodeFigureSimpleRes(int32_t id, const char* name) = 0;
    virtual void DiscardCommands() = 0;
    virtual void SetFrameCallBackFun(SFrameCallBack callback) = 0;
    virtual void UpdateClientViewport(uint32_t width, uint32_t height) = 0;
    virtual void EnableRenderDirect(int32_t enable) = 0;
    virtual void HandleWindowTerm() = 0;
    virtual void EnableLowMemState(int32_t level) = 0;
    virtual void SetSceneRenderEnable(int32_t enable) = 0;
    // The flag precedes the id, against the habit of the other node operations, which begin with
    // the id. Both are int32_t, so a swapped pair goes unnoticed.
    virtual void SetSceneNodeFixedHeadInfoHeight(int32_t flag, int32_t id, int32_t height) = 0;
    virtual void SetOnlyDynamicObjRender(int32_t enable, uint32_t color) = 0;
    // Positions are passed as SPosParameter but the offset as a bare int32_t pointer, whose length
    // the signature does not tell. ChangeRelativePos and AddMovement take their offsets the same
    // way.
    virtual void FollowCurve(const char* curveName, const SPosParameter& a, const SPosParameter& b,
                             const int32_t* offset, const SRotParameter& rotation,
                             int32_t time) = 0;
    virtual void ShortDistanceMove(const SShortDistanceMoveDesc& desc) = 0;
    virtual void ChangeRelativeRot(const SRotParameter& rotation, int32_t time) = 0;
    virtual void ChangeRelativePos(const int32_t* offset, int32_t time) = 0;
    virtual void SetCameraShakeEnable(int32_t flag) = 0;
    virtual void AddMovement(int32_t id, const int32_t* offset, int32_t time) = 0;
    // Like the other callbacks it starts as null and has no user-data argument. What it receives
    // is a record as an untyped pointer, given in both parameters.
    virtual void SetEffectCallBackFun(SEffectCallBack callback) = 0;
    virtual void ChangeEffectProgress(int32_t id, int32_t value, float progress) = 0;
    virtual void UpdateUiLineEffect(int32_t id, int32_t x, int32_t y) = 0;
    virtual void PreLoadResource(const char* path) = 0;
    virtual void ClearPreLoadResource() = 0;
    virtual void SetSceneNodeForceReleaseResource(int32_t id, int32_t on) = 0;
    virtual void EnableUiFrameLimit(int32_t enable) = 0;
    virtual uint32_t GetFrameInterval() const = 0;
    // Plain std::sqrt, without a check of the argument: a negative value gives NaN, so callers
    // that may fall below zero through rounding must clamp first.
    virtual float SquareRoot(float value) = 0;
    // The result is in radians, from 0 to PI. Arguments outside -1 to 1 are treated as the nearer
    // end, but a NaN argument fails both comparisons and comes back as NaN.
    virtual float SafeAcos(float value) = 0;
    virtual void SetSoundPlayRate(float rate) = 0;
    virtual int32_t GetSceneNodeScreenPos(const void* node, int32_t* x, int32_t* y,
                                          int32_t* size) = 0;
    virtual void ReservedSlot212(int32_t value) = 0;
    virtual void SetUiEffectExactScale(int32_t id, float scale) = 0;
    virtual void ReservedSlot214(uint32_t flags) = 0;
    /// After the slots of the facade: whether the node's model can be drawn, as
    /// ISkeletalInstance::GetModelState answers (a node of another kind is loaded); MODEL_FAILED
    /// also for a node the facade does not hold. Any thread.
    virtual int32_t GetSceneNodeModelState(const void* node) = 0;

protected:
    // Protected, so that code holding an IGraphic pointer cannot delete it. The object goes when
    // Release brings the reference count to zero.
    ~IGraphic() override = default;
};
