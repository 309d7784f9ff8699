#pragma once

#include <cstdint>

#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"

struct SSceneHost;
class ICamera;
class ICameraAction;
class SGraphicObject;
struct SCameraFollowRecord;

/// One eased turn step of the camera controller's turn queues: start rate (radians per second),
/// acceleration, duration (seconds) and the total angle (radians).
struct SViewTurnStep
{
    float rate = 0.0f;
    float acceleration = 0.0f;
    float duration = 0.0f;
    float angle = 0.0f;
};

/// The controller's record of a short camera move (distances and points in world units, angles
/// in radians, times in seconds).
struct SViewShortMove
{
    SVector3 srcRelativeDistance = SVector3::ZERO;
    SVector3 dstRelativeDistance = SVector3::ZERO;
    SVector3 srcRelativeRotation = SVector3::ZERO;
    SVector3 dstRelativeRotation = SVector3::ZERO;
    int32_t speed = 0;
    SVector3 srcFocus = SVector3::ZERO;
    SVector3 dstFocus = SVector3::ZERO;
    SVector3 srcPoint = SVector3::ZERO;
    SVector3 dstPoint = SVector3::ZERO;
    float minLimitedTime = 0.0f;
};

/// What the graphics facade passes to `PlayCurve`.
struct SViewCurvePlay
{
    ICameraAction* action = nullptr;
    int32_t flag = 0;
    SVector3 startPoint = SVector3::ZERO;
    SQuaternion startOrientation = SQuaternion::IDENTITY;
    int32_t value = 0;
    int32_t startKey = 0;
    int32_t mode = 1;
    float duration = 0.0f;   ///< seconds
    float secondTime = 0.0f; ///< seconds
    float scale = 1.0f;
    float stopTime = 0.0f; ///< seconds
    SVector3 endPoint = SVector3::ZERO;
};

/// What the graphics facade uses of its camera controller (`SViewController`,
/// made by class name): the camera it drives, its frame's steps, and what the view, curve and
/// map operations steer. Angles are radians, times seconds, points world space. Render thread
/// only.
class IViewController
{
public:
    /// Hands the object the facade's parts it works with (borrowed, outliving it; null: none).
    virtual void SetSceneHost(const SSceneHost* host) = 0;
    /// Stores the camera the controller writes (borrowed; the main view owns it).
    virtual void SetCamera(ICamera* camera) = 0;
    /// The frame's step of the camera it drives, then its step after every other update.
    virtual void Update(float seconds) = 0;
    virtual void PostUpdate(float seconds) = 0;

    // Focus and distance.

    /// Focuses on the node (its position is the focus point); null drops the focus node and
    /// switches the focus off, emptying the pending turn queues.
    virtual void SetFocusNode(SGraphicObject* node) = 0;
    virtual void SetFocusFlag(int32_t flag) = 0;
    virtual int32_t GetControlModel() = 0;
    virtual void SetControlModel(int32_t model, int32_t valueA, int32_t valueB, float seconds) = 0;
    virtual int32_t IsMoveToRunning() = 0;
    virtual int32_t IsPositionBlending() = 0;
    /// The current distance, and what running distance animations still have to go.
    virtual float GetDistance() = 0;
    virtual float GetPendingDistance() = 0;
    /// The desired distance; setting it sets its copy too.
    virtual float GetDesiredDistance() = 0;
    virtual void SetDesiredDistance(float distance) = 0;
    /// Animates the distance by `change` over `seconds`.
    virtual void AnimateDistance(float change, float seconds) = 0;
    virtual void ClearDistanceAnimations() = 0;
    virtual void SetDistanceModel(int32_t model) = 0;

    // Turning and placing.

    virtual void QueuePitchTurn(const SViewTurnStep& step) = 0;
    virtual void QueueYawTurn(const SViewTurnStep& step) = 0;
    virtual void ClearTurnQueues() = 0;
    virtual void RotatePitch(const SViewTurnStep& step) = 0;
    virtual void RotateYaw(const SViewTurnStep& step) = 0;
    virtual void SetPosition(const SVector3& position) = 0;
    virtual void SetRotation(const SQuaternion& rotation) = 0;
    virtual void SetYawPitch(float yaw, float pitch) = 0;
    /// The angles a later model switch starts from.
    virtual void SetModelSwitchAngles(float yaw, float pitch, float roll) = 0;
    virtual void MoveTo(const SVector3& position, float seconds) = 0;
    virtual void RotateTo(float a0, float a1, float a2, float seconds) = 0;
    virtual void StopMoveTo() = 0;
    virtual void StopRotateTo() = 0;
    virtual void SetMoveToPaused(int32_t paused) = 0;
    virtual void SetRotateToPaused(int32_t paused) = 0;
    /// Type 0 clears the focus target, 1 takes the 264-byte descriptor, 2 the position.
    virtual void SetCameraFocus(int32_t type, const uint8_t* descriptor, const SVector3& position,
                                int32_t value) = 0;
    virtual void SeekFocusInterpolation(float seconds) = 0;
    virtual void StopInterpolation() = 0;
    virtual void ResetToPosition(const SVector3& position) = 0;
    virtual void SetOrientation(const SQuaternion& orientation, int32_t flag) = 0;
    virtual void Seek(float seconds) = 0;
    /// The control state and the four offsets back to 0.
    virtual void ResetControlState() = 0;
    /// A map closes; then the focus node goes, the position becomes the origin, yaw and pitch 0.
    virtual void OnMapClose() = 0;
    virtual void ResetForMapClose() = 0;

    // Curves.

    virtual void PlayCurve(const SViewCurvePlay& play) = 0;
    virtual void StopCurve() = 0;
    /// The action of the current curve (borrowed), or null.
    virtual ICameraAction* GetCurrentCurveAction() = 0;
    virtual void SetCurveLeftTime(float seconds) = 0;
    /// The four curve-model offset-angle limits, in the order of the controller's fields.
    virtual void SetCurveOffsetLimits(float c, float a, float b, float d) = 0;
    virtual void SetCurveRelative(int32_t flag, const SVector3& point,
                                  const SQuaternion& orientation, int32_t value, float seconds) = 0;
    virtual void CacheFreeControlCurve() = 0;
    virtual void RestoreFreeControlCurve(float seconds) = 0;
    virtual void ClearFreeControlOffsetAngle(float angle) = 0;
    virtual void ChangeFreeModeCurveScale(float scale, float seconds) = 0;
    virtual void SetFollowCurve(ICameraAction* action, int32_t firstKey, int32_t secondKey,
                                float time0, float time1, int32_t flag) = 0;
    virtual void FollowCurve(ICameraAction* action, const SCameraFollowRecord& record,
                             float blend) = 0;
    virtual void ShortDistanceMove(const SViewShortMove& move) = 0;
    virtual void ChangeRelativeRot(float a0, float a1, float a2, float seconds) = 0;
    virtual void ChangeRelativePos(const SVector3& offset, float seconds) = 0;
    /// Raises `camera` until nothing covers its view rectangle.
    virtual void KeepCameraAboveGround(ICamera* /*camera*/) = 0;

protected:
    ~IViewController() = default;
};
