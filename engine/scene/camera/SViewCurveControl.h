#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/scene/core/SQuadraticInterpolation.h"

class ICamera;
class ICameraAction;
class SCameraAction;
struct SCameraFollowRecord;

/// The camera controller's pose as its curve models steer it: the angles (radians), the
/// position, the four blends that run out a jump (their remaining amount is taken from what is
/// shown) and the free-control offsets the controller's offset lists feed.
struct SViewCurvePose
{
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
    SVector3 position = SVector3::ZERO;
    SQuadraticInterpolation<SVector3> positionBlend;
    SQuadraticInterpolation<float> pitchBlend;
    SQuadraticInterpolation<float> yawBlend;
    SQuadraticInterpolation<float> rollBlend;
    float freeYawOffset = 0.0f;
    float freePitchOffset = 0.0f;
};

/// What the curve models read and call of the camera controller that hosts them.
class IViewCurveHost
{
public:
    /// The orientation towards the look-at target, advancing its offsets by `seconds`; 1 with
    /// `rotation` written, 0 without a target.
    virtual int32_t GetCurveLookAtRotation(SQuaternion* rotation, float seconds) = 0;
    /// The look-at target's position; 1 with `position` written, 0 without a target.
    virtual int32_t GetCurveLookAtPosition(SVector3* position) = 0;
    /// A focus node that follows no other node runs its own update first.
    virtual void UpdateCurveFocusNode(float seconds) = 0;
    /// How far the focus node stands above the current map's navigation base level (0 without
    /// a focus node or navigation).
    virtual float GetCurveFocusHeight() = 0;
    /// The camera the pose is written into (borrowed), or null.
    virtual ICamera* GetCurveCamera() = 0;
    /// Raises the camera out of the ground.
    virtual void KeepCurveCameraAboveGround() = 0;

protected:
    ~IViewCurveHost() = default;
};

/// A free-control curve: a camera action placed by an origin and a rotation, played over a
/// length, optionally carried with the look-at target and scaled about it.
struct SCameraActionFreeControlCurve
{
    SCameraAction* curve = nullptr; // one reference
    SVector3 origin = SVector3::ZERO;
    SQuaternion rotation = SQuaternion::IDENTITY;
    int32_t relative = 0;
    float length = 0.0f; // seconds
    float time = 0.0f;   // seconds
    int32_t loop = 0;
    int32_t loopKey = -1;
    float scale = 1.0f;
    SVector3 targetAtStart = SVector3::ZERO;
    /// Eased changes of the scale, without a length limit.
    std::vector<SQuadraticInterpolation<float>> scaleList;
};

/// The follow curve: a stretch of a camera action between two key points, placed, with offset
/// angles that grow over it.
struct SCameraCurveControl
{
    SCameraAction* curve = nullptr; // one reference
    float length = 0.0f;
    float time = 0.0f;
    int32_t keyA = -1;
    int32_t keyB = -1;
    int32_t withOffsets = 0;
    SVector3 origin = SVector3::ZERO;
    SQuaternion rotation = SQuaternion::IDENTITY;
    float scale = 1.0f;
    SQuadraticInterpolation<float> yawOffset;
    SQuadraticInterpolation<float> pitchOffset;
    SQuadraticInterpolation<float> rollOffset;
};

/// The camera controller's two curve-driven models: the free model playing a free-control curve
/// (with a cached one to come back to) and the curve-follow model following a follow curve.
/// The controller owns one, passes its pose to every call and answers its host questions.
/// Holds a reference on every curve it keeps. Render thread only.
class SViewCurveControl
{
public:
    /// Blend angles at or above this make PlayCurve jump (a quarter of pi).
    static constexpr float PLAY_JUMP_ANGLE = 0.7853982f;
    /// Angles above this or moves above FOLLOW_JUMP_DISTANCE make FollowCurve jump.
    static constexpr float FOLLOW_JUMP_ANGLE = 1.1623893f;
    static constexpr float FOLLOW_JUMP_DISTANCE = 200.0f;
    /// The blend of a looping curve's restart (seconds).
    static constexpr float LOOP_BLEND = 0.5f;

    explicit SViewCurveControl(IViewCurveHost* host) : m_host(host) {}
    ~SViewCurveControl();
    SViewCurveControl(const SViewCurveControl&) = delete;
    SViewCurveControl& operator=(const SViewCurveControl&) = delete;

    /// Starts a free-control curve at `startTime`, blending the pose over `blend` seconds or
    /// jumping; without an action only the settings are stored.
    void PlayCurve(SViewCurvePose& pose, ICameraAction* action, int32_t relative,
                   const SVector3& origin, const SQuaternion& rotation, int32_t loop,
                   int32_t loopKey, int32_t takeTarget, float length, float blend, float scale,
                   float startTime, const SVector3& target);
    /// Lets go of the free-control curve; 1 when it was relative (the controller then drops its
    /// look-at target in the free model).
    int32_t StopCurve();
    void CacheFreeControlCurve();
    /// Plays the cached curve again with its settings and lets the cache go.
    void RestoreFreeControlCurve(SViewCurvePose& pose, float blend);
    /// Plays the current curve again with a new placement.
    void SetCurveRelative(SViewCurvePose& pose, int32_t relative, const SVector3& origin,
                          const SQuaternion& rotation, int32_t useTime, float blend);
    /// Changes the scale to `scale` at once or over `seconds`, counting what is pending.
    void ChangeFreeModeCurveScale(float scale, float seconds);
    /// The free-control curve (borrowed), or null.
    SCameraAction* GetFreeControlCurve() const { return m_free.curve; }
    const SCameraActionFreeControlCurve& GetFreeRecord() const { return m_free; }
    const SCameraActionFreeControlCurve& GetCachedRecord() const { return m_cached; }

    /// The follow curve from key a to key b, blended to its first pose or jumping.
    void SetFollowCurve(SViewCurvePose& pose, ICameraAction* action, int32_t keyA, int32_t keyB,
                        float length, float blend, float startTime);
    /// The follow curve of a record prepared by the camera action, with its offset angles.
    void FollowCurve(SViewCurvePose& pose, ICameraAction* action, const SCameraFollowRecord& record,
                     float blend);
    /// The remaining play time of the follow curve becomes `seconds` at the same progress.
    void SetCurveLeftTime(float seconds);
    /// Stops the follow curve's three offset changes (the curve itself stays).
    void StopFollowOffsets();
    const SCameraCurveControl& GetFollowRecord() const { return m_follow; }

    /// The free model's curve step: 1 when a curve drove the camera (or holds it at its end),
    /// 0 without a curve (the controller then moves by its lists). Advances the scale list.
    int32_t UpdateFree(SViewCurvePose& pose, float seconds);
    /// The curve-follow model's step (the controller then runs its transitions and look-at).
    void UpdateFollowCurve(SViewCurvePose& pose, float seconds);

private:
    void PlaceFree(const SCameraActionFreeControlCurve& record, float time, SVector3* position,
                   SQuaternion* orientation);
    void WriteCamera(const SViewCurvePose& pose, float pitch, float yaw, float roll,
                     const SVector3& position);

    IViewCurveHost* m_host;
    SCameraActionFreeControlCurve m_free;
    SCameraActionFreeControlCurve m_cached;
    SCameraCurveControl m_follow;
};
