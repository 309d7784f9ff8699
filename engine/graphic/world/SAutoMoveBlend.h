#pragma once

#include <cstdint>
#include <string>

#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/graphic/world/SMotionCurve.h"
#include "engine/sceneapi/SClientRotBlend.h"

/// The automatic move a scene node carries out frame by frame: what the facade's move
/// operations fill and the node's update reads. Every node embeds one.
struct SAutoMoveBlend
{
    uint32_t mode;           ///< 0 none; the facade starts 2, 3, 5 or 6
    uint32_t hasTargetNode;  ///< 1 when a target node id is given
    int32_t targetNodeId;    ///< the node aimed at
    std::string targetPoint; ///< named point of a skeletal target; empty: its box centre
    SVector3 auxiliary;
    SVector3 target;       ///< target point, unit direction or screen point
    uint32_t faceMovement; ///< non-zero: the node faces its direction of movement
    float speed;           ///< world units per second; used when the time is 0
    uint32_t active;
    uint32_t arrived;
    uint32_t reserved0;
    SVector3 startPoint;
    int32_t linkedNodeId;
    uint32_t aimFlag;
    float time; ///< seconds of a timed move; 0: move by speed
    float elapsed;
    uint32_t targetPointCode; ///< which point of the target is aimed at
    float arc;                ///< height factor of the arcing move (mode 3)
    SVector3 driftVelocity;   ///< the drifting move's (mode 4) sideways velocity
    /// The curved moves' points. Mode 5: the four spline points (it ends on `control2`).
    /// Mode 6: `control0` the first point's offset from the start, `control1` the node's scale
    /// when the move began, `control2` x and y the target and initial size, `control3` the last
    /// point's offset from the target.
    SVector3 control0;
    SVector3 control1;
    SVector3 control2;
    SVector3 control3;
    SQuaternion relativeOrientation;
    uint32_t keepHeight;
    uint32_t stretchAlongX; ///< the stretching move (mode 9) stretches x instead of z
    uint32_t continueAfterArrival;
    float extraTime;
    SVector3 continuationVelocity;
    SMotionCurveType curveType;

    SAutoMoveBlend();
    /// Every field back to its default.
    void Clear();
};

/// A node's client logic move blend: a straight move at a velocity for a duration, or at the
/// speed of the action named.
struct SClientLogicMoveBlend
{
    SVector3 velocity = SVector3::ZERO; ///< world units per second
    float duration = 0.0f;              ///< seconds
    float rate = 0.0f;                  ///< the action rate that drives it
    char actionName[64] = {};           ///< empty: none
};
