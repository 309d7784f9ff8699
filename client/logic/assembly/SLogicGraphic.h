/*
 * Lets game logic drive graphics through ILogicGraphic and hear back from them, without either
 * side knowing the other's types. Calls go down through the virtual overrides to the borrowed
 * m_graphic, with ids, plain numbers, strings and records as arguments. Events come back up
 * through the private static functions, which load s_current and then use the callback pointers
 * and the notification table kept in that object. A logic function that has to return with a
 * notification travels as a small slot number: it is entered in the table on the way down and
 * looked up on the way up.
 */
#pragma once

#include <atomic>
#include <cstdint>

#include "client/logic/core/ILogicGraphic.h"

// A forward declaration is enough here because the class only stores and receives a pointer; code
// that includes this header does not pull in the facade's definition.
class IGraphic;

/// The logic's graphics interface over the one graphics facade: every operation turns the
/// logic's arguments and records into the facade's operation and descriptor and calls it (the
/// facade posts it to the render thread when it has one). It keeps no graphics state; what it
/// holds is what the translation needs: the audio system's reference that the logic borrows,
/// and the logic's callbacks, which the facade calls through this class's static functions in
/// their own shapes.
///
/// One adapter at a time: the facade's callbacks are plain functions without an object, so
/// they reach the adapter made last (the composition root makes exactly one, for the whole run,
/// and destroys it before the facade). Logic thread only, like the interface.
class SLogicGraphic : public ILogicGraphic
{
public:
    /// Distinct logic functions the facade's notifications can carry at once (see
    /// MoveSceneNodeByDesc and SetTriggerProperty); a further one is refused with a log line.
    static constexpr int32_t MAX_NOTIFY_FUNCTIONS = 16;

    /// `graphic` is borrowed: the host owns it for longer than this object.
    explicit SLogicGraphic(IGraphic* graphic);
    /// Gives back the audio system's reference and takes the callbacks it set off the facade.
    ~SLogicGraphic() override;
    // A copy would hold the same m_audio pointer without a reference of its own, so two
    // destructors would give back one reference. It would also share the callbacks with an object
    // that s_current does not point to. Deleting the copy operations also stops the compiler from
    // generating moves.
    SLogicGraphic(const SLogicGraphic&) = delete;
    SLogicGraphic& operator=(const SLogicGraphic&) = delete;

    // The override keyword ties each of these declarations to ILogicGraphic: if a signature there
    // changes, this class stops compiling instead of quietly gaining an unrelated function.
    void SetTimeDeltaDilation(float scale) override;
    void SetSoundPlayRate(float rate) override;
    // The number in the name has no effect on dispatch. An override takes the place its function
    // has in ILogicGraphic, so moving this declaration within the class changes nothing for
    // callers.
    void ReservedSlot178(int32_t line, const char* text) override;
    INavigation* LoadNavigation(const char* resName, int32_t* out, uint64_t size,
                                int32_t flags) override;
    int32_t CreateAnimation(int32_t flags) override;
    // The id is signed here, while the node operations further down take uint32_t. The bits are
    // the same, but an id with the top bit set looks negative: 0x80000001 arrives as -2147483647.
    // Compare ids only after bringing them to one type.
    void DestroySceneNode(int32_t id) override;
    // The first request takes the reference and keeps it in m_audio; the destructor gives it back.
    // The caller borrows the pointer, so it must not release it and must not use it after this
    // object is gone.
    IAudioSystem* GetAudioSystem() override;

    // The sizes come back only through the two pointers and there is no status to test, so a
    // caller that must notice an unfilled result has to preset both values.
    void GetViewportSize(int32_t* width, int32_t* height) override;
    int32_t PlayUiEffect(const char* name, int32_t x, int32_t y, int32_t scale) override;
    void ClearAttackBillboard() override;
    void GoOnScene() override;
    void GoOnMoveCamera() override;

    void SetSceneNodeVisible(uint32_t node, int32_t visible, int32_t a, int32_t ms) override;
    void SetAnimationRes(uint32_t node, const char* res) override;
    void PlaySceneNodeAction(const SSceneNodeActionRecord& record) override;
    void PlayFacialAction(uint32_t node, const char* name, int32_t a, int32_t b,
                          float rate) override;
    void SceneNodeAttach(uint32_t node, const char* part, const char* res) override;
    void SceneNodeDetach(uint32_t node, const char* part) override;
    int32_t PlayUiEffectRecord(const SUiEffectRecord& record) override;
    void StopUiEffect(int32_t handle) override;
    void SetUiEffectScale(int32_t handle, int32_t percent) override;
    // The angle comes before the scale, in the position where PlayUiEffect has its scale.
    // PlayUiEffect(name, 10, 20, 100) with an added angle of 90 becomes PlayUiEffectRotated(name,
    // 10, 20, 90, 100); with the last two swapped it still compiles.
    int32_t PlayUiEffectRotated(const char* name, int32_t x, int32_t y, int32_t angle,
                                int32_t scale) override;
    void ShakeCamera(int32_t ms, int32_t a, int32_t b, int32_t c) override;
    int32_t GetViewAngleToTarget(const SLogicVectorBase& from, const SLogicVectorBase& to) override;

    // The object is kept beside the function because OnGraphicEvent receives only three integers
    // from the facade and could not recover it otherwise. It has to stay alive for as long as this
    // pair is set.
    void SetGraphicCallBackFun(SGraphicCallBack callback, void* object) override;
    void SetCurrentViewDistance(int32_t index, float distance) override;
    void SetViewFocus(int32_t unit) override;
    void SetCameraControlModel(int32_t model, int32_t ms, int32_t c, int32_t d, int32_t e) override;
    void SetCameraCurveModelMaxOffsetAngle(int32_t a, int32_t b, int32_t c, int32_t d) override;
    void ChangeViewDistance(int32_t distance, int32_t ms) override;
    void ClearFreeControlOffsetAngle(float angle) override;
    void ChangeRelativePos(int32_t x, int32_t y, int32_t z, int32_t ms) override;
    void ChangeRelativeRot(int32_t pitch, int32_t yaw, int32_t rol, int32_t ms) override;
    void ForceLoadResource(const char* name, int32_t flag) override;
    void PauseScene(int32_t flag) override;
    void SetSceneRenderEnable(int32_t on) override;
    void SetSceneNodeFixedHeadInfoHeight(int32_t a, int32_t b, int32_t c) override;
    void SetOnlyDynamicObjRender(int32_t on, uint32_t colour) override;
    void ChangeEffectProgress(uint32_t effectId, int32_t ms, float progress) override;
    void SetLogFlags(int32_t flags) override;
    void EnableUiFrameLimit(int32_t on) override;

    void ChangeViewRotationByAngle(int32_t pitch, int32_t yaw, int32_t time) override;
    void SetViewDistance(int32_t distance) override;
    // The distance is read as a float but set as an int32_t, so writing a read value back drops
    // its fraction: 1200.75 goes in again as 1200.
    float GetViewDistance() override;
    // The record is untyped and kind is the only hint to its layout, so the two must be changed
    // together; the compiler cannot detect a mismatched pair.
    void SetCameraFocus(int32_t kind, const void* record, int32_t time) override;
    void SeekCameraFocusInterpolation(int32_t time) override;
    void StopCameraInterpolation() override;
    void SetCameraFollowCurve(const char* curve, const char* first, const char* second,
                              float seconds) override;
    void PlayCameraAction(const char* curve, int32_t zero, int32_t time,
                          const SPosParameter& startPos, const SRotParameter& startRot,
                          const SPosParameter& endPos, const SRotParameter& endRot, int32_t flag,
                          int32_t value, const char* mapName) override;
    void StopCameraAction() override;
    void SetCameraPosition(const SPosParameter& pos, const char* name) override;
    void SetCameraRotation(const SRotParameter& rot, const char* name) override;
    void MoveCameraTo(const SPosParameter& pos, int32_t time) override;
    void RotCameraTo(const SRotParameter& rot, int32_t time) override;
    void SeekCamera(int32_t time) override;
    void YawCamera(float yaw, float speed) override;
    void LoadMapCurve(const char* map, const char* set) override;
    void UnLoadMapCurve(const char* map, const char* set) override;
    void FollowCurve(const char* curve, const SPosParameter& pos, const SRotParameter& a,
                     const SRotParameter& b, const SRotParameter& c, int32_t value) override;
    void ShortDistanceMove(const SShortDistanceMoveDesc& desc) override;
    void PlayFreeControlCurve(const SFreeControlCurveDesc& desc) override;
    void ChangeFreeModeCurveScale(int32_t time, float scale) override;
    void GetCameraRotation(int32_t* pitch, int32_t* yaw, int32_t* roll) override;
    void GetCameraLogicPos(int32_t* x, int32_t* y, int32_t* z) override;
    void SetPostEffect(int32_t value) override;

    int32_t OpenMap(const char* name) override;
    void CloseMap(const char* name) override;
    void SwitchMap(const char* name) override;
    void PlayMapMusic(int32_t ms, int32_t value) override;
    void StopMapMusic(int32_t ms, int32_t value) override;
    void DisableAmbientSound(int32_t flag) override;
    void EnableSceneFog(int32_t flag) override;
    void UseVolumeFogImmediately() override;
    void StartFuzzy() override;
    void StopFuzzy() override;
    void SetAmbientWeather(const char* scene, const char* description) override;
    void EnableDownLoadRes(int32_t flag) override;

    // Unlike the graphic callback, this one is registered without an object, so the logic's
    // function has to find its own context from the arguments it is given.
    void SetNodeEventCallBackFun(SNodeEventCallBack callback) override;
    void SetSceneNodePos(uint32_t node, const SPosParameter& pos) override;
    // The node queries that follow take an untyped address where the operations that change a node
    // take a uint32_t id. The two are not interchangeable, and an id cast to a pointer would
    // compile.
    void GetSceneNodePos(void* address, int32_t* x, int32_t* y, int32_t* z) override;
    void GetSceneNodeScreenPos(void* address, int32_t* x, int32_t* y, int32_t* z) override;
    int32_t GetSceneNodeModelState(void* address) override;
    void GetSceneNodeRotation(void* address, int32_t* p, int32_t* q, int32_t* r) override;
    void AddMovement(uint32_t node, const SPosParameter& pos, int32_t mode) override;
    void MoveSceneNode(uint32_t node, const SPosParameter& pos, int32_t time) override;
    // The type argument decides how desc is read, so a wrong pair is misread without any compile
    // error. A logic function carried by the description takes a notification slot, and its call
    // comes back through OnMoveDone.
    void MoveSceneNodeByDesc(uint32_t node, int32_t type, const void* desc) override;
    void MoveSceneNodeByCameraAction(const char* curve, uint32_t node, int32_t a, int32_t b,
                                     int32_t c) override;
    void ForceNodePosition(uint32_t node, const SForceNodePosRecord& record) override;
    // The parameter is a reference to an array of exactly six values, so an array of another
    // length or a bare pointer is rejected at compile time.
    void SetSceneNodeKinematics(uint32_t node, const int32_t (&values)[6]) override;
    void EnableSceneNodeSound(uint32_t node, int32_t on) override;
    void SetSceneNodeRotation(uint32_t node, const SRotParameter& rot) override;
    void RotateSceneNode(uint32_t node, const SRotParameter& rot, int32_t time) override;
    void SetSceneNodeScale(uint32_t node, float scale) override;
    void ChangeSceneNodeScale(uint32_t node, float scale, float time) override;
    void SetSceneNodeProperty(uint32_t node, int32_t kind,
                              const SSceneNodePropertyValues& values) override;
    void SetSceneNodePickFlags(uint32_t node, uint32_t flags) override;
    void ResetSceneNodeCollision(uint32_t node, ILogicGeometry* geometry, void* data) override;
    void EnableViewFocusRotByCamera(int32_t on) override;
    // Both nodes are plain uint32_t ids, so swapping them compiles. DetachSceneNodeFrom names its
    // pair in the same order, first and then second.
    void AttachSceneNodeTo(uint32_t first, uint32_t second, const char* point, int32_t tag,
                           const char* extra) override;
    void DetachSceneNodeFrom(uint32_t first, uint32_t second, int32_t destroy) override;
    void ShakeNode(uint32_t node, const SShakeNodeProperty& property) override;
    void SeekSceneNode(uint32_t node, int32_t time) override;
    void SetDefaultFaceAction(uint32_t node, const char* name) override;
    void PauseSceneNode(uint32_t node, int32_t time) override;
    void GoOnSceneNode(uint32_t node, int32_t value) override;
    void EnableSceneNodeSoundRollOff(uint32_t node, int32_t value) override;
    void SetSceneNodeSoundVolume(uint32_t node, float volume) override;
    void SetSceneNodeForceReleaseResource(uint32_t node, int32_t value) override;
    // The nodes argument is an array of count node addresses, not ids, and its entries are const,
    // so the call cannot replace them. The outcome is delivered only through result.
    void PickSceneNodes(const char* mapName, int32_t x, int32_t y, uint32_t mask, int32_t options,
                        const SLogicVectorBase* extra, void* const* nodes, int32_t count,
                        SScenePickResult* result) override;
    uint32_t PlayEffect(const SPlayEffectRecord& request) override;
    void StopPlayEffect(uint32_t node) override;

    int32_t CreateImageUnit(const char* name) override;
    void DestoryImageUnit(int32_t image) override;
    void SetImageUnitType(int32_t image, int32_t type) override;
    void SetImageUnitPos(int32_t image, int32_t x, int32_t y, int32_t z) override;
    void ChangeImageUnitPos(int32_t image, int32_t x, int32_t y, int32_t z, int32_t time,
                            int32_t accelerated) override;
    void SetImageUnitRot(int32_t image, float rot) override;
    void ChangeImageUnitRot(int32_t image, float rot, int32_t time) override;
    void SetImageUnitAlpha(int32_t image, float alpha) override;
    void ChangeImageUnitAlpha(int32_t image, float a, float b, int32_t time) override;
    void SetImageUnitScale(int32_t image, float sx, float sy) override;
    // Time comes before the scales here, while the other ChangeImageUnit calls put it after the
    // values. Integers convert to float silently, so arguments in the order of the sibling calls,
    // such as (image, 2, 2, 500), compile as a time of 2 with scales 2 and 500.
    void ChangeImageUnitScale(int32_t image, int32_t time, float sx, float sy) override;
    void SeekImageUnitImage(int32_t image, int32_t time) override;
    void SetImageUnitBaseCoordinate(int32_t width, int32_t height) override;

    void SetCameraShakeEnable(int32_t on) override;
    void PreLoadResource(const char* name) override;
    void ClearPreLoadResource() override;
    void PauseCamera() override;
    void StopCurrentCurve() override;
    void StopShakeCamera() override;

    void StopSceneNodeAction(uint32_t node, const char* name, uint32_t value) override;
    void SetSceneNodeActionRate(uint32_t node, const char* name, float rate,
                                uint32_t value) override;
    void SetSceneNodeKinematicsTimeK(uint32_t node, float factor) override;
    void SetSceneNodeActionRotation(uint32_t node, const SRotParameter& rot, int32_t part,
                                    int32_t mask) override;
    void ForceNodeRotation(uint32_t node, int32_t part, const SRotParameter& rot,
                           int32_t time) override;
    // Compared with SetSceneNodeActionRotation, a time stands between the rotation and the part.
    // Time, part and mask are all int32_t, so a call converted from one form to the other needs
    // its order checked by hand.
    void ChangeSceneNodeActionRotation(uint32_t node, const SRotParameter& rot, int32_t time,
                                       int32_t part, int32_t mask) override;
    void EnableUseInputSpeed(uint32_t node, int32_t on) override;
    void SetSceneNodeOffsetHeight(uint32_t node, int32_t h) override;
    void SeekControlAction(uint32_t node, const char* name, int32_t time, int32_t seekType,
                           int32_t d) override;
    void SetSceneNodeMoveType(uint32_t node, const SNodeMoveTypeDesc& desc) override;
    void EndNodeActionLooping(uint32_t node, const SNodeActionLoop& desc) override;
    void EnableSceneNodeActionLoop(uint32_t node, const char* name, int32_t loop) override;
    // The node and the effect id are both uint32_t, so the compiler does not notice when they are
    // swapped.
    void StopAttachedEffect(uint32_t node, uint32_t effectId, int32_t kind) override;
    void SetBeatenEffectName(uint32_t node, const char* name) override;
    void EnableSceneNodeVisibleAlpha(uint32_t node, int32_t on, float alpha) override;
    void WakeUpSceneNodeTrigger(uint32_t node, int32_t flag, const char* trigger,
                                const char* action) override;
    void SleepSceneNodeTrigger(uint32_t node, int32_t flag, const char* trigger,
                               const char* action) override;
    void PlayCallBackEffect(const SCallBackEffectRecord& record) override;
    void SeekActionByFrame(uint32_t node, const SSeekFrameRecord& record) override;
    // The kind selects the layout of record. SetActionEndTrigger and SetNotifyTrigger handle the
    // records that lead to a later call, which arrives through OnActionEnd or OnNotifyTrigger.
    void SetTriggerProperty(uint32_t node, int32_t kind, const void* record) override;
    void QuerySceneNodePoint(void* address, int32_t selector, SPosParameter* out) override;
    void SetAttachColorByValue(uint32_t node, const char* name, uint32_t colour) override;
    void DisableAttachColor(uint32_t node, const char* name) override;
    void SetSceneNodeLogicCollsion(uint32_t node, int32_t a, int32_t b) override;
    void SetSceneNodeCollisionFlag(uint32_t node, int32_t flags) override;

private:
    /// The facade's callbacks: each finds the current adapter and calls the logic's callback
    /// in the logic's shape.
    static void OnGraphicEvent(int32_t event, int32_t value1, int32_t value2);
    // Being static, this has no object of its own and reaches m_nodeCallback through s_current.
    // The record is passed untyped, so its meaning depends on the event.
    static void OnNodeEvent(int32_t event, const void* record);
    // The three notification functions share one signature. The user word has 64 bits and a slot
    // number is a uint32_t, so the slot leaves half of the word free, where a function pointer on
    // a 64-bit build would fill it.
    static int32_t OnMoveDone(uint32_t kind, uint64_t userWord, const void* payload,
                              uint32_t value);
    static int32_t OnActionEnd(uint32_t kind, uint64_t userWord, const void* payload,
                               uint32_t value);
    static int32_t OnNotifyTrigger(uint32_t kind, uint64_t userWord, const void* payload,
                                   uint32_t value);

    /// The slot (1 and up) that carries `function` in a notification's user word; 0 when the
    /// table is full.
    uint32_t NotifySlot(void (*function)());
    /// The function of a slot, null for one not given out.
    void (*NotifyFunction(uint32_t slot) const)();

    // Both helpers take the record untyped, so the caller must already have matched it to the
    // right kind; nothing in the signature can catch a mix-up.
    void SetActionEndTrigger(uint32_t node, const void* record);
    void SetNotifyTrigger(uint32_t node, const void* record);

    // The atomic makes reading and replacing the pointer indivisible, but it does not keep the
    // adapter alive. That rests on the destructor taking the callbacks off the facade and on the
    // facade outliving the adapter.
    static std::atomic<SLogicGraphic*> s_current;

    // The destructor still needs this pointer to take the callbacks off, which is why the facade
    // must outlive the adapter and not merely its last operation.
    IGraphic* m_graphic;
    /// The facade's audio system: one reference, taken on the first request.
    IAudioSystem* m_audio = nullptr;
    // Null until the logic sets a callback, so an event handler has to allow for there being none.
    SGraphicCallBack m_graphicCallback = nullptr;
    void* m_graphicObject = nullptr;
    SNodeEventCallBack m_nodeCallback = nullptr;
    // These two record whether the facade has been given this class's static functions, which is a
    // separate matter from which logic function is to be called. The destructor has to undo only
    // what was set.
    int32_t m_graphicCallbackSet = 0;
    int32_t m_nodeCallbackSet = 0;
    // Slots start at 1 while the array starts at 0, so 16 entries serve slots 1 to 16 and 0 stays
    // free to mean none. Entries stand for distinct functions: registering f, g and f again needs
    // two of them. An entry must keep its function while a notification carrying its slot can
    // still arrive, or the wrong function would be called.
    void (*m_notifyFunctions[MAX_NOTIFY_FUNCTIONS])() = {};
};
