#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"
#include "engine/scene/skeletal/SMeshAnimTrigger.h"

/// Shakes the scene camera, weakened by the camera's distance from the owner and scaled by the
/// owner's shake factor. Render thread.
class SCameraShakeTrigger : public SMeshAnimTrigger
{
    S_DECLARE_CLASS(SCameraShakeTrigger)

public:
    /// The base record, then the settings; the offsets are stored before the rotations.
    void Serialize(SArchive& archive) override;
    int32_t CopyFrom(SGraphicObject* target) override;
    /// Adds the shake to the scene camera; always 0.
    int32_t Trigger(SObject* owner, SMeshAnimChannel* channel, float prevFrame,
                    float curFrame) override;
    /// The shake settings only (the base part stays).
    void Reset() override;

    float shakeDuration = 1.0f;
    SVector3 shakeFrequency{10.0f, 10.0f, 10.0f};
    SVector3 shakeRotation{10.0f, 10.0f, 10.0f}; ///< degrees
    SVector3 shakeOffset{10.0f, 10.0f, 10.0f};
    float shakeDecay = 10.0f;
    float shakeRange = 100.0f; ///< in units of the facade's distance scale
    uint32_t shakeOffsetMode = 1;
    uint32_t shakeRandomPhase = 0;
    uint32_t useDistance = 1;
    uint32_t needsOwner = 0;
    SVector3 shakePhase{0.0f, 0.0f, 0.0f}; ///< not stored

protected:
    ~SCameraShakeTrigger() override = default;
};
