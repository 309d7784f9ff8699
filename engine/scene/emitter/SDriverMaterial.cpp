/*
 * Swaps an emitter's counted material reference as its body is read, and answers whether that
 * material can draw, nudging its load along when it cannot.
 */
#include "engine/scene/emitter/SDriverMaterial.h"

#include "engine/scene/material/SMaterial.h"
#include "engine/scene/particle/SParticleBodyArchive.h"

void SSerializeDriverMaterial(SParticleBodyArchive& body, SMaterial*& material)
{
    body.Ref(material, SMaterial::s_runtime,
             [&material](SGraphicObject* object)
             {
                 // Adding the new reference before dropping the old keeps a material alive when
                 // both are the same object.
                 if (object != nullptr)
                     object->AddRef();
                 if (material != nullptr)
                     material->Release();
                 material = static_cast<SMaterial*>(object);
             });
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
