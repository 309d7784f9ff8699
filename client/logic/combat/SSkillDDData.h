#pragma once

#include <cstdint>
#include <map>
#include <string>

/// One key frame of a skill's cast-control data: a movement delta, flags
/// (bit 0: a damage key frame) and a script text. Scripts may write every
/// number, beyond the file's 16 bits too (frame numbers are signed so that a
/// script's -1 reads back as -1). `Frame` is the key the frame was loaded
/// under; changing it does not move the frame. Owned by its SSkillDDData;
/// logic thread.
struct SSkillDDTransKeyFrame
{
    /// Flag bit of a damage key frame.
    static constexpr uint32_t FLAG_DAMAGE = 1;

    int32_t Frame = 0;
    int32_t DeltaX = 0;
    int32_t DeltaY = 0;
    int32_t DeltaZ = 0;
    int32_t DeltaFrame = 0;
    uint32_t Flag = 0;
    /// Not in the file: scripts set it before they read it.
    int32_t SpecialParam = 0;
    std::string Script;

    /// The key frame's script text ("" for none).
    const char* GetScript() const { return Script.c_str(); }
};

/// A group of deferred key frames, by frame number.
struct SSkillDDDeferData
{
    /// Flag bit of the group with the highest id of its data.
    static constexpr uint32_t FLAG_LAST = 1;

    int32_t EndFrame = 0;
    uint32_t Flag = 0;
    std::map<uint32_t, SSkillDDTransKeyFrame> KeyFrames;

    /// The key frame with that frame number (owned by the group), or null.
    SSkillDDTransKeyFrame* GetKeyFrame(int32_t frame);
};

/// The cast-control data of one control-data id: the cast's frame counts,
/// the attacker's key frames by frame number and the deferred groups by
/// group id. `StartDmgKeyFrame` and `EndDmgKeyFrame` are the frames of the
/// first and the last damage key frame in file order, 0 without any.
struct SSkillDDData
{
    int32_t TotalFrames = 0;
    int32_t DoneFrame = 0;
    uint32_t Flags = 0;
    int32_t Radius = 0;
    int32_t StartDmgKeyFrame = 0;
    int32_t EndDmgKeyFrame = 0;
    std::map<uint32_t, SSkillDDTransKeyFrame> AtkerKeyFrames;
    std::map<uint32_t, SSkillDDDeferData> DeferData;

    /// The attacker key frame with that frame number (owned by the data), or null.
    SSkillDDTransKeyFrame* GetAtkerKeyFrame(int32_t frame);
    /// The deferred group with that id (owned by the data), or null.
    SSkillDDDeferData* GetDeferData(int32_t groupId);
};
