/*
 * Plays and steers camera curves on the view controller, moves scene nodes along such curves, and
 * loads or unloads the curves of a map. The public methods pack their arguments into plain structs
 * and post them; a matching Run function unpacks the struct and calls either the underscored
 * method that does the work or the view controller directly. Curves come from m_trackStore through
 * FindMapCurve or GetMapCurve, keyed by the checksums of the map name and the curve name. Integer
 * times arrive in thousandths and reach the controller as seconds. Without a view controller, or
 * without the curve asked for, a command ends with nothing played.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/base/resource/SMapTrackStore.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/world/SLogicAngles.h"
#include "engine/graphic/world/SWorldRecord.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ICameraAction.h"
#include "engine/sceneapi/IMap.h"
#include "engine/sceneapi/ISceneNode.h"
#include "engine/sceneapi/IViewController.h"

namespace
{
constexpr float CURVE_PI = 3.14159265358979323846f;

// The text sits in fixed arrays inside the struct, so the record carries its own copy and does not
// depend on the caller's pointers once posted. The size check below pins the whole record, so a
// field added or resized here fails the build until the number is changed too.
struct SPlayCameraActionArgs
{
    char curveName[64];
    char mapName[64];
    int32_t duration;
    int32_t usePositions;
    SPosParameter startPosition;
    SRotParameter startRotation;
    SPosParameter endPosition;
    SRotParameter endRotation;
    int32_t timeLow;
    int32_t timeHigh;
};
static_assert(sizeof(SGraphicRecord<SPlayCameraActionArgs>) == 208, "PlayCameraAction is 208");

struct SMoveNodeArgs
{
    int32_t id;
    int32_t flag;
    int32_t time;
    int32_t value;
    char curveName[64];
};
// The names have 256 bytes each here, against 64 in the play and move records, so the same curve
// name may fit one record and not another. The time is already a float and is passed on without
// scaling.
struct SFollowCurveNamesArgs
{
    char curveName[256];
    char firstKey[256];
    char secondKey[256];
    float time;
};
struct CurveFloatArgs
{
    float value;
};
struct CurveIntArgs
{
    int32_t value;
};
struct SOffsetLimitArgs
{
    int32_t a;
    int32_t b;
    int32_t c;
    int32_t d;
};
struct SFreeCurveArgs
{
    SFreeControlCurveDesc desc;
};
struct SCurveRelativeArgs
{
    int32_t flag;
    int32_t value;
    int32_t time;
    SPosParameter startPosition;
    SRotParameter startRotation;
    SPosParameter endPosition;
    SRotParameter endRotation;
};
struct SCurveScaleArgs
{
    float scale;
    int32_t time;
};
struct SFollowCurveArgs
{
    char curveName[256];
    SPosParameter a;
    SPosParameter b;
    int32_t offset[3];
    SRotParameter rotation;
    int32_t time;
};
struct SShortMoveArgs
{
    SShortDistanceMoveDesc desc;
};
struct SRelativeRotArgs
{
    SRotParameter rotation;
    int32_t time;
};
struct SRelativePosArgs
{
    int32_t offset[3];
    int32_t time;
};
struct SMapCurveArgs
{
    char mapName[64];
    char curveName[64];
};

// Hands the arguments over as raw bytes; _PlayCameraAction copies them back into a struct of the
// same type, so both sides must agree on SPlayCameraActionArgs.
void RunPlayCameraAction(SGraphic* g, const SPlayCameraActionArgs& a)
{
    g->_PlayCameraAction(reinterpret_cast<const uint8_t*>(&a));
}
void RunMoveNode(SGraphic* g, const SMoveNodeArgs& a)
{
    // SWorldText is given a writable array, and the posted arguments are const, hence the local
    // copy. It lives until the call returns, which covers the use of the name. The other Run
    // functions that take names do the same.
    SMoveNodeArgs copy = a;
    g->_MoveSceneNodeByCameraAction(SWorldText(copy.curveName), a.id, a.time, a.flag);
}
// Stops the curve only while the current map is loaded. RunStopCurrentCurve makes the same
// controller call without that condition, so the two are not interchangeable during a map change.
void RunStopCameraAction(SGraphic* g)
{
    IViewController* controller = g->ViewController();
    if (controller != nullptr && g->IsCurrentMapLoaded())
        controller->StopCurve();
}
void RunStopCurrentCurve(SGraphic* g)
{
    if (IViewController* controller = g->ViewController())
        controller->StopCurve();
}
void RunFollowCurveNames(SGraphic* g, const SFollowCurveNamesArgs& a)
{
    SFollowCurveNamesArgs copy = a;
    g->_SetCameraFollowCurve(SWorldText(copy.curveName), SWorldText(copy.firstKey),
                             SWorldText(copy.secondKey), a.time);
}
void RunCurveLeftTime(SGraphic* g, const CurveFloatArgs& a)
{
    if (IViewController* controller = g->ViewController())
        controller->SetCurveLeftTime(a.value);
}
// Turns two pairs of angle limits into radians and clamps them. The upper limits a and c end in 0
// to pi; the lower limits b and d end between -pi and their own upper limit, so a lower limit
// can't exceed its upper one. For example, if a comes to 0.5 and b to 1.0 radians, the lower limit
// is cut to 0.5; if a comes to 4.0, it is cut to pi.
void RunOffsetLimits(SGraphic* g, const SOffsetLimitArgs& l)
{
    const float k = SLogicAngles::UNIT;
    const float first = std::min(CURVE_PI, std::max(0.0f, static_cast<float>(l.a) * k));
    const float second = std::min(CURVE_PI, std::max(0.0f, static_cast<float>(l.c) * k));
    const float firstMin = std::min(first, std::max(-CURVE_PI, static_cast<float>(l.b) * k));
    const float secondMin = std::min(second, std::max(-CURVE_PI, static_cast<float>(l.d) * k));
    // The arguments go in the order c, a, b, d, which is not the order of the record. Keep this in
    // mind when adding a limit or renaming the locals.
    if (IViewController* controller = g->ViewController())
        controller->SetCurveOffsetLimits(second, first, firstMin, secondMin);
}
void RunFreeCurve(SGraphic* g, const SFreeCurveArgs& a)
{
    g->_PlayFreeControlCurve(a.desc);
}
void RunCurveRelative(SGraphic* g, const SCurveRelativeArgs& a)
{
    const SPosParameter positions[2] = {a.startPosition, a.endPosition};
    const SRotParameter rotations[2] = {a.startRotation, a.endRotation};
    g->_SetCurCurveRelative(a.flag, a.value, a.time, positions, rotations);
}
void RunCacheFreeCurve(SGraphic* g)
{
    if (IViewController* controller = g->ViewController())
        controller->CacheFreeControlCurve();
}
// The time arrives as an integer in thousandths and is scaled to seconds: 1500 becomes 1.5.
void RunRestoreFreeCurve(SGraphic* g, const CurveIntArgs& a)
{
    if (IViewController* controller = g->ViewController())
        controller->RestoreFreeControlCurve(static_cast<float>(a.value) * 0.001f);
}
// The angle arrives in degrees and the controller gets radians, so 90 becomes about 1.571. This
// differs from the offset limits, which are scaled by SLogicAngles::UNIT instead.
void RunClearOffsetAngle(SGraphic* g, const CurveFloatArgs& a)
{
    if (IViewController* controller = g->ViewController())
        controller->ClearFreeControlOffsetAngle(a.value * CURVE_PI / 180.0f);
}
void RunCurveScale(SGraphic* g, const SCurveScaleArgs& a)
{
    if (IViewController* controller = g->ViewController())
        controller->ChangeFreeModeCurveScale(a.scale, static_cast<float>(a.time) * 0.001f);
}
void RunFollowCurve(SGraphic* g, const SFollowCurveArgs& a)
{
    SFollowCurveArgs copy = a;
    g->_FollowCurve(SWorldText(copy.curveName), a.b, a.offset, a.rotation, a.time);
}
void RunShortMove(SGraphic* g, const SShortMoveArgs& a)
{
    g->_ShortDistanceMove(a.desc);
}
// The angles are converted before the controller is checked; the conversion has no effect on
// anything else, so a missing controller just drops the result.
void RunRelativeRot(SGraphic* g, const SRelativeRotArgs& a)
{
    const SVector3 angles = SLogicAngles::ToRadians(a.rotation);
    if (IViewController* controller = g->ViewController())
        controller->ChangeRelativeRot(angles.x, angles.y, angles.z,
                                      static_cast<float>(a.time) * 0.001f);
}
void RunRelativePos(SGraphic* g, const SRelativePosArgs& a)
{
    // Changes from logic axes to world axes: x stays, logic z becomes world y, and logic y becomes
    // world z with its sign turned. The offset 10, 20, 30 becomes 10, 30, -20. It is a pure
    // offset, so no position conversion is applied.
    const SVector3 offset{static_cast<float>(a.offset[0]), static_cast<float>(a.offset[2]),
                          -static_cast<float>(a.offset[1])};
    if (IViewController* controller = g->ViewController())
        controller->ChangeRelativePos(offset, static_cast<float>(a.time) * 0.001f);
}
// Shares _MapCurveHook with RunUnLoadMapCurve; the last argument alone decides between loading (1)
// and unloading (0).
void RunLoadMapCurve(SGraphic* g, const SMapCurveArgs& a)
{
    SMapCurveArgs copy = a;
    g->_MapCurveHook(SWorldText(copy.mapName), SWorldText(copy.curveName), 1);
}
void RunUnLoadMapCurve(SGraphic* g, const SMapCurveArgs& a)
{
    SMapCurveArgs copy = a;
    g->_MapCurveHook(SWorldText(copy.mapName), SWorldText(copy.curveName), 0);
}

// Packs a logic position and rotation for ICameraAction::Play without swapping axes or converting
// angles. The values passed to Play are therefore still in logic form, while the points set on the
// controller's structs are world ones.
SCameraActionPose Pose(const SPosParameter& position, const SRotParameter& rotation)
{
    return {{position.nX, position.nY, position.nZ},
            {rotation.nPitch, rotation.nYaw, rotation.nRoll}};
}

// Gives the store key of a name. The text is measured with strlen, so it must be non-null and
// terminated; FindMapCurve and GetMapCurve both test for null before they call it.
uint32_t Crc(const char* text)
{
    return SToCrc32(text, static_cast<int32_t>(std::strlen(text)));
}
} // namespace

// Copies everything into one record and posts it. The result is 1 in every case and says only that
// the command was posted: a missing curve or an unloaded map is found out in _PlayCameraAction,
// which reports nothing back.
int32_t SGraphic::PlayCameraAction(const char* curveName, int32_t duration, int32_t usePositions,
                                   const SPosParameter& startPosition,
                                   const SRotParameter& startRotation,
                                   const SPosParameter& endPosition,
                                   const SRotParameter& endRotation, int64_t time,
                                   const char* mapName)
{
    SPlayCameraActionArgs args;
    SCopyRecordText(args.curveName, curveName);
    SCopyRecordText(args.mapName, mapName);
    args.duration = duration;
    args.usePositions = usePositions;
    args.startPosition = startPosition;
    args.startRotation = startRotation;
    args.endPosition = endPosition;
    args.endRotation = endRotation;
    // Splits the 64-bit time into two 32-bit halves. Going through unsigned keeps the shift well
    // defined for negative values. A time of 0x100000002 gives a low half of 2 and a high half of
    // 1.
    const uint64_t bits = static_cast<uint64_t>(time);
    args.timeLow = static_cast<int32_t>(static_cast<uint32_t>(bits & 0xFFFFFFFFu));
    args.timeHigh = static_cast<int32_t>(static_cast<uint32_t>(bits >> 32));
    PostCommand(&SWorldExec<SPlayCameraActionArgs, &RunPlayCameraAction>, args, 0,
                "PlayCameraAction");
    return 1;
}

// Looks up the curve, fills an SViewCurvePlay from the record and starts it on the controller.
// _PlayFreeControlCurve follows the same path but takes the keys, scale and value from its
// descriptor, where this method uses fixed ones.
void SGraphic::_PlayCameraAction(const uint8_t* bytes)
{
    SPlayCameraActionArgs a;
    std::memcpy(&a, bytes, sizeof(a));
    IViewController* controller = ViewController();
    if (controller == nullptr || IsCurrentMapLoaded() == 0)
        return;
    // An empty map name is passed as null, and GetMapCurve answers null with null. The command
    // then ends here without a log line, so a caller has to name the map.
    const char* mapName = SWorldText(a.mapName);
    ICameraAction* action =
        GetMapCurve(mapName[0] != '\0' ? mapName : nullptr, SWorldText(a.curveName));
    if (action == nullptr)
        return;
    SViewCurvePlay play;
    play.action = action;
    play.flag = a.usePositions;
    // Play computes the start point and orientation from the two poses. With usePositions at 0 it
    // is not called, and both fields keep the values that SViewCurvePlay was constructed with.
    if (a.usePositions != 0)
        action->Play(Pose(a.startPosition, a.startRotation), Pose(a.endPosition, a.endRotation),
                     &play.startPoint, &play.startOrientation);
    // A duration below 1 means the curve's own length, read after the action has been reset.
    // Otherwise the given time is used: 2500 plays for 2.5 seconds, while 0 and -5 both take the
    // curve's length.
    if (a.duration < 1)
    {
        action->Reset();
        play.duration = action->GetDuration();
    }
    else
        play.duration = static_cast<float>(a.duration) * 0.001f;
    play.endPoint = LogicToWorldOrZero(a.endPosition);
    // Fixed settings for a plain play: from key 0, at scale 1. A stop time of 0 is also what
    // _PlayFreeControlCurve sets when it finds no stop key.
    play.value = 0;
    play.startKey = 0;
    play.mode = 1;
    play.secondTime = static_cast<float>(a.timeHigh) * 0.001f;
    play.scale = 1.0f;
    play.stopTime = 0.0f;
    controller->PlayCurve(play);
}

void SGraphic::PlayFreeControlCurve(const SFreeControlCurveDesc& desc)
{
    PostCommand(&SWorldExec<SFreeCurveArgs, &RunFreeCurve>, SFreeCurveArgs{desc}, 0,
                "PlayFreeControlCurve");
}

// Plays a curve with the caller's choice of start key, stop key, scale and value. The descriptor
// is copied first because SWorldText needs writable arrays for its four names.
void SGraphic::_PlayFreeControlCurve(const SFreeControlCurveDesc& desc)
{
    SFreeControlCurveDesc d = desc;
    IViewController* controller = ViewController();
    if (controller == nullptr || IsCurrentMapLoaded() == 0)
        return;
    const char* curveName = SWorldText(d.curveName);
    const char* mapName = SWorldText(d.mapName);
    ICameraAction* action = GetMapCurve(mapName[0] != '\0' ? mapName : nullptr, curveName);
    // GetMapCurve has its own warnings for an unknown map or curve, but returns silently for a
    // null map name or a store that has not been read. These lines cover those cases as well.
    if (action == nullptr)
    {
        SGraphicOutputLine("Play Curve Failed! ");
        SGraphicOutputLine(std::string("ActionName: ") + curveName);
        SGraphicOutputLine(std::string("CurveMapName: ") + mapName);
        return;
    }
    SViewCurvePlay play;
    play.action = action;
    play.flag = d.usePositions;
    // The mask keeps the slot index within 0 to 3, whatever m_currentSlot holds: 5 selects slot 1.
    if (d.usePositions != 0 && m_mapSlots[m_currentSlot & 3].map != nullptr)
        action->Play(Pose(d.startPosition, d.startRotation), Pose(d.endPosition, d.endRotation),
                     &play.startPoint, &play.startOrientation);
    if (d.duration < 1)
    {
        action->Reset();
        play.duration = action->GetDuration();
    }
    else
        play.duration = static_cast<float>(d.duration) * 0.001f;
    play.endPoint = LogicToWorldOrZero(d.endPosition);
    play.value = d.value;
    // A negative result from FindKeyPoint counts as not found. The start then falls back to key 0.
    play.startKey = std::max(0, action->FindKeyPoint(SWorldText(d.startKeyName)));
    const int32_t stopKey = action->FindKeyPoint(SWorldText(d.stopKeyName));
    // The stop time is a share of the play duration, so it has to be computed after the duration
    // is settled above. With a duration of 8 seconds and a key at fraction 0.25 it is 2 seconds;
    // without a stop key it is 0.
    play.stopTime = stopKey >= 0 ? play.duration * action->GetKeyPointFraction(stopKey) : 0.0f;
    play.mode = 1;
    play.secondTime = static_cast<float>(d.secondTime) * 0.001f;
    play.scale = d.scale;
    controller->PlayCurve(play);
}

void SGraphic::MoveSceneNodeByCameraAction(const char* curveName, int32_t nodeId, int32_t time,
                                           int32_t flag, int32_t value)
{
    // The fields are filled by position, so this list must follow the order of SMoveNodeArgs. The
    // empty braces zero the name before the text is copied in.
    SMoveNodeArgs args{nodeId, flag, time, value, {}};
    SCopyRecordText(args.curveName, curveName);
    PostCommand(&SWorldExec<SMoveNodeArgs, &RunMoveNode>, args, 0, "MoveSceneNodeByCameraAction");
}

// Attaches a node to a curve of the current map, or detaches it when flag is 0. The node and the
// action point at each other, so each branch updates both sides: the action's node list and the
// node's camera action.
void SGraphic::_MoveSceneNodeByCameraAction(const char* curveName, int32_t nodeId, int32_t time,
                                            int32_t flag)
{
    if (IsCurrentMapLoaded() == 0)
        return;
    // Uses find rather than indexing, so an unknown id does not add an empty entry to m_nodes.
    auto found = m_nodes.find(static_cast<uint32_t>(nodeId));
    SGraphicObject* object = found != m_nodes.end() ? found->second : nullptr;
    ISceneNode* node = dynamic_cast<ISceneNode*>(object);
    if (flag == 0)
    {
        if (node != nullptr && node->GetCameraAction() != nullptr)
        {
            node->GetCameraAction()->RemoveNode(object);
            node->SetCameraAction(nullptr);
        }
        return;
    }
    // Reads the map without a null test, relying on the check at the top that the current map is
    // loaded.
    ICameraAction* action = FindMapCurve(m_mapSlots[m_currentSlot & 3].map->GetName(), curveName);
    // Returns before the old link is touched, so a node keeps following its earlier curve when the
    // new one is not found.
    if (action == nullptr || node == nullptr)
        return;
    // The node leaves its previous action before it joins the new one. This also holds when both
    // are the same action: the node is taken off and added again rather than added twice.
    if (ICameraAction* previous = node->GetCameraAction())
        previous->RemoveNode(object);
    action->AddNode(object);
    node->SetCameraAction(action);
    node->StartCameraActionMove(static_cast<float>(time) * 0.001f);
    // The curves are built last, once the node has been added and its move started.
    action->BuildCurves();
}

void SGraphic::StopCameraAction()
{
    SWorldPostBare<&RunStopCameraAction>(this, "StopCameraAction");
}

void SGraphic::StopCurrentCurve()
{
    SWorldPostBare<&RunStopCurrentCurve>(this, "StopCurrentCurve");
}

void SGraphic::SetCameraFollowCurve(const char* curveName, const char* firstKey,
                                    const char* secondKey, float time)
{
    SFollowCurveNamesArgs args;
    SCopyRecordText(args.curveName, curveName);
    SCopyRecordText(args.firstKey, firstKey);
    SCopyRecordText(args.secondKey, secondKey);
    args.time = time;
    PostCommand(&SWorldExec<SFollowCurveNamesArgs, &RunFollowCurveNames>, args, 0,
                "SetCameraFollowCurve");
}

// Sets a curve of the current map as the one the camera follows between two named keys. An empty
// name, an unloaded map and an unknown curve are tested in that order, and each logs a line and
// stops.
void SGraphic::_SetCameraFollowCurve(const char* curveName, const char* firstKey,
                                     const char* secondKey, float time)
{
    if (curveName == nullptr || curveName[0] == '\0')
    {
        SGraphicOutputLine("CurveName Is NULL ");
        return;
    }
    if (IsCurrentMapLoaded() == 0)
    {
        SGraphicOutputLine(std::string("When SetCameraCurv ") + curveName + "Map Is Not Loaded! ");
        return;
    }
    ICameraAction* action = FindMapCurve(m_mapSlots[m_currentSlot & 3].map->GetName(), curveName);
    if (action == nullptr)
    {
        SGraphicOutputLine(std::string("Warning: Curv ") + curveName + " is not found!");
        return;
    }
    // The key indices are passed on as found, so a key that is missing may reach the controller as
    // a negative index; _PlayFreeControlCurve replaces such values instead. The one time fills
    // both time arguments, unscaled.
    if (IViewController* controller = ViewController())
        controller->SetFollowCurve(action, action->FindKeyPoint(firstKey),
                                   action->FindKeyPoint(secondKey), time, time, 0);
}

void SGraphic::SetCurCameraFollowCurveLeftTime(float time)
{
    PostCommand(&SWorldExec<CurveFloatArgs, &RunCurveLeftTime>, CurveFloatArgs{time}, 0,
                "SetCurCameraFollowCurveLeftTime");
}

void SGraphic::SetCameraCurveModelMaxOffsetAngle(int32_t a, int32_t b, int32_t c, int32_t d)
{
    PostCommand(&SWorldExec<SOffsetLimitArgs, &RunOffsetLimits>, SOffsetLimitArgs{a, b, c, d}, 0,
                "SetCameraCurveModelMaxOffsetAngle");
}

// The two positions and two rotations are posted one by one and gathered into arrays by
// RunCurveRelative, with the start at index 0 and the end at index 1. _SetCurCurveRelative relies
// on that order.
void SGraphic::SetCurCurveRelative(int32_t flag, int32_t value, int32_t time,
                                   const SPosParameter& startPosition,
                                   const SRotParameter& startRotation,
                                   const SPosParameter& endPosition,
                                   const SRotParameter& endRotation)
{
    PostCommand(&SWorldExec<SCurveRelativeArgs, &RunCurveRelative>,
                SCurveRelativeArgs{flag, value, time, startPosition, startRotation, endPosition,
                                   endRotation},
                0, "SetCurCurveRelative");
}

// Acts on the curve the controller is playing at that moment, not on one looked up by name. If
// none is playing, nothing happens.
void SGraphic::_SetCurCurveRelative(int32_t flag, int32_t value, int32_t time,
                                    const SPosParameter* positions, const SRotParameter* rotations)
{
    IViewController* controller = ViewController();
    ICameraAction* action = controller != nullptr ? controller->GetCurrentCurveAction() : nullptr;
    if (action == nullptr)
        return;
    // With flag at 0 the poses are ignored, and the controller gets a zero point and an identity
    // orientation.
    SVector3 point = SVector3::ZERO;
    SQuaternion orientation = SQuaternion::IDENTITY;
    if (flag != 0)
        action->Play(Pose(positions[0], rotations[0]), Pose(positions[1], rotations[1]), &point,
                     &orientation);
    // No second test of the controller is needed: the action is non-null only if there was a
    // controller to ask for it.
    controller->SetCurveRelative(flag, point, orientation, value,
                                 static_cast<float>(time) * 0.001f);
}

void SGraphic::CacheFreeCotorlCurve()
{
    SWorldPostBare<&RunCacheFreeCurve>(this, "CacheFreeCotorlCurve");
}

void SGraphic::RestoreFreeControlCurve(int32_t time)
{
    PostCommand(&SWorldExec<CurveIntArgs, &RunRestoreFreeCurve>, CurveIntArgs{time}, 0,
                "RestoreFreeControlCurve");
}

void SGraphic::ClearFreeControlOffsetAngle(float degrees)
{
    PostCommand(&SWorldExec<CurveFloatArgs, &RunClearOffsetAngle>, CurveFloatArgs{degrees}, 0,
                "ClearFreeControlOffsetAngle");
}

// The parameters are time then scale, while SCurveScaleArgs holds scale then time. The initializer
// below swaps them on purpose to fit the struct.
void SGraphic::ChangeFreeModeCurveScale(int32_t time, float scale)
{
    PostCommand(&SWorldExec<SCurveScaleArgs, &RunCurveScale>, SCurveScaleArgs{scale, time}, 0,
                "ChangeFreeModeCurveScale");
}

void SGraphic::FollowCurve(const char* curveName, const SPosParameter& a, const SPosParameter& b,
                           const int32_t* offset, const SRotParameter& rotation, int32_t time)
{
    SFollowCurveArgs args;
    SCopyRecordText(args.curveName, curveName);
    args.a = a;
    args.b = b;
    // A null offset is posted as three zeros, which lets _FollowCurve index the array without a
    // test.
    for (int32_t i = 0; i < 3; ++i)
        args.offset[i] = offset != nullptr ? offset[i] : 0;
    args.rotation = rotation;
    args.time = time;
    PostCommand(&SWorldExec<SFollowCurveArgs, &RunFollowCurve>, args, 0, "FollowCurve");
}

// Leads the camera along a curve of the current map from where it is now to a target near b. The
// action first fits itself to the two end points and fills the record; the controller then plays
// it for the given time.
void SGraphic::_FollowCurve(const char* curveName, const SPosParameter& b, const int32_t* offset,
                            const SRotParameter& rotation, int32_t time)
{
    if (curveName == nullptr || curveName[0] == '\0')
    {
        SGraphicOutputLine("Warning: CurveName Is Empty!");
        return;
    }
    if (IsCurrentMapLoaded() == 0)
        return;
    const char* mapName = m_mapSlots[m_currentSlot & 3].map->GetName();
    ICameraAction* action = FindMapCurve(mapName, curveName);
    if (action == nullptr)
    {
        SGraphicOutputLine(std::string("Warning Curve ") + curveName + " Is Not Found In Map " +
                           mapName);
        return;
    }
    const SVector3 end = LogicToWorldOrZero(b);
    ICamera* camera = ActiveCamera();
    // The start is the position of the active camera, or the zero vector if there is no camera.
    const SVector3 start = camera != nullptr ? camera->GetPosition(0) : SVector3::ZERO;
    // Adds the offset to the end point in world axes, with logic y and z swapped as in
    // RunRelativePos. An end of 100, 50, 200 with an offset of 1, 2, 3 gives a target of 101, 53,
    // 198.
    const SVector3 target{end.x + static_cast<float>(offset[0]),
                          end.y + static_cast<float>(offset[2]),
                          end.z - static_cast<float>(offset[1])};
    SCameraFollowRecord record;
    record.firstKey = action->FindKeyPoint(nullptr);
    record.secondKey = action->FindKeyPoint(nullptr);
    action->FollowCurve(start, target, SLogicAngles::ToRadians(rotation), &record);
    // Set after the action has had the record, so the time from the caller is the one that counts.
    record.time = static_cast<float>(time) * 0.001f;
    // A time of zero or less leaves the controller alone, although the action has already been
    // given the new end points.
    if (record.time <= 0.0f)
        return;
    if (IViewController* controller = ViewController())
        controller->FollowCurve(action, record, 0.4f);
}

void SGraphic::ShortDistanceMove(const SShortDistanceMoveDesc& desc)
{
    PostCommand(&SWorldExec<SShortMoveArgs, &RunShortMove>, SShortMoveArgs{desc}, 0,
                "ShortDistanceMove");
}

// Converts the descriptor to world terms and hands it to the controller. The two relative
// distances are only swapped to world axes, since they are offsets; the focus and point positions
// go through LogicToWorldOrZero. Rotations become radians, and the minimum time becomes seconds.
void SGraphic::_ShortDistanceMove(const SShortDistanceMoveDesc& d)
{
    SViewShortMove move;
    move.srcRelativeDistance = {static_cast<float>(d.SrcRelativeDistance.nX),
                                static_cast<float>(d.SrcRelativeDistance.nZ),
                                -static_cast<float>(d.SrcRelativeDistance.nY)};
    move.dstRelativeDistance = {static_cast<float>(d.DstRelativeDistance.nX),
                                static_cast<float>(d.DstRelativeDistance.nZ),
                                -static_cast<float>(d.DstRelativeDistance.nY)};
    move.srcRelativeRotation = SLogicAngles::ToRadians(d.SrcRelativeRotation);
    move.dstRelativeRotation = SLogicAngles::ToRadians(d.DstRelativeRotation);
    move.speed = static_cast<int32_t>(d.Speed);
    move.srcFocus = LogicToWorldOrZero(d.SrcViewFocusPosition);
    move.dstFocus = LogicToWorldOrZero(d.DstViewFocusPosition);
    move.srcPoint = LogicToWorldOrZero(d.SrcPointPosition);
    move.dstPoint = LogicToWorldOrZero(d.DstPointPosition);
    move.minLimitedTime = static_cast<float>(d.MinLimitedTime) * 0.001f;
    if (IViewController* controller = ViewController())
        controller->ShortDistanceMove(move);
}

void SGraphic::ChangeRelativeRot(const SRotParameter& rotation, int32_t time)
{
    PostCommand(&SWorldExec<SRelativeRotArgs, &RunRelativeRot>, SRelativeRotArgs{rotation, time}, 0,
                "ChangeRelativeRot");
}

void SGraphic::ChangeRelativePos(const int32_t* offset, int32_t time)
{
    SRelativePosArgs args{{0, 0, 0}, time};
    // The null test is part of the loop condition, so a null offset skips the loop and posts the
    // zeros set above.
    for (int32_t i = 0; i < 3 && offset != nullptr; ++i)
        args.offset[i] = offset[i];
    PostCommand(&SWorldExec<SRelativePosArgs, &RunRelativePos>, args, 0, "ChangeRelativePos");
}

void SGraphic::LoadMapCurve(const char* mapName, const char* curveName)
{
    // A null name ends the call here, with nothing posted. An empty name passes this test.
    if (mapName == nullptr || curveName == nullptr)
        return;
    SMapCurveArgs args;
    SCopyRecordText(args.mapName, mapName);
    SCopyRecordText(args.curveName, curveName);
    PostCommand(&SWorldExec<SMapCurveArgs, &RunLoadMapCurve>, args, 0, "LoadMapCurve");
}

void SGraphic::UnLoadMapCurve(const char* mapName, const char* curveName)
{
    if (mapName == nullptr || curveName == nullptr)
        return;
    SMapCurveArgs args;
    SCopyRecordText(args.mapName, mapName);
    SCopyRecordText(args.curveName, curveName);
    PostCommand(&SWorldExec<SMapCurveArgs, &RunUnLoadMapCurve>, args, 0, "UnLoadMapCurve");
}

// Loads or unloads one curve of a named map, which need not be the current one. The map must have
// a slot and be loaded already; otherwise the request is dropped, not kept for later.
void SGraphic::_MapCurveHook(const char* mapName, const char* curveName, int32_t load)
{
    SGraphicMapSlot* slot = FindMapByName(mapName);
    if (slot == nullptr || slot->map == nullptr || slot->map->IsLoaded() == 0)
        return;
    IMap* map = dynamic_cast<IMap*>(slot->map);
    if (map == nullptr)
        return;
    if (load != 0)
        map->LoadMapCurve(curveName);
    else
        map->UnLoadMapCurve(curveName);
}

// Looks a curve up without logging, so callers that want a message print their own. It returns
// null for a null name, for a store that is absent or not yet read, and for an entry that is not a
// camera action. A curve that is found gets the scene host set each time, before the caller can
// use it.
ICameraAction* SGraphic::FindMapCurve(const char* mapName, const char* curveName)
{
    if (mapName == nullptr || curveName == nullptr || !m_trackStore ||
        m_trackStore->GetState() == SMapTrackStore::STATE_NOT_READ)
        return nullptr;
    ICameraAction* action =
        dynamic_cast<ICameraAction*>(m_trackStore->Find(Crc(mapName), Crc(curveName)));
    if (action != nullptr)
        action->SetSceneHost(&m_sceneParts);
    return action;
}

// Does the same lookup as FindMapCurve but logs what is missing. Null names and an unread store
// still return null silently.
ICameraAction* SGraphic::GetMapCurve(const char* mapName, const char* curveName)
{
    if (mapName == nullptr || curveName == nullptr || !m_trackStore ||
        m_trackStore->GetState() == SMapTrackStore::STATE_NOT_READ)
        return nullptr;
    const uint32_t mapKey = Crc(mapName);
    // Counting the map's actions first tells an unknown map apart from a known map that lacks the
    // curve, so that each gets its own warning.
    if (m_trackStore->GetActionCount(mapKey) == 0)
    {
        SGraphicOutputLine(std::string("Warning MapCurve ") + mapName + " Is Not Found!");
        return nullptr;
    }
    ICameraAction* action =
        dynamic_cast<ICameraAction*>(m_trackStore->Find(mapKey, Crc(curveName)));
    if (action == nullptr)
        SGraphicOutputLine(std::string("Warning Curve ") + curveName + " In Map " + mapName +
                           " Is Not Found!");
    else
        action->SetSceneHost(&m_sceneParts);
    return action;
}
