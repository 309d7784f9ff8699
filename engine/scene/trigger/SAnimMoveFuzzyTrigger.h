#pragma once

#include <cstdint>

#include "engine/scene/skeletal/SMeshAnimTrigger.h"

/// Blurs the screen when the viewed character reaches its frame, on quality rows that draw the
/// post effects with motion blur. Render thread.
class SAnimMoveFuzzyTrigger : public SMeshAnimTrigger
{
    S_DECLARE_CLASS(SAnimMoveFuzzyTrigger)

public:
    /// The base record, then 28 bytes: the fade-in switch is stored twice and the second wins.
    void Serialize(SArchive& archive) override;
    int32_t CopyFrom(SGraphicObject* target) override;
    /// Starts the blur for the view-focus node; always 1.
    int32_t Trigger(SObject* owner, SMeshAnimChannel* channel, float prevFrame,
                    float curFrame) override;
    void Reset() override;

    float fuzzyHoldTime = 0.2f;
    uint32_t fuzzyFadeIn = 0;
    uint32_t fuzzyFadeOut = 0;
    float fuzzyFadeInTime = 0.0f;
    float fuzzyFadeOutTime = 0.0f;
    float fuzzyExtra = 1.0f;

protected:
    ~SAnimMoveFuzzyTrigger() override = default;
};
