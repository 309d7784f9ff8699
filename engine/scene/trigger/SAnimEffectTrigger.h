#pragma once

#include <cstdint>
#include <string>

#include "engine/base/math/SVector3.h"
#include "engine/scene/skeletal/SMeshAnimTrigger.h"

class SSkeletalInstance;

/// Creates an effect at a bone of its owner: linked so that it follows the bone (mode 1) or
/// placed once (mode 2), optionally ended at an end frame. Linked effects are keyed by this
/// trigger on the owner, which finds and removes them again. Render thread.
class SAnimEffectTrigger : public SMeshAnimTrigger
{
    S_DECLARE_CLASS(SAnimEffectTrigger)

public:
    /// The failure line of an effect that could not be made.
    static constexpr const char* CREATE_FAILED_LINE = "Tolvek Graphic  Create SceneNode failure";

    /// The base record, then the settings in file order (rotations r2, r0, r1).
    void Serialize(SArchive& archive) override;
    int32_t CopyFrom(SGraphicObject* target) override;
    void PostLoad() override;
    /// Fires through the play position unless the trigger fires on collisions; 0.
    int32_t Trigger(SObject* owner, SMeshAnimChannel* channel, float prevFrame,
                    float curFrame) override;
    /// The base part and the numeric settings (the names stay).
    void Reset() override;
    /// Ends this trigger's effects in the step that crosses the end frame (1), and those of a
    /// sequence no longer played (0).
    int32_t CheckFire(SObject* owner, SMeshAnimChannel* channel, SAnimSequence* sequence,
                      float prevFrame, float curFrame) override;
    /// Fires at once.
    int32_t ProcessOwner(SObject* owner, SMeshAnimChannel* channel) override;
    void OnOwnerAttached(SObject* owner, SMeshAnimChannel* channel) override;
    /// Creates the effect for `owner`.
    void Fire(SObject* owner, SMeshAnimChannel* channel) override;
    /// The base removal, then the effects go unless kept (`keepTime`).
    void RemoveOwner(SObject* owner) override;
    /// RemoveOwner with the channel whose position decides the keep rule (null: none).
    void RemoveOwnerOnChannel(SObject* owner, SMeshAnimChannel* channel);

    std::string boneName;
    std::string attachGroupName;
    uint32_t twoPoint = 0;
    SVector3 rotation{0.0f, 0.0f, 0.0f};    ///< r0, r1, r2, degrees
    SVector3 endRotation{0.0f, 0.0f, 0.0f}; ///< e0, e1, e2, degrees
    SVector3 offset{0.0f, 0.0f, 0.0f};
    SVector3 endOffset{0.0f, 0.0f, 0.0f};
    SVector3 scale{1.0f, 1.0f, 1.0f};
    SVector3 scaleB{1.0f, 1.0f, 1.0f}; ///< stored and copied only
    std::string effectName;
    uint32_t attachToBone = 1;
    uint32_t effectMode = 1; ///< 1 linked to the bone, 2 placed once; others create nothing
    float keepTime = -1.0f;
    uint32_t viewFocusOnly = 0;

protected:
    ~SAnimEffectTrigger() override = default;

private:
    void ResetOwn();
    int32_t IsFocusRefused(SObject* owner) const;
};
