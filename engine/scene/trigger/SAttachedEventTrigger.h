#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/skeletal/SMeshAnimTrigger.h"

/// Hides attachments of its owner at one frame and shows them again at another. Render thread.
class SAttachedEventTrigger : public SMeshAnimTrigger
{
    S_DECLARE_CLASS(SAttachedEventTrigger)

public:
    /// The base record, then the settings; `startHidden` is recomputed from the two frames.
    void Serialize(SArchive& archive) override;
    int32_t CopyFrom(SGraphicObject* target) override;
    /// Hides or shows in the step that passes the hide or the show frame; 1 once a channel with
    /// a sequence is given, else 0.
    int32_t Trigger(SObject* owner, SMeshAnimChannel* channel, float prevFrame,
                    float curFrame) override;
    /// The own settings only (the base part stays).
    void Reset() override;
    /// The base removal; with `restoreOnRemove` the attachments are shown.
    void RemoveOwner(SObject* owner) override;
    /// Applies the start state (hidden when the show frame is not after the hide frame).
    int32_t ProcessOwner(SObject* owner, SMeshAnimChannel* channel) override;

    uint32_t attachGroupKind = 2; ///< 0 "OwnerStatic", 1 "Effect", other: the group `attachName`
    uint32_t attachMatchMode = 0; ///< 1 name prefix, 2 name suffix (kinds 0 and 1)
    std::string attachName;
    float hideTime = 0.0f;
    float showTime = 0.0f;
    uint32_t restoreOnRemove = 1;
    uint32_t startHidden = 1;

protected:
    ~SAttachedEventTrigger() override = default;

private:
    void ApplyVisibility(SObject* owner, int32_t visible);
};
