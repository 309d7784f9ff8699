/*
 * Puts a pose record into its starting state, on construction and again on reuse.
 */
#include "engine/scene/skeletal/instance/pose/SFrameThreadData.h"

void SFrameThreadData::Init()
{
    boneMatrices.clear();
    values[0] = values[1] = values[2] = 0;
    lastFrame = -1;
    value2 = 2;
    value64 = 0;
    // Only the state is reset: growing an empty box through SPoseMath::GrowBox overwrites both
    // corners with the first point.
    boneBox.state = SBox::EMPTY;
    rootRotation = SQuaternion::IDENTITY;
    for (SChannelSnapshot& snapshot : snapshots)
    {
        snapshot.sequence = nullptr;
        snapshot.value0 = 0;
        snapshot.time = 0.0f;
        snapshot.weight = 0.0f;
        snapshot.bodyPart = 2;
        snapshot.actionFlags = 0;
        snapshot.actionRotation = SQuaternion::IDENTITY;
        snapshot.value1 = 0;
        snapshot.rootOffset = SVector3::ZERO;
    }
}
