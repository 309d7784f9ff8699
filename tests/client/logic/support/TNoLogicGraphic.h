/*
 * Lets client logic run in a test without a renderer, since no method here draws, plays, loads or
 * waits for anything. The class adds no fields, so no call influences a later one and the code
 * needs no order of calls: a getter gives its fixed answer whatever its setter was told. Control
 * ends in the method called, except that PlayUiEffectRotated passes on to the virtual
 * PlayUiEffect. A derived fake overrides the calls its test watches, and the rest end in the
 * bodies here. Arguments are dropped, and output pointers are written in just three queries:
 * GetViewportSize, GetCameraRotation and GetCameraLogicPos.
 */
#pragma once

#include <cstdint>

#include "client/logic/core/ILogicGraphic.h"

// The logic's graphics calls answered as by a facade that shows nothing: each call does nothing,
// creations and plays answer none (-1, or no node), queries answer zeros, there is no navigation
// and no audio system. The tests' graphics fakes derive from it and record or answer what their
// test asks.
class TNoLogicGraphic : public ILogicGraphic
{
public:
    // Leaving the parameters unnamed avoids unused-parameter warnings, with the same effect as the
    // casts to void further down.
    void SetTimeDeltaDilation(float) override {}
    void SetSoundPlayRate(float) override {}
    void ReservedSlot178(int32_t, const char*) override {}
    // The int32_t pointer is not written, so whatever the caller stored there before the call is
    // still there afterwards. Code that goes on to use the navigation has to cope with the null
    // result.
    INavigation* LoadNavigation(const char*, int32_t*, uint64_t, int32_t) override
    {
        return nullptr;
    }
    // The cast to void keeps the parameter name readable in the signature without an
    // unused-parameter warning. The same pattern is used by the methods below.
    int32_t CreateAnimation(int32_t flags) override
    {
        (void)flags;
        // Each creation gets the same id, so a test that must tell two nodes apart has to override
        // this and number them itself. Given to a method that takes a uint32_t node, -1 becomes
        // 0xFFFFFFFF, the value PlayEffect returns.
        return -1;
    }
    // Any id is accepted, including the -1 from CreateAnimation, so code that creates and then
    // destroys a node runs through without a node existing.
    void DestroySceneNode(int32_t id) override { (void)id; }
    IAudioSystem* GetAudioSystem() override { return nullptr; }
    // Both pointers are written without a check, so they must be valid. The size is 0 by 0, so a
    // test of code that divides by the width or height needs an override that gives a real size.
    void GetViewportSize(int32_t* width, int32_t* height) override
    {
        *width = 0;
        *height = 0;
    }
    // PlayUiEffectRotated also ends here, so a fake that overrides this one method sees both the
    // plain and the rotated plays.
    int32_t PlayUiEffect(const char* name, int32_t x, int32_t y, int32_t scale) override
    {
        (void)name, (void)x, (void)y, (void)scale;
        return -1;
    }
    void ClearAttackBillboard() override {}
    void GoOnScene() override {}
    void GoOnMoveCamera() override {}
    void SetSceneNodeVisible(uint32_t node, int32_t visible, int32_t a, int32_t ms) override
    {
        (void)node, (void)visible, (void)a, (void)ms;
    }
    void SetAnimationRes(uint32_t node, const char* res) override { (void)node, (void)res; }
    // The record comes by reference and may be a temporary of the caller. An override that wants
    // to look at it after the call must copy it, and also copy any text it merely points to.
    void PlaySceneNodeAction(const SSceneNodeActionRecord& record) override { (void)record; }
    void PlayFacialAction(uint32_t node, const char* name, int32_t a, int32_t b,
                          float rate) override
    {
        (void)node, (void)name, (void)a, (void)b, (void)rate;
    }
    void SceneNodeAttach(uint32_t node, const char* part, const char* res) override
    {
        (void)node, (void)part, (void)res;
    }
    void SceneNodeDetach(uint32_t node, const char* part) override { (void)node, (void)part; }
    // This does not go through PlayUiEffect, unlike the rotated form below. A fake that records
    // plays in PlayUiEffect misses the ones made with a record unless it overrides this method
    // too.
    int32_t PlayUiEffectRecord(const SUiEffectRecord& record) override
    {
        (void)record;
        return -1;
    }
    // The handle is not checked, so the -1 that the play calls return can be passed straight back
    // here.
    void StopUiEffect(int32_t handle) override { (void)handle; }
    void SetUiEffectScale(int32_t handle, int32_t percent) override { (void)handle, (void)percent; }
    int32_t PlayUiEffectRotated(const char* name, int32_t x, int32_t y, int32_t angle,
                                int32_t scale) override
    {
        (void)angle;
        // The call is virtual and so reaches an override in a derived fake, but without the angle.
        // For example x 10, y 20, angle 90, scale 100 arrives there as 10, 20, 100. A test that
        // checks the angle must override this method itself.
        return PlayUiEffect(name, x, y, scale);
    }
    void ShakeCamera(int32_t ms, int32_t a, int32_t b, int32_t c) override
    {
        (void)ms, (void)a, (void)b, (void)c;
    }
    int32_t GetViewAngleToTarget(const SLogicVectorBase& from, const SLogicVectorBase& to) override
    {
        (void)from, (void)to;
        // The angle is 0 for any two points, so a test whose outcome depends on direction has to
        // supply its own answer.
        return 0;
    }
    // Neither the callback nor its object is stored, and the callback is never called from here. A
    // test that needs it to fire must override this, keep both values and make the call itself.
    void SetGraphicCallBackFun(SGraphicCallBack callback, void* object) override
    {
        (void)callback, (void)object;
    }
    void SetCurrentViewDistance(int32_t index, float distance) override
    {
        (void)index, (void)distance;
    }
    void SetViewFocus(int32_t unit) override { (void)unit; }
    void SetCameraControlModel(int32_t model, int32_t ms, int32_t c, int32_t d, int32_t e) override
    {
        (void)model, (void)ms, (void)c, (void)d, (void)e;
    }
    void SetCameraCurveModelMaxOffsetAngle(int32_t a, int32_t b, int32_t c, int32_t d) override
    {
        (void)a, (void)b, (void)c, (void)d;
    }
    void ChangeViewDistance(int32_t distance, int32_t ms) override { (void)distance, (void)ms; }
    void ClearFreeControlOffsetAngle(float angle) override { (void)angle; }
    void ChangeRelativePos(int32_t x, int32_t y, int32_t z, int32_t ms) override
    {
        (void)x, (void)y, (void)z, (void)ms;
    }
    void ChangeRelativeRot(int32_t pitch, int32_t yaw, int32_t rol, int32_t ms) override
    {
        (void)pitch, (void)yaw, (void)rol, (void)ms;
    }
    // The name is not looked up, so it need not belong to a resource that exists on the test
    // machine.
    void ForceLoadResource(const char* name, int32_t flag) override { (void)name, (void)flag; }
    void PauseScene(int32_t flag) override { (void)flag; }
    void SetSceneRenderEnable(int32_t on) override { (void)on; }
    void SetSceneNodeFixedHeadInfoHeight(int32_t a, int32_t b, int32_t c) override
    {
        (void)a, (void)b, (void)c;
    }
    void SetOnlyDynamicObjRender(int32_t on, uint32_t colour) override { (void)on, (void)colour; }
    void ChangeEffectProgress(uint32_t effectId, int32_t ms, float progress) override
    {
        (void)effectId, (void)ms, (void)progress;
    }
    void SetLogFlags(int32_t flags) override { (void)flags; }
    void EnableUiFrameLimit(int32_t on) override { (void)on; }
    void ChangeViewRotationByAngle(int32_t pitch, int32_t yaw, int32_t time) override
    {
        (void)pitch, (void)yaw, (void)time;
    }
    void SetViewDistance(int32_t distance) override { (void)distance; }
    // This does not follow SetViewDistance: after SetViewDistance(500) it still returns 0. A test
    // that needs the value to come back must override both and share a field between them.
    float GetViewDistance() override { return 0.0f; }
    // The record is untyped and is not read here, so any kind goes with any pointer, null
    // included. An override must know the record's real type before it casts.
    void SetCameraFocus(int32_t kind, const void* record, int32_t time) override
    {
        (void)kind, (void)record, (void)time;
    }
    void SeekCameraFocusInterpolation(int32_t time) override { (void)time; }
    void StopCameraInterpolation() override {}
    void SetCameraFollowCurve(const char* curve, const char* first, const char* second,
                              float seconds) override
    {
        (void)curve, (void)first, (void)second, (void)seconds;
    }
    // The method returns at once whatever the time is, and nothing reports an end of the action.
    // Logic that waits for one needs the test to provide it.
    void PlayCameraAction(const char* curve, int32_t zero, int32_t time,
                          const SPosParameter& startPos, const SRotParameter& startRot,
                          const SPosParameter& endPos, const SRotParameter& endRot, int32_t flag,
                          int32_t value, const char* mapName) override
    {
        (void)curve, (void)zero, (void)time, (void)startPos, (void)startRot, (void)endPos,
            (void)endRot, (void)flag, (void)value, (void)mapName;
    }
    void StopCameraAction() override {}
    void SetCameraPosition(const SPosParameter& pos, const char* name) override
    {
        (void)pos, (void)name;
    }
    void SetCameraRotation(const SRotParameter& rot, const char* name) override
    {
        (void)rot, (void)name;
    }
    void MoveCameraTo(const SPosParameter& pos, int32_t time) override { (void)pos, (void)time; }
    void RotCameraTo(const SRotParameter& rot, int32_t time) override { (void)rot, (void)time; }
    void SeekCamera(int32_t time) override { (void)time; }
    void YawCamera(float yaw, float speed) override { (void)yaw, (void)speed; }
    void LoadMapCurve(const char* map, const char* set) override { (void)map, (void)set; }
    void UnLoadMapCurve(const char* map, const char* set) override { (void)map, (void)set; }
    void FollowCurve(const char* curve, const SPosParameter& pos, const SRotParameter& a,
                     const SRotParameter& b, const SRotParameter& c, int32_t value) override
    {
        (void)curve, (void)pos, (void)a, (void)b, (void)c, (void)value;
    }
    void ShortDistanceMove(const SShortDistanceMoveDesc& desc) override { (void)desc; }
    void PlayFreeControlCurve(const SFreeControlCurveDesc& desc) override { (void)desc; }
    void ChangeFreeModeCurveScale(int32_t time, float scale) override { (void)time, (void)scale; }
    // The angles are 0 even after SetCameraRotation or RotCameraTo, because those keep nothing.
    // All three pointers are written without a check and must be valid.
    void GetCameraRotation(int32_t* pitch, int32_t* yaw, int32_t* roll) override
    {
        *pitch = 0;
        *yaw = 0;
        *roll = 0;
    }
    // The position stays at the origin whatever SetCameraPosition or MoveCameraTo were given. As
    // with the rotation, the three pointers must be valid.
    void GetCameraLogicPos(int32_t* x, int32_t* y, int32_t* z) override
    {
        *x = 0;
        *y = 0;
        *z = 0;
    }
    void SetPostEffect(int32_t value) override { (void)value; }
    int32_t OpenMap(const char* name) override
    {
        (void)name;
        // The answer is 0 for any name, not the -1 of the creation calls, and the map does not
        // have to exist.
        return 0;
    }
    // No open map is remembered, so closing one that was never opened, or closing it twice, makes
    // no difference.
    void CloseMap(const char* name) override { (void)name; }
    void SwitchMap(const char* name) override { (void)name; }
    void PlayMapMusic(int32_t ms, int32_t value) override { (void)ms, (void)value; }
    void StopMapMusic(int32_t ms, int32_t value) override { (void)ms, (void)value; }
    void DisableAmbientSound(int32_t flag) override { (void)flag; }
    void EnableSceneFog(int32_t flag) override { (void)flag; }
    void UseVolumeFogImmediately() override {}
    void StartFuzzy() override {}
    void StopFuzzy() override {}
    void SetAmbientWeather(const char* scene, const char* description) override
    {
        (void)scene, (void)description;
    }
    void EnableDownLoadRes(int32_t flag) override { (void)flag; }
    // The callback is dropped, so node events do not reach the logic unless an override keeps the
    // pointer and the test calls it.
    void SetNodeEventCallBackFun(SNodeEventCallBack callback) override { (void)callback; }
    void SetSceneNodePos(uint32_t node, const SPosParameter& pos) override
    {
        (void)node, (void)pos;
    }
    // The address is not dereferenced and the three outputs are not written. The caller's
    // variables keep their earlier values, so a test that reads them afterwards should set them
    // first or override this.
    void GetSceneNodePos(void* address, int32_t* x, int32_t* y, int32_t* z) override
    {
        (void)address, (void)x, (void)y, (void)z;
    }
    // The outputs keep the caller's values here too, as in GetSceneNodePos.
    void GetSceneNodeScreenPos(void* address, int32_t* x, int32_t* y, int32_t* z) override
    {
        (void)address, (void)x, (void)y, (void)z;
    }
    // The answer does not depend on the address, which is not dereferenced and may be null.
    int32_t GetSceneNodeModelState(void* address) override
    {
        (void)address;
        return 0;
    }
    // p, q and r are left as the caller set them, whatever SetSceneNodeRotation was given before.
    void GetSceneNodeRotation(void* address, int32_t* p, int32_t* q, int32_t* r) override
    {
        (void)address, (void)p, (void)q, (void)r;
    }
    void AddMovement(uint32_t node, const SPosParameter& pos, int32_t mode) override
    {
        (void)node, (void)pos, (void)mode;
    }
    // No position is kept and no time passes, so a move cannot be observed through
    // GetSceneNodePos. A test checks it by recording the arguments in an override.
    void MoveSceneNode(uint32_t node, const SPosParameter& pos, int32_t time) override
    {
        (void)node, (void)pos, (void)time;
    }
    // The descriptor is untyped and type is not examined, so a mismatched pair passes unnoticed
    // here.
    void MoveSceneNodeByDesc(uint32_t node, int32_t type, const void* desc) override
    {
        (void)node, (void)type, (void)desc;
    }
    void MoveSceneNodeByCameraAction(const char* curve, uint32_t node, int32_t a, int32_t b,
                                     int32_t c) override
    {
        (void)curve, (void)node, (void)a, (void)b, (void)c;
    }
    void ForceNodePosition(uint32_t node, const SForceNodePosRecord& record) override
    {
        (void)node, (void)record;
    }
    // The parameter is a reference to an array of exactly six values. A plain pointer or an array
    // of another length does not compile, and an override has to repeat the same form.
    void SetSceneNodeKinematics(uint32_t node, const int32_t (&values)[6]) override
    {
        (void)node, (void)values;
    }
    void EnableSceneNodeSound(uint32_t node, int32_t on) override { (void)node, (void)on; }
    void SetSceneNodeRotation(uint32_t node, const SRotParameter& rot) override
    {
        (void)node, (void)rot;
    }
    void RotateSceneNode(uint32_t node, const SRotParameter& rot, int32_t time) override
    {
        (void)node, (void)rot, (void)time;
    }
    void SetSceneNodeScale(uint32_t node, float scale) override { (void)node, (void)scale; }
    void ChangeSceneNodeScale(uint32_t node, float scale, float time) override
    {
        (void)node, (void)scale, (void)time;
    }
    void SetSceneNodeProperty(uint32_t node, int32_t kind,
                              const SSceneNodePropertyValues& values) override
    {
        (void)node, (void)kind, (void)values;
    }
    void SetSceneNodePickFlags(uint32_t node, uint32_t flags) override { (void)node, (void)flags; }
    // The geometry and data pointers are neither kept nor released, so whoever owned them before
    // the call still does.
    void ResetSceneNodeCollision(uint32_t node, ILogicGeometry* geometry, void* data) override
    {
        (void)node, (void)geometry, (void)data;
    }
    void EnableViewFocusRotByCamera(int32_t on) override { (void)on; }
    void AttachSceneNodeTo(uint32_t first, uint32_t second, const char* point, int32_t tag,
                           const char* extra) override
    {
        (void)first, (void)second, (void)point, (void)tag, (void)extra;
    }
    // No attachment is remembered, so this needs no earlier AttachSceneNodeTo. The destroy
    // argument does not lead to DestroySceneNode, so a fake that counts destroyed nodes there does
    // not see a request made this way.
    void DetachSceneNodeFrom(uint32_t first, uint32_t second, int32_t destroy) override
    {
        (void)first, (void)second, (void)destroy;
    }
    void ShakeNode(uint32_t node, const SShakeNodeProperty& property) override
    {
        (void)node, (void)property;
    }
    void SeekSceneNode(uint32_t node, int32_t time) override { (void)node, (void)time; }
    void SetDefaultFaceAction(uint32_t node, const char* name) override { (void)node, (void)name; }
    void PauseSceneNode(uint32_t node, int32_t time) override { (void)node, (void)time; }
    void GoOnSceneNode(uint32_t node, int32_t value) override { (void)node, (void)value; }
    void EnableSceneNodeSoundRollOff(uint32_t node, int32_t value) override
    {
        (void)node, (void)value;
    }
    void SetSceneNodeSoundVolume(uint32_t node, float volume) override { (void)node, (void)volume; }
    void SetSceneNodeForceReleaseResource(uint32_t node, int32_t value) override
    {
        (void)node, (void)value;
    }
    // The nodes array is not walked, so count is not checked against it. The result is not written
    // either: a caller that reads it must have filled it in beforehand, or the test must override
    // this to report a hit.
    void PickSceneNodes(const char* mapName, int32_t x, int32_t y, uint32_t mask, int32_t options,
                        const SLogicVectorBase* extra, void* const* nodes, int32_t count,
                        SScenePickResult* result) override
    {
        (void)mapName, (void)x, (void)y, (void)mask, (void)options, (void)extra, (void)nodes,
            (void)count, (void)result;
    }
    uint32_t PlayEffect(const SPlayEffectRecord& request) override
    {
        (void)request;
        // This is -1 in unsigned form, needed because the method returns uint32_t. Compare it with
        // 0xFFFFFFFF and not with a test such as "less than 0", which is never true for an
        // unsigned number.
        return 0xFFFFFFFFu;
    }
    void StopPlayEffect(uint32_t node) override { (void)node; }
    int32_t CreateImageUnit(const char* name) override
    {
        (void)name;
        // Every image gets the same -1, and the image calls below accept it without a check, so a
        // whole sequence from creation to DestoryImageUnit runs through.
        return -1;
    }
    void DestoryImageUnit(int32_t image) override { (void)image; }
    void SetImageUnitType(int32_t image, int32_t type) override { (void)image, (void)type; }
    void SetImageUnitPos(int32_t image, int32_t x, int32_t y, int32_t z) override
    {
        (void)image, (void)x, (void)y, (void)z;
    }
    // There is no gradual change over time and no final position is stored, which also holds for
    // the other ChangeImageUnit calls.
    void ChangeImageUnitPos(int32_t image, int32_t x, int32_t y, int32_t z, int32_t time,
                            int32_t accelerated) override
    {
        (void)image, (void)x, (void)y, (void)z, (void)time, (void)accelerated;
    }
    void SetImageUnitRot(int32_t image, float rot) override { (void)image, (void)rot; }
    void ChangeImageUnitRot(int32_t image, float rot, int32_t time) override
    {
        (void)image, (void)rot, (void)time;
    }
    void SetImageUnitAlpha(int32_t image, float alpha) override { (void)image, (void)alpha; }
    void ChangeImageUnitAlpha(int32_t image, float a, float b, int32_t time) override
    {
        (void)image, (void)a, (void)b, (void)time;
    }
    void SetImageUnitScale(int32_t image, float sx, float sy) override
    {
        (void)image, (void)sx, (void)sy;
    }
    void ChangeImageUnitScale(int32_t image, int32_t time, float sx, float sy) override
    {
        (void)image, (void)time, (void)sx, (void)sy;
    }
    void SeekImageUnitImage(int32_t image, int32_t time) override { (void)image, (void)time; }
    void SetImageUnitBaseCoordinate(int32_t width, int32_t height) override
    {
        (void)width, (void)height;
    }
    void SetCameraShakeEnable(int32_t on) override { (void)on; }
    void PreLoadResource(const char* name) override { (void)name; }
    void ClearPreLoadResource() override {}
    void PauseCamera() override {}
    void StopCurrentCurve() override {}
    void StopShakeCamera() override {}
    // The action need not have been started, since PlaySceneNodeAction keeps no list of running
    // ones.
    void StopSceneNodeAction(uint32_t node, const char* name, uint32_t value) override
    {
        (void)node, (void)name, (void)value;
    }
    void SetSceneNodeActionRate(uint32_t node, const char* name, float rate,
                                uint32_t value) override
    {
        (void)node, (void)name, (void)rate, (void)value;
    }
    void SetSceneNodeKinematicsTimeK(uint32_t node, float factor) override
    {
        (void)node, (void)factor;
    }
    void SetSceneNodeActionRotation(uint32_t node, const SRotParameter& rot, int32_t part,
                                    int32_t mask) override
    {
        (void)node, (void)rot, (void)part, (void)mask;
    }
    void ForceNodeRotation(uint32_t node, int32_t part, const SRotParameter& rot,
                           int32_t time) override
    {
        (void)node, (void)part, (void)rot, (void)time;
    }
    void ChangeSceneNodeActionRotation(uint32_t node, const SRotParameter& rot, int32_t time,
                                       int32_t part, int32_t mask) override
    {
        (void)node, (void)rot, (void)time, (void)part, (void)mask;
    }
    void EnableUseInputSpeed(uint32_t node, int32_t on) override { (void)node, (void)on; }
    void SetSceneNodeOffsetHeight(uint32_t node, int32_t h) override { (void)node, (void)h; }
    void SeekControlAction(uint32_t node, const char* name, int32_t time, int32_t seekType,
                           int32_t d) override
    {
        (void)node, (void)name, (void)time, (void)seekType, (void)d;
    }
    void SetSceneNodeMoveType(uint32_t node, const SNodeMoveTypeDesc& desc) override
    {
        (void)node, (void)desc;
    }
    void EndNodeActionLooping(uint32_t node, const SNodeActionLoop& desc) override
    {
        (void)node, (void)desc;
    }
    void EnableSceneNodeActionLoop(uint32_t node, const char* name, int32_t loop) override
    {
        (void)node, (void)name, (void)loop;
    }
    // effectId is not matched against anything played earlier, so an unknown id is accepted like a
    // known one.
    void StopAttachedEffect(uint32_t node, uint32_t effectId, int32_t kind) override
    {
        (void)node, (void)effectId, (void)kind;
    }
    void SetBeatenEffectName(uint32_t node, const char* name) override { (void)node, (void)name; }
    void EnableSceneNodeVisibleAlpha(uint32_t node, int32_t on, float alpha) override
    {
        (void)node, (void)on, (void)alpha;
    }
    // Waking a trigger does not play the action and raises no event through the callback given to
    // SetNodeEventCallBackFun.
    void WakeUpSceneNodeTrigger(uint32_t node, int32_t flag, const char* trigger,
                                const char* action) override
    {
        (void)node, (void)flag, (void)trigger, (void)action;
    }
    void SleepSceneNodeTrigger(uint32_t node, int32_t flag, const char* trigger,
                               const char* action) override
    {
        (void)node, (void)flag, (void)trigger, (void)action;
    }
    // The record is not read, so nothing it may hold is called back. A test that depends on the
    // callback has to run it from an override.
    void PlayCallBackEffect(const SCallBackEffectRecord& record) override { (void)record; }
    void SeekActionByFrame(uint32_t node, const SSeekFrameRecord& record) override
    {
        (void)node, (void)record;
    }
    // As with SetCameraFocus, the record is untyped and unread, so kind and record are not checked
    // against each other.
    void SetTriggerProperty(uint32_t node, int32_t kind, const void* record) override
    {
        (void)node, (void)kind, (void)record;
    }
    // The point is not written, so out keeps what the caller put in it, and null is accepted for
    // both pointers.
    void QuerySceneNodePoint(void* address, int32_t selector, SPosParameter* out) override
    {
        (void)address, (void)selector, (void)out;
    }
    // An override that records the name should copy the text, because the pointer may not stay
    // valid after the call.
    void SetAttachColorByValue(uint32_t node, const char* name, uint32_t colour) override
    {
        (void)node, (void)name, (void)colour;
    }
    void DisableAttachColor(uint32_t node, const char* name) override { (void)node, (void)name; }
    void SetSceneNodeLogicCollsion(uint32_t node, int32_t a, int32_t b) override
    {
        (void)node, (void)a, (void)b;
    }
    // The flags are not stored and have no influence on PickSceneNodes, which ignores all its
    // inputs.
    void SetSceneNodeCollisionFlag(uint32_t node, int32_t flags) override
    {
        (void)node, (void)flags;
    }
};
