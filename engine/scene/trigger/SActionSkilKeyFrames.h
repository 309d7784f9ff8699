#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/skeletal/ISkillKeyFrameMarkers.h"
#include "engine/scene/skeletal/SMeshAnimTrigger.h"

class SSkeletalInstance;
class SSkillRepresentFrame;

/// The trigger that marks the presentation frames of a skill in an attack sequence. Each step it
/// looks at every key frame itself: a passed key frame asks the logic (the channel's key-frame
/// callback) whether to show its effect, and the end marker calls the channel's end callback.
/// The two markers are also the targets of seeking by key frame.
///
/// Render thread; the logic answers through callback records when a render thread runs, at once
/// without one.
class SActionSkilKeyFrames : public SMeshAnimTrigger, public ISkillKeyFrameMarkers
{
    S_DECLARE_CLASS(SActionSkilKeyFrames)

public:
    /// The logic's event kinds of a key frame and of the end marker.
    static constexpr uint32_t KIND_KEY_FRAME = 4;
    static constexpr uint32_t KIND_KEY_FRAMES_END = 5;

    void Serialize(SArchive& archive) override;
    int32_t CopyFrom(SGraphicObject* target) override;
    /// 0 for an owner that is not a skeletal instance or a null channel; else 1.
    int32_t Trigger(SObject* owner, SMeshAnimChannel* channel, float prevFrame,
                    float curFrame) override;
    /// Both markers to 0 and the key frames released (the base part stays).
    void Reset() override;
    float GetEndMarker() const override { return endMarker; }
    float GetSeekMarker() const override { return seekMarker; }

    std::vector<SSkillRepresentFrame*> keyFrames; ///< owned; entries may be null
    float endMarker = 0.0f;  ///< the end callback's frame; seek target 1 at 0.25 before it
    float seekMarker = 0.0f; ///< seek target 2

protected:
    ~SActionSkilKeyFrames() override;

private:
    void ReleaseKeyFrames();
    void HandleKeyFrame(SSkillRepresentFrame& frame, SSkeletalInstance& owner,
                        SMeshAnimChannel& channel, uint32_t ordinal, uint32_t isLast);
    void CallEnd(SSkeletalInstance& owner, SMeshAnimChannel& channel);
};
