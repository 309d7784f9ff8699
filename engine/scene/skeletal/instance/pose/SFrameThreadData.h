#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/scene/skeletal/STLAllocator16Aligned.h"

class SAnimSequence;

/// What a frame record keeps of one channel (no operation of this system fills these: they keep
/// their Init values, so the queries reading them find no sequence).
struct SChannelSnapshot
{
    SAnimSequence* sequence = nullptr;
    int32_t value0 = 0;
    float time = 0.0f;
    float weight = 0.0f;
    int32_t bodyPart = 2;
    uint32_t actionFlags = 0;
    SQuaternion actionRotation = SQuaternion::IDENTITY;
    int32_t value1 = 0;
    SVector3 rootOffset = SVector3::ZERO;
    std::string actionName;
};

/// The pose record of one frame: the bone matrices the pose evaluation writes and the drawing
/// reads, the bone box and the root rotation. Render thread only.
struct SFrameThreadData
{
    static constexpr uint32_t SNAPSHOT_COUNT = 4;

    SFrameThreadData() { Init(); }

    /// Empties the matrices and sets every value back (the snapshots' names stay).
    void Init();

    std::vector<SMatrix4, STLAllocator16Aligned<SMatrix4>> boneMatrices;
    SChannelSnapshot snapshots[SNAPSHOT_COUNT];
    int32_t values[3] = {0, 0, 0};
    SBox boneBox{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, SBox::EMPTY};
    SQuaternion rootRotation = SQuaternion::IDENTITY;
    int32_t lastFrame = -1;
    int32_t value2 = 2;
    uint64_t value64 = 0;
};
