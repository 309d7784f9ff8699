#include "engine/graphic/world/SAutoMoveBlend.h"

#include <cstring>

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
    reserved1 = 0;
    std::memset(curveData, 0, sizeof(curveData));
    relativeOrientation = SQuaternion::IDENTITY;
    keepHeight = 0;
    updateFlag = 0;
    continueAfterArrival = 0;
    extraTime = 0.0f;
    continuationVelocity = SVector3::ZERO;
    curveType = 0;
}
