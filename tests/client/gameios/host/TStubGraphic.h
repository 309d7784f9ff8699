/*
 * Gives host tests an IGraphic in which calls return at once and change nothing but the reference
 * count. A fake inherits the operations its test does not care about, so the host can call them
 * freely without a renderer behind them. Results are value-initialised: 0 for a number, null for a
 * pointer, a default object for a structure. Parameters are ignored, so variables passed by
 * pointer keep what the caller put there, and callbacks handed in are neither kept nor called. No
 * method depends on an earlier call, the count aside.
 */
#pragma once

// A facade that answers every operation with nothing: the host's fakes derive from it and
// override what their tests watch. Its reference count only counts; the test owns the object.
#include <atomic>
#include <cstdint>

#include "engine/graphic/facade/IGraphic.h"

// Each operation is marked override, so a signature changed in IGraphic stops the build here
// instead of leaving a method that no call reaches. An operation added there as pure virtual needs
// a stub here too, or fakes that do not define it stay abstract and cannot be created. Settings
// are not stored, so a fake that has to remember one keeps it in a field of its own.
class TStubGraphic : public IGraphic
{
public:
    // Pre-increment on the atomic returns the count this very call produced: the first AddRef on a
    // new object gives 2, and two threads calling at once get 2 and 3, not the same number twice.
    uint32_t AddRef() override { return ++m_refs; }
    // Reaching 0 frees nothing: after one AddRef, two Releases return 1 and then 0, and the object
    // still exists. A fake can therefore be a plain member of a fixture, and a test can read the
    // count after the last reference was given back.
    uint32_t Release() override { return --m_refs; }
    uint32_t GetRefCount() override { return m_refs.load(); }
    // Returns 0 for every argument, null included, because the structure is not looked at. Where
    // the caller reads 0 as a failure, the fake has to override this.
    int32_t Init(const SGraphicInitInfo*) override { return {}; }
    // Null rather than a stub renderer: a test whose code draws through the result needs a fake
    // that overrides this and hands one out. GetAudioSystem and LoadNavigation answer null in the
    // same way.
    IUiRenderer* GetUiRenderer() override { return {}; }
    void* ReservedSlot5() override { return {}; }
    IAudioSystem* GetAudioSystem() override { return {}; }
    // The level is not remembered: after SetRenderQuality(3), GetRenderQuality still returns 0.
    int32_t SetRenderQuality(int32_t) override { return {}; }
    void Tick() override {}
    int32_t ResetDisplaySetting(const SGraphicDisplaySetting*) override { return {}; }
    // No map counts as open afterwards, so CloseMap and SwitchMap accept any name in any order.
    int32_t OpenMap(const char*) override { return {}; }
    void CloseMap(const char*) override {}
    void SwitchMap(const char*) override {}
    void SetViewFocus(int32_t) override {}
    void ChangeViewRotationByAngle(int32_t, int32_t, int32_t) override {}
    void SetViewDistance(int32_t) override {}
    void ChangeViewDistance(int32_t, int32_t) override {}
    void SetViewDistanceModel(int32_t) override {}
    // Returns 0 at once without reading the two texts or the four positions and rotations, so no
    // action runs and there is none for StopCameraAction to end.
    int32_t PlayCameraAction(const char*, int32_t, int32_t, const SPosParameter&,
                             const SRotParameter&, const SPosParameter&, const SRotParameter&,
                             int64_t, const char*) override
    {
        return {};
    }
    void MoveSceneNodeByCameraAction(const char*, int32_t, int32_t, int32_t, int32_t) override {}
    void StopCameraAction() override {}
    void ShakeCamera(const SShakeCameraProperty&) override {}
    void ShakeNode(int32_t, const SShakeNodeProperty&) override {}
    void StopShakeCamera() override {}
    // Gives 0 on each call, so two animations made through the stub cannot be told apart by this
    // result. A fake that tracks scene nodes has to hand out numbers of its own.
    int32_t CreateAnimation(int32_t) override { return {}; }
    void SetSceneNodePos(int32_t, const SPosParameter&) override {}
    void MoveSceneNode(int32_t, const SPosParameter&, int32_t) override {}
    void EnableUseInputSpeed(int32_t, int32_t) override {}
    void MoveSceneNodeByDesc(int32_t, int32_t, const void*) override {}
    void SetSceneNodeRotation(int32_t, const SRotParameter&) override {}
    void RotateSceneNode(int32_t, const SRotParameter&, int32_t) override {}
    void SetSceneNodeScale(int32_t, float) override {}
    void SetSceneNodeVisible(int32_t, int32_t, int32_t, int32_t) override {}
    void SetSceneNodeProperty(int32_t, int32_t, const void*) override {}
    void SetSceneNodePickFlags(int32_t, uint32_t) override {}
    void SetAnimationRes(int32_t, const char*) override {}
    void DestroySceneNode(int32_t) override {}
    void StopPlayEffect(int32_t) override {}
    void PlaySceneNodeAction(const SSceneNodeActionDesc&) override {}
    void SetSceneNodeActionRotation(int32_t, const SRotParameter&, int32_t, int32_t) override {}
    void ChangeSceneNodeActionRotation(int32_t, const SRotParameter&, int32_t, int32_t,
                                       int32_t) override
    {
    }
    void SetSceneNodeActionRate(int32_t, const char*, int32_t, float) override {}
    void StopSceneNodeAction(int32_t, const char*, int32_t) override {}
    // The callback pair is dropped unread. Code that waits for the effect to report back would
    // wait for ever, so a fake for such code must override this and make the call itself.
    int32_t PlayEffect(const SPlayEffectDesc&, const SCallbackPair&) override { return {}; }
    void StopAttachedEffect(int32_t, int32_t, int32_t) override {}
    INavigation* LoadNavigation(const char*) override { return {}; }
    // The object is left alone, neither released nor deleted; whatever a fake hands out remains
    // that fake's to clean up.
    void ReleaseObject(SObject*) override {}
    SPickResult PickSceneNodes(const char*, int32_t, int32_t, uint32_t, uint32_t,
                               const SPosParameter*, const void* const*, int32_t) override
    {
        // The same default result for every point, flag and filter. The pointer parameters are not
        // followed, so null is fine whatever count goes with them.
        return {};
    }
    void WakeUpSceneNodeTrigger(int32_t, int32_t, const char*, const char*) override {}
    void SleepSceneNodeTrigger(int32_t, int32_t, const char*, const char*) override {}
    void SetTriggerProperty(int32_t, int32_t, const void*) override {}
    int32_t SceneNodeAttach(int32_t, const char*, const char*) override { return {}; }
    void SceneNodeDetach(int32_t, const char*) override {}
    void AttachSceneNodeTo(int32_t, int32_t, const char*, int32_t, const char*) override {}
    void DetachSceneNodeFrom(int32_t, int32_t, int32_t) override {}
    // The default rotation comes back by value only. The SRotParameter pointer is not written, so
    // a caller that reads its variable afterwards finds its own earlier value.
    SRotParameter GetCameraVector(int32_t, SRotParameter*) override { return {}; }
    void SetCameraPosition(const SPosParameter&, const char*) override {}
    void SetCameraRotation(const SRotParameter&, const char*) override {}
    void MoveCameraTo(const SPosParameter&, int32_t) override {}
    void RotCameraTo(const SRotParameter&, int32_t) override {}
    void PauseSceneNode(int32_t, int32_t) override {}
    void GoOnSceneNode(int32_t, int32_t) override {}
    void SeekSceneNode(int32_t, int32_t) override {}
    void PauseScene(int32_t) override {}
    void SeekScene(int32_t) override {}
    void GoOnScene() override {}
    void PauseCamera() override {}
    void GoOnMoveCamera() override {}
    void SeekCamera(int32_t) override {}
    void StopMapMusic(int32_t, int32_t) override {}
    void PlayMapMusic(int32_t, int32_t) override {}
    // The node pointer is not followed, and a position given to SetSceneNodePos before does not
    // come back here.
    SPosParameter GetSceneNodePos(const void*) override { return {}; }
    SRotParameter GetSceneNodeRotation(const void*) override { return {}; }
    // There is nothing to deliver, since the methods that take callbacks do not queue them.
    void ProcessCallbacks() override {}
    int32_t PlayUiEffect(const SUiEffectDesc&, const SCallbackPair&) override { return {}; }
    void StopUiEffect(int32_t) override {}
    void SetUiEffectPos(int32_t, int32_t, int32_t) override {}
    // The move is not carried out and its callback pair is dropped, as in PlayEffect, so the
    // effect never reports its arrival.
    void MoveUiEffect(int32_t, int32_t, int32_t, uint32_t, int32_t, const SCallbackPair&) override
    {
    }
    void SetUiEffectScale(int32_t, uint32_t) override {}
    void SetHideUiEffect(int32_t, int32_t) override {}
    void EnableSceneFog(int32_t) override {}
    void SetTimeDeltaDilation(float) override {}
    void EnableAmbientEffect(int32_t) override {}
    void EnableRender(int32_t) override {}
    void ResetSceneNodeCollision(int32_t, int32_t, int32_t) override {}
    void SetSceneNodeKinematics(int32_t, const int32_t*) override {}
    void SetSceneNodeKinematicsTimeK(int32_t, float) override {}
    void ForceNodePosition(int32_t, const SNodeMoveTypeDesc&) override {}
    void SeekControlAction(int32_t, const char*, int32_t, int32_t, int32_t) override {}
    void PlayCallBackEffect(const void*) override {}
    void SetSceneNodeCollisionState(int32_t, const void*) override {}
    void SetSceneNodeMoveType(int32_t, const SNodeMoveTypeDesc&) override {}
    void EndNodeActionLooping(int32_t, const SNodeActionLoop&) override {}
    void ReservedSlot93() override {}
    void SetCameraControlModel(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void YawCamera(float, float) override {}
    void PitchCamera(int32_t, float) override {}
    // Returns 0 for each image, so the units share one number, as with CreateAnimation.
    int32_t CreateImageUnit(const char*) override { return {}; }
    void SetImageUnitType(int32_t, int32_t) override {}
    void SetImageUnitPos(int32_t, int32_t, int32_t, int32_t) override {}
    void ChangeImageUnitPos(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void SetImageUnitRot(int32_t, int32_t) override {}
    void ChangeImageUnitRot(int32_t, int32_t, int32_t) override {}
    void SetImageUnitAlpha(int32_t, float) override {}
    void ChangeImageUnitAlpha(int32_t, int32_t, float) override {}
    void DestoryImageUnit(int32_t) override {}
    void SetImageUnitScale(int32_t, float, float) override {}
    void ChangeImageUnitScale(int32_t, int32_t, float, float) override {}
    void SetImageUnitPivot(int32_t, int32_t) override {}
    void SeekImageUnitImage(int32_t, int32_t) override {}
    void PauseImageUnit(int32_t, int32_t) override {}
    void SetImageUnitBaseCoordinate(int32_t, int32_t) override {}
    // Neither variable is written. A caller must set both beforehand, or the test must use a fake
    // that overrides this, because uninitialised variables would be read as the viewport's size.
    void GetViewportSize(int32_t*, int32_t*) override {}
    void SetPostEffect(int32_t) override {}
    float GetViewAngleToTarget(const SPosParameter&, const SPosParameter&) override { return {}; }
    void StartFuzzy() override {}
    void StopFuzzy() override {}
    void LoadMapCurve(const char*, const char*) override {}
    void UnLoadMapCurve(const char*, const char*) override {}
    void UseVolumeFogImmediately(const void*) override {}
    void SetScreenShotsPath(const char*) override {}
    void ScreenShots() override {}
    void SeekActionByFrame(int32_t, const void*) override {}
    void SetCameraFocus(int32_t, const void*, int32_t) override {}
    void SeekCameraFocusInterpolation(int32_t) override {}
    void DisableAmbientSound(int32_t) override {}
    void SetAttachColorByName(int32_t, const char*, const char*) override {}
    void SetAttachColorByValue(int32_t, const char*, uint32_t) override {}
    void DisableAttachColor(int32_t, const char*) override {}
    void SetBeatenEffectName(int32_t, const char*) override {}
    void EnableSceneNodeActionLoop(int32_t, const char*, int32_t) override {}
    void EnableViewFocusRotByCamera(int32_t) override {}
    int32_t ReservedSlot132() override { return {}; }
    void ForceNodeRotation(int32_t, int32_t, const SRotParameter&, int32_t) override {}
    void ReservedSlot134(int32_t, void*) override {}
    void EnableSceneNodeVisibleAlpha(int32_t, int32_t, float) override {}
    void SetMouseControlSensitivity(float) override {}
    void EnableSceneNodeSound(int32_t, int32_t) override {}
    void PlayFacialAction(int32_t, const char*, int32_t, int32_t, float) override {}
    void StopFacialAction(int32_t, const char*) override {}
    void SetDefaultFaceAction(int32_t, const char*) override {}
    // The function is forgotten, as are those given to SetNodeEventCallBackFun,
    // SetFrameCallBackFun and SetEffectCallBackFun. A fake that wants to raise an event must
    // override the setter and keep the function.
    void SetGraphicCallBackFun(SGraphicCallBack) override {}
    void EnableFullScreenDialogMode(int32_t) override {}
    uint32_t GetRenderQuality() const override { return {}; }
    SVector3 ReservedSlot144() override { return {}; }
    void StopCameraInterpolation() override {}
    void ReservedSlot146(int32_t) override {}
    void SetSceneNodeLogicCollsion(int32_t, int32_t, int32_t) override {}
    void EnableSceneNodeSoundRollOff(int32_t, int32_t) override {}
    void SetSceneNodeSoundVolume(int32_t, float) override {}
    void SetNodeEventCallBackFun(SGraphicNodeEventCallBack) override {}
    int32_t HasSceneNodeSequence(const void*, const char*, int32_t) override { return {}; }
    void GetCameraRotation(SRotParameter*) override {}
    // The pointer is not written, just as in GetCameraRotation; the caller's variable keeps its
    // old value.
    void GetCameraLogicPos(SPosParameter*) override {}
    // Returns 0 even after EnableRender(1), as the two share no state. Code that asks before it
    // draws takes its not-enabled branch.
    int32_t IsRenderEnabled() const override { return {}; }
    void SetSceneNodeCollisionFlag(int32_t, const void*) override {}
    void SetScreenLog(int32_t, int32_t) override {}
    void ClearScreenLog() override {}
    void SetAmbientWeather(const char*, const char*) override {}
    void SetWeatherEffect(const char*, const char*) override {}
    void SetLightingPower(const char*, float, float) override {}
    float GetViewDistance() override { return {}; }
    void ChangeSceneNodeScale(int32_t, float, int32_t) override {}
    void SetCurrentViewDistance(int32_t, float) override {}
    void SetCameraFollowCurve(const char*, const char*, const char*, float) override {}
    void SetCurCameraFollowCurveLeftTime(float) override {}
    void SetCameraCurveModelMaxOffsetAngle(int32_t, int32_t, int32_t, int32_t) override {}
    void PlayFreeControlCurve(const SFreeControlCurveDesc&) override {}
    void StopCurrentCurve() override {}
    void SetCurCurveRelative(int32_t, int32_t, int32_t, const SPosParameter&, const SRotParameter&,
                             const SPosParameter&, const SRotParameter&) override
    {
    }
    void CacheFreeCotorlCurve() override {}
    void ChangeFreeModeCurveScale(int32_t, float) override {}
    void RestoreFreeControlCurve(int32_t) override {}
    void ClearFreeControlOffsetAngle(float) override {}
    void SetSceneNodeOffsetHeight(int32_t, int32_t) override {}
    void SetApplicationState(int32_t) override {}
    void ClearAttackBillboard() override {}
    void ClearAllUiPlayOneceEffect() override {}
    void ReservedSlot178(int32_t, const char*) override {}
    void ReservedSlot179() override {}
    void ReservedSlot180() override {}
    // Together with GetRenderQuality this makes both the current and the highest level 0.
    uint32_t GetMaxRenderQuality() const override { return {}; }
    void EnableSavePowerRender(int32_t) override {}
    void ForceLoadResource(const char*, int32_t) override {}
    void SetSceneNodeFigureSimpleRes(int32_t, const char*) override {}
    void DiscardCommands() override {}
    void SetFrameCallBackFun(SFrameCallBack) override {}
    void UpdateClientViewport(uint32_t, uint32_t) override {}
    void EnableRenderDirect(int32_t) override {}
    void HandleWindowTerm() override {}
    void EnableLowMemState(int32_t) override {}
    void SetSceneRenderEnable(int32_t) override {}
    void SetSceneNodeFixedHeadInfoHeight(int32_t, int32_t, int32_t) override {}
    void SetOnlyDynamicObjRender(int32_t, uint32_t) override {}
    void FollowCurve(const char*, const SPosParameter&, const SPosParameter&, const int32_t*,
                     const SRotParameter&, int32_t) override
    {
    }
    void ShortDistanceMove(const SShortDistanceMoveDesc&) override {}
    void ChangeRelativeRot(const SRotParameter&, int32_t) override {}
    void ChangeRelativePos(const int32_t*, int32_t) override {}
    void SetCameraShakeEnable(int32_t) override {}
    void AddMovement(int32_t, const int32_t*, int32_t) override {}
    void SetEffectCallBackFun(SEffectCallBack) override {}
    void ChangeEffectProgress(int32_t, int32_t, float) override {}
    void UpdateUiLineEffect(int32_t, int32_t, int32_t) override {}
    void PreLoadResource(const char*) override {}
    void ClearPreLoadResource() override {}
    void SetSceneNodeForceReleaseResource(int32_t, int32_t) override {}
    void EnableUiFrameLimit(int32_t) override {}
    // An interval of 0: code that divides by it needs a fake with a real value.
    uint32_t GetFrameInterval() const override { return {}; }
    // Not even the arithmetic is done: SquareRoot(9) gives 0, and so does SafeAcos for any input.
    float SquareRoot(float) override { return {}; }
    float SafeAcos(float) override { return {}; }
    void SetSoundPlayRate(float) override {}
    // Returns 0 and leaves the three output variables untouched, so they must not be used unless
    // the caller set them.
    int32_t GetSceneNodeScreenPos(const void*, int32_t*, int32_t*, int32_t*) override { return {}; }
    void ReservedSlot212(int32_t) override {}
    void SetUiEffectExactScale(int32_t, float) override {}
    void ReservedSlot214(uint32_t) override {}
    int32_t GetSceneNodeModelState(const void*) override { return {}; }

protected:
    // Protected, so a TStubGraphic cannot be declared on its own or deleted through a pointer to
    // this class. The destructor the language gives a derived fake is public, so the fake itself
    // can be a member or a local variable.
    ~TStubGraphic() override = default;

private:
    // Starts at 1, the reference of whoever made the object. Atomic, so that threads taking and
    // giving back references at the same time do not lose a step.
    std::atomic<uint32_t> m_refs{1};
};
