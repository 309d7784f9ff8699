/*
 * Holds the settings every animation trigger shares and the default answers a kind inherits when
 * it overrides nothing. The check methods all end in IsEndDue, which looks only at the end time;
 * `time` and `fireMode` are stored here but not acted on. Because one trigger serves many
 * instances, the owner list alone tells them apart, and it holds object ids, so an entry neither
 * keeps an instance alive nor points to it.
 */
#include "engine/scene/skeletal/SMeshAnimTrigger.h"

#include <algorithm>

#include "engine/base/io/SArchive.h"

void SMeshAnimTrigger::Serialize(SArchive& archive)
{
    if (archive.IsSaving())
    {
        // The order must match the reads below, since nothing in the data marks a field. The
        // legacy word is not written, so a saved record reads back correctly only under a version
        // above 319.
        archive.WriteFloat(time);
        archive.WriteString(triggerName);
        archive.WriteUInt32(wakeOnPlay);
        archive.WriteUInt32(reservedValue);
        archive.WriteUInt32(hasEndTime);
        archive.WriteFloat(endTime);
        archive.WriteUInt32(fireOnCollision);
        archive.WriteUInt32(fireMode);
        return;
    }
    archive.ReadFloat(time);
    archive.ReadString(triggerName);
    archive.ReadUInt32(wakeOnPlay);
    archive.ReadUInt32(reservedValue);
    // The word is read only to move past it: version 319 has it, 320 does not. Without this,
    // `hasEndTime` and all fields after it would be read 4 bytes early.
    if (archive.GetVersion() <= LEGACY_WORD_VERSION)
    {
        uint32_t legacy = 0;
        archive.ReadUInt32(legacy);
    }
    archive.ReadUInt32(hasEndTime);
    archive.ReadFloat(endTime);
    archive.ReadUInt32(fireOnCollision);
    archive.ReadUInt32(fireMode);
}

int32_t SMeshAnimTrigger::CopyFrom(SGraphicObject* target)
{
    if (target == nullptr)
        return 0;
    SMeshAnimTrigger* trigger = target->IsKindOf(&SMeshAnimTrigger::s_runtime)
                                    ? dynamic_cast<SMeshAnimTrigger*>(target)
                                    : nullptr;
    // A target of another class, or this trigger itself, still gives 1 although nothing is copied;
    // 0 is kept for null.
    if (trigger == nullptr || trigger == this)
        return 1;
    trigger->time = time;
    trigger->triggerName = triggerName;
    trigger->wakeOnPlay = wakeOnPlay;
    trigger->reservedValue = reservedValue;
    trigger->hasEndTime = hasEndTime;
    trigger->endTime = endTime;
    trigger->fireOnCollision = fireOnCollision;
    trigger->fireMode = fireMode;
    return 1;
}

int32_t SMeshAnimTrigger::IsSpecial()
{
    return 0;
}

void SMeshAnimTrigger::Reset()
{
    time = 0.0f;
    reservedValue = 0;
    wakeOnPlay = 0;
    hasEndTime = 0;
    endTime = 0.0f;
    fireOnCollision = 0;
    fireMode = 1;
    triggerName.clear();
    sequenceName.clear();
}

int32_t SMeshAnimTrigger::IsEndDue(float prevFrame, float curFrame) const
{
    if (hasEndTime == 0 || endTime == 0.0f)
        return 0;
    // The window is open at the start and closed at the end, so adjoining steps report an end time
    // once: with endTime 10, the step 8 to 10 is due and 10 to 12 is not. A step that stands still
    // or runs backwards is never due.
    return prevFrame < endTime && endTime <= curFrame ? 1 : 0;
}

int32_t SMeshAnimTrigger::CheckFire(SObject*, SMeshAnimChannel*, SAnimSequence*, float prevFrame,
                                    float curFrame)
{
    return IsEndDue(prevFrame, curFrame);
}

int32_t SMeshAnimTrigger::CheckFireOnEnd(SObject*, SMeshAnimChannel*, float prevFrame,
                                         float curFrame)
{
    return IsEndDue(prevFrame, curFrame);
}

int32_t SMeshAnimTrigger::ProcessOwner(SObject*, SMeshAnimChannel*)
{
    return 0;
}

void SMeshAnimTrigger::OnOwnerAttached(SObject*, SMeshAnimChannel*)
{
}

void SMeshAnimTrigger::Fire(SObject*, SMeshAnimChannel*)
{
}

float SMeshAnimTrigger::GetTime()
{
    return time;
}

void SMeshAnimTrigger::SetTime(float frame)
{
    time = frame;
}

int32_t SMeshAnimTrigger::IsForOwner(SObject* owner)
{
    // A null owner matches whatever the list holds, even when it is empty.
    if (owner == nullptr)
        return 1;
    return std::find(owners.begin(), owners.end(), owner->GetObjectId()) != owners.end() ? 1 : 0;
}

void SMeshAnimTrigger::AddOwner(SObject* owner)
{
    if (owner == nullptr)
        return;
    // The search before the insert keeps ids unique, so a repeated call has no effect.
    if (std::find(owners.begin(), owners.end(), owner->GetObjectId()) == owners.end())
        owners.push_back(owner->GetObjectId());
}

void SMeshAnimTrigger::RemoveOwner(SObject* owner)
{
    if (owner == nullptr)
        return;
    owners.erase(std::remove(owners.begin(), owners.end(), owner->GetObjectId()), owners.end());
}

void SMeshAnimTrigger::SetName(const char* name)
{
    if (name != nullptr)
        sequenceName = name;
}
