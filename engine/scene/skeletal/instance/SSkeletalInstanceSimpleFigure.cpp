// The simple figure (a billboard) of an instance that cannot be drawn yet while resources are
// fetched on demand.
#include "engine/scene/overlay/SCasualDrawList.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/scene/texture/STexture.h"
#include "engine/sceneapi/ISceneHost.h"

void SSkeletalInstance::AddSimpleFigurePoints(SViewport* view)
{
    const SSceneHost host = SceneHost();
    if (host.Settings == nullptr || host.Settings->IsSceneDownloadOnDemand() == 0)
        return;
    SCasualDrawAddInstancePoints(
        dynamic_cast<SCasualDrawList*>(host.DrawLists->GetSceneCasualDrawList()), view, this,
        simpleFigure);
}
