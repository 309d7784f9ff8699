#include "engine/scene/emitter/SDriverMaterial.h"

#include "engine/scene/material/SMaterial.h"
#include "engine/scene/particle/SParticleBodyArchive.h"

void SSerializeDriverMaterial(SParticleBodyArchive& body, SMaterial*& material)
{
    SArchive& archive = body.Archive();
    if (body.IsSaving())
    {
        SWriteObjectRef(archive, material);
        return;
    }
    SGraphicObject* object = nullptr;
    if (SReadObjectRef(archive, object) == 0)
        return;
    if (material != nullptr)
        material->Release();
    material = nullptr;
    if (object != nullptr && object->IsKindOf(&SMaterial::s_runtime))
        material = static_cast<SMaterial*>(object);
    else if (object != nullptr)
        object->Release();
}

int32_t SDriverMaterialReady(SMaterial* material)
{
    if (material == nullptr)
        return 0;
    if (material->IsLoaded() != 0)
        return 1;
    if (material->IsPending() != 0)
        material->UpdateDownLoadRevision();
    else if (material->IsFailed() == 0)
        material->LoadOverlapped(2);
    return 0;
}
