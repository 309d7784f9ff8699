/*
 * Plays a named face action on a skeletal instance and undoes it when the owner is removed.
 * Trigger starts the action and sets the default face from keepDefaultFace; RemoveOwner stops the
 * action by the same name, so the name must not change between the two calls.
 */
#include "engine/scene/trigger/SFaceActionTrigger.h"

#include "engine/base/io/SArchive.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/scene/trigger/STriggerServices.h"

void SFaceActionTrigger::Serialize(SArchive& archive)
{
    SMeshAnimTrigger::Serialize(archive);
    if (archive.IsSaving())
    {
        archive.WriteString(faceActionName).WriteUInt32(keepDefaultFace);
        return;
    }
    archive.ReadString(faceActionName).ReadUInt32(keepDefaultFace);
}

int32_t SFaceActionTrigger::CopyFrom(SGraphicObject* target)
{
    const int32_t result = SMeshAnimTrigger::CopyFrom(target);
    if (SFaceActionTrigger* copy = STriggerCopyTarget(target, this))
    {
        copy->faceActionName = faceActionName;
        copy->keepDefaultFace = keepDefaultFace;
    }
    return result;
}

void SFaceActionTrigger::Reset()
{
    SMeshAnimTrigger::Reset();
    faceActionName.clear();
    keepDefaultFace = 1;
}

int32_t SFaceActionTrigger::Trigger(SObject* owner, SMeshAnimChannel* /*channel*/,
                                    float /*prevFrame*/, float /*curFrame*/)
{
    if (owner == nullptr)
        return 0;
    SSkeletalInstance* instance = dynamic_cast<SSkeletalInstance*>(owner);
    if (instance == nullptr)
        return 1;
    // With an empty name the default face is left alone too, and keepDefaultFace has no effect.
    if (!faceActionName.empty())
    {
        instance->PlayFacialAction(faceActionName.c_str(), 0, 0, 1.0f);
        instance->EnableDefaultFaceAction(static_cast<int32_t>(keepDefaultFace));
    }
    return 1;
}

void SFaceActionTrigger::RemoveOwner(SObject* owner)
{
    SMeshAnimTrigger::RemoveOwner(owner);
    // The cast also yields null for a null owner, which ends the removal here.
    SSkeletalInstance* instance = dynamic_cast<SSkeletalInstance*>(owner);
    if (instance == nullptr)
        return;
    if (!faceActionName.empty())
        instance->StopFacialAction(faceActionName.c_str());
    // Runs even with an empty name and whatever keepDefaultFace says.
    instance->EnableDefaultFaceAction(1);
}
