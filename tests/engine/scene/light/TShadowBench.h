#pragma once

// The shadow projector's test bench: a loaded map with depth-of-field distances, a skeletal
// caster that notes its shadow-map draws (or paints a black square through the render
// interface in their place), and a terrain-like receiver that registers while it is drawn and
// binds the shadow map the way the device does when its projected material is set.
#include <string>
#include <vector>

#include "engine/base/math/SMath.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/light/SShadowProject.h"
#include "engine/scene/light/SShadowProjectorMaterial.h"
#include "engine/sceneapi/IMap.h"
#include "engine/sceneapi/IShadowReceiver.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

// A loaded map with the depth-of-field distances 10, 20 and 30.
class TShadowMapObject final : public SGraphicObject, public TMapDefaults
{
public:
    TShadowMapObject() { SGraphicObject::FileOverlapAsynComplete(nullptr, 1); }
    int32_t IsResourcesReady() override { return 1; }
    int32_t IsCameraActionPlayerBusy() override { return 0; }
    void StopCameraActionPlayer() override {}
    ICameraAction* GetRunningCameraAction() override { return nullptr; }
    void UpdateCameraActions(float) override {}
    void LoadMapCurve(const char*) override {}
    void UnLoadMapCurve(const char*) override {}
    ILightMap* GetLightMap(int32_t) override { return nullptr; }
    void GetPostRenderValues(SMapPostRenderValues*) override {}
    void GetDepthOfFieldDistances(float* nearDistance, float* focusDistance,
                                  float* farDistance) override
    {
        *nearDistance = 10.0f;
        *focusDistance = 20.0f;
        *farDistance = 30.0f;
    }

private:
    ~TShadowMapObject() override = default;
};

// A skeletal instance that casts when `Casts` is set. Its shadow-map draw is noted as
// "caster <name>" in a recording render interface, with the view and projection it was given.
class TShadowCaster : public TOctreeSkeletal
{
public:
    TShadowCaster(const char* name, const SVector3& position, float half)
        : TOctreeSkeletal(name, position, half)
    {
    }
    int32_t PassesShadowCasterTests() override { return Casts; }
    void RenderShadowMap(IRenderInterface* renderInterface, SViewport* view,
                         const SMatrix4& projection) override
    {
        LastView = view;
        LastProjection = projection;
        Record(renderInterface, "shadow");
    }

    int32_t Casts = 1;
    SViewport* LastView = nullptr;
    SMatrix4 LastProjection = SMatrix4::IDENTITY;

protected:
    ~TShadowCaster() override = default;
};

// A terrain tile (layer 1) that registers as a receiver while drawn when the projector's box
// holds it and casters are listed. Its shadow pass notes "receiver <name>", keeps the
// projector's rows and binds the shadow map twice, as two draws of the device would.
class TShadowReceiverTile : public TOctreeNode, public IShadowReceiver
{
public:
    TShadowReceiverTile(const char* name, const SVector3& position, float half)
        : TOctreeNode(name, 1, position, half)
    {
    }
    void Render(IRenderInterface* renderInterface, SViewport* view) override
    {
        TOctreeNode::Render(renderInterface, view);
        const SBox box = GetWorldBox();
        const SBox gate = Projector->GetCasterBox();
        const bool overlap = box.maximum.x >= gate.minimum.x && box.minimum.x <= gate.maximum.x &&
                             box.maximum.y >= gate.minimum.y && box.minimum.y <= gate.maximum.y &&
                             box.maximum.z >= gate.minimum.z && box.minimum.z <= gate.maximum.z;
        if (overlap && Projector->TestCaster(this, box) != 0)
            Projector->AddTerrainReceiver(this);
    }
    void RenderProjected(IRenderInterface* renderInterface, SViewport* view,
                         SGraphicObject* projector) override
    {
        Record(renderInterface, "projected");
        IShadowProject* shadows = dynamic_cast<IShadowProject*>(projector);
        shadows->GetProjectorMatrix(&Rows);
        shadows->SetDrawViewport(view);
        auto* map = dynamic_cast<SShadowProjectorMaterial*>(shadows->GetProjectorTexture());
        map->RenderContent(renderInterface);
        map->RenderContent(renderInterface);
    }

    SShadowProject* Projector = nullptr;
    SMatrix4 Rows = SMatrix4::IDENTITY;

protected:
    ~TShadowReceiverTile() override = default;
};
