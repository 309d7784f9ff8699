#pragma once

#include "engine/base/core/SCRuntime.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/IColorArgumentSource.h"
#include "engine/graphic/device/IFinalMaterialSource.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/ui/SUiVertex.h"
#include "engine/graphic/ui/SUiVertexStream.h"

/// What a model in the UI draws in the pixel tests: a white quad over the whole view it is given,
/// through a final material over a constant colour, so a read-back shows where the model landed.
/// Made, drawn and destroyed on the render thread.
struct TWhiteModelQuad
{
    SUiVertexStream stream;
    SObject* color = nullptr;
    SObject* material = nullptr;

    TWhiteModelQuad()
    {
        const _SUiVertex a{-1.0f, -1.0f, 0.5f, 0xFFFFFFFFu, 0.0f, 0.0f};
        const _SUiVertex b{1.0f, -1.0f, 0.5f, 0xFFFFFFFFu, 0.0f, 0.0f};
        const _SUiVertex c{1.0f, 1.0f, 0.5f, 0xFFFFFFFFu, 0.0f, 0.0f};
        const _SUiVertex d{-1.0f, 1.0f, 0.5f, 0xFFFFFFFFu, 0.0f, 0.0f};
        const _SUiVertex corners[6] = {a, b, c, a, c, d};
        stream.AppendVertices(corners, 6);
        color = SCRuntime::CreateObjectByName("SConstColor");
        material = SCRuntime::CreateObjectByName("SFinalMaterial");
        dynamic_cast<IMaterialSource*>(color)->AsColorArgument()->SetColor(0xFFFFFFFFu);
        dynamic_cast<IMaterialSource*>(material)->AsFinalMaterial()->SetDiffuse(
            dynamic_cast<IMaterialSource*>(color));
    }
    ~TWhiteModelQuad()
    {
        material->Release();
        color->Release();
    }
    TWhiteModelQuad(const TWhiteModelQuad&) = delete;
    TWhiteModelQuad& operator=(const TWhiteModelQuad&) = delete;

    void Draw(IRenderInterface* renderInterface)
    {
        renderInterface->SetTransform(0, &SMatrix4::IDENTITY);
        renderInterface->SetTransform(1, &SMatrix4::IDENTITY);
        renderInterface->SetTransform(2, &SMatrix4::IDENTITY);
        SVertexStream* streams[1] = {&stream};
        if (renderInterface->SetVertexFormat(1, streams) != 0 &&
            renderInterface->SetMaterial(dynamic_cast<IMaterialSource*>(material)) != 0)
            renderInterface->DrawPrimitive(3, 0, 2, 0, 6, 0);
    }
};
