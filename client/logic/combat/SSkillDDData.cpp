#include "client/logic/combat/SSkillDDData.h"

namespace
{
// The entry of a map keyed by frame or group number; null for a negative
// key (no file value is) or none.
template <class T> T* Find(std::map<uint32_t, T>& entries, int32_t key)
{
    if (key < 0)
        return nullptr;
    auto found = entries.find(static_cast<uint32_t>(key));
    return found == entries.end() ? nullptr : &found->second;
}
} // namespace

SSkillDDTransKeyFrame* SSkillDDDeferData::GetKeyFrame(int32_t frame)
{
    return Find(KeyFrames, frame);
}

SSkillDDTransKeyFrame* SSkillDDData::GetAtkerKeyFrame(int32_t frame)
{
    return Find(AtkerKeyFrames, frame);
}

SSkillDDDeferData* SSkillDDData::GetDeferData(int32_t groupId)
{
    return Find(DeferData, groupId);
}
