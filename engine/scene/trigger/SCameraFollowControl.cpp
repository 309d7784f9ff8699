/*
 * Keeps three float settings behind the base trigger record and does nothing else: both Trigger
 * and ProcessOwner answer 0 without looking at the owner.
 */
#include "engine/scene/trigger/SCameraFollowControl.h"

#include "engine/base/io/SArchive.h"

void SCameraFollowControl::Serialize(SArchive& archive)
{
    SMeshAnimTrigger::Serialize(archive);
    if (archive.IsSaving())
    {
        // B is stored before A, so the read below has to keep this order, or the two values would
        // change places.
        archive.WriteFloat(followValueB).WriteFloat(followValueA).WriteFloat(followValueC);
        return;
    }
    archive.ReadFloat(followValueB).ReadFloat(followValueA).ReadFloat(followValueC);
}

int32_t SCameraFollowControl::CopyFrom(SGraphicObject* target)
{
    return SMeshAnimTrigger::CopyFrom(target);
}

void SCameraFollowControl::PostLoad()
{
}

int32_t SCameraFollowControl::Trigger(SObject* /*owner*/, SMeshAnimChannel* /*channel*/,
                                      float /*prevFrame*/, float /*curFrame*/)
{
    return 0;
}

void SCameraFollowControl::Reset()
{
    SMeshAnimTrigger::Reset();
    followValueA = 0.0f;
    followValueB = 0.0f;
    followValueC = 0.1f;
}

int32_t SCameraFollowControl::ProcessOwner(SObject* /*owner*/, SMeshAnimChannel* /*channel*/)
{
    return 0;
}
