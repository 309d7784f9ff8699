/*
 * Carries three float settings through saving, reading, copying and reset, and lets the sign of
 * the third decide what Trigger answers.
 */
#include "engine/scene/trigger/SCameraStopTrigger.h"

#include "engine/base/io/SArchive.h"
#include "engine/scene/trigger/STriggerServices.h"

void SCameraStopTrigger::Serialize(SArchive& archive)
{
    SMeshAnimTrigger::Serialize(archive);
    if (archive.IsSaving())
    {
        archive.WriteFloat(stopValueA).WriteFloat(stopValueB).WriteFloat(stopValueC);
        return;
    }
    archive.ReadFloat(stopValueA).ReadFloat(stopValueB).ReadFloat(stopValueC);
}

int32_t SCameraStopTrigger::CopyFrom(SGraphicObject* target)
{
    const int32_t result = SMeshAnimTrigger::CopyFrom(target);
    // When the target yields no copy, the base part alone has been copied and the base result is
    // still returned.
    if (SCameraStopTrigger* copy = STriggerCopyTarget(target, this))
    {
        copy->stopValueA = stopValueA;
        copy->stopValueB = stopValueB;
        copy->stopValueC = stopValueC;
    }
    return result;
}

int32_t SCameraStopTrigger::Trigger(SObject* /*owner*/, SMeshAnimChannel* /*channel*/,
                                    float /*prevFrame*/, float /*curFrame*/)
{
    // Zero does not count as positive, so a trigger that was just reset answers 0.
    return stopValueC > 0.0f ? 1 : 0;
}

void SCameraStopTrigger::Reset()
{
    SMeshAnimTrigger::Reset();
    stopValueA = 0.0f;
    stopValueB = 0.0f;
    stopValueC = 0.0f;
}
