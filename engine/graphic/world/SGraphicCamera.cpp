/*
 * Steers the camera of the scene: focus, distance, turns, placement, control model, seeking and
 * shakes. A public setter packs its arguments into a small struct and posts it as a command; when
 * the command runs, a Run function unpacks it and calls the underscore method or the view
 * controller directly. Most of the work ends in the view controller, which may be absent, so the
 * methods test for it. The queries at the end post nothing and read the camera under the scene
 * lock.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/world/SLogicAngles.h"
#include "engine/graphic/world/SWorldRecord.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ICameraAction.h"
#include "engine/sceneapi/IMap.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/ISceneNode.h"
#include "engine/sceneapi/ISkeletalInstance.h"
#include "engine/sceneapi/IViewController.h"
#include "engine/sceneapi/IVolume.h"

namespace
{
constexpr float CAMERA_PI = 3.14159265358979323846f;
constexpr float DEGREE = CAMERA_PI / 180.0f;
// The shortest turn: what a zero time or a speed of 0 or below becomes.
constexpr float SHORTEST_TURN = 1e-6f;
// The distance the close-up distance model keeps at most.
constexpr float CLOSE_DISTANCE = 30.0f;
constexpr float DEFAULT_DISTANCE = 1600.0f;
constexpr float NO_CONTROLLER_DISTANCE = 300.0f;

struct CameraIntArgs
{
    int32_t value;
};
struct CameraTwoIntArgs
{
    int32_t first;
    int32_t second;
};
// The distance comes first here but second in _SetCurrentViewDistance, so the Run function swaps
// the two.
struct SDistanceArgs
{
    float distance;
    int32_t useDefault;
};
struct CameraFloatArgs
{
    float value;
};
struct SRotationByAngleArgs
{
    int32_t first;
    int32_t second;
    int32_t time;
};
struct SYawArgs
{
    float degrees;
    float speed;
};
struct SPitchArgs
{
    int32_t angle;
    float speed;
};
struct SPositionNameArgs
{
    SPosParameter position;
    char name[64];
};
struct SRotationNameArgs
{
    SRotParameter rotation;
    char name[64];
};
struct SPositionTimeArgs
{
    SPosParameter position;
    int32_t time;
};
struct SRotationTimeArgs
{
    SRotParameter rotation;
    int32_t time;
};
struct SFocusDescriptorArgs
{
    uint8_t descriptor[264];
    int32_t value;
};
// valueA stands before time here, while the method takes time before valueA. Both are int32_t, so
// the compiler would not notice a mix-up in the initialiser or in RunControlModel.
struct SControlModelArgs
{
    int32_t model;
    int32_t valueA;
    int32_t time;
    int32_t volumeFlag;
    int32_t valueB;
};
struct SShakeCameraArgs
{
    SShakeCameraProperty shake;
};
struct SShakeNodeArgs
{
    int32_t id;
    SShakeNodeProperty shake;
};

void RunSetViewFocus(SGraphic* g, const CameraIntArgs& a)
{
    g->_SetViewFocus(a.value);
}
void RunSetViewDistance(SGraphic* g, const CameraIntArgs& a)
{
    g->_SetViewDistance(a.value);
}
void RunChangeViewDistance(SGraphic* g, const CameraTwoIntArgs& a)
{
    g->_ChangeViewDistance(a.first, a.second);
}
void RunSetViewDistanceModel(SGraphic* g, const CameraIntArgs& a)
{
    g->_SetViewDistanceModel(a.value);
}
void RunSetCurrentViewDistance(SGraphic* g, const SDistanceArgs& a)
{
    g->_SetCurrentViewDistance(a.useDefault, a.distance);
}
void RunNothing(SGraphic*, const CameraIntArgs&)
{
}
void RunNothingFloat(SGraphic*, const CameraFloatArgs&)
{
}
void RunRotationByAngle(SGraphic* g, const SRotationByAngleArgs& a)
{
    g->_ChangeViewRotationByAngle(a.first, a.second, a.time);
}
void RunYaw(SGraphic* g, const SYawArgs& a)
{
    g->_YawCamera(a.degrees, a.speed);
}
void RunPitch(SGraphic* g, const SPitchArgs& a)
{
    g->_PitchCamera(a.angle, a.speed);
}
void RunSetPosition(SGraphic* g, const SPositionNameArgs& a)
{
    g->_SetCameraPosition(a.position);
}
void RunSetRotation(SGraphic* g, const SRotationNameArgs& a)
{
    g->_SetCameraRotation(a.rotation);
}
// The position is converted when the command runs, not when it is posted. Milliseconds become
// seconds, so a time of 1500 gives a move of 1.5 seconds.
void RunMoveTo(SGraphic* g, const SPositionTimeArgs& a)
{
    if (IViewController* controller = g->ViewController())
        controller->MoveTo(g->LogicToWorldOrZero(a.position), static_cast<float>(a.time) * 0.001f);
}
void RunRotateTo(SGraphic* g, const SRotationTimeArgs& a)
{
    const SVector3 angles = SLogicAngles::ToRadians(a.rotation);
    if (IViewController* controller = g->ViewController())
        controller->RotateTo(angles.x, angles.y, angles.z, static_cast<float>(a.time) * 0.001f);
}
void RunClearFocus(SGraphic* g)
{
    if (IViewController* controller = g->ViewController())
        controller->SetCameraFocus(0, nullptr, SVector3::ZERO, 0);
}
void RunFocusDescriptor(SGraphic* g, const SFocusDescriptorArgs& a)
{
    if (IViewController* controller = g->ViewController())
        controller->SetCameraFocus(1, a.descriptor, SVector3::ZERO, a.value);
}
// The time goes on as the integer the caller gave, unlike in RunMoveTo and RunSeekFocus, which
// turn it into seconds.
void RunFocusPosition(SGraphic* g, const SPositionTimeArgs& a)
{
    if (IViewController* controller = g->ViewController())
        controller->SetCameraFocus(2, nullptr, g->LogicToWorldOrZero(a.position), a.time);
}
void RunSeekFocus(SGraphic* g, const CameraIntArgs& a)
{
    if (IViewController* controller = g->ViewController())
        controller->SeekFocusInterpolation(static_cast<float>(a.value) * 0.001f);
}
void RunStopInterpolation(SGraphic* g)
{
    g->_StopCameraInterpolation();
}
void RunControlModel(SGraphic* g, const SControlModelArgs& a)
{
    g->_SetCameraControlModel(a.model, a.time, a.valueA, a.volumeFlag, a.valueB);
}
void CameraRunPause(SGraphic* g)
{
    g->_PauseCamera(1);
}
void RunGoOn(SGraphic* g)
{
    g->_PauseCamera(0);
}
void CameraRunSeek(SGraphic* g, const CameraIntArgs& a)
{
    g->_SeekCamera(a.value);
}
void RunShakeCamera(SGraphic* g, const SShakeCameraArgs& a)
{
    g->_ShakeCamera(a.shake);
}
void RunShakeNode(SGraphic* g, const SShakeNodeArgs& a)
{
    g->_ShakeNode(a.id, a.shake);
}
void RunStopShake(SGraphic* g)
{
    if (ICamera* camera = g->ActiveCamera())
        camera->StopShake();
}
void RunShakeEnable(SGraphic* g, const CameraIntArgs& a)
{
    g->_SetCameraShakeEnable(a.value);
}

// Packs one turn for the controller. The callers choose rate, acceleration and duration so that
// together they cover the angle, in radians and seconds.
SViewTurnStep Step(float rate, float acceleration, float duration, float angle)
{
    SViewTurnStep step;
    step.rate = rate;
    step.acceleration = acceleration;
    step.duration = duration;
    step.angle = angle;
    return step;
}

float Dot(const SVector3& a, const SVector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Length(const SVector3& v)
{
    return std::sqrt(Dot(v, v));
}
} // namespace

// Null both when there is no controller and when the object does not implement IViewController, so
// one null test in the callers covers both cases.
IViewController* SGraphic::ViewController() const
{
    return dynamic_cast<IViewController*>(m_viewController);
}

ICamera* SGraphic::MainCamera() const
{
    return m_mainView ? m_mainView->GetCamera() : nullptr;
}

// The camera of the offscreen view wins over the main one. The result is null when neither view
// has a camera.
ICamera* SGraphic::ActiveCamera() const
{
    ICamera* post = m_offscreenView ? m_offscreenView->GetCamera() : nullptr;
    return post != nullptr ? post : MainCamera();
}

// View focus and distance.

void SGraphic::SetViewFocus(int32_t nodeId)
{
    PostCommand(&SWorldExec<CameraIntArgs, &RunSetViewFocus>, CameraIntArgs{nodeId}, 0,
                "SetViewFocus");
}

// An id that is not in m_nodes, such as -1, clears the focus in the controller and in m_focusNode
// alike. The two must change together, because UpdateSceneFocus sets the controller's focus again
// from m_focusNode.
void SGraphic::_SetViewFocus(int32_t nodeId)
{
    IViewController* controller = ViewController();
    auto found = m_nodes.find(static_cast<uint32_t>(nodeId));
    SGraphicObject* node = found != m_nodes.end() ? found->second : nullptr;
    if (node == nullptr)
    {
        m_focusNode = nullptr;
        if (controller != nullptr)
            controller->SetFocusNode(nullptr);
    }
    else
    {
        if (controller != nullptr)
            controller->SetFocusNode(node);
        m_focusNode = node;
        if (ISkeletalInstance* instance = dynamic_cast<ISkeletalInstance*>(node))
            instance->SetFlagBits(0x4000, 0);
    }
    // Without a loaded map the focus is set now and marked to be set once more; UpdateSceneFocus
    // does that when the map is there.
    if (IsCurrentMapLoaded() == 0)
        m_deferredFocus0 = 1;
}

// Runs the per-frame part: first a focus that was put off, then the controller's update, so the
// controller already works with the renewed focus in the same frame.
void SGraphic::UpdateSceneFocus(float seconds)
{
    if ((m_deferredFocus0 != 0 || m_deferredFocus1 != 0) && IsCurrentMapLoaded())
    {
        // Only the node pointer is kept, so its id is looked up again. The pointer is compared and
        // not followed; if the node has left m_nodes the id stays -1, and _SetViewFocus then
        // clears the focus.
        int32_t id = -1;
        for (const auto& entry : m_nodes)
            if (m_focusNode != nullptr && entry.second == m_focusNode)
                id = static_cast<int32_t>(entry.first);
        _SetViewFocus(id);
        m_deferredFocus0 = 0;
        m_deferredFocus1 = 0;
    }
    if (IViewController* controller = ViewController())
    {
        controller->Update(seconds);
        controller->PostUpdate(seconds);
    }
}

void SGraphic::SetViewDistance(int32_t step)
{
    PostCommand(&SWorldExec<CameraIntArgs, &RunSetViewDistance>, CameraIntArgs{step}, 0,
                "SetViewDistance");
}

// Does nothing during a running move, without a loaded map or for step 0. In control model 1 a
// positive step brings the camera nearer: step 100 changes the distance by -100 over 0.3 seconds.
// Model 0 only sets the focus flag, and other models ignore the step.
void SGraphic::_SetViewDistance(int32_t step)
{
    IViewController* controller = ViewController();
    if (controller == nullptr || controller->IsMoveToRunning() || IsCurrentMapLoaded() == 0 ||
        step == 0)
        return;
    const int32_t model = controller->GetControlModel();
    if (model == 1)
        controller->AnimateDistance(-static_cast<float>(step), 0.3f);
    else if (model == 0)
        controller->SetFocusFlag(1);
}

void SGraphic::ChangeViewDistance(int32_t target, int32_t time)
{
    PostCommand(&SWorldExec<CameraTwoIntArgs, &RunChangeViewDistance>,
                CameraTwoIntArgs{target, time}, 0, "ChangeViewDistance");
}

void SGraphic::_ChangeViewDistance(int32_t target, int32_t time)
{
    IViewController* controller = ViewController();
    if (controller == nullptr || controller->GetControlModel() != 1)
        return;
    // AnimateDistance takes a change, not a goal, so changes still pending are counted in. At
    // distance 500 with -100 pending, a target of 300 gives 300 - 400 = -100, and both changes
    // together end at 300.
    const float change =
        static_cast<float>(target) - (controller->GetDistance() + controller->GetPendingDistance());
    controller->AnimateDistance(change, static_cast<float>(time) * 0.001f);
}

void SGraphic::SetViewDistanceModel(int32_t model)
{
    PostCommand(&SWorldExec<CameraIntArgs, &RunSetViewDistanceModel>, CameraIntArgs{model}, 0,
                "SetViewDistanceModel");
}

// Model 0 pulls the camera in to CLOSE_DISTANCE and remembers where it was; model 1 takes it back
// there. Other models are ignored.
void SGraphic::_SetViewDistanceModel(int32_t model)
{
    IViewController* controller = ViewController();
    if (controller == nullptr || (model != 0 && model != 1))
        return;
    const float current = controller->GetDistance();
    if (model == 0)
    {
        // From 1600 the change is 30 - 1600 = -1570 over one second. Running animations are
        // cleared first, as their remaining change would be added to this one.
        if (current > CLOSE_DISTANCE)
        {
            m_savedViewDistance = current;
            m_savedDesiredDistance = controller->GetDesiredDistance();
            controller->ClearDistanceAnimations();
            controller->AnimateDistance(CLOSE_DISTANCE - current, 1.0f);
        }
        else
            m_savedViewDistance = 0.0f;
        // A saved distance of 0 means that the camera was already near enough, so model 1 has
        // nothing to take back.
        controller->SetDistanceModel(0);
        return;
    }
    if (m_savedViewDistance != 0.0f)
    {
        controller->ClearDistanceAnimations();
        controller->AnimateDistance(m_savedViewDistance - current, 1.0f);
        controller->SetDesiredDistance(m_savedDesiredDistance);
    }
    controller->SetDistanceModel(1);
}

void SGraphic::SetCurrentViewDistance(int32_t useDefault, float distance)
{
    PostCommand(&SWorldExec<SDistanceArgs, &RunSetCurrentViewDistance>,
                SDistanceArgs{distance, useDefault}, 0, "SetCurrentViewDistance");
}

void SGraphic::_SetCurrentViewDistance(int32_t useDefault, float distance)
{
    if (IViewController* controller = ViewController())
        controller->SetDesiredDistance(useDefault != 0 ? DEFAULT_DISTANCE : distance);
}

// Gives the desired distance, which can differ from the current one while an animation runs, and
// NO_CONTROLLER_DISTANCE when there is no controller.
float SGraphic::GetViewDistance()
{
    SScopedLock lock(m_sceneLock);
    IViewController* controller = ViewController();
    return controller != nullptr ? controller->GetDesiredDistance() : NO_CONTROLLER_DISTANCE;
}

void SGraphic::EnableViewFocusRotByCamera(int32_t flag)
{
    PostCommand(&SWorldExec<CameraIntArgs, &RunNothing>, CameraIntArgs{flag}, 0,
                "EnableViewFocusRotByCamera");
}

void SGraphic::SetMouseControlSensitivity(float sensitivity)
{
    PostCommand(&SWorldExec<CameraFloatArgs, &RunNothingFloat>, CameraFloatArgs{sensitivity}, 0,
                "SetMouseControlSensitivity");
}

// Turning and placing.

void SGraphic::ChangeViewRotationByAngle(int32_t first, int32_t second, int32_t time)
{
    PostCommand(&SWorldExec<SRotationByAngleArgs, &RunRotationByAngle>,
                SRotationByAngleArgs{first, second, time}, 0, "ChangeViewRotationByAngle");
}

// Turns by angles in logic units, first for pitch and second for yaw, and leaves out an axis whose
// angle is 0. Control model 1 queues the turns, models 2, 4 and 5 hand them over through
// RotatePitch and RotateYaw, and other models ignore the call.
void SGraphic::_ChangeViewRotationByAngle(int32_t first, int32_t second, int32_t time)
{
    IViewController* controller = ViewController();
    if (controller == nullptr)
        return;
    const int32_t model = controller->GetControlModel();
    if (model != 1 && model != 2 && model != 4 && model != 5)
        return;
    // A time of 0 or below becomes a tiny positive one, so the divisions below stay finite and the
    // turn is practically immediate.
    const float seconds = time > 0 ? static_cast<float>(time) * 0.001f : SHORTEST_TURN;
    if (first != 0)
    {
        const float angle = static_cast<float>(first) * SLogicAngles::UNIT;
        // The rate is constant: angle / seconds with no acceleration covers exactly the angle in
        // the given time.
        const SViewTurnStep step = Step(angle / seconds, 0.0f, seconds, angle);
        if (model == 1)
            controller->QueuePitchTurn(step);
        else
            controller->RotatePitch(step);
    }
    if (second != 0)
    {
        const float angle = static_cast<float>(second) * SLogicAngles::UNIT;
        const SViewTurnStep step = Step(angle / seconds, 0.0f, seconds, angle);
        if (model == 1)
            controller->QueueYawTurn(step);
        else
            controller->RotateYaw(step);
    }
}

void SGraphic::YawCamera(float degrees, float speed)
{
    PostCommand(&SWorldExec<SYawArgs, &RunYaw>, SYawArgs{degrees, speed}, 0, "YawCamera");
}

// Turns by an angle in degrees at an average speed in degrees per second. It replaces the turns
// still queued, whereas _PitchCamera adds its turn to them.
void SGraphic::_YawCamera(float degrees, float speed)
{
    IViewController* controller = ViewController();
    if (controller == nullptr)
        return;
    float angle = SLogicAngles::Wrap(degrees * DEGREE);
    // More than half a turn is shorter the other way round: 270 degrees becomes -90.
    if (angle > CAMERA_PI)
        angle -= 2.0f * CAMERA_PI;
    const float rate = speed * DEGREE;
    // A speed of 0 or below, or no angle, would give a turn without a finite length.
    float seconds = rate > 0.0f ? std::fabs(angle) / rate : 0.0f;
    // The negated comparison also catches NaN, and the second test catches the infinite time that
    // a minute rate can give.
    if (!(seconds > 0.0f) || !std::isfinite(seconds))
        seconds = SHORTEST_TURN;
    controller->ClearTurnQueues();
    // The acceleration suits a turn that speeds up for the first half and slows down for the
    // second. For 90 degrees at 45 degrees per second, seconds is 2 and the acceleration 4 * 45 /
    // 2 = 90 degrees per second squared; the first second covers 0.5 * 90 = 45 degrees, half the
    // turn. The code holds these values in radians.
    controller->QueueYawTurn(Step(0.0f, 4.0f * rate / seconds, seconds, angle));
}

void SGraphic::PitchCamera(int32_t angle, float speed)
{
    PostCommand(&SWorldExec<SPitchArgs, &RunPitch>, SPitchArgs{angle, speed}, 0, "PitchCamera");
}

void SGraphic::_PitchCamera(int32_t angle, float speed)
{
    IViewController* controller = ViewController();
    if (controller == nullptr)
        return;
    // One unit of angle is 0.08 degrees, so 100 means 8 degrees.
    const float total = static_cast<float>(angle) * 0.08f * DEGREE;
    const float rate = CAMERA_PI * speed;
    // The turn starts at the full rate and slows evenly to zero, so its average rate is half and
    // the time is doubled. For 8 degrees (0.1396 radians) at speed 1, seconds is 2 * 0.1396 /
    // 3.1416, about 0.089, and rate * seconds / 2 gives 0.1396 again.
    float seconds = rate > 0.0f ? 2.0f * std::fabs(total) / rate : 0.0f;
    if (!(seconds > 0.0f) || !std::isfinite(seconds))
        seconds = SHORTEST_TURN;
    controller->QueuePitchTurn(Step(rate, -rate / seconds, seconds, total));
}

void SGraphic::SetCameraPosition(const SPosParameter& position, const char* name)
{
    SPositionNameArgs args{position, {}};
    SCopyRecordText(args.name, name);
    PostCommand(&SWorldExec<SPositionNameArgs, &RunSetPosition>, args, 0, "SetCameraPosition");
}

// Places the camera at once. A map that is still loading only causes the warning, but without a
// map, or while its camera action player is busy, the camera stays where it is.
void SGraphic::_SetCameraPosition(const SPosParameter& position)
{
    const SVector3 world = LogicToWorldOrZero(position);
    // The mask keeps the slot index between 0 and 3.
    SGraphicObject* map = m_mapSlots[m_currentSlot & 3].map;
    if (map == nullptr || map->IsLoaded() == 0)
        SGraphicOutputLine("Warning: Map Is Not Loaded When SetCameraPosition");
    if (map == nullptr)
        return;
    IMap* player = dynamic_cast<IMap*>(map);
    if (player != nullptr && player->IsCameraActionPlayerBusy())
        return;
    IViewController* controller = ViewController();
    if (controller != nullptr)
        controller->SetPosition(world);
    // The position goes to the controller and to the camera, and the matrices are rebuilt after
    // the change so that they match the new position.
    if (ICamera* camera = ActiveCamera())
    {
        camera->SetPosition(world);
        camera->UpdateMatrices();
    }
    // Ends a MoveTo still under way, which would otherwise carry the camera off from the new
    // position.
    if (controller != nullptr)
        controller->StopMoveTo();
}

void SGraphic::SetCameraRotation(const SRotParameter& rotation, const char* name)
{
    SRotationNameArgs args{rotation, {}};
    SCopyRecordText(args.name, name);
    PostCommand(&SWorldExec<SRotationNameArgs, &RunSetRotation>, args, 0, "SetCameraRotation");
}

// Works like _SetCameraPosition, except that a missing map does not stop it: the cast then gives
// null and only the busy test is skipped.
void SGraphic::_SetCameraRotation(const SRotParameter& rotation)
{
    const SQuaternion orientation = SLogicAngles::ToOrientation(rotation);
    IMap* map = dynamic_cast<IMap*>(m_mapSlots[m_currentSlot & 3].map);
    if (map != nullptr && map->IsCameraActionPlayerBusy())
        return;
    IViewController* controller = ViewController();
    if (controller != nullptr)
        controller->SetRotation(orientation);
    if (ICamera* camera = ActiveCamera())
    {
        camera->SetRotation(orientation);
        camera->UpdateMatrices();
    }
    if (controller != nullptr)
        controller->StopRotateTo();
}

void SGraphic::MoveCameraTo(const SPosParameter& position, int32_t time)
{
    PostCommand(&SWorldExec<SPositionTimeArgs, &RunMoveTo>, SPositionTimeArgs{position, time}, 0,
                "MoveCameraTo");
}

void SGraphic::RotCameraTo(const SRotParameter& rotation, int32_t time)
{
    PostCommand(&SWorldExec<SRotationTimeArgs, &RunRotateTo>, SRotationTimeArgs{rotation, time}, 0,
                "RotCameraTo");
}

// The type decides what data must point to: nothing for 0, at least 264 readable bytes for 1, an
// SPosParameter for 2. The bytes are copied during the call, so the caller may free them
// afterwards. Null data with a type other than 0, and unknown types, post nothing.
void SGraphic::SetCameraFocus(int32_t type, const void* data, int32_t value)
{
    if (type == 0)
    {
        SWorldPostBare<&RunClearFocus>(this, "SetCameraFocus");
        return;
    }
    if (data == nullptr)
        return;
    if (type == 1)
    {
        SFocusDescriptorArgs args;
        std::memcpy(args.descriptor, data, sizeof(args.descriptor));
        args.value = value;
        PostCommand(&SWorldExec<SFocusDescriptorArgs, &RunFocusDescriptor>, args, 0,
                    "SetCameraFocus");
    }
    else if (type == 2)
    {
        SPositionTimeArgs args;
        std::memcpy(&args.position, data, sizeof(args.position));
        args.time = value;
        PostCommand(&SWorldExec<SPositionTimeArgs, &RunFocusPosition>, args, 0, "SetCameraFocus");
    }
}

void SGraphic::SeekCameraFocusInterpolation(int32_t time)
{
    PostCommand(&SWorldExec<CameraIntArgs, &RunSeekFocus>, CameraIntArgs{time}, 0,
                "SeekCameraFocusInterpolation");
}

void SGraphic::StopCameraInterpolation()
{
    SWorldPostBare<&RunStopInterpolation>(this, "StopCameraInterpolation");
}

// Two things can be moving the camera, the controller's interpolation and the map's camera action,
// so both are stopped.
void SGraphic::_StopCameraInterpolation()
{
    if (IViewController* controller = ViewController())
        controller->StopInterpolation();
    if (IMap* map = GetLoadedCurrentMap())
        map->StopCameraActionPlayer();
}

// This method and the three after it act on the controller at once instead of posting a command,
// so their effect is there when they return.
void SGraphic::ResetCameraToPosition(const SVector3& point)
{
    if (IViewController* controller = ViewController())
        controller->ResetToPosition(point);
}

void SGraphic::SetCameraOrientation(const SQuaternion& orientation, int32_t flag)
{
    if (IViewController* controller = ViewController())
        controller->SetOrientation(orientation, flag);
}

void SGraphic::KeepSceneCameraAboveGround(ICamera* camera)
{
    if (IViewController* controller = ViewController())
        controller->KeepCameraAboveGround(camera);
}

void SGraphic::HandCameraPoseToController(const SQuaternion& orientation, const SVector3& position)
{
    SetCameraOrientation(orientation, 1);
    ResetCameraToPosition(position);
}

// Control model, pause and seek.

void SGraphic::SetCameraControlModel(int32_t model, int32_t time, int32_t valueA,
                                     int32_t volumeFlag, int32_t valueB)
{
    PostCommand(&SWorldExec<SControlModelArgs, &RunControlModel>,
                SControlModelArgs{model, valueA, time, volumeFlag, valueB}, 0,
                "SetCameraControlModel");
}

// Switches the control model. With volumeFlag set, the volume around the focus supplies the yaw
// and pitch to start from; without it, or when no volume is found, the controller gets no angles
// from here.
void SGraphic::_SetCameraControlModel(int32_t model, int32_t time, int32_t valueA,
                                      int32_t volumeFlag, int32_t valueB)
{
    IViewController* controller = ViewController();
    if (controller == nullptr)
        return;
    const float seconds = static_cast<float>(time) * 0.001f;
    if (volumeFlag == 0)
    {
        // A time of 0 becomes one millisecond on this path; the path with a volume passes 0 on as
        // it is.
        controller->SetControlModel(model, valueA, valueB, time == 0 ? 0.001f : seconds);
        return;
    }
    IVolume* volume = nullptr;
    IOctreeSceneManager* scene = m_mapSlots[m_currentSlot & 3].sceneManager;
    if (IsCurrentMapLoaded() && scene != nullptr)
    {
        // The point to look up is the focus node's position, converted from logic to world.
        // Without a focus that is a scene node the main camera's position serves, and without a
        // camera the point stays zero.
        SVector3 point = SVector3::ZERO;
        if (ISceneNode* focus = dynamic_cast<ISceneNode*>(m_focusNode))
        {
            float logic[3] = {0.0f, 0.0f, 0.0f};
            focus->GetLogicPosition(logic);
            LogicToWorldPosF(logic, &point);
        }
        else if (ICamera* camera = MainCamera())
            point = camera->GetPosition(0);
        volume = scene->UpdateVolumeAt(point);
    }
    if (volume != nullptr)
    {
        const float yaw = volume->GetCameraYaw() * DEGREE;
        const float pitch = volume->GetCameraPitch() * DEGREE;
        // The model has to be compared before SetControlModel below changes it. If it stays the
        // same, running moves and turns are stopped, their pauses lifted and the angles set
        // directly; otherwise the angles are left with the controller for the switch.
        if (controller->GetControlModel() == model)
        {
            controller->ResetControlState();
            controller->StopMoveTo();
            controller->StopRotateTo();
            controller->SetMoveToPaused(0);
            controller->SetRotateToPaused(0);
            controller->SetYawPitch(SLogicAngles::Wrap(yaw), SLogicAngles::Wrap(pitch));
            controller->SetFocusFlag(1);
        }
        else
            controller->SetModelSwitchAngles(yaw, pitch, 0.0f);
    }
    controller->SetControlModel(model, valueA, valueB, seconds);
    // An update of zero seconds lets the controller take up the new state now instead of in the
    // next frame.
    controller->Update(0.0f);
}

void SGraphic::PauseCamera()
{
    SWorldPostBare<&CameraRunPause>(this, "PauseCamera");
}

void SGraphic::GoOnMoveCamera()
{
    SWorldPostBare<&RunGoOn>(this, "GoOnMoveCamera");
}

void SGraphic::_PauseCamera(int32_t paused)
{
    if (IViewController* controller = ViewController())
    {
        controller->SetMoveToPaused(paused);
        controller->SetRotateToPaused(paused);
    }
    // Recorded even without a controller, so the flag always holds the last request.
    m_cameraPaused = paused;
}

void SGraphic::SeekCamera(int32_t time)
{
    PostCommand(&SWorldExec<CameraIntArgs, &CameraRunSeek>, CameraIntArgs{time}, 0, "SeekCamera");
}

// Jumps to a time given in milliseconds. A running camera action of the map comes first; the
// controller is sought only when there is none. Without a loaded map nothing happens.
void SGraphic::_SeekCamera(int32_t time)
{
    IMap* map = GetLoadedCurrentMap();
    if (IsCurrentMapLoaded() == 0)
        return;
    const float seconds = static_cast<float>(time) * 0.001f;
    ICameraAction* action = map != nullptr ? map->GetRunningCameraAction() : nullptr;
    if (action == nullptr)
    {
        if (IViewController* controller = ViewController())
            controller->Seek(seconds);
        return;
    }
    // The curves are built before the duration is read and the action sought, so both steps find
    // them ready.
    action->BuildCurves();
    const float duration = action->GetDuration();
    // For a duration of 4 seconds, time 1000 gives fraction 0.25 and 1 second; time 5000 gives
    // 1.25, cut to 1, and the seek goes to 4 seconds. A duration of 0 counts as finished, which
    // avoids the division.
    float fraction = duration > 0.0f ? seconds / duration : 1.0f;
    fraction = std::min(1.0f, std::max(0.0f, fraction));
    action->SeekTo(fraction, fraction >= 1.0f ? duration : seconds);
}

// Shakes.

void SGraphic::ShakeCamera(const SShakeCameraProperty& shake)
{
    PostCommand(&SWorldExec<SShakeCameraArgs, &RunShakeCamera>, SShakeCameraArgs{shake}, 0,
                "ShakeCamera");
}

void SGraphic::_ShakeCamera(const SShakeCameraProperty& shake)
{
    ICamera* camera = MainCamera();
    // The camera refuses new shakes while shaking is disabled.
    if (camera == nullptr || m_cameraShakeDisabled != 0)
        return;
    // Frequency and power come in tenths, duration in milliseconds and fade in percent: a Power of
    // 25 becomes 2.5, a uDuration of 500 half a second and a Fade of 50 becomes 0.5.
    const float frequency = static_cast<float>(shake.FreqPower) * 0.1f;
    const float power = static_cast<float>(shake.Power) * 0.1f;
    camera->AddShake({frequency, frequency, frequency}, {9.887846f, 9.887846f, 9.887846f},
                     {power, power, power}, SVector3::ZERO, 1,
                     static_cast<float>(shake.uDuration) / 1000.0f,
                     static_cast<float>(shake.Fade) / 100.0f);
}

void SGraphic::ShakeNode(int32_t nodeId, const SShakeNodeProperty& shake)
{
    PostCommand(&SWorldExec<SShakeNodeArgs, &RunShakeNode>, SShakeNodeArgs{nodeId, shake}, 0,
                "ShakeNode");
}

void SGraphic::_ShakeNode(int32_t nodeId, const SShakeNodeProperty& shake)
{
    auto found = m_nodes.find(static_cast<uint32_t>(nodeId));
    ISceneNode* node = found != m_nodes.end() ? dynamic_cast<ISceneNode*>(found->second) : nullptr;
    if (node == nullptr)
        return;
    const float frequency = static_cast<float>(shake.FreqPower) * 0.1f;
    // The power is taken whole here, while _ShakeCamera divides it by ten; the frequency is in
    // tenths in both.
    const float power = static_cast<float>(shake.Power);
    node->Shake({frequency, frequency, frequency}, {power, power, power},
                static_cast<float>(shake.uDuration) / 1000.0f, 10.0f);
}

void SGraphic::StopShakeCamera()
{
    SWorldPostBare<&RunStopShake>(this, "StopShakeCamera");
}

void SGraphic::SetCameraShakeEnable(int32_t flag)
{
    PostCommand(&SWorldExec<CameraIntArgs, &RunShakeEnable>, CameraIntArgs{flag}, 0,
                "SetCameraShakeEnable");
}

void SGraphic::_SetCameraShakeEnable(int32_t flag)
{
    // The member holds the opposite of the flag. The old value is kept so that the nodes are reset
    // only on a real change from disabled to enabled, not when enabling is repeated.
    const int32_t wasDisabled = m_cameraShakeDisabled;
    m_cameraShakeDisabled = flag == 0 ? 1 : 0;
    if (wasDisabled != 0 && m_cameraShakeDisabled == 0)
        for (auto& entry : m_nodes)
            if (ISceneNode* node = dynamic_cast<ISceneNode*>(entry.second))
                node->ResetShakeStarted();
    if (m_cameraShakeDisabled == 0)
        if (ICamera* camera = MainCamera())
            camera->StopShake();
}

// Queries: other threads ask them, so they hold the scene lock that the render thread holds
// while it changes the camera.

SRotParameter SGraphic::GetCameraVector(int32_t type, SRotParameter* out)
{
    SScopedLock lock(m_sceneLock);
    // Without a camera this default value is returned and also written to out.
    SRotParameter result;
    ICamera* camera = MainCamera();
    if (camera != nullptr)
    {
        const SVector3 f = camera->GetDirection(1);
        const SVector3 r = camera->GetRight(1);
        const SVector3 u = camera->GetUp(1);
        // Type 0 and unknown types keep the forward direction. Types 1 to 5 are the opposite, the
        // two sides, up and down; types 6 to 9 add two axes for the diagonals, so 7 lies between
        // forward and right.
        SVector3 v = f;
        switch (type)
        {
        case 1:
            v = {-f.x, -f.y, -f.z};
            break;
        case 2:
            v = {-r.x, -r.y, -r.z};
            break;
        case 3:
            v = r;
            break;
        case 4:
            v = u;
            break;
        case 5:
            v = {-u.x, -u.y, -u.z};
            break;
        case 6:
            v = {f.x - r.x, f.y - r.y, f.z - r.z};
            break;
        case 7:
            v = {f.x + r.x, f.y + r.y, f.z + r.z};
            break;
        case 8:
            v = {-f.x - r.x, -f.y - r.y, -f.z - r.z};
            break;
        case 9:
            v = {r.x - f.x, r.y - f.y, r.z - f.z};
            break;
        case 10:
            v = camera->GetDirection(0);
            break;
        default:
            break;
        }
        result = SLogicAngles::FromDirection(v);
    }
    if (out != nullptr)
        *out = result;
    return result;
}

// Without a camera the caller gets a default rotation, whereas GetCameraLogicPos leaves its output
// untouched in that case.
void SGraphic::GetCameraRotation(SRotParameter* out)
{
    if (out == nullptr)
        return;
    *out = SRotParameter{};
    SScopedLock lock(m_sceneLock);
    if (ICamera* camera = MainCamera())
        *out = SLogicAngles::FromOrientation(camera->GetRotation());
}

void SGraphic::GetCameraLogicPos(SPosParameter* out)
{
    SScopedLock lock(m_sceneLock);
    ICamera* camera = MainCamera();
    if (out == nullptr || camera == nullptr)
        return;
    int32_t logic[3] = {0, 0, 0};
    WorldToLogicPos(camera->GetPosition(0), logic);
    out->nX = logic[0];
    out->nY = logic[1];
    out->nZ = logic[2];
}

// Gives the angle in degrees, from -180 to 180, at which the way from a to b appears on the
// screen: 0 points right, 90 up, -90 down and 180 left. Without a camera it is 0.
float SGraphic::GetViewAngleToTarget(const SPosParameter& a, const SPosParameter& b)
{
    SScopedLock lock(m_sceneLock);
    ICamera* camera = MainCamera();
    if (camera == nullptr)
        return 0.0f;
    // Logic axes are reordered into world axes: nZ becomes y and nY becomes the negative z, so a
    // target 100 further along nY gives a z of -100.
    const SVector3 v{static_cast<float>(b.nX - a.nX), static_cast<float>(b.nZ - a.nZ),
                     static_cast<float>(a.nY - b.nY)};
    const SVector3 f = camera->GetDirection(1);
    const SVector3 r = camera->GetRight(1);
    const SVector3 u = camera->GetUp(1);
    // Taking away the part along the view direction leaves the part that lies in the screen plane.
    // This relies on f having unit length.
    const float along = Dot(v, f);
    const SVector3 projected{v.x - along * f.x, v.y - along * f.y, v.z - along * f.z};
    // The lower bound avoids a division by zero when a equals b or the way runs straight along the
    // view; the cosine is then 0 and the result 90.
    const float lengths = std::max(Length(projected) * Length(r), 1e-6f);
    const float cosine = Dot(projected, r) / lengths;
    float degrees = 0.0f;
    // Rounding can push the cosine slightly past 1 or -1, where acos gives NaN, so the ends are
    // handled apart; from 1 upwards the angle stays 0.
    if (cosine <= -1.0f)
        degrees = 180.0f;
    else if (cosine < 1.0f)
        degrees = std::acos(cosine) / DEGREE;
    // acos cannot tell up from down, so the camera's up vector supplies the sign.
    return Dot(projected, u) < 0.0f ? -degrees : degrees;
}

// Either pointer may be null when only the other value is wanted. Without a main view both sizes
// are 0.
void SGraphic::GetViewportSize(int32_t* width, int32_t* height)
{
    SScopedLock lock(m_sceneLock);
    const SViewport* view = m_mainView.get();
    if (width != nullptr)
        *width = view != nullptr ? static_cast<int32_t>(view->Width) : 0;
    if (height != nullptr)
        *height = view != nullptr ? static_cast<int32_t>(view->Height) : 0;
}
