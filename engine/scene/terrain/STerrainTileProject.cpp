#include <algorithm>
#include <cmath>

#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SEngineCapabilityTable.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/material/SProjectMaterial.h"
#include "engine/scene/terrain/STerrain.h"
#include "engine/scene/terrain/STerrainTile.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/IShadowProject.h"

namespace
{
constexpr uint32_t TILE_TRIANGLE_LIST = 3;

SVector3 TileTransform(const SMatrix4& m, const SVector3& p)
{
    return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
            p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
            p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}

// Distance from a point to a box: 0 inside or for an infinite box; infinite for an empty one.
float DistanceToBox(const SBox& box, const SVector3& p)
{
    if (box.state == SBox::INFINITE)
        return 0.0f;
    if (box.state != SBox::FINITE)
        return INFINITY;
    const float dx = std::max({box.minimum.x - p.x, 0.0f, p.x - box.maximum.x});
    const float dy = std::max({box.minimum.y - p.y, 0.0f, p.y - box.maximum.y});
    const float dz = std::max({box.minimum.z - p.z, 0.0f, p.z - box.maximum.z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

int32_t FiniteBoxesApart(const SBox& a, const SBox& b)
{
    if (a.state != SBox::FINITE || b.state != SBox::FINITE)
        return 0;
    return a.maximum.x < b.minimum.x || b.maximum.x < a.minimum.x || a.maximum.y < b.minimum.y ||
                   b.maximum.y < a.minimum.y || a.maximum.z < b.minimum.z ||
                   b.maximum.z < a.minimum.z
               ? 1
               : 0;
}
} // namespace

void STerrainTile::QueueForProjectors(IRenderInterface* /*renderInterface*/, SViewport* view)
{
    ISceneDevice* sceneDevice = SceneHost().Device;
    if (sceneDevice == nullptr || Owner == nullptr || view == nullptr || NoVisibleQuads != 0 ||
        sceneDevice->GetQualityTable().Current().ProjectorEnable == 0)
        return;
    ICamera* camera = view->GetCamera();
    if (camera == nullptr)
        return;
    const SVector3 eye = TileTransform(Owner->GetWorldToLocal(), camera->GetPosition(0));
    if (!(DistanceToBox(GetBox(), eye) < PROJECTOR_RANGE))
        return;
    SBox world = GetBox();
    world.Transform(Owner->GetLocalToWorld());
    IShadowProject* projector = sceneDevice->GetSceneShadowProject();
    if (projector == nullptr)
        return;
    const SBox casters = projector->GetCasterBox();
    if (world.state == SBox::EMPTY || casters.state == SBox::EMPTY ||
        FiniteBoxesApart(world, casters) != 0)
        return;
    if (projector->GetCasterCount() > 0)
        projector->AddTerrainReceiver(this);
}

void STerrainTile::RenderProjected(IRenderInterface* renderInterface, SViewport* view,
                                   SGraphicObject* projector)
{
    IShadowProject* caster = dynamic_cast<IShadowProject*>(projector);
    if (caster == nullptr || renderInterface == nullptr || Owner == nullptr)
        return;
    renderInterface->SetTransform(0, &Owner->GetLocalToWorld());
    SVertexStream* const streams[1] = {&m_vertexStream};
    if (renderInterface->SetVertexFormat(PROJECTED_VERTEX_FORMAT, streams) == 0 ||
        renderInterface->SetIndexStream(&m_indexStream) == 0)
        return;
    ISceneDevice* sceneDevice = SceneHost().Device;
    const SEngineCapabilityTable* quality =
        sceneDevice != nullptr ? &sceneDevice->GetQualityTable() : nullptr;
    // The pass lies exactly on the drawn surface: both offsets pull it towards the eye, whatever
    // sign the configuration gives them (a positive slope factor would push it behind the
    // surface on any slanted view, and the depth test would hide it).
    renderInterface->SetDepthBias(
        1, quality != nullptr ? -std::fabs(quality->GetDepthBiasSlopeF()) : 0.0f,
        quality != nullptr ? -std::fabs(quality->GetDepthBiasConstF()) : 0.0f);
    renderInterface->SetLighting(0, 0, 0, 0, nullptr, 0);
    // The projected material lives for this draw only; it borrows the projector's texture.
    SProjectMaterial* material = new SProjectMaterial();
    caster->GetProjectorMatrix(&material->ProjMatrix);
    material->Material = dynamic_cast<SMaterial*>(caster->GetProjectorTexture());
    material->ColorCombine = 6;
    material->AlphaCombine = 6;
    // The projector program: coordinates from the world position, and the divide by w that the
    // shadow's warped matrix needs.
    material->ProjectedTexture = 1;
    caster->SetDrawViewport(view);
    if (renderInterface->SetMaterial(material) != 0)
        renderInterface->DrawPrimitive(TILE_TRIANGLE_LIST, 0,
                                       static_cast<uint32_t>(m_indexStream.GetIndexCount()) / 3, 0,
                                       Size * Size, 0);
    material->Material = nullptr;
    material->Release();
    renderInterface->SetDepthBias(0, 0.0f, 0.0f);
}
