#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/skeletal/SMeshAnimTrigger.h"

/// Plays a face action on its owner and switches the default face on or off. Render thread.
class SFaceActionTrigger : public SMeshAnimTrigger
{
    S_DECLARE_CLASS(SFaceActionTrigger)

public:
    void Serialize(SArchive& archive) override;
    int32_t CopyFrom(SGraphicObject* target) override;
    /// 0 without an owner, else 1 (the action played on a skeletal owner).
    int32_t Trigger(SObject* owner, SMeshAnimChannel* channel, float prevFrame,
                    float curFrame) override;
    void Reset() override;
    /// The base removal, then the action stops and the default face plays again.
    void RemoveOwner(SObject* owner) override;

    std::string faceActionName;
    uint32_t keepDefaultFace = 1;

protected:
    ~SFaceActionTrigger() override = default;
};
