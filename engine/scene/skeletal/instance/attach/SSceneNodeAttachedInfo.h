#pragma once

#include <cstdint>
#include <string>

#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"

class SMeshAnimTrigger;

/// How a linked scene node hangs on a skeletal instance: the bone and the point on it, the
/// trigger that made the link, and whether the node rides the instance.
struct SSceneNodeAttachedInfo
{
    std::string boneName; ///< empty: the instance origin
    SQuaternion rotation = SQuaternion::IDENTITY;
    SVector3 offset = SVector3::ZERO;
    SVector3 scale = {1.0f, 1.0f, 1.0f};
    SMeshAnimTrigger* trigger = nullptr; ///< the trigger that made the link (not counted), or null
    uint32_t followMode = 1;             ///< 0: the per-frame placement leaves the node alone
    uint32_t deferred = 0;               ///< nonzero: placed by the per-frame step, not on linking
    uint32_t hasExtraName = 0;
    uint32_t ride = 0; ///< nonzero: the node rides the instance
    /// With `hasExtraName`: the linked node's own "Effect" point brought onto the bone.
    std::string extraName;
};
