/*
 * Saves, loads and copies a record made of a time, an offset, a rotation and two strings.
 */
#include "engine/scene/trigger/SSkillRepresentFrame.h"

#include "engine/base/io/SArchive.h"

void SSkillRepresentFrame::Serialize(SArchive& archive)
{
    // Saving and loading walk this one table, so its order is the stored order, and a new entry
    // changes the layout for both.
    float* values[7] = {&frameTime,       &frameOffset.x,   &frameOffset.y,  &frameOffset.z,
                        &frameRotation.x, &frameRotation.y, &frameRotation.z};
    if (archive.IsSaving())
    {
        for (float* value : values)
            archive.WriteFloat(*value);
        archive.WriteString(frameBone);
        archive.WriteString(frameEffect);
        return;
    }
    for (float* value : values)
        archive.ReadFloat(*value);
    archive.ReadString(frameBone);
    archive.ReadString(frameEffect);
}

int32_t SSkillRepresentFrame::CopyFrom(SGraphicObject* target)
{
    if (target == nullptr)
        return 0;
    SSkillRepresentFrame* frame = target->IsKindOf(&SSkillRepresentFrame::s_runtime)
                                      ? dynamic_cast<SSkillRepresentFrame*>(target)
                                      : nullptr;
    // Another class or the object itself counts as success with nothing copied; a null target
    // alone returns 0.
    if (frame == nullptr || frame == this)
        return 1;
    frame->frameTime = frameTime;
    frame->frameOffset = frameOffset;
    frame->frameRotation = frameRotation;
    frame->frameBone = frameBone;
    frame->frameEffect = frameEffect;
    return 1;
}
