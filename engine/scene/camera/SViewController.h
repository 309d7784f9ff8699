#pragma once

#include <cstdint>
#include <string>

#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/camera/SViewCurveControl.h"
#include "engine/scene/core/SChangeList.h"
#include "engine/scene/core/SQuadraticInterpolation.h"
#include "engine/scene/core/SQuaternionInterpolation.h"
#include "engine/scene/core/SVLinearInterpolation.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/IViewController.h"

class ICamera;
class ISkeletalInstance;
class ISceneQueries;
class SSceneNode;

// The client's root view controller has the same class name; the camera controller lives in
// a namespace of its own so that one program can hold both. Its registered class name stays
// "SViewController".
namespace SSceneCamera
{
/// The camera controller: it owns the camera's pose (pitch, yaw, roll, a view distance and a
/// focus point), moves it through lists of eased changes and writes it into the camera once per
/// frame. Control models: 0 orbit, 1 follow (with the pick-based collision and the automatic
/// return to the target distance), 2 free (by its change lists; its curves are not built here),
/// 3 hold, 4 curve follow, 5 relative to the focus node. The free model plays a free-control
/// curve when one is set, and the curve-follow model its follow curve: both curves are played by
/// the controller's own SViewCurveControl, which reads the look-at target through this class. A
/// look-at target (a node, one of its bones, or a point) turns the camera towards it after models
/// 0, 1 and 4. The facade makes one by class name ("SViewController") and reaches it through
/// IViewController; the scene host answers the map, the scene and the node look-ups. Links are
/// borrowed: the facade clears them before the objects go. Render thread only, no lock.
class SViewController : public SGraphicObject, public IViewController, public IViewCurveHost
{
    S_DECLARE_CLASS(SViewController)

public:
    static constexpr int32_t MODEL_ORBIT = 0;
    static constexpr int32_t MODEL_FOLLOW = 1;
    static constexpr int32_t MODEL_FREE = 2;
    static constexpr int32_t MODEL_HOLD = 3;
    static constexpr int32_t MODEL_CURVE_FOLLOW = 4;
    static constexpr int32_t MODEL_RELATIVE = 5;
    static constexpr float PI = 3.1415927f;
    static constexpr float TWO_PI = 6.2831855f;
    static constexpr float DEGREE = 0.017453292f;
    static constexpr float DEFAULT_DISTANCE = 1600.0f;
    /// The pick flags of the collision and cover tests.
    static constexpr uint32_t PICK_FLAGS = 0x301;
    /// The size of the focus descriptor: node id, use-node-origin flag, 256-byte bone name.
    static constexpr uint32_t FOCUS_DESCRIPTOR_SIZE = 264;
    static constexpr uint32_t BONE_NAME_SIZE = 256;

    SViewController();

    /// The object's own size and the bytes reserved by its change lists.
    uint32_t GetMemorySize() override;

    // Its own operations: the eased changes of distance and angles, the blends and look-at.

    /// dirty = flag; 0 also empties the distance, pitch, yaw and focus-height lists.
    void SetDirty(int32_t flag);
    /// The clamped form (`clamp` set) moves the target distance and the goal by `amount`,
    /// clamped to the distance limits; the plain form appends `amount` unchanged.
    void SetViewDistance(int32_t clamp, float seconds, float amount);
    void SetCurrentViewDistance(int32_t useDefault, float distance);
    /// Append one eased change to the pitch, yaw or roll list (at most 48 entries).
    void Pitch(float speed, float acceleration, float seconds, float total);
    void Yaw(float speed, float acceleration, float seconds, float total);
    void Roll(float speed, float acceleration, float seconds, float total);
    /// Each angle plus what its list's active entries still have to cover.
    void GetPendingAngles(float* pitch, float* yaw, float* roll) const;
    void ResetControl();
    /// Empties both offset lists and appends a constant-speed return of each free offset to 0.
    void ResetOffsetAngles(float seconds);
    /// Blends the shown pose from where the camera is to the follow pose over `seconds`.
    void BlendToFollow(int32_t useCamera, float seconds);
    /// Whether a look-at orientation exists this frame, and that orientation.
    int32_t GetLookAtRotation(SQuaternion* rotation, float seconds);
    void ApplyLookAt(float seconds);
    /// Whether a look-at position exists, and where (see the look-at rules).
    int32_t GetLookAtPosition(SVector3* position);
    /// With a look-at position T: out = T + (point - T) * factor and 1; else 0, out untouched.
    int32_t ScaleAboutLookAt(const SVector3& point, SVector3* out, float factor);
    /// Raises the camera in steps of 5 until no corner of its 10-unit view rectangle is covered
    /// from above (only with a loaded map), then writes its position and updates its matrices.
    void KeepCameraAboveGround(ICamera* camera) override;

    // IViewController.

    void SetCamera(ICamera* camera) override;
    void Update(float seconds) override;
    /// Nothing.
    void PostUpdate(float seconds) override;
    void SetFocusNode(SGraphicObject* node) override;
    /// The dirty flag (SetDirty).
    void SetFocusFlag(int32_t flag) override { SetDirty(flag); }
    int32_t GetControlModel() override { return m_controlModel; }
    /// The model switch: `keep` and `useCamera` are the facade's two values.
    void SetControlModel(int32_t model, int32_t keep, int32_t useCamera, float seconds) override;
    int32_t IsMoveToRunning() override { return m_moveTo.active; }
    int32_t IsPositionBlending() override { return m_positionBlend.active; }
    float GetDistance() override { return m_distance; }
    /// What the distance list still has to cover while a user distance change runs, else 0.
    float GetPendingDistance() override;
    float GetDesiredDistance() override { return m_targetDistance; }
    void SetDesiredDistance(float distance) override { SetCurrentViewDistance(0, distance); }
    /// The clamped SetViewDistance.
    void AnimateDistance(float change, float seconds) override;
    void ClearDistanceAnimations() override { m_distanceList.Clear(); }
    void SetDistanceModel(int32_t model) override { m_distanceModel = model; }
    void QueuePitchTurn(const SViewTurnStep& step) override;
    void QueueYawTurn(const SViewTurnStep& step) override;
    /// Empties the yaw list.
    void ClearTurnQueues() override { m_yawList.Clear(); }
    /// Append to the pitch-offset or yaw-offset list.
    void RotatePitch(const SViewTurnStep& step) override;
    void RotateYaw(const SViewTurnStep& step) override;
    void SetPosition(const SVector3& position) override;
    void SetRotation(const SQuaternion& rotation) override;
    void SetYawPitch(float yaw, float pitch) override;
    /// The follow angles a later switch to model 1 starts from.
    void SetModelSwitchAngles(float yaw, float pitch, float roll) override;
    void MoveTo(const SVector3& position, float seconds) override;
    void RotateTo(float yaw, float pitch, float roll, float seconds) override;
    void StopMoveTo() override { m_moveTo.active = 0; }
    void StopRotateTo() override { m_rotateTo.active = 0; }
    void SetMoveToPaused(int32_t paused) override { m_moveTo.paused = paused; }
    void SetRotateToPaused(int32_t paused) override { m_rotateTo.paused = paused; }
    /// Type 1 reads the 264-byte descriptor, type 2 takes the world point; `ms` is the turn
    /// time in milliseconds.
    void SetCameraFocus(int32_t type, const uint8_t* descriptor, const SVector3& position,
                        int32_t ms) override;
    void SeekFocusInterpolation(float seconds) override;
    void StopInterpolation() override;
    void ResetToPosition(const SVector3& position) override;
    void SetOrientation(const SQuaternion& orientation, int32_t keep) override;
    void Seek(float seconds) override;
    void ResetControlState() override { ResetControl(); }
    /// Nothing.
    void OnMapClose() override;
    /// The focus node goes, the focus point becomes the origin, yaw and pitch 0, dirty 1.
    void ResetForMapClose() override;

    // Camera curves: played by the curve control; the offset limits and the offset return are
    // the controller's own.

    void PlayCurve(const SViewCurvePlay& play) override;
    /// Lets the free-control curve go; a relative one in the free model also drops the look-at
    /// target.
    void StopCurve() override;
    /// The free-control curve (borrowed), or null.
    ICameraAction* GetCurrentCurveAction() override;
    void SetCurveLeftTime(float seconds) override;
    /// Maximum yaw, maximum pitch, minimum pitch and minimum yaw offset.
    void SetCurveOffsetLimits(float maxYaw, float maxPitch, float minPitch, float minYaw) override;
    void SetCurveRelative(int32_t flag, const SVector3& point, const SQuaternion& orientation,
                          int32_t value, float seconds) override;
    void CacheFreeControlCurve() override;
    void RestoreFreeControlCurve(float seconds) override;
    /// Returns both free offsets to 0 at `speed` radians per second; nothing more at a speed
    /// of 1e-5 or less.
    void ClearFreeControlOffsetAngle(float speed) override;
    void ChangeFreeModeCurveScale(float scale, float seconds) override;
    void SetFollowCurve(ICameraAction* action, int32_t firstKey, int32_t secondKey, float time0,
                        float time1, int32_t flag) override;
    void FollowCurve(ICameraAction* action, const SCameraFollowRecord& record,
                     float blend) override;

    // IViewCurveHost: what the curve control reads and calls.

    int32_t GetCurveLookAtRotation(SQuaternion* rotation, float seconds) override;
    int32_t GetCurveLookAtPosition(SVector3* position) override;
    /// A focus node that follows no other node runs its update.
    void UpdateCurveFocusNode(float seconds) override;
    /// The focus node's move position above the current navigation's ground level (0 without
    /// a focus node or navigation).
    float GetCurveFocusHeight() override;
    ICamera* GetCurveCamera() override { return m_camera; }
    void KeepCurveCameraAboveGround() override { KeepCameraAboveGround(m_camera); }

    // The relative model.

    /// Turns and moves towards the move's destination offset and angles, each turn at most
    /// 0.5 radian per second and never quicker than its minimum time.
    void ShortDistanceMove(const SViewShortMove& move) override;
    void ChangeRelativeRot(float yaw, float pitch, float roll, float seconds) override;
    void ChangeRelativePos(const SVector3& offset, float seconds) override;

    // State for the facade's direct reads and for tests.

    float GetPitch() const { return m_pitch; }
    float GetYaw() const { return m_yaw; }
    int32_t IsDirty() const { return m_dirty; }
    const SVector3& GetFocusPoint() const { return m_focusPoint; }
    const SVector3& GetControllerPosition() const { return m_position; }
    float GetMinDistance() const { return m_minDistance; }
    float GetMaxDistance() const { return m_maxDistance; }
    float GetMinPitch() const { return m_minPitch; }
    float GetMaxPitch() const { return m_maxPitch; }
    float GetFollowDistance() const { return m_followDistance; }
    int32_t IsCollisionActive() const { return m_collisionActive; }
    int32_t IsUserDistanceChange() const { return m_userDistanceChange; }
    int32_t IsAutoReturnStarted() const { return m_autoReturnStarted; }
    int32_t IsFocusResetPending() const { return m_focusResetPending; }
    int32_t GetLookAtType() const { return m_lookAtType; }
    const std::string& GetBoneName() const { return m_boneName; }
    float GetFreeYawOffset() const { return m_freeYawOffset; }
    const SVector3& GetRelativeOffset() const { return m_relativeOffset; }
    const SChangeList<float>& GetDistanceList() const { return m_distanceList; }
    const SChangeList<float>& GetPitchList() const { return m_pitchList; }
    const SChangeList<SVector3>& GetRelativeOffsetList() const { return m_relativeOffsetList; }
    const SChangeList<float>& GetRelativeYawList() const { return m_relativeYawList; }
    const SQuadraticInterpolation<float>& GetYawOffset() const { return m_yawOffset; }
    const SViewCurveControl& GetCurveControl() const { return m_curves; }

    /// W0: the angle reduced into [0, 2 pi). Wpi: a difference brought into [-pi, pi].
    static float WrapPositive(float angle);
    static float WrapDifference(float angle);
    /// Ry(yaw) * Rx(pitch) * Rz(roll) from the standard sine and cosine.
    static SQuaternion Orientation(float yaw, float pitch, float roll);
    /// Yaw, pitch and roll of the normalised quaternion.
    static void AnglesOf(const SQuaternion& rotation, float* yaw, float* pitch, float* roll);

    /// Hands the object the facade's parts it works with (borrowed, outliving it; null: none).
    void SetSceneHost(const SSceneHost* host) override { m_sceneHost = host; }
    /// The facade's parts it was handed.
    SSceneHost SceneHost() const { return m_sceneHost != nullptr ? *m_sceneHost : SSceneHost(); }

protected:
    ~SViewController() override = default;

private:
    const SSceneHost* m_sceneHost = nullptr; // borrowed
    // The per-frame models.
    void UpdateOrbit(float seconds);
    void UpdateFollow(float seconds);
    void UpdateRelative(float seconds);
    void UpdateFree(float seconds);
    void UpdateFreeLists(float seconds);
    void UpdateCurveFollow(float seconds);
    /// The pose the curve control steers, copied out of and back into the controller's fields.
    SViewCurvePose CurvePose() const;
    void TakeCurvePose(const SViewCurvePose& pose);
    void RestartFollowCurve(float blend);
    void UpdateTransitions(float seconds);
    void WriteFollowPose(const SVector3& lifted, const SVector3& forward, const SVector3& right,
                         const SVector3& up, const SQuaternion& orientation, float seconds);
    void UpdateFollowDistance(const SVector3& lifted, const SVector3& right, const SVector3& up,
                              const SVector3& direction);
    void UpdatePitch(float seconds, int32_t clamp);
    void UpdateYaw(float seconds);
    void UpdateRoll(float seconds);
    void UpdatePosition(float seconds);
    void UpdateFocusPoint(float seconds);
    void UpdateSkeletalFocus(float seconds);
    void UpdateDistance(float seconds);
    void UpdateFreeOffsets(float seconds);
    void UpdateFocusNode(float seconds, int32_t onlyFacadeController);
    int32_t CheckCollision(const SVector3& lifted, const SVector3& right, const SVector3& up,
                           const SVector3& direction, float* candidate, float targetDistance);
    void SeekFree(float seconds);
    void DeactivateBlends();
    void ClearOffsetLists();
    void TakeRelativePoseFromCamera();

    // Look-at helpers.
    SSceneNode* FindLookAtNode() const;
    /// The aim point of a node target: 1 for a bone or box-centre aim, 0 for the raised move
    /// position.
    int32_t GetNodeAim(SSceneNode* node, SVector3* aim) const;
    SQuaternion LookAtOrientation(const SVector3& aim, float yawRest, float pitchRest,
                                  float rollRest) const;
    void DeactivateLookAtOffsets();
    int32_t GetLookAtTarget(SVector3* target, int32_t forScale);
    int32_t HasRelativeFocus() const;

    // What the controller reads of the world.
    SSceneNode* FocusSceneNode() const;
    SVector3 MovePosition() const;
    ISceneQueries* LoadedScene() const;
    int32_t IsMapLoaded() const;
    int32_t IsCovered(ISceneQueries* scene, const SVector3& point) const;
    static float CameraAspect(ICamera* camera);
    static SQuadraticInterpolation<float> EasedChange(float total, float seconds);

    // Pose.
    float m_pitch = 0.0f;
    float m_yaw = 0.0f;
    float m_roll = 0.0f;
    float m_distance = DEFAULT_DISTANCE;
    float m_savedDistance = 0.0f;
    float m_savedTargetDistance = DEFAULT_DISTANCE;
    SVector3 m_focusPoint = SVector3::ZERO;
    SVector3 m_position = SVector3::ZERO;
    int32_t m_dirty = 0;

    // Links (borrowed).
    ICamera* m_camera = nullptr;
    SGraphicObject* m_focusNode = nullptr;
    ISkeletalInstance* m_focusInstance = nullptr;

    // Control.
    int32_t m_controlModel = MODEL_ORBIT;
    float m_targetDistance = DEFAULT_DISTANCE;
    int32_t m_autoReturnStarted = 0;
    int32_t m_userDistanceChange = 0;

    // Change lists.
    SChangeList<float> m_distanceList;
    SChangeList<float> m_pitchList;
    SChangeList<float> m_yawList;
    SChangeList<float> m_rollList;
    SChangeList<float> m_focusHeightList;
    SChangeList<SVector3> m_positionList;

    // Blends: while active their remaining amount is taken off what is shown.
    SQuadraticInterpolation<SVector3> m_positionBlend;
    SQuadraticInterpolation<float> m_pitchBlend;
    SQuadraticInterpolation<float> m_yawBlend;
    SQuadraticInterpolation<float> m_rollBlend;

    // Limits.
    float m_minDistance = 10.0f;
    float m_maxDistance = DEFAULT_DISTANCE;
    float m_minPitch = -60.0f * DEGREE;
    float m_maxPitch = 60.0f * DEGREE;

    // Follow pose.
    int32_t m_focusResetPending = 1;
    float m_followDistance = 0.0f;
    float m_followPitch = 0.0f;
    float m_followYaw = 0.0f;
    float m_followRoll = 0.0f;

    // Transitions.
    SQuaternionInterpolation m_rotateTo;
    SVLinearInterpolation m_moveTo;

    // Look-at target.
    int32_t m_lookAtType = 0;
    int32_t m_useNodeOrigin = 1;
    int32_t m_lookAtNodeId = -1;
    std::string m_boneName;
    SVector3 m_lookAtPoint = SVector3::ZERO;
    SQuadraticInterpolation<float> m_pitchOffset;
    SQuadraticInterpolation<float> m_yawOffset;
    SQuadraticInterpolation<float> m_rollOffset;

    // Follow and free control.
    float m_focusLift = 30.0f;
    int32_t m_collisionActive = 0;
    int32_t m_distanceModel = 1;
    float m_freeYawOffset = 0.0f;
    float m_freePitchOffset = 0.0f;
    SChangeList<float> m_yawOffsetList;
    SChangeList<float> m_pitchOffsetList;
    float m_maxYawOffset = PI * 0.25f;
    float m_maxPitchOffset = PI * 0.333f;
    float m_minPitchOffset = -PI * 0.333f;
    float m_minYawOffset = -PI * 0.25f;

    // Relative model.
    SChangeList<SVector3> m_relativeOffsetList;
    SChangeList<float> m_relativeYawList;
    SChangeList<float> m_relativePitchList;
    SChangeList<float> m_relativeRollList;
    SVector3 m_relativeOffset = SVector3::ZERO;
    float m_relativeYaw = 0.0f;
    float m_relativePitch = 0.0f;
    float m_relativeRoll = 0.0f;

    // The free-control and follow curves (they call back into this controller).
    SViewCurveControl m_curves{this};
};
} // namespace SSceneCamera
