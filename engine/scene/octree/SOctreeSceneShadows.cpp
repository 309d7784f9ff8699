/*
 * Carries the projected shadows through a frame. Nodes are offered as casters during the cull, the
 * projection is fitted to them, receivers are drawn after the terrain bucket, and at the end the
 * shadows are rendered and the frame lists emptied. The steps fetch the projector anew and, apart
 * from that last clearing, do nothing while the quality row disables it.
 */
#include "engine/graphic/device/SEngineCapabilityTable.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/light/SShadowProject.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISkeletalInstance.h"

namespace
{
// The facade's shadow projector while the current quality row enables projectors, else null.
SShadowProject* EnabledProjector(ISceneDevice* device)
{
    if (device == nullptr || device->GetQualityTable().Current().ProjectorEnable == 0)
        return nullptr;
    return dynamic_cast<SShadowProject*>(device->GetSceneShadowProject());
}
} // namespace

void SOctreeSceneManager::OfferShadowCaster(SSceneNode* node, ICamera* camera)
{
    ISkeletalInstance* skeletal = dynamic_cast<ISkeletalInstance*>(node);
    if (skeletal == nullptr || camera == nullptr)
        return;
    SShadowProject* projector = EnabledProjector(SceneHost().Device);
    if (projector == nullptr)
        return;
    // Squared lengths are compared, which saves a root: an offset of (3, 0, 4) gives 25, held
    // against the squared limit.
    const SVector3 offset = node->GetWorldPosition() - camera->GetPosition(0);
    if (offset.Dot(offset) > SHADOW_CASTER_SQUARED_DISTANCE ||
        skeletal->PassesShadowCasterTests() == 0)
        return;
    projector->AddCaster(node);
}

void SOctreeSceneManager::PrepareShadows(SViewport* view)
{
    if (SShadowProject* projector = EnabledProjector(SceneHost().Device))
    {
        // Runs after the cull, when the casters are known, and fits before it builds.
        projector->FitToCasters();
        projector->BuildProjection(view);
    }
}

void SOctreeSceneManager::DrawShadowReceivers(IRenderInterface* renderInterface, SViewport* view)
{
    if (SShadowProject* projector = EnabledProjector(SceneHost().Device))
        projector->DrawReceivers(renderInterface, view);
}

void SOctreeSceneManager::FinishShadows(IRenderInterface* renderInterface, SViewport* view)
{
    if (SShadowProject* projector = EnabledProjector(SceneHost().Device))
        projector->Render(renderInterface, view);
    // Fetched without the quality test, so lists filled before projectors were disabled are still
    // emptied.
    ISceneDevice* sceneDevice = SceneHost().Device;
    if (SShadowProject* projector =
            sceneDevice != nullptr
                ? dynamic_cast<SShadowProject*>(sceneDevice->GetSceneShadowProject())
                : nullptr)
        projector->ClearFrameLists();
}
