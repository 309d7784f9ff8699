#pragma once

/// The two markers of a skill's key-frame trigger that a skeletal instance seeks to (seeking by
/// key frame): the end marker, where the end callback fires, and the seek marker, in frames of
/// the sequence. The instance finds it among the sequence's triggers by a dynamic cast; the
/// key-frame trigger implements it. Render thread.
class ISkillKeyFrameMarkers
{
public:
    virtual float GetEndMarker() const = 0;
    virtual float GetSeekMarker() const = 0;

protected:
    ~ISkillKeyFrameMarkers() = default;
};
