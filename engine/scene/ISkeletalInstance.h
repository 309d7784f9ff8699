#pragma once

#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"

/// What the graphics facade calls on a skeletal instance (`SSkeletalInstance`,
/// a scene node the facade tells apart by its class). Render thread only.
class ISkeletalInstance
{
public:
    /// Creates an effect node named `effectName` linked to the bone `boneName` (empty: the
    /// instance itself) at `offset` turned by `rotation`, scaled by `scale`; nothing when the
    /// name is null or the instance is in no scene.
    virtual void CreateTriggerEffect(const char* effectName, const char* boneName,
                                     const SVector3& offset, const SQuaternion& rotation,
                                     float scale) = 0;

protected:
    ~ISkeletalInstance() = default;
};
