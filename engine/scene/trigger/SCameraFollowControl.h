#pragma once

#include "engine/scene/skeletal/SMeshAnimTrigger.h"

/// Carries three settings that nothing reads and does nothing when called. Render thread.
class SCameraFollowControl : public SMeshAnimTrigger
{
    S_DECLARE_CLASS(SCameraFollowControl)

public:
    /// The base record, then B, A, C.
    void Serialize(SArchive& archive) override;
    /// The base part only.
    int32_t CopyFrom(SGraphicObject* target) override;
    void PostLoad() override;
    /// 0; nothing.
    int32_t Trigger(SObject* owner, SMeshAnimChannel* channel, float prevFrame,
                    float curFrame) override;
    void Reset() override;
    /// 0; nothing.
    int32_t ProcessOwner(SObject* owner, SMeshAnimChannel* channel) override;

    float followValueA = 0.0f;
    float followValueB = 0.0f;
    float followValueC = 0.1f;

protected:
    ~SCameraFollowControl() override = default;
};
