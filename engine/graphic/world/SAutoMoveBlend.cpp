/*
 * Puts an automatic move into its idle state, with mode 0, no target node id and zero speed and
 * time. The constructor ends in Clear, so a new blend and a cleared one are alike, and a new field
 * needs its default in Clear.
 */
#include "engine/graphic/world/SAutoMoveBlend.h"

SAutoMoveBlend::SAutoMoveBlend()
{
    targetPoint.clear();
    relativeOrientation = SQuaternion::IDENTITY;
    Clear();
}

void SAutoMoveBlend::Clear()
{
    mode = 0;
    hasTargetNode = 1;
    targetNodeId = -1;
    targetPoint.clear();
    auxiliary = SVector3::ZERO;
    target = SVector3::ZERO;
    faceMovement = 1;
    speed = 0.0f;
    active = 0;
    arrived = 0;
    reserved0 = 0;
    startPoint = SVector3::ZERO;
    linkedNodeId = -1;
    aimFlag = 0;
    time = 0.0f;
    elapsed = 0.0f;
    targetPointCode = 1;
    arc = 0.0f;
    driftVelocity = SVector3::ZERO;
    control0 = SVector3::ZERO;
    control1 = SVector3::ZERO;
    control2 = SVector3::ZERO;
    control3 = SVector3::ZERO;
    relativeOrientation = SQuaternion::IDENTITY;
    keepHeight = 0;
    stretchAlongX = 0;
    continueAfterArrival = 0;
    extraTime = 0.0f;
    continuationVelocity = SVector3::ZERO;
    curveType = 0;
}
