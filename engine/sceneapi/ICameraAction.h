#pragma once

#include <cstdint>

#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"

class SGraphicObject;
struct SSceneHost;

/// The logic rotation and position as the camera actions take them: logic units, 65535 to a turn.
struct SCameraActionPose
{
    int32_t position[3];
    int32_t rotation[3]; ///< pitch, yaw, roll
};

/// What the camera controller keeps while it follows a camera action toward a target.
struct SCameraFollowRecord
{
    int32_t firstKey = -1;
    int32_t secondKey = -1;
    SVector3 offset = SVector3::ZERO;
    SQuaternion orientation = SQuaternion::IDENTITY;
    int32_t flag = 1;
    float value0 = 0.0f;
    float value1 = 0.0f;
    float time = 0.0f; ///< seconds
    float scale = 1.0f;
    float length = 0.0f; ///< seconds, the action's duration
    /// The angles asked for less key b's: the yaw, pitch and roll differences (radians).
    float angleOffsets[3] = {0.0f, 0.0f, 0.0f};
};

/// What the graphics facade uses of a camera action (`SCameraAction`, a key-pointed camera
/// track of a map). Render thread only.
class ICameraAction
{
public:
    /// Hands the object the facade's parts it works with (borrowed, outliving it; null: none).
    virtual void SetSceneHost(const SSceneHost* host) = 0;
    /// The action's start point and orientation from the logic start and end poses.
    virtual void Play(const SCameraActionPose& start, const SCameraActionPose& end, SVector3* point,
                      SQuaternion* orientation) = 0;
    /// Back to its start; its own duration holds again.
    virtual void Reset() = 0;
    /// The action's length in seconds.
    virtual float GetDuration() = 0;
    /// The index of the key point of that name, or -1 (also for null).
    virtual int32_t FindKeyPoint(const char* name) = 0;
    /// The time fraction (0 to 1) of the key point at `index`.
    virtual float GetKeyPointFraction(int32_t index) = 0;
    /// Prepares `record` to follow the action from `start` to `target` with the radian angles.
    virtual void FollowCurve(const SVector3& start, const SVector3& target, const SVector3& angles,
                             SCameraFollowRecord* record) = 0;
    /// Evaluates and rebuilds the curves unless they are built.
    virtual void BuildCurves() = 0;
    /// Seeks to the fraction `fraction` (0 to 1); stores it as the progress and `elapsed` (s).
    virtual void SeekTo(float fraction, float elapsed) = 0;
    /// The scene nodes the action moves: a node joins or leaves the list.
    virtual void AddNode(SGraphicObject* node) = 0;
    virtual void RemoveNode(SGraphicObject* node) = 0;

    // What a scene node the action drives calls.

    /// Nonzero once the action is prepared to drive nodes.
    virtual int32_t IsPrepared() = 0;
    /// Prepares the action (its curves) to drive nodes.
    virtual void Prepare() = 0;
    /// Places `node` at the fraction `t` (0 to 1) of the action's way.
    virtual void ApplyToNode(SGraphicObject* /*node*/, float /*t*/) = 0;
    /// The action's rotation at the fraction `t`.
    virtual SQuaternion GetCurveRotation(float /*t*/) = 0;
    /// Lets go of `node`: the action no longer drives it.
    virtual void StopMoveNode(SGraphicObject* node) = 0;

protected:
    ~ICameraAction() = default;
};
