#pragma once

#include <cstdint>

#include "engine/scene/skeletal/SMeshAnimTrigger.h"

/// Hides its owner while the play position is inside a frame range, switched or faded. Render
/// thread.
class SVisibleControlTrigger : public SMeshAnimTrigger
{
    S_DECLARE_CLASS(SVisibleControlTrigger)

public:
    void Serialize(SArchive& archive) override;
    int32_t CopyFrom(SGraphicObject* target) override;
    /// Hides a shown owner inside [start, end) and shows a hidden one outside; always 0.
    int32_t Trigger(SObject* owner, SMeshAnimChannel* channel, float prevFrame,
                    float curFrame) override;
    /// The own settings only (the base part stays).
    void Reset() override;
    /// The base removal, then the owner is shown without fade.
    void RemoveOwner(SObject* owner) override;

    float visibleEnd = 0.0f;
    float visibleStart = 0.0f;
    uint32_t visibleFade = 0;
    float visibleFadeTime = 0.0f; ///< seconds
    uint32_t visibleDisabled = 0;

protected:
    ~SVisibleControlTrigger() override = default;
};
