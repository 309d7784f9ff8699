#include <cstdint>
#include <cstring>

#include "client/logic/combat/SSkillDDData.h"
#include "client/logic/combat/SSkillDDParser.h"
#include "tests/fuzz/TFuzzTarget.h"

// A skill's cast-control data file ("./settings/skill/data/<id>.sdd") as the
// control set reads it: the parser either refuses the bytes or consumes at
// most them, and what it keeps holds together: frame numbers and group ends
// within the file's 16 bits, texts cut at their zero byte and never longer
// than the file, the damage frames named by the header among the key frames,
// exactly the group with the highest id marked last, and every key frame
// found again under its own frame number.
namespace fuzz_skill_data
{
bool Within16(int32_t value)
{
    return value >= 0 && value <= 0xFFFF;
}

void CheckFrame(const SSkillDDTransKeyFrame& frame, uint32_t key, size_t size)
{
    TFUZZ_CHECK(Within16(frame.Frame) && static_cast<uint32_t>(frame.Frame) == key);
    TFUZZ_CHECK(Within16(frame.DeltaFrame) && frame.Flag <= 0xFFFFu);
    TFUZZ_CHECK(frame.DeltaX >= -32768 && frame.DeltaX <= 32767);
    TFUZZ_CHECK(frame.Script.size() <= size);
    TFUZZ_CHECK(std::memchr(frame.Script.data(), 0, frame.Script.size()) == nullptr);
}

void CheckData(SSkillDDData& data, size_t size)
{
    TFUZZ_CHECK(Within16(data.TotalFrames) && Within16(data.DoneFrame) && Within16(data.Radius));
    TFUZZ_CHECK(Within16(data.StartDmgKeyFrame) && Within16(data.EndDmgKeyFrame));
    bool anyDamage = false;
    for (auto& [key, frame] : data.AtkerKeyFrames)
    {
        CheckFrame(frame, key, size);
        TFUZZ_CHECK(data.GetAtkerKeyFrame(static_cast<int32_t>(key)) == &frame);
        anyDamage = anyDamage || (frame.Flag & SSkillDDTransKeyFrame::FLAG_DAMAGE) != 0;
    }
    // A damage frame seen in the file keeps its frame number among the keys, even when a
    // later key frame of that number took its place.
    if (anyDamage || data.StartDmgKeyFrame != 0)
    {
        TFUZZ_CHECK(data.GetAtkerKeyFrame(data.StartDmgKeyFrame) != nullptr);
        TFUZZ_CHECK(data.GetAtkerKeyFrame(data.EndDmgKeyFrame) != nullptr);
    }
    TFUZZ_CHECK(data.DeferData.size() <= 256);
    for (auto& [id, group] : data.DeferData)
    {
        const bool last = id == data.DeferData.rbegin()->first;
        TFUZZ_CHECK(group.Flag == (last ? SSkillDDDeferData::FLAG_LAST : 0u));
        TFUZZ_CHECK(Within16(group.EndFrame));
        TFUZZ_CHECK(data.GetDeferData(static_cast<int32_t>(id)) == &group);
        for (auto& [key, frame] : group.KeyFrames)
        {
            CheckFrame(frame, key, size);
            TFUZZ_CHECK(group.GetKeyFrame(static_cast<int32_t>(key)) == &frame);
        }
    }
}
} // namespace fuzz_skill_data

TFUZZ_TARGET(skill_data)
{
    // The control set reads files of up to 2 MiB; smaller inputs reach every branch.
    if (size > 1u << 18)
        return;
    SSkillDDData parsed;
    const int32_t used = SSkillDDParser::Parse(data, static_cast<uint32_t>(size), &parsed);
    TFUZZ_CHECK(used == -1 || (used >= 0 && static_cast<size_t>(used) <= size));
    if (used >= 0)
        fuzz_skill_data::CheckData(parsed, size);
}
