// The level of detail of a skeletal instance, whether it can be drawn this frame (and the loads
// and first play that answer drives), and the attachments prepared for a draw.
#include <algorithm>

#include "engine/base/resource/IResourceHost.h"
#include "engine/base/system/SRandom.h"
#include "engine/graphic/device/SEngineCapabilityTable.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/skeletal/instance/SSkelAttached.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
constexpr int32_t LOAD_PRIORITY = 2;
// Parts of the viewport a box must cover for levels 0, 1 and 2 (times the mesh's factor).
constexpr float AREA_LEVEL0 = 0.002f;
constexpr float AREA_LEVEL1 = 0.001f;
constexpr float AREA_LEVEL2 = 0.0004f;
constexpr float RANDOM_SCALE = 1.0f / 2147483648.0f;

int32_t IsIdle(const SGraphicObject* object)
{
    return object->IsLoaded() == 0 && object->IsPending() == 0 && object->IsFailed() == 0 ? 1 : 0;
}

// A resource not loaded yet: the running load is told it is still wanted, or one is started
// unless an earlier one failed.
void RequestLoad(SGraphicObject* object)
{
    if (object->IsPending() != 0)
        object->UpdateDownLoadRevision();
    else if (object->IsFailed() == 0)
        object->LoadOverlapped(LOAD_PRIORITY);
}

// The level the projected box earns before the bias: 0 for the largest, 3 for the smallest.
uint32_t AreaLevel(float area, float k)
{
    if (area >= AREA_LEVEL0 * k)
        return 0;
    if (area >= AREA_LEVEL1 * k)
        return 1;
    if (area >= AREA_LEVEL2 * k)
        return 2;
    return 3;
}
} // namespace

void SSkeletalInstance::UpdateLOD(ICamera* camera)
{
    // An attachment draws at its carrier's level, which its placement copied before this update.
    if (isAttachment != 0)
        return;
    ISceneDevice* sceneDevice = SceneHost().Device;
    int32_t level = 0;
    if (camera != nullptr && sceneDevice != nullptr && mesh != nullptr && mesh->lodEnabled != 0 &&
        (flags & FLAG_INHERITED_LOD) != 0 && !mesh->lodModels.empty())
    {
        const SEngineCapability& row = sceneDevice->GetQualityTable().Current();
        if (row.Value4 != 0)
        {
            const uint32_t last = static_cast<uint32_t>(mesh->lodModels.size()) - 1;
            const uint32_t bias = std::min(static_cast<uint32_t>(row.StartAnimLODIndex), last);
            uint32_t chosen = last;
            if (bias != last)
            {
                float width = 0.0f;
                float height = 0.0f;
                sceneDevice->GetSceneScreenSize(&width, &height);
                const float area = ProjectedArea(camera, static_cast<uint32_t>(width),
                                                 static_cast<uint32_t>(height));
                chosen = std::min(bias + AreaLevel(area, mesh->lodScale * row.AnimLODPower), last);
            }
            level = static_cast<int32_t>(chosen);
        }
    }
    if (level != lodLevel)
        lodLevel = level;
}

float SSkeletalInstance::ProjectedArea(ICamera* camera, uint32_t width, uint32_t height)
{
    SBox box = mesh->bounds;
    if (box.state == SBox::INFINITE)
        return 1.0f;
    if (box.state == SBox::EMPTY || width == 0 || height == 0)
        return 0.0f;
    box.Transform(mesh->GetMeshMatrix());
    box.Transform(GetLocalToWorld());
    box.TransByMatrix(camera->GetViewProjMatrix());
    // Half the view in pixels (whole pixels), as the screen rectangle is measured.
    const float halfWidth = static_cast<float>(width / 2);
    const float halfHeight = static_cast<float>(height / 2);
    const float covered =
        (halfWidth * (box.maximum.x + 1.0f) - halfWidth * (box.minimum.x + 1.0f)) *
        (halfHeight * (1.0f - box.minimum.y) - halfHeight * (1.0f - box.maximum.y));
    return covered / (static_cast<float>(width) * static_cast<float>(height));
}

int32_t SSkeletalInstance::IsLODRenderable()
{
    // Without frames (a host that counts none) every call checks.
    const uint32_t frame = FrameCounter();
    if (renderableFrame != frame || frame == 0)
    {
        renderableFrame = frame;
        if (CheckRenderable() != 0)
            flags |= FLAG_RENDERABLE;
        else
            flags &= ~FLAG_RENDERABLE;
    }
    return (flags & FLAG_RENDERABLE) != 0 ? 1 : 0;
}

int32_t SSkeletalInstance::CheckRenderable()
{
    if (mesh == nullptr)
        return 0;
    // A self-moving node off the map's logic grid waits until it is placed.
    if ((GetStatusFlags() & STATUS_LOGIC_POSITION) != 0 && (flags & FLAG_UI_MODEL) == 0)
    {
        const SVector3& logic = GetLogicPositionValue();
        if (logic.x < 0.0f || logic.y < 0.0f || logic.z < 0.0f)
            return 0;
    }
    if (RequestMeshResources() == 0 || RequestAnimationSet() == 0)
        return 0;
    if (mesh->lodModels.empty())
    {
        SGraphicOutputLine(std::string("Mesh ") + mesh->GetName() + " LODModel Is Empty");
        return 0;
    }
    if ((flags & FLAG_DEFAULT_ACTION_STARTED) == 0 && autoPlay != 0)
        PlayDefaultAction();
    uint32_t count = 0;
    if (GetBoneIndexMap(&count, 0) != nullptr)
        return 1;
    return mesh->animation == nullptr && (flags & FLAG_SHARED_SKELETON) == 0 ? 1 : 0;
}

int32_t SSkeletalInstance::RequestMeshResources()
{
    SSkeletalMeshCFG* config = mesh->config;
    const int32_t configPending = config != nullptr && config->IsPending() != 0 ? 1 : 0;
    if (IsIdle(mesh) != 0 && configPending == 0)
        mesh->LoadOverlapped(LOAD_PRIORITY);
    if (mesh->IsLoaded() == 0 || mesh->IsFailed() != 0)
    {
        if (mesh->IsPending() != 0 || configPending != 0)
            mesh->UpdateDownLoadRevision();
        return 0;
    }
    if (config == nullptr)
        return 1;
    if (config->IsFailed() != 0)
        return 0;
    if (config->IsLoaded() == 0)
    {
        RequestLoad(config);
        return 0;
    }
    return 1;
}

int32_t SSkeletalInstance::GetModelState()
{
    // What CheckRenderable waits for, without asking for a load: the mesh, then its
    // configuration and the animation set the instance plays (its own, else the mesh's, else the
    // mesh's second one while the first is not there). The mesh's fields are read only once it
    // is loaded: its load fills them on the thread that completes loads.
    if (mesh == nullptr || mesh->IsFailed() != 0)
        return mesh == nullptr ? MODEL_LOADING : MODEL_FAILED;
    if (mesh->IsLoaded() == 0)
        return MODEL_LOADING;
    const SGraphicObject* parts[2] = {mesh->config, animation};
    if (animation == nullptr && mesh->animation != nullptr)
        parts[1] = mesh->animation->IsLoaded() == 0 && mesh->secondAnimation != nullptr
                       ? mesh->secondAnimation
                       : mesh->animation;
    int32_t state = MODEL_LOADED;
    for (const SGraphicObject* part : parts)
    {
        if (part == nullptr)
            continue;
        if (part->IsFailed() != 0)
            return MODEL_FAILED;
        if (part->IsLoaded() == 0)
            state = MODEL_LOADING;
    }
    return state;
}

int32_t SSkeletalInstance::RequestAnimationSet()
{
    if (animation == nullptr)
    {
        SSkelAnimation* own = mesh->animation;
        if (own != nullptr)
        {
            if (own->IsLoaded() != 0)
                SetAnimation(own);
            else if (mesh->secondAnimation != nullptr)
                SetAnimation(mesh->secondAnimation);
            else
                RequestLoad(own);
        }
        if (animation == nullptr)
            return own != nullptr ? 0 : 1;
    }
    if (animation->IsFailed() != 0)
        return 0;
    if (animation->IsLoaded() == 0)
    {
        RequestLoad(animation);
        return 0;
    }
    return 1;
}

void SSkeletalInstance::PlayDefaultAction()
{
    flags |= FLAG_DEFAULT_ACTION_STARTED;
    SSequencePlayDesc request;
    request.kind = SSequencePlayDesc::KIND_REPLACE_BLENDED;
    request.sequenceName = defaultAction.c_str();
    request.loop = 1;
    request.actionName = "";
    request.bodyPart = 2;
    request.rate = defaultActionRate;
    PlaySequence(request);
    if (randomStart != 0)
        channels[0].time = static_cast<float>(SRand()) * RANDOM_SCALE;
}

void SSkeletalInstance::PrepareAttachments()
{
    if ((flags & FLAG_ATTACHMENTS_PREPARED) != 0)
        return;
    flags |= FLAG_ATTACHMENTS_PREPARED;
    ISceneView* sceneView = SceneHost().View;
    const int32_t focused =
        sceneView != nullptr && sceneView->GetSceneFocusNode() == static_cast<SGraphicObject*>(this)
            ? 1
            : 0;
    for (auto& group : attachGroups)
        for (auto& entry : group.second)
        {
            SSkelAttached* attachment = static_cast<SSkelAttached*>(entry.second);
            SSkeletalInstance* node = attachment != nullptr
                                          ? dynamic_cast<SSkeletalInstance*>(attachment->node)
                                          : nullptr;
            if (node == nullptr)
                continue;
            // The camera's own character fetches what it carries first.
            SSkeletalMesh* carried = node->mesh;
            if (focused != 0 && carried != nullptr && IsIdle(carried) != 0 &&
                (carried->config == nullptr || carried->config->IsPending() == 0))
                carried->LoadOverlapped(LOAD_PRIORITY);
            attachment->renderable = static_cast<uint32_t>(node->IsLODRenderable());
        }
}

void SSkeletalInstance::PrepareAttachments(IRenderInterface* /*renderInterface*/,
                                           SViewport* /*view*/)
{
    PrepareAttachments();
}
