#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/scene/core/SVLinearInterpolation.h"

class SAnimSequence;

/// One bone of the pose a transition starts from.
struct SPoseTransHelp
{
    SQuaternion rotation = SQuaternion::IDENTITY;
    SVector3 translation = SVector3::ZERO;
};

/// The pose transition that softens a stop or a change of action: the pose it starts from and
/// its weight going from 1 to 0.
struct SPoseTransition
{
    std::vector<SPoseTransHelp> pose;
    SVLinearInterpolation weight; ///< the weight is the x component
    int32_t bodyPart = 2;
    SAnimSequence* sequence = nullptr;
    int32_t flag = 0;
};
