#pragma once

#include "engine/scene/skeletal/SMeshAnimTrigger.h"

/// Carries three settings that nothing reads; its action only answers whether the third is
/// positive. Render thread.
class SCameraStopTrigger : public SMeshAnimTrigger
{
    S_DECLARE_CLASS(SCameraStopTrigger)

public:
    void Serialize(SArchive& archive) override;
    int32_t CopyFrom(SGraphicObject* target) override;
    /// 1 when `stopValueC` is positive, else 0; nothing else.
    int32_t Trigger(SObject* owner, SMeshAnimChannel* channel, float prevFrame,
                    float curFrame) override;
    void Reset() override;

    float stopValueA = 0.0f;
    float stopValueB = 0.0f;
    float stopValueC = 0.0f;

protected:
    ~SCameraStopTrigger() override = default;
};
