// The logic's graphics interface over the graphics facade.

#include "client/logic/assembly/SLogicGraphic.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "client/logic/core/SClientLogLine.h"
#include "client/logic/movie/IRepresentScenceServices.h"
#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/movie/SRepresentRecords.h"
#include "engine/audio/IAudioSystem.h"
#include "engine/graphic/facade/IGraphic.h"
#include "engine/graphic/facade/SNotifyRecords.h"
#include "engine/graphic/facade/SWorldParameters.h"
#include "engine/sceneapi/INavigation.h"

namespace
{

// MoveSceneNodeByDesc carries a flight over field by field from the logic's descriptor to the
// facade's. The build stops when the sizes drift apart, which means that the field list there
// needs another look. Only the total size is compared, not the order of the fields.
static_assert(sizeof(SFlyToScreenDesc) == sizeof(SNodeMoveDesc3), "the flight is 40 bytes");

// The facade's trigger requests, by byte offset.

/// The end-callback request (kind 3): {callback, first user word, second user word, action
/// name}; the callback is told (3, first user word, {name[64], second user word}, 1).
constexpr size_t END_REQUEST_SIZE = 88;
// The callback and the two user words take eight bytes each, which puts the name at 3 * 8 = 24.
// With its 64 bytes the request ends at 24 + 64 = 88, the size above.
constexpr size_t END_REQUEST_NAME = 24;
/// The notify-callback request (kind 1); the callback is told (1, first user word, {found
/// index, asked index, second user word}, value).
constexpr size_t NOTIFY_REQUEST_SIZE = 320;
// These offsets describe the facade's layout, and SetNotifyTrigger writes by them, so they may
// change only together with the facade. The action name fills bytes 32 to 95, right before the
// target at 96. The three names start at 128 and end at 128 + 3 * 64 = 320, the full size. Bytes
// without an offset here, such as 8 to 15, go over as zero.
constexpr size_t NOTIFY_USER_A = 16;
constexpr size_t NOTIFY_USER_B = 24;
constexpr size_t NOTIFY_ACTION = 32;
constexpr size_t NOTIFY_TARGET = 96;
constexpr size_t NOTIFY_VALUE = 100;
constexpr size_t NOTIFY_INDEX = 108;
constexpr size_t NOTIFY_FLAGS = 124;
constexpr size_t NOTIFY_NAMES = 128;
constexpr size_t NAME_SIZE = 64;
/// The request's flag: the callback belongs to the notify of the given index.
constexpr uint32_t NOTIFY_BY_INDEX = 1;

/// The trigger kinds the logic installs.
constexpr int32_t TRIGGER_NOTIFY = 1;
constexpr int32_t TRIGGER_ACTION_END = 3;
/// The move type whose descriptor carries an end function.
constexpr int32_t MOVE_FLY_TO_SCREEN = 3;
/// SetSceneNodeProperty's kind that reads one float.
constexpr int32_t PROPERTY_CAMERA_SHAKE = 6;
/// The collision-flag record of the facade.
constexpr size_t COLLISION_FLAG_RECORD = 64;
/// The node-point query's output.
constexpr size_t NODE_POINT_SIZE = 16;

/// Bits of a flight's user word that carry the end function's slot; the logic's user data
/// keeps the rest.
constexpr int32_t MOVE_SLOT_SHIFT = 56;
// The mask covers the low 56 bits, which leaves the top eight for the slot. A slot must therefore
// lie between 1 and 255, and this limits how far MAX_NOTIFY_FUNCTIONS can grow.
constexpr uint64_t MOVE_DATA_MASK = (uint64_t{1} << MOVE_SLOT_SHIFT) - 1;
/// Bits of a notify trigger's first user word that carry its callback's slot.
constexpr int32_t TRIGGER_SLOT_SHIFT = 32;

/// Copies a logic name field (at most `size` bytes, maybe unterminated) into a facade field of
/// `size` bytes: cut to `size` - 1 characters, always terminated, the rest zero.
void CopyName(char* dst, const char* src, size_t size)
{
    // Clearing the whole field first supplies both the terminator and the empty tail. It also
    // means that `src` must not be `dst`, since the name would be gone before it is copied. `size`
    // must be at least 1, because `size` - 1 is computed unsigned.
    std::memset(dst, 0, size);
    if (src == nullptr)
        return;
    size_t length = 0;
    // The bound is tested before the character is read, so no more than `size` - 1 bytes of an
    // unterminated source are touched. With a size of 64, a name of 70 characters is cut to 63 and
    // the last byte stays zero.
    while (length < size - 1 && src[length] != '\0')
        ++length;
    std::memcpy(dst, src, length);
}

template <typename T> void Put(uint8_t* bytes, size_t offset, T value)
{
    // Copying bytes allows a value at any offset, whatever its alignment. The number of bytes
    // written follows from T, so a caller has to cast when a field needs a certain width.
    std::memcpy(bytes + offset, &value, sizeof(value));
}

int32_t NodeId(uint32_t node)
{
    // The logic holds ids unsigned and the facade signed. The conversion keeps the bits, so
    // 0xFFFFFFFF becomes -1, and PlayEffect converts the other way for the id it returns.
    return static_cast<int32_t>(node);
}

SPosParameter PosOf(const SLogicVectorBase& v)
{
    return SPosParameter{v.x, v.y, v.z};
}

void Store(int32_t* out, int32_t value)
{
    // A null output is skipped, so a caller of the getters built on this may ask for single
    // coordinates.
    if (out != nullptr)
        *out = value;
}

/// A float angle or time of the logic handed to a facade integer: truncated towards zero, and
/// held within the integer's range (NaN gives 0).
int32_t ToInt(float value)
{
    // Only NaN differs from itself. It has to be caught first, because it fails both range tests
    // below and would reach the cast, whose result is undefined for it.
    if (!(value == value))
        return 0;
    // A float cannot hold 2147483647, so the literal rounds up to 2147483648, and >= catches
    // exactly the values that do not fit; the largest float below it is 2147483520. Casting a
    // value outside the range is undefined, hence the two limits. Inside the range 2.9 gives 2 and
    // -2.9 gives -2.
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

} // namespace

// The facade is given plain function pointers, so the static handlers find their adapter through
// this pointer. Being atomic, it can be read while another adapter is stored, but it does not keep
// the adapter alive: the adapter must outlast a callback that is running.
std::atomic<SLogicGraphic*> SLogicGraphic::s_current{nullptr};

SLogicGraphic::SLogicGraphic(IGraphic* graphic) : m_graphic(graphic)
{
    // From here on the facade's events go to the newest adapter. The forwarding methods use
    // m_graphic without a null check, so an adapter must be built over an existing facade, as
    // InstallEngineSide does.
    s_current.store(this);
}

SLogicGraphic::~SLogicGraphic()
{
    // The facade is told to stop calling before anything else is given up. Each callback is
    // removed only when this adapter has set one, so a handler that someone else registered with
    // the facade is not cleared by an adapter that never used it.
    if (m_graphic != nullptr)
    {
        if (m_graphicCallbackSet != 0)
            m_graphic->SetGraphicCallBackFun(nullptr);
        if (m_nodeCallbackSet != 0)
            m_graphic->SetNodeEventCallBackFun(nullptr);
    }
    // Gives back the reference that GetAudioSystem took. The logic only borrowed the pointer, so
    // it must not use it after this.
    if (m_audio != nullptr)
        m_audio->Release();
    // The static pointer is cleared only while it still names this adapter; if a newer one has
    // registered itself, the comparison fails and the newer one goes on receiving events. The
    // exchange writes the value it found into its first argument on failure, which is why a local
    // variable is needed.
    SLogicGraphic* self = this;
    s_current.compare_exchange_strong(self, nullptr);
}

// Time, sound and the frame.

void SLogicGraphic::SetTimeDeltaDilation(float scale)
{
    m_graphic->SetTimeDeltaDilation(scale);
}

void SLogicGraphic::SetSoundPlayRate(float rate)
{
    m_graphic->SetSoundPlayRate(rate);
}

void SLogicGraphic::ReservedSlot178(int32_t line, const char* text)
{
    m_graphic->ReservedSlot178(line, text);
}

INavigation* SLogicGraphic::LoadNavigation(const char* resName, int32_t* out, uint64_t size,
                                           int32_t flags)
{
    // The facade finds the navigation by the scene's name alone; the caller's output, map size
    // and flags have no part in it. Its reference goes to the caller, as the logic expects.
    (void)out, (void)size, (void)flags;
    return m_graphic->LoadNavigation(resName);
}

int32_t SLogicGraphic::CreateAnimation(int32_t flags)
{
    return m_graphic->CreateAnimation(flags);
}

void SLogicGraphic::DestroySceneNode(int32_t id)
{
    m_graphic->DestroySceneNode(id);
}

IAudioSystem* SLogicGraphic::GetAudioSystem()
{
    // The facade hands each caller a reference of its own; the logic borrows, so one reference
    // is held here for every request.
    if (m_audio == nullptr)
        m_audio = m_graphic->GetAudioSystem();
    // A null answer from the facade is not remembered, so the next request asks again.
    return m_audio;
}

void SLogicGraphic::GetViewportSize(int32_t* width, int32_t* height)
{
    m_graphic->GetViewportSize(width, height);
}

int32_t SLogicGraphic::PlayUiEffect(const char* name, int32_t x, int32_t y, int32_t scale)
{
    // The plain effect is the rotated one with an angle of 0, so a change to the descriptor in
    // PlayUiEffectRotated affects both. Note that the angle comes before the scale there.
    return PlayUiEffectRotated(name, x, y, 0, scale);
}

void SLogicGraphic::ClearAttackBillboard()
{
    m_graphic->ClearAttackBillboard();
}

void SLogicGraphic::GoOnScene()
{
    m_graphic->GoOnScene();
}

void SLogicGraphic::GoOnMoveCamera()
{
    m_graphic->GoOnMoveCamera();
}

// Bare scene nodes and effects over the UI.

void SLogicGraphic::SetSceneNodeVisible(uint32_t node, int32_t visible, int32_t a, int32_t ms)
{
    m_graphic->SetSceneNodeVisible(NodeId(node), visible, a, ms);
}

void SLogicGraphic::SetAnimationRes(uint32_t node, const char* res)
{
    m_graphic->SetAnimationRes(NodeId(node), res);
}

void SLogicGraphic::PlaySceneNodeAction(const SSceneNodeActionRecord& record)
{
    // The logic orders its record by its own use; the facade's descriptor has its own order.
    SSceneNodeActionDesc desc{};
    desc.nodeId = NodeId(record.node);
    CopyName(desc.actionName, record.name, sizeof(desc.actionName));
    // The numbering does not run in step on the two sides: loop goes to p2 and kind to p1, rate to
    // f2 and blend to f1. When a field is added or moved, go by these pairs and not by the order
    // of the lines.
    desc.p2 = record.loop;
    desc.p1 = record.kind;
    desc.p3 = record.slot;
    desc.f2 = record.rate;
    desc.sequence = record.value;
    desc.f1 = record.blend;
    desc.p4 = record.option;
    desc.p5 = record.flags;
    desc.rotation = SRotParameter{record.rotation[0], record.rotation[1], record.rotation[2]};
    m_graphic->PlaySceneNodeAction(desc);
}

void SLogicGraphic::PlayFacialAction(uint32_t node, const char* name, int32_t a, int32_t b,
                                     float rate)
{
    m_graphic->PlayFacialAction(NodeId(node), name, a, b, rate);
}

void SLogicGraphic::SceneNodeAttach(uint32_t node, const char* part, const char* res)
{
    m_graphic->SceneNodeAttach(NodeId(node), part, res);
}

void SLogicGraphic::SceneNodeDetach(uint32_t node, const char* part)
{
    m_graphic->SceneNodeDetach(NodeId(node), part);
}

int32_t SLogicGraphic::PlayUiEffectRecord(const SUiEffectRecord& record)
{
    // A fixed effect at a screen point, without an anchor or a target, at full scale (the
    // caller scales it afterwards): the record's flag marks it, its value is the layer.
    SUiEffectDesc desc{};
    CopyName(desc.name, record.name, sizeof(desc.name));
    desc.type = SUiEffectDesc::TYPE_FIXED;
    desc.marked = record.flag;
    desc.attachNode = -1;
    desc.startX = record.x;
    desc.startY = record.y;
    desc.layer = record.value;
    desc.scalePercent = 100;
    return m_graphic->PlayUiEffect(desc, SCallbackPair{});
}

void SLogicGraphic::StopUiEffect(int32_t handle)
{
    m_graphic->StopUiEffect(handle);
}

void SLogicGraphic::SetUiEffectScale(int32_t handle, int32_t percent)
{
    m_graphic->SetUiEffectScale(handle, static_cast<uint32_t>(percent));
}

int32_t SLogicGraphic::PlayUiEffectRotated(const char* name, int32_t x, int32_t y, int32_t angle,
                                           int32_t scale)
{
    SUiEffectRecord record;
    CopyName(record.name, name, sizeof(record.name));
    record.x = x;
    record.y = y;
    SUiEffectDesc desc{};
    // This copies as many bytes as the facade's field has, so the record's name field must not be
    // the shorter of the two. The terminator was already set by CopyName, which cuts to the
    // record's size.
    std::memcpy(desc.name, record.name, sizeof(desc.name));
    desc.type = SUiEffectDesc::TYPE_FIXED;
    desc.marked = record.flag;
    desc.attachNode = -1;
    desc.startX = x;
    desc.startY = y;
    desc.layer = record.value;
    // The scale is a percentage, with 100 for full size, and the facade's field is unsigned. A
    // negative scale would arrive as a huge one: -1 becomes 4294967295.
    desc.scalePercent = static_cast<uint32_t>(scale);
    desc.rotation = angle;
    return m_graphic->PlayUiEffect(desc, SCallbackPair{});
}

void SLogicGraphic::ShakeCamera(int32_t ms, int32_t a, int32_t b, int32_t c)
{
    SShakeCameraProperty shake;
    shake.uDuration = static_cast<uint32_t>(ms);
    shake.Power = static_cast<uint32_t>(a);
    shake.FreqPower = static_cast<uint32_t>(b);
    shake.Fade = c;
    m_graphic->ShakeCamera(shake);
}

int32_t SLogicGraphic::GetViewAngleToTarget(const SLogicVectorBase& from,
                                            const SLogicVectorBase& to)
{
    // The angle loses its fraction towards zero, so 30.9 comes back as 30 and -30.9 as -30. A NaN
    // from the facade comes back as 0.
    return ToInt(m_graphic->GetViewAngleToTarget(PosOf(from), PosOf(to)));
}

// The game camera, the scene and the frame.

void SLogicGraphic::SetGraphicCallBackFun(SGraphicCallBack callback, void* object)
{
    // The function and its object are stored before the facade gets its handler, so an event that
    // arrives during the registration already finds them. The facade knows only the static
    // OnGraphicEvent, which adds the object when it passes an event on. A null callback removes
    // the handler and resets the flag that the destructor looks at.
    m_graphicCallback = callback;
    m_graphicObject = object;
    m_graphicCallbackSet = callback != nullptr ? 1 : 0;
    m_graphic->SetGraphicCallBackFun(callback != nullptr ? &SLogicGraphic::OnGraphicEvent
                                                         : nullptr);
}

void SLogicGraphic::SetCurrentViewDistance(int32_t index, float distance)
{
    m_graphic->SetCurrentViewDistance(index, distance);
}

void SLogicGraphic::SetViewFocus(int32_t unit)
{
    m_graphic->SetViewFocus(unit);
}

void SLogicGraphic::SetCameraControlModel(int32_t model, int32_t ms, int32_t c, int32_t d,
                                          int32_t e)
{
    m_graphic->SetCameraControlModel(model, ms, c, d, e);
}

void SLogicGraphic::SetCameraCurveModelMaxOffsetAngle(int32_t a, int32_t b, int32_t c, int32_t d)
{
    m_graphic->SetCameraCurveModelMaxOffsetAngle(a, b, c, d);
}

void SLogicGraphic::ChangeViewDistance(int32_t distance, int32_t ms)
{
    m_graphic->ChangeViewDistance(distance, ms);
}

void SLogicGraphic::ClearFreeControlOffsetAngle(float angle)
{
    m_graphic->ClearFreeControlOffsetAngle(angle);
}

void SLogicGraphic::ChangeRelativePos(int32_t x, int32_t y, int32_t z, int32_t ms)
{
    const int32_t offset[3] = {x, y, z};
    m_graphic->ChangeRelativePos(offset, ms);
}

void SLogicGraphic::ChangeRelativeRot(int32_t pitch, int32_t yaw, int32_t rol, int32_t ms)
{
    m_graphic->ChangeRelativeRot(SRotParameter{pitch, yaw, rol}, ms);
}

void SLogicGraphic::ForceLoadResource(const char* name, int32_t flag)
{
    m_graphic->ForceLoadResource(name, flag);
}

void SLogicGraphic::PauseScene(int32_t flag)
{
    m_graphic->PauseScene(flag);
}

void SLogicGraphic::SetSceneRenderEnable(int32_t on)
{
    m_graphic->SetSceneRenderEnable(on);
}

void SLogicGraphic::SetSceneNodeFixedHeadInfoHeight(int32_t a, int32_t b, int32_t c)
{
    m_graphic->SetSceneNodeFixedHeadInfoHeight(a, b, c);
}

void SLogicGraphic::SetOnlyDynamicObjRender(int32_t on, uint32_t colour)
{
    m_graphic->SetOnlyDynamicObjRender(on, colour);
}

void SLogicGraphic::ChangeEffectProgress(uint32_t effectId, int32_t ms, float progress)
{
    m_graphic->ChangeEffectProgress(NodeId(effectId), ms, progress);
}

void SLogicGraphic::SetLogFlags(int32_t flags)
{
    // The facade's slot that only keeps its value.
    m_graphic->ReservedSlot146(flags);
}

void SLogicGraphic::EnableUiFrameLimit(int32_t on)
{
    m_graphic->EnableUiFrameLimit(on);
}

// The representation's scene camera.

void SLogicGraphic::ChangeViewRotationByAngle(int32_t pitch, int32_t yaw, int32_t time)
{
    m_graphic->ChangeViewRotationByAngle(pitch, yaw, time);
}

void SLogicGraphic::SetViewDistance(int32_t distance)
{
    m_graphic->SetViewDistance(distance);
}

float SLogicGraphic::GetViewDistance()
{
    return m_graphic->GetViewDistance();
}

void SLogicGraphic::SetCameraFocus(int32_t kind, const void* record, int32_t time)
{
    // Kind 1's node focus and kind 2's position have the facade's layouts.
    m_graphic->SetCameraFocus(kind, record, time);
}

void SLogicGraphic::SeekCameraFocusInterpolation(int32_t time)
{
    m_graphic->SeekCameraFocusInterpolation(time);
}

void SLogicGraphic::StopCameraInterpolation()
{
    m_graphic->StopCameraInterpolation();
}

void SLogicGraphic::SetCameraFollowCurve(const char* curve, const char* first, const char* second,
                                         float seconds)
{
    m_graphic->SetCameraFollowCurve(curve, first, second, seconds);
}

void SLogicGraphic::PlayCameraAction(const char* curve, int32_t zero, int32_t time,
                                     const SPosParameter& startPos, const SRotParameter& startRot,
                                     const SPosParameter& endPos, const SRotParameter& endRot,
                                     int32_t flag, int32_t value, const char* mapName)
{
    // The logic's leading pair is the facade's duration and use-positions flag; its trailing
    // pair is the facade's 64-bit time value, the flag its low half and the blend time in ms
    // its high half.
    const uint64_t packed =
        (uint64_t{static_cast<uint32_t>(value)} << 32) | uint64_t{static_cast<uint32_t>(flag)};
    // Both halves were made uint32_t before they were widened; otherwise a negative flag would be
    // sign-extended and overwrite the high half. With a value of 500 and a flag of 1 the word is
    // 0x1F400000001, where 0x1F4 is 500.
    m_graphic->PlayCameraAction(curve, zero, time, startPos, startRot, endPos, endRot,
                                static_cast<int64_t>(packed), mapName);
}

void SLogicGraphic::StopCameraAction()
{
    m_graphic->StopCameraAction();
}

void SLogicGraphic::SetCameraPosition(const SPosParameter& pos, const char* name)
{
    m_graphic->SetCameraPosition(pos, name);
}

void SLogicGraphic::SetCameraRotation(const SRotParameter& rot, const char* name)
{
    m_graphic->SetCameraRotation(rot, name);
}

void SLogicGraphic::MoveCameraTo(const SPosParameter& pos, int32_t time)
{
    m_graphic->MoveCameraTo(pos, time);
}

void SLogicGraphic::RotCameraTo(const SRotParameter& rot, int32_t time)
{
    m_graphic->RotCameraTo(rot, time);
}

void SLogicGraphic::SeekCamera(int32_t time)
{
    m_graphic->SeekCamera(time);
}

void SLogicGraphic::YawCamera(float yaw, float speed)
{
    m_graphic->YawCamera(yaw, speed);
}

void SLogicGraphic::LoadMapCurve(const char* map, const char* set)
{
    m_graphic->LoadMapCurve(map, set);
}

void SLogicGraphic::UnLoadMapCurve(const char* map, const char* set)
{
    m_graphic->UnLoadMapCurve(map, set);
}

void SLogicGraphic::FollowCurve(const char* curve, const SPosParameter& pos, const SRotParameter& a,
                                const SRotParameter& b, const SRotParameter& c, int32_t value)
{
    // The scripts hand over the facade's triples in its order: position A, position B, the
    // offset, the rotation and the time.
    const SPosParameter second{a.nPitch, a.nYaw, a.nRoll};
    // Only `c` is used as a rotation here. `b` is an offset in the type of a rotation, just as `a`
    // is a position, so their pitch, yaw and roll members stand for the first, second and third
    // coordinate.
    const int32_t offset[3] = {b.nPitch, b.nYaw, b.nRoll};
    m_graphic->FollowCurve(curve, pos, second, offset, c, value);
}

void SLogicGraphic::ShortDistanceMove(const SShortDistanceMoveDesc& desc)
{
    m_graphic->ShortDistanceMove(desc);
}

void SLogicGraphic::PlayFreeControlCurve(const SFreeControlCurveDesc& desc)
{
    m_graphic->PlayFreeControlCurve(desc);
}

void SLogicGraphic::ChangeFreeModeCurveScale(int32_t time, float scale)
{
    m_graphic->ChangeFreeModeCurveScale(time, scale);
}

void SLogicGraphic::GetCameraRotation(int32_t* pitch, int32_t* yaw, int32_t* roll)
{
    // Starting from zero gives the outputs a defined value even if the facade writes nothing into
    // the rotation.
    SRotParameter rotation{};
    m_graphic->GetCameraRotation(&rotation);
    Store(pitch, rotation.nPitch);
    Store(yaw, rotation.nYaw);
    Store(roll, rotation.nRoll);
}

void SLogicGraphic::GetCameraLogicPos(int32_t* x, int32_t* y, int32_t* z)
{
    // Without a camera the facade leaves the position as it was given: zero.
    SPosParameter position{};
    m_graphic->GetCameraLogicPos(&position);
    Store(x, position.nX);
    Store(y, position.nY);
    Store(z, position.nZ);
}

void SLogicGraphic::SetPostEffect(int32_t value)
{
    m_graphic->SetPostEffect(value);
}

// Map scenes, their music and scene-wide effects.

int32_t SLogicGraphic::OpenMap(const char* name)
{
    return m_graphic->OpenMap(name);
}

void SLogicGraphic::CloseMap(const char* name)
{
    m_graphic->CloseMap(name);
}

void SLogicGraphic::SwitchMap(const char* name)
{
    m_graphic->SwitchMap(name);
}

void SLogicGraphic::PlayMapMusic(int32_t ms, int32_t value)
{
    m_graphic->PlayMapMusic(ms, value);
}

void SLogicGraphic::StopMapMusic(int32_t ms, int32_t value)
{
    m_graphic->StopMapMusic(ms, value);
}

void SLogicGraphic::DisableAmbientSound(int32_t flag)
{
    m_graphic->DisableAmbientSound(flag);
}

void SLogicGraphic::EnableSceneFog(int32_t flag)
{
    m_graphic->EnableSceneFog(flag);
}

void SLogicGraphic::UseVolumeFogImmediately()
{
    m_graphic->UseVolumeFogImmediately(nullptr);
}

void SLogicGraphic::StartFuzzy()
{
    m_graphic->StartFuzzy();
}

void SLogicGraphic::StopFuzzy()
{
    m_graphic->StopFuzzy();
}

void SLogicGraphic::SetAmbientWeather(const char* scene, const char* description)
{
    m_graphic->SetAmbientWeather(scene, description);
}

void SLogicGraphic::EnableDownLoadRes(int32_t flag)
{
    // The facade's resource-download switch.
    m_graphic->ReservedSlot212(flag);
}

// Representation units.

void SLogicGraphic::SetNodeEventCallBackFun(SNodeEventCallBack callback)
{
    // As with the graphic callback, the logic's function is stored before the facade is given the
    // handler. OnNodeEvent looks it up through s_current, so a callback set on an older adapter is
    // no longer reached once a newer one exists.
    m_nodeCallback = callback;
    m_nodeCallbackSet = callback != nullptr ? 1 : 0;
    m_graphic->SetNodeEventCallBackFun(callback != nullptr ? &SLogicGraphic::OnNodeEvent : nullptr);
}

void SLogicGraphic::SetSceneNodePos(uint32_t node, const SPosParameter& pos)
{
    m_graphic->SetSceneNodePos(NodeId(node), pos);
}

void SLogicGraphic::GetSceneNodePos(void* address, int32_t* x, int32_t* y, int32_t* z)
{
    // This getter works on a node's address, such as OnNodeEvent passes on with event 0, while the
    // setters take the numeric id. The two cannot be exchanged for each other.
    const SPosParameter position = m_graphic->GetSceneNodePos(address);
    Store(x, position.nX);
    Store(y, position.nY);
    Store(z, position.nZ);
}

void SLogicGraphic::GetSceneNodeScreenPos(void* address, int32_t* x, int32_t* y, int32_t* z)
{
    // The facade writes the outputs only when the node has a screen position.
    m_graphic->GetSceneNodeScreenPos(address, x, y, z);
}

int32_t SLogicGraphic::GetSceneNodeModelState(void* address)
{
    return m_graphic->GetSceneNodeModelState(address);
}

void SLogicGraphic::GetSceneNodeRotation(void* address, int32_t* p, int32_t* q, int32_t* r)
{
    const SRotParameter rotation = m_graphic->GetSceneNodeRotation(address);
    Store(p, rotation.nPitch);
    Store(q, rotation.nYaw);
    Store(r, rotation.nRoll);
}

void SLogicGraphic::AddMovement(uint32_t node, const SPosParameter& pos, int32_t mode)
{
    const int32_t offset[3] = {pos.nX, pos.nY, pos.nZ};
    m_graphic->AddMovement(NodeId(node), offset, mode);
}

void SLogicGraphic::MoveSceneNode(uint32_t node, const SPosParameter& pos, int32_t time)
{
    m_graphic->MoveSceneNode(NodeId(node), pos, time);
}

void SLogicGraphic::MoveSceneNodeByDesc(uint32_t node, int32_t type, const void* desc)
{
    if (type != MOVE_FLY_TO_SCREEN || desc == nullptr)
    {
        // Type 1's descriptor is the facade's; the facade refuses a null one and other types.
        m_graphic->MoveSceneNodeByDesc(NodeId(node), type, desc);
        // Leaving here keeps the descriptor of another move type from being read as a flight by
        // the code below.
        return;
    }
    // The flight's end function is told of the end with its user data alone; the facade calls
    // its notifications with four values, so it calls OnMoveDone, whose user word carries the
    // function's slot above the user data.
    SFlyToScreenDesc flight;
    // The descriptor arrives untyped, so its bytes are copied into a local of the expected type.
    // For move type 3 the caller must supply at least sizeof(SFlyToScreenDesc) readable bytes.
    std::memcpy(&flight, desc, sizeof(flight));
    // The zeroed descriptor matters for its last two fields: when the flight has no end function,
    // or its end cannot be told, callback and user data stay zero and the flight is started
    // without a notification.
    SNodeMoveDesc3 move{};
    move.screenX = flight.screenX;
    move.screenY = flight.screenY;
    move.time = flight.timeMs;
    move.screenHeight = flight.screenHeight;
    move.value = flight.value;
    if (flight.done != nullptr)
    {
        const uint32_t slot = NotifySlot(reinterpret_cast<void (*)()>(flight.done));
        // Slot 0 means that the function table is full, and user data wider than 56 bits would run
        // into the bits of the slot. Neither case stops the flight; only the notification is given
        // up, with a line in the log.
        if (slot != 0 && (flight.userData & ~MOVE_DATA_MASK) == 0)
        {
            move.callback = reinterpret_cast<uintptr_t>(&SLogicGraphic::OnMoveDone);
            // With slot 2 and user data 5 the word is 0x0200000000000005. OnMoveDone shifts it
            // right by 56 to get the 2 back and masks it to get the 5.
            move.userData = (uint64_t{slot} << MOVE_SLOT_SHIFT) | flight.userData;
        }
        else
        {
            SClientLogLine("Logic graphic: the end of a flight cannot be told: too many end "
                           "functions or user data too wide");
        }
    }
    m_graphic->MoveSceneNodeByDesc(NodeId(node), type, &move);
}

void SLogicGraphic::MoveSceneNodeByCameraAction(const char* curve, uint32_t node, int32_t a,
                                                int32_t b, int32_t c)
{
    m_graphic->MoveSceneNodeByCameraAction(curve, NodeId(node), a, b, c);
}

void SLogicGraphic::ForceNodePosition(uint32_t node, const SForceNodePosRecord& record)
{
    // The record is the node's move description: name, position and the value the facade
    // keeps as the frame; no move type.
    SNodeMoveTypeDesc desc{};
    CopyName(desc.ActionName, record.name, sizeof(desc.ActionName));
    desc.Position = SPosParameter{record.x, record.y, record.z};
    desc.Frame = static_cast<uint32_t>(record.mode);
    desc.MoveType = 0;
    m_graphic->ForceNodePosition(NodeId(node), desc);
}

void SLogicGraphic::SetSceneNodeKinematics(uint32_t node, const int32_t (&values)[6])
{
    m_graphic->SetSceneNodeKinematics(NodeId(node), values);
}

void SLogicGraphic::EnableSceneNodeSound(uint32_t node, int32_t on)
{
    m_graphic->EnableSceneNodeSound(NodeId(node), on);
}

void SLogicGraphic::SetSceneNodeRotation(uint32_t node, const SRotParameter& rot)
{
    m_graphic->SetSceneNodeRotation(NodeId(node), rot);
}

void SLogicGraphic::RotateSceneNode(uint32_t node, const SRotParameter& rot, int32_t time)
{
    m_graphic->RotateSceneNode(NodeId(node), rot, time);
}

void SLogicGraphic::SetSceneNodeScale(uint32_t node, float scale)
{
    m_graphic->SetSceneNodeScale(NodeId(node), scale);
}

void SLogicGraphic::ChangeSceneNodeScale(uint32_t node, float scale, float time)
{
    // The facade takes whole time units, so the fraction is cut: 250.9 becomes 250, and a time
    // between 0 and 1 becomes 0.
    m_graphic->ChangeSceneNodeScale(NodeId(node), scale, ToInt(time));
}

void SLogicGraphic::SetSceneNodeProperty(uint32_t node, int32_t kind,
                                         const SSceneNodePropertyValues& values)
{
    // The facade reads the kind's value from the start of what it is given: the float of kind
    // 6, the integers of the others.
    const void* value = kind == PROPERTY_CAMERA_SHAKE ? static_cast<const void*>(&values.factor)
                                                      : static_cast<const void*>(values.values);
    // No copy is made, so the pointer leads straight into the caller's `values`.
    m_graphic->SetSceneNodeProperty(NodeId(node), kind, value);
}

void SLogicGraphic::SetSceneNodePickFlags(uint32_t node, uint32_t flags)
{
    m_graphic->SetSceneNodePickFlags(NodeId(node), flags);
}

void SLogicGraphic::ResetSceneNodeCollision(uint32_t node, ILogicGeometry* geometry, void* data)
{
    // The facade's operation takes three integers and has no effect: the node goes over, the
    // handler and its data cannot (an address does not fit an integer of 32 bits).
    (void)geometry, (void)data;
    m_graphic->ResetSceneNodeCollision(NodeId(node), 0, 0);
}

void SLogicGraphic::EnableViewFocusRotByCamera(int32_t on)
{
    m_graphic->EnableViewFocusRotByCamera(on);
}

void SLogicGraphic::AttachSceneNodeTo(uint32_t first, uint32_t second, const char* point,
                                      int32_t tag, const char* extra)
{
    m_graphic->AttachSceneNodeTo(NodeId(first), NodeId(second), point, tag, extra);
}

void SLogicGraphic::DetachSceneNodeFrom(uint32_t first, uint32_t second, int32_t destroy)
{
    m_graphic->DetachSceneNodeFrom(NodeId(first), NodeId(second), destroy);
}

void SLogicGraphic::ShakeNode(uint32_t node, const SShakeNodeProperty& property)
{
    m_graphic->ShakeNode(NodeId(node), property);
}

void SLogicGraphic::SeekSceneNode(uint32_t node, int32_t time)
{
    m_graphic->SeekSceneNode(NodeId(node), time);
}

void SLogicGraphic::SetDefaultFaceAction(uint32_t node, const char* name)
{
    m_graphic->SetDefaultFaceAction(NodeId(node), name);
}

void SLogicGraphic::PauseSceneNode(uint32_t node, int32_t time)
{
    m_graphic->PauseSceneNode(NodeId(node), time);
}

void SLogicGraphic::GoOnSceneNode(uint32_t node, int32_t value)
{
    m_graphic->GoOnSceneNode(NodeId(node), value);
}

void SLogicGraphic::EnableSceneNodeSoundRollOff(uint32_t node, int32_t value)
{
    m_graphic->EnableSceneNodeSoundRollOff(NodeId(node), value);
}

void SLogicGraphic::SetSceneNodeSoundVolume(uint32_t node, float volume)
{
    m_graphic->SetSceneNodeSoundVolume(NodeId(node), volume);
}

void SLogicGraphic::SetSceneNodeForceReleaseResource(uint32_t node, int32_t value)
{
    m_graphic->SetSceneNodeForceReleaseResource(NodeId(node), value);
}

void SLogicGraphic::PickSceneNodes(const char* mapName, int32_t x, int32_t y, uint32_t mask,
                                   int32_t options, const SLogicVectorBase* extra,
                                   void* const* nodes, int32_t count, SScenePickResult* result)
{
    // The facade takes the optional position by pointer and in its own type, so a converted local
    // is needed. Its address is passed only when `extra` was given; without it the facade gets
    // null and not the point at zero.
    SPosParameter reference{};
    if (extra != nullptr)
        reference = PosOf(*extra);
    // A count goes over only together with a list. A null list or a count below 1 gives 0, so the
    // facade is not told of entries that do not exist.
    const int32_t held = nodes != nullptr && count > 0 ? count : 0;
    const SPickResult picked = m_graphic->PickSceneNodes(
        mapName, x, y, mask, static_cast<uint32_t>(options),
        extra != nullptr ? &reference : nullptr, const_cast<const void* const*>(nodes), held);
    if (result == nullptr)
        return;
    result->kind = picked.kind;
    result->pos = SLogicVectorBase{picked.point[0], picked.point[1], picked.point[2]};
    result->unit = picked.nodeId;
}

uint32_t SLogicGraphic::PlayEffect(const SPlayEffectRecord& request)
{
    // Descriptor fields that have no counterpart in the request stay zero. The pairs below go by
    // use and not by name, for example shakeK to `value` and the two offsets to `first` and
    // `second`.
    SPlayEffectDesc desc{};
    CopyName(desc.name, request.name, sizeof(desc.name));
    desc.mode = request.attachMode;
    desc.flag = request.oneShot;
    desc.node = NodeId(request.node);
    desc.positionType = request.posKind;
    desc.positionA = SPosParameter{request.x, request.y, request.z};
    desc.moving = request.moveToDest;
    desc.targetId = NodeId(request.destId);
    desc.positionB = SPosParameter{request.destX, request.destY, request.destZ};
    desc.size = static_cast<uint32_t>(request.scale);
    desc.value = request.shakeK;
    desc.first = request.offsetX;
    desc.second = request.offsetY;
    desc.unused1 = request.last;
    // The conversion keeps the bits of the id, and StopPlayEffect converts them back in the same
    // way, so the facade receives exactly the number it gave out.
    return static_cast<uint32_t>(m_graphic->PlayEffect(desc, SCallbackPair{}));
}

void SLogicGraphic::StopPlayEffect(uint32_t node)
{
    m_graphic->StopPlayEffect(NodeId(node));
}

// Image units.

int32_t SLogicGraphic::CreateImageUnit(const char* name)
{
    return m_graphic->CreateImageUnit(name);
}

void SLogicGraphic::DestoryImageUnit(int32_t image)
{
    m_graphic->DestoryImageUnit(image);
}

void SLogicGraphic::SetImageUnitType(int32_t image, int32_t type)
{
    m_graphic->SetImageUnitType(image, type);
}

void SLogicGraphic::SetImageUnitPos(int32_t image, int32_t x, int32_t y, int32_t z)
{
    m_graphic->SetImageUnitPos(image, x, y, z);
}

void SLogicGraphic::ChangeImageUnitPos(int32_t image, int32_t x, int32_t y, int32_t z, int32_t time,
                                       int32_t accelerated)
{
    m_graphic->ChangeImageUnitPos(image, x, y, z, time, accelerated);
}

void SLogicGraphic::SetImageUnitRot(int32_t image, float rot)
{
    // Logic angle units, whole.
    m_graphic->SetImageUnitRot(image, ToInt(rot));
}

void SLogicGraphic::ChangeImageUnitRot(int32_t image, float rot, int32_t time)
{
    // The target angle is cut to a whole number, as in SetImageUnitRot: 90.9 is approached as 90.
    m_graphic->ChangeImageUnitRot(image, ToInt(rot), time);
}

void SLogicGraphic::SetImageUnitAlpha(int32_t image, float alpha)
{
    m_graphic->SetImageUnitAlpha(image, alpha);
}

void SLogicGraphic::ChangeImageUnitAlpha(int32_t image, float a, float b, int32_t time)
{
    // The cut-scene roles hand over (milliseconds, target alpha, the alpha's scale of 100): the
    // facade takes the time and the alpha; the scale has no place there.
    (void)time;
    // Despite the parameter names, `a` is the duration here and `b` the alpha to reach. A duration
    // of 300.7 goes over as 300, while the alpha keeps its fraction.
    m_graphic->ChangeImageUnitAlpha(image, ToInt(a), b);
}

void SLogicGraphic::SetImageUnitScale(int32_t image, float sx, float sy)
{
    m_graphic->SetImageUnitScale(image, sx, sy);
}

void SLogicGraphic::ChangeImageUnitScale(int32_t image, int32_t time, float sx, float sy)
{
    m_graphic->ChangeImageUnitScale(image, time, sx, sy);
}

void SLogicGraphic::SeekImageUnitImage(int32_t image, int32_t time)
{
    m_graphic->SeekImageUnitImage(image, time);
}

void SLogicGraphic::SetImageUnitBaseCoordinate(int32_t width, int32_t height)
{
    m_graphic->SetImageUnitBaseCoordinate(width, height);
}

// What the cut-scenes ask of the scene and the camera.

void SLogicGraphic::SetCameraShakeEnable(int32_t on)
{
    m_graphic->SetCameraShakeEnable(on);
}

void SLogicGraphic::PreLoadResource(const char* name)
{
    m_graphic->PreLoadResource(name);
}

void SLogicGraphic::ClearPreLoadResource()
{
    m_graphic->ClearPreLoadResource();
}

void SLogicGraphic::PauseCamera()
{
    m_graphic->PauseCamera();
}

void SLogicGraphic::StopCurrentCurve()
{
    m_graphic->StopCurrentCurve();
}

void SLogicGraphic::StopShakeCamera()
{
    m_graphic->StopShakeCamera();
}

// Mesh units.

void SLogicGraphic::StopSceneNodeAction(uint32_t node, const char* name, uint32_t value)
{
    m_graphic->StopSceneNodeAction(NodeId(node), name, static_cast<int32_t>(value));
}

void SLogicGraphic::SetSceneNodeActionRate(uint32_t node, const char* name, float rate,
                                           uint32_t value)
{
    // The facade takes the value before the rate, the reverse of the logic's order. Both are
    // numbers that convert into each other, so a mix-up here would still compile.
    m_graphic->SetSceneNodeActionRate(NodeId(node), name, static_cast<int32_t>(value), rate);
}

void SLogicGraphic::SetSceneNodeKinematicsTimeK(uint32_t node, float factor)
{
    m_graphic->SetSceneNodeKinematicsTimeK(NodeId(node), factor);
}

void SLogicGraphic::SetSceneNodeActionRotation(uint32_t node, const SRotParameter& rot,
                                               int32_t part, int32_t mask)
{
    m_graphic->SetSceneNodeActionRotation(NodeId(node), rot, part, mask);
}

void SLogicGraphic::ForceNodeRotation(uint32_t node, int32_t part, const SRotParameter& rot,
                                      int32_t time)
{
    m_graphic->ForceNodeRotation(NodeId(node), part, rot, time);
}

void SLogicGraphic::ChangeSceneNodeActionRotation(uint32_t node, const SRotParameter& rot,
                                                  int32_t time, int32_t part, int32_t mask)
{
    m_graphic->ChangeSceneNodeActionRotation(NodeId(node), rot, time, part, mask);
}

void SLogicGraphic::EnableUseInputSpeed(uint32_t node, int32_t on)
{
    m_graphic->EnableUseInputSpeed(NodeId(node), on);
}

void SLogicGraphic::SetSceneNodeOffsetHeight(uint32_t node, int32_t h)
{
    m_graphic->SetSceneNodeOffsetHeight(NodeId(node), h);
}

void SLogicGraphic::SeekControlAction(uint32_t node, const char* name, int32_t time,
                                      int32_t seekType, int32_t d)
{
    m_graphic->SeekControlAction(NodeId(node), name, time, seekType, d);
}

void SLogicGraphic::SetSceneNodeMoveType(uint32_t node, const SNodeMoveTypeDesc& desc)
{
    // The logic's record is the facade's; only its name is bounded and terminated on the way.
    SNodeMoveTypeDesc copy = desc;
    // The source has to be `desc` and not `copy`, because CopyName clears its target before it
    // reads. The assignment above has carried over the other fields; this one replaces only the
    // name, so a field filled to its last byte loses that character to the terminator.
    CopyName(copy.ActionName, desc.ActionName, sizeof(copy.ActionName));
    m_graphic->SetSceneNodeMoveType(NodeId(node), copy);
}

void SLogicGraphic::EndNodeActionLooping(uint32_t node, const SNodeActionLoop& desc)
{
    SNodeActionLoop copy = desc;
    // The same rule as in SetSceneNodeMoveType: the untouched original supplies the name, since
    // the target is cleared first.
    CopyName(copy.ActionName, desc.ActionName, sizeof(copy.ActionName));
    m_graphic->EndNodeActionLooping(NodeId(node), copy);
}

void SLogicGraphic::EnableSceneNodeActionLoop(uint32_t node, const char* name, int32_t loop)
{
    m_graphic->EnableSceneNodeActionLoop(NodeId(node), name, loop);
}

void SLogicGraphic::StopAttachedEffect(uint32_t node, uint32_t effectId, int32_t kind)
{
    m_graphic->StopAttachedEffect(NodeId(node), NodeId(effectId), kind);
}

void SLogicGraphic::SetBeatenEffectName(uint32_t node, const char* name)
{
    m_graphic->SetBeatenEffectName(NodeId(node), name);
}

void SLogicGraphic::EnableSceneNodeVisibleAlpha(uint32_t node, int32_t on, float alpha)
{
    m_graphic->EnableSceneNodeVisibleAlpha(NodeId(node), on, alpha);
}

void SLogicGraphic::WakeUpSceneNodeTrigger(uint32_t node, int32_t flag, const char* trigger,
                                           const char* action)
{
    m_graphic->WakeUpSceneNodeTrigger(NodeId(node), flag, trigger, action);
}

void SLogicGraphic::SleepSceneNodeTrigger(uint32_t node, int32_t flag, const char* trigger,
                                          const char* action)
{
    m_graphic->SleepSceneNodeTrigger(NodeId(node), flag, trigger, action);
}

void SLogicGraphic::PlayCallBackEffect(const SCallBackEffectRecord& record)
{
    // The record is handed to the facade by its address, so its size is part of what both sides
    // agree on. The build stops when a changed field alters it.
    static_assert(sizeof(SCallBackEffectRecord) == 92, "the hit-effect record is 92 bytes");
    SCallBackEffectRecord copy = record;
    CopyName(copy.name, record.name, sizeof(copy.name));
    m_graphic->PlayCallBackEffect(&copy);
}

void SLogicGraphic::SeekActionByFrame(uint32_t node, const SSeekFrameRecord& record)
{
    static_assert(sizeof(SSeekFrameRecord) == 76, "the seek record is 76 bytes");
    SSeekFrameRecord copy = record;
    CopyName(copy.name, record.name, sizeof(copy.name));
    m_graphic->SeekActionByFrame(NodeId(node), &copy);
}

void SLogicGraphic::SetTriggerProperty(uint32_t node, int32_t kind, const void* record)
{
    // What the record must be depends on the kind: an SActionEndTrigger for kind 3 and an
    // SNotifyTriggerProperty for kind 1. The bare pointer carries no type to check, so the caller
    // has to match the two. A null record is ignored without a log line.
    if (record == nullptr)
        return;
    if (kind == TRIGGER_ACTION_END)
        SetActionEndTrigger(node, record);
    else if (kind == TRIGGER_NOTIFY)
        SetNotifyTrigger(node, record);
    else
        SClientLogLine("Logic graphic: trigger kind " + std::to_string(kind) +
                       " is not one the logic installs; dropped");
}

void SLogicGraphic::SetActionEndTrigger(uint32_t node, const void* record)
{
    SActionEndTrigger end;
    std::memcpy(&end, record, sizeof(end));
    // Without a callback in the logic's record the first 24 bytes stay zero, and the request still
    // goes over with the action's name.
    uint8_t request[END_REQUEST_SIZE] = {};
    if (end.callback != nullptr)
    {
        // The first user word carries the logic's function, the second the node it names.
        Put(request, 0, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&OnActionEnd)));
        // The logic's function takes the whole first user word, which works because the node
        // travels in the second. No table slot is needed, so these triggers do not count against
        // the limit of NotifySlot, and OnActionEnd can answer without a current adapter.
        Put(request, 8, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(end.callback)));
        Put(request, 16, uint64_t{end.node});
    }
    CopyName(reinterpret_cast<char*>(request + END_REQUEST_NAME), end.action, NAME_SIZE);
    m_graphic->SetTriggerProperty(NodeId(node), TRIGGER_ACTION_END, request);
}

void SLogicGraphic::SetNotifyTrigger(uint32_t node, const void* record)
{
    SNotifyTriggerProperty notify;
    std::memcpy(&notify, record, sizeof(notify));
    uint8_t request[NOTIFY_REQUEST_SIZE] = {};
    uint64_t userA = notify.userA;
    if (notify.callback != nullptr)
    {
        // A whole function address would leave no room for the logic's first word beside it, and
        // the second word is taken as well. The function is therefore kept in the adapter's table
        // and only its slot number travels.
        const uint32_t slot = NotifySlot(reinterpret_cast<void (*)()>(notify.callback));
        if (slot != 0)
        {
            Put(request, 0, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&OnNotifyTrigger)));
            // The slot goes above the low 32 bits, the part that is handed back to the logic. Slot
            // 3 with a user word of 7 gives 0x0000000300000007; OnNotifyTrigger gets the 3 by
            // shifting and the 7 by narrowing.
            userA |= uint64_t{slot} << TRIGGER_SLOT_SHIFT;
        }
        else
        {
            // The request then keeps its null callback but is still sent below, so the trigger is
            // asked for and only its report to the logic is missing.
            SClientLogLine("Logic graphic: a notify trigger cannot be told: too many callbacks");
        }
    }
    Put(request, NOTIFY_USER_A, userA);
    Put(request, NOTIFY_USER_B, uint64_t{notify.userB});
    CopyName(reinterpret_cast<char*>(request + NOTIFY_ACTION), notify.action, NAME_SIZE);
    // The three values: the target node, the notify index and the value of the hit.
    Put(request, NOTIFY_TARGET, notify.values[0]);
    // The values do not follow the order of the offsets: the second one, the index, goes to byte
    // 108, and the third one, the value of the hit, to byte 100.
    Put(request, NOTIFY_INDEX, notify.values[1]);
    Put(request, NOTIFY_VALUE, static_cast<uint32_t>(notify.values[2]));
    Put(request, NOTIFY_FLAGS, NOTIFY_BY_INDEX);
    CopyName(reinterpret_cast<char*>(request + NOTIFY_NAMES), notify.name1, NAME_SIZE);
    // The names lie back to back at 128, 192 and 256. Each is bounded on its own, so a long name
    // cannot run into the next one.
    CopyName(reinterpret_cast<char*>(request + NOTIFY_NAMES + NAME_SIZE), notify.name2, NAME_SIZE);
    CopyName(reinterpret_cast<char*>(request + NOTIFY_NAMES + 2 * NAME_SIZE), notify.name3,
             NAME_SIZE);
    m_graphic->SetTriggerProperty(NodeId(node), TRIGGER_NOTIFY, request);
}

void SLogicGraphic::QuerySceneNodePoint(void* address, int32_t selector, SPosParameter* out)
{
    // The facade's node-point query fills 16 bytes (with zeros); the logic's point is 12.
    (void)address;
    // The query gets a buffer of its own, because writing 16 bytes straight into the caller's
    // point would run four bytes past its end. Only the leading bytes that fit the point are
    // handed back, and with a null `out` the answer is discarded.
    uint8_t point[NODE_POINT_SIZE] = {};
    m_graphic->ReservedSlot134(selector, point);
    if (out != nullptr)
        std::memcpy(out, point, sizeof(*out));
}

void SLogicGraphic::SetAttachColorByValue(uint32_t node, const char* name, uint32_t colour)
{
    m_graphic->SetAttachColorByValue(NodeId(node), name, colour);
}

void SLogicGraphic::DisableAttachColor(uint32_t node, const char* name)
{
    m_graphic->DisableAttachColor(NodeId(node), name);
}

void SLogicGraphic::SetSceneNodeLogicCollsion(uint32_t node, int32_t a, int32_t b)
{
    m_graphic->SetSceneNodeLogicCollsion(NodeId(node), a, b);
}

void SLogicGraphic::SetSceneNodeCollisionFlag(uint32_t node, int32_t flags)
{
    // The facade takes a record of 64 bytes; the logic's flags lead it.
    uint8_t record[COLLISION_FLAG_RECORD] = {};
    // The flags take the first four bytes, and the remaining 60 stay zero.
    Put(record, 0, flags);
    m_graphic->SetSceneNodeCollisionFlag(NodeId(node), record);
}

// The facade's callbacks.

void SLogicGraphic::OnGraphicEvent(int32_t event, int32_t value1, int32_t value2)
{
    (void)value1, (void)value2;
    // The pointer is loaded once into a local, so the test and the call use the same adapter. An
    // event that arrives while no adapter exists is dropped.
    SLogicGraphic* self = s_current.load();
    if (self != nullptr && self->m_graphicCallback != nullptr)
        self->m_graphicCallback(self->m_graphicObject, event);
}

void SLogicGraphic::OnNodeEvent(int32_t event, const void* record)
{
    SLogicGraphic* self = s_current.load();
    if (self == nullptr || self->m_nodeCallback == nullptr || record == nullptr)
        return;
    // Event 0 comes with {id, 4 bytes of fill, node}, event 1 with the id alone.
    SNodeEventRecord logic;
    if (event == 0)
    {
        std::memcpy(&logic.node, record, sizeof(logic.node));
        // The node's pointer starts at byte 8, after the id's four bytes and four of fill. The
        // copy takes the pointer itself, not what it points at.
        std::memcpy(&logic.address, static_cast<const uint8_t*>(record) + 8, sizeof(void*));
    }
    else if (event == 1)
    {
        // Only the id may be read here, since this event's record ends after it.
        std::memcpy(&logic.node, record, sizeof(logic.node));
    }
    else
    {
        // Other events come with a layout that is not known here, so they are not passed on.
        return;
    }
    self->m_nodeCallback(event, logic);
}

int32_t SLogicGraphic::OnMoveDone(uint32_t kind, uint64_t userWord, const void* payload,
                                  uint32_t value)
{
    (void)kind, (void)payload, (void)value;
    SLogicGraphic* self = s_current.load();
    if (self == nullptr)
        return 0;
    // The top byte is the slot, and NotifyFunction answers null for a number out of range. The
    // table keeps its functions as void (*)(), so the cast must restore the type they had in
    // MoveSceneNodeByDesc; calling through any other type is undefined. A slot has meaning only in
    // the table of the adapter that assigned it.
    const auto done = reinterpret_cast<SMoveDoneFunc>(
        self->NotifyFunction(static_cast<uint32_t>(userWord >> MOVE_SLOT_SHIFT)));
    if (done != nullptr)
        done(userWord & MOVE_DATA_MASK);
    return 0;
}

int32_t SLogicGraphic::OnActionEnd(uint32_t kind, uint64_t userWord, const void* payload,
                                   uint32_t value)
{
    (void)kind, (void)value;
    const auto callback = reinterpret_cast<SActionEndCallBack>(static_cast<uintptr_t>(userWord));
    if (callback == nullptr || payload == nullptr)
        return 0;
    // {action name[64], second user word: the node}
    char name[NAME_SIZE];
    // The copy guarantees the logic a terminated name even when the payload's field is full. It is
    // a local, so the callback must copy the name if it wants to keep it.
    CopyName(name, static_cast<const char*>(payload), sizeof(name));
    uint64_t node = 0;
    // SetActionEndTrigger stored the node as a 64-bit word, so eight bytes are read behind the 64
    // of the name. The narrowing in the call brings back the 32-bit id.
    std::memcpy(&node, static_cast<const uint8_t*>(payload) + NAME_SIZE, sizeof(node));
    callback(static_cast<uint32_t>(node), name);
    return 0;
}

int32_t SLogicGraphic::OnNotifyTrigger(uint32_t kind, uint64_t userWord, const void* payload,
                                       uint32_t value)
{
    (void)value;
    SLogicGraphic* self = s_current.load();
    if (self == nullptr || payload == nullptr)
        return 0;
    // The upper half of the word holds the slot. The table is shared with the flights, so a slot
    // taken from a trigger's word must be cast to the trigger's callback type and not to the
    // flight's.
    const auto callback = reinterpret_cast<SRepresentTriggerCallback>(
        self->NotifyFunction(static_cast<uint32_t>(userWord >> TRIGGER_SLOT_SHIFT)));
    if (callback == nullptr)
        return 0;
    // {found index, asked index, second user word}: the logic reads its first three words.
    const STriggerTriple* triple = static_cast<const STriggerTriple*>(payload);
    SRepresentTriggerRecord fired;
    // Despite its name, cookieA receives the index that was found. The logic's first user word
    // reaches the callback as a separate argument, and only the second one travels in this record,
    // as cookieB.
    fired.cookieA = triple->a;
    fired.groupIdx = static_cast<int32_t>(triple->b);
    fired.cookieB = static_cast<uint32_t>(triple->c);
    return static_cast<int32_t>(
        callback(static_cast<int32_t>(kind), static_cast<uint32_t>(userWord), &fired));
}

// Turns a function into a small number that fits beside user data in one word. Slots count from 1,
// so that 0 can report a full table: on an empty table one function gets 1, a second one 2, and
// the first one asked again still 1. Flights and notify triggers share the table and entries are
// not given back, so its size limits the number of different functions. `function` must not be
// null, since null marks a free entry.
uint32_t SLogicGraphic::NotifySlot(void (*function)())
{
    for (int32_t i = 0; i < MAX_NOTIFY_FUNCTIONS; ++i)
    {
        if (m_notifyFunctions[i] == function)
            return static_cast<uint32_t>(i + 1);
        // Entries are filled from the front without gaps, so the first free one shows that the
        // function is not stored further on.
        if (m_notifyFunctions[i] == nullptr)
        {
            m_notifyFunctions[i] = function;
            return static_cast<uint32_t>(i + 1);
        }
    }
    return 0;
}

void (*SLogicGraphic::NotifyFunction(uint32_t slot) const)()
{
    // Valid slots run from 1 to MAX_NOTIFY_FUNCTIONS. Anything else gives null, and so does a slot
    // whose entry is still free, which lets the handlers get by with a single null check.
    if (slot == 0 || slot > static_cast<uint32_t>(MAX_NOTIFY_FUNCTIONS))
        return nullptr;
    return m_notifyFunctions[slot - 1];
}
