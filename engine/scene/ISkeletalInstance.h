#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"

/// What the graphics facade calls on a skeletal instance (`SSkeletalInstance`,
/// a scene node the facade tells apart by its class). Render thread only.
class ISkeletalInstance
{
public:
    /// Creates an effect node of the effect resource `effectName` for a trigger, with the second
    /// name, at `position`, with `value`, scaled by `scale`; nothing when the name is null or
    /// the instance is in no scene.
    virtual void CreateTriggerEffect(const char* effectName, const char* secondName,
                                     const SVector3& position, uint32_t value, float scale) = 0;
    /// Sets (`on` 1) or clears the bits of the instance's flag word.
    virtual void SetFlagBits(uint64_t bits, int32_t on) = 0;

protected:
    ~ISkeletalInstance() = default;
};
