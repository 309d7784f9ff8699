/*
 * Decides at each firing, from the current frame alone, whether the owner should be hidden, and
 * calls SetVisibleFade only when that differs from what the owner shows or is fading towards.
 * RemoveOwner shows the owner again, so that it does not stay hidden once the trigger is gone.
 */
#include "engine/scene/trigger/SVisibleControlTrigger.h"

#include "engine/base/io/SArchive.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/scene/trigger/STriggerServices.h"

namespace
{
// The instance's shown flag (bit 16) and its fade states.
constexpr uint64_t VISIBLE_FLAG_SHOWN = 1ull << 16;
constexpr uint32_t VISIBLE_FADING_OUT = 1;
constexpr uint32_t VISIBLE_FADING_IN = 2;

// Shown or on its way in.
bool IsOwnerShowing(const SSkeletalInstance& instance)
{
    // A running fade counts by its goal, whatever the shown flag says, so a firing during a fade
    // does not ask for the same change again.
    if (instance.fadeState == VISIBLE_FADING_IN)
        return true;
    return instance.fadeState != VISIBLE_FADING_OUT && (instance.flags & VISIBLE_FLAG_SHOWN) != 0;
}
} // namespace

void SVisibleControlTrigger::Serialize(SArchive& archive)
{
    SMeshAnimTrigger::Serialize(archive);
    if (archive.IsSaving())
    {
        // The end is stored before the start; the read keeps the same order.
        archive.WriteUInt32(visibleFade).WriteFloat(visibleEnd).WriteFloat(visibleStart);
        archive.WriteFloat(visibleFadeTime).WriteUInt32(visibleDisabled);
        return;
    }
    archive.ReadUInt32(visibleFade).ReadFloat(visibleEnd).ReadFloat(visibleStart);
    archive.ReadFloat(visibleFadeTime).ReadUInt32(visibleDisabled);
}

int32_t SVisibleControlTrigger::CopyFrom(SGraphicObject* target)
{
    const int32_t result = SMeshAnimTrigger::CopyFrom(target);
    if (SVisibleControlTrigger* copy = STriggerCopyTarget(target, this))
    {
        copy->visibleEnd = visibleEnd;
        copy->visibleStart = visibleStart;
        copy->visibleFade = visibleFade;
        copy->visibleFadeTime = visibleFadeTime;
        copy->visibleDisabled = visibleDisabled;
    }
    return result;
}

void SVisibleControlTrigger::Reset()
{
    visibleEnd = 0.0f;
    visibleStart = 0.0f;
    visibleFade = 0;
    visibleFadeTime = 0.0f;
    visibleDisabled = 0;
}

int32_t SVisibleControlTrigger::Trigger(SObject* owner, SMeshAnimChannel* /*channel*/,
                                        float /*prevFrame*/, float curFrame)
{
    SSkeletalInstance* instance = dynamic_cast<SSkeletalInstance*>(owner);
    if (instance == nullptr || visibleDisabled != 0)
        return 0;
    const int32_t faded = visibleFade != 0 ? 1 : 0;
    if (IsOwnerShowing(*instance))
    {
        // The end is exclusive: with start 10 and end 20, frame 10 hides and frame 20 shows. A
        // step from 9 to 21 hides nothing, as the previous frame is not looked at, and a range
        // with equal ends never hides.
        if (visibleStart <= curFrame && curFrame < visibleEnd)
            instance->SetVisibleFade(0, faded, visibleFadeTime);
    }
    else if (curFrame < visibleStart || curFrame >= visibleEnd)
        instance->SetVisibleFade(1, faded, visibleFadeTime);
    return 0;
}

void SVisibleControlTrigger::RemoveOwner(SObject* owner)
{
    SMeshAnimTrigger::RemoveOwner(owner);
    if (SSkeletalInstance* instance = dynamic_cast<SSkeletalInstance*>(owner))
        instance->SetVisibleFade(1, 0, visibleFadeTime);
}
