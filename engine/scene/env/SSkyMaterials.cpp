/*
 * Small helpers through which the sky's parts serialize values and handle material references and
 * loads. The archive's direction picks reading or writing, so one sequence of calls serves both.
 */
#include "engine/scene/env/SSkyMaterials.h"

#include "engine/base/io/SArchive.h"
#include "engine/scene/material/SMaterial.h"

namespace SSkyMaterials
{
void RequestLoad(SGraphicObject* material, int32_t priority)
{
    if (material == nullptr || material->IsFailed() != 0)
        return;
    // A load is already under way, so it is refreshed instead of started twice.
    if (material->IsPending() != 0)
        material->UpdateDownLoadRevision();
    else
        material->LoadOverlapped(priority);
}

int32_t SerializeRef(SArchive& archive, SMaterial*& slot)
{
    if (archive.IsSaving() != 0)
    {
        SWriteObjectRef(archive, slot);
        return 1;
    }
    // The slot must hold null or an owned reference on entry; a failed read leaves it null.
    Release(slot);
    SGraphicObject* object = nullptr;
    if (SReadObjectRef(archive, object) == 0)
        return 0;
    slot = dynamic_cast<SMaterial*>(object);
    if (slot == nullptr && object != nullptr)
        object->Release();
    // A reference of another kind still returns 1, so the caller's list goes on.
    return archive.HasFailed() == 0 ? 1 : 0;
}

void Release(SMaterial*& slot)
{
    if (slot != nullptr)
        slot->Release();
    slot = nullptr;
}

void Field(SArchive& archive, float& value)
{
    if (archive.IsSaving() != 0)
        archive.WriteFloat(value);
    else
        archive.ReadFloat(value);
}

void Field(SArchive& archive, uint32_t& value)
{
    if (archive.IsSaving() != 0)
        archive.WriteUInt32(value);
    else
        archive.ReadUInt32(value);
}

int32_t IsReady(SGraphicObject* material)
{
    return material != nullptr && material->IsLoaded() != 0 ? 1 : 0;
}
} // namespace SSkyMaterials
