/*
 * Stores a material input as a slot record and reads it back, either as a reference to a
 * registered resource or as a body held in the same archive. Read takes the flags and names, then
 * hands over to FindReferenced or MakeInline, and both give the caller one reference. ReadInto
 * wraps Read and passes that reference on to a slot through Assign.
 */
#include "engine/scene/material/SMaterialSlot.h"

#include "engine/base/core/SCRuntime.h"
#include "engine/base/io/SArchive.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/material/SMaterialServices.h"
#include "engine/scene/texture/STexture.h"

namespace
{
constexpr uint32_t SLOT_NAME_SIZE = 256;
constexpr int32_t SLOT_LOAD_PRIORITY = 2;

SMaterial* FindReferenced(const char* className, const char* name, SMaterialSlot::TAccept accept)
{
    // Slots are read with the resources that hold them, which the registry makes.
    SResourceRegistry* registry = SMaterialHost().Registry();
    SGraphicObject* object =
        registry != nullptr ? SResourceFindOrCreate(registry, className, name, 1) : nullptr;
    // A cast of null gives null, so a missing registry, an unknown resource and a wrong type all
    // end in the rejection below.
    SMaterial* material = dynamic_cast<SMaterial*>(object);
    const bool accepted = accept == SMaterialSlot::TAccept::AnyMaterial
                              ? material != nullptr
                              : dynamic_cast<STexture*>(object) != nullptr;
    if (!accepted)
    {
        // The lookup handed over a reference, which a rejected object must give back.
        if (object != nullptr)
            object->Release();
        return nullptr;
    }
    if (accept == SMaterialSlot::TAccept::AnyMaterial && material->IsLoaded() == 0 &&
        material->IsPending() == 0)
        material->LoadOverlapped(SLOT_LOAD_PRIORITY);
    return material;
}

SMaterial* MakeInline(SArchive& archive, const char* className, const char* name)
{
    SObject* object = SCRuntime::CreateObjectByName(className);
    SMaterial* material = dynamic_cast<SMaterial*>(object);
    if (material == nullptr)
    {
        if (object != nullptr)
            object->Release();
        return nullptr;
    }
    material->SetName(name);
    material->Serialize(archive);
    return material;
}
} // namespace

void SMaterialSlot::Write(SArchive& archive, SMaterial* material)
{
    if (material == nullptr)
    {
        archive.WriteUInt32(0);
        return;
    }
    archive.WriteUInt32(1);
    archive.WriteCString(material->GetRuntimeClass()->className);
    archive.WriteCString(material->GetName());
    if (dynamic_cast<STexture*>(material) != nullptr)
    {
        archive.WriteUInt32(1);
        return;
    }
    archive.WriteUInt32(0);
    material->Serialize(archive);
}

int32_t SMaterialSlot::Read(SArchive& archive, TAccept accept, SMaterial*& material)
{
    material = nullptr;
    uint32_t present = 0;
    archive.ReadUInt32(present);
    // A zero flag alone does not tell an empty slot from a failed read, so the archive's state
    // decides.
    if (present == 0)
        return archive.HasFailed() ? READ_FAILED : READ_OK;
    char className[SLOT_NAME_SIZE];
    char name[SLOT_NAME_SIZE];
    archive.ReadCString(className, sizeof(className));
    archive.ReadCString(name, sizeof(name));
    uint32_t referenced = 0;
    archive.ReadUInt32(referenced);
    // The name buffers start uninitialised, so they are not used until the reads are known to have
    // worked.
    if (archive.HasFailed())
        return READ_FAILED;
    if (referenced != 0)
    {
        material = FindReferenced(className, name, accept);
        // READ_OK even when nothing was found: a reference has no body, so the archive already
        // stands at the next field.
        return READ_OK;
    }
    material = MakeInline(archive, className, name);
    // An inline body that cannot be read leaves the rest of the file out of step.
    if (material == nullptr)
    {
        archive.SetFailed();
        return READ_NOT_MADE;
    }
    // On READ_FAILED here `material` is still set and carries a reference, which the caller has to
    // release.
    return archive.HasFailed() ? READ_FAILED : READ_OK;
}

void SMaterialSlot::Assign(SMaterial*& slot, SMaterial* material)
{
    // The new reference is taken before the old one is dropped, so assigning the material a slot
    // already holds cannot free it.
    if (material != nullptr)
        material->AddRef();
    if (slot != nullptr)
        slot->Release();
    slot = material;
}

int32_t SMaterialSlot::ReadInto(SArchive& archive, TAccept accept, SMaterial*& slot)
{
    SMaterial* material = nullptr;
    const int32_t result = Read(archive, accept, material);
    // Done whatever the result, so a failed read does not leave the old material in the slot.
    Assign(slot, material);
    // Assign took its own reference; the reader's goes.
    if (material != nullptr)
        material->Release();
    return result;
}

uint32_t SMaterialSlot::SizeOf(SMaterial* slot)
{
    return slot != nullptr ? slot->GetMemorySize() : 0;
}
