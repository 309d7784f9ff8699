// The animation step of a skeletal instance and the small operations the facade and the scene
// call directly: scale, render layer, simple figure, action loop and the post-load hook.
#include <cstring>

#include "engine/base/resource/SResourceRegistry.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/instance/SSkelAttached.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/scene/texture/STexture.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISkeletalInstance.h"

// Runs one animation step in a fixed order: upper body turn, scale, animation binding, one-time
// setup, attachments, channels, transition, face tracks, ride host. Early returns cut it short:
// without a loaded configuration just the turn advances, and without a loaded animation the scale
// still does.
void SSkeletalInstance::UpdateAnimation(uint32_t stepFlags, float seconds)
{
    if (mesh == nullptr || mesh->IsLoaded() == 0)
        return;
    // An attached or owned instance must not turn its upper body by itself, so the flag is cleared
    // before it is tested below.
    if (isAttachment != 0 || GetOwner() != nullptr)
    {
        flags &= ~FLAG_UP_ROTATION;
        upperBodyTurn.ClearChanges();
    }
    if ((flags & FLAG_UP_ROTATION) != 0)
        StepUpRotation(seconds);
    if (mesh->config == nullptr || mesh->config->IsLoaded() == 0)
        return;
    scale.Step(seconds);
    if (BindMeshAnimation() == 0)
        return;
    // The flag makes this a single attempt: a map that stays empty after filling is not filled
    // again every step.
    if (actionMap.empty() && (flags & FLAG_ACTION_MAP_FILLED) == 0)
    {
        FillActionMap();
        flags |= FLAG_ACTION_MAP_FILLED;
    }
    if ((flags & FLAG_OWNER_STATIC_DONE) == 0)
    {
        RefreshOwnerStaticAttachments();
        flags |= FLAG_OWNER_STATIC_DONE;
    }
    UpdateLocalBox();
    ProcessAutoAttachments();
    StepDefaultFace();
    AdvanceChannels(stepFlags, seconds);
    // The outgoing sequence is kept while its weight is active and dropped on the first step that
    // finds the weight inactive.
    if (transition.weight.active != 0)
        transition.weight.Interpolation(seconds);
    else
        transition.sequence = nullptr;
    faceTracks.Advance(seconds);
    // Must follow AdvanceChannels, otherwise the channels would move on from the time copied from
    // the host.
    FollowRideHost();
    ProcessPendingSelfAttachments();
}

// Returns 1 when the step may go on. A mesh that names no animation passes; otherwise a loaded one
// must be bound. While the main animation is loading, a loaded second one serves, and a later step
// switches to the main one.
int32_t SSkeletalInstance::BindMeshAnimation()
{
    if (mesh->animation == nullptr)
        return 1;
    if (animation != mesh->animation)
    {
        if (mesh->animation->IsLoaded() != 0)
            SetAnimation(mesh->animation);
        else if (mesh->secondAnimation != nullptr && mesh->secondAnimation->IsLoaded() != 0 &&
                 mesh->secondAnimation != animation)
            SetAnimation(mesh->secondAnimation);
    }
    return animation != nullptr && animation->IsLoaded() != 0 ? 1 : 0;
}

// Keeps a rider in time with its host by copying the host channel's time to active channels with
// the same action checksum. If both host channels match, the second one's time remains.
void SSkeletalInstance::FollowRideHost()
{
    if ((flags & FLAG_RIDING) == 0)
        return;
    SSkeletalInstance* host = dynamic_cast<SSkeletalInstance*>(GetOwner());
    if (host == nullptr)
        return;
    for (int h = 0; h < 2; ++h)
    {
        const SMeshAnimChannel& hostChannel = host->channels[h];
        if (hostChannel.active == 0)
            continue;
        for (int c = 0; c < 2; ++c)
            if (channels[c].active != 0 && channels[c].actionCrc == hostChannel.actionCrc)
                channels[c].time = hostChannel.time;
    }
}

void SSkeletalInstance::SetScale(float value)
{
    scale.Set(value);
}

void SSkeletalInstance::ChangeScale(float target, float seconds)
{
    scale.Change(target, seconds);
}

// The order of the tests is the priority: the forced layer of the scene settings beats visible
// alpha and fading, but not the two transparency flags. A fade that has reached 1.0 no longer
// counts as transparent.
uint32_t SSkeletalInstance::GetRenderLayer()
{
    if ((flags & (FLAG_FORCED_TRANSPARENT | FLAG_TRANSPARENT_LAYER)) != 0)
        return LAYER_TRANSPARENT;
    ISceneSettings* sceneSettings = SceneHost().Settings;
    if (sceneSettings != nullptr && sceneSettings->IsSceneMapLayerForced() != 0)
        return LAYER_FORCED;
    if ((flags & FLAG_VISIBLE_ALPHA) != 0)
        return LAYER_TRANSPARENT;
    if ((m_fade.flags & SNodeFade::FADING) != 0 && m_fade.value < 1.0f)
        return LAYER_TRANSPARENT;
    return LAYER_OPAQUE;
}

// A null name keeps the current figure, while any other name drops it first, so a failed lookup
// leaves the instance with none.
void SSkeletalInstance::SetFigureSimpleRes(const char* name)
{
    if (name == nullptr)
        return;
    if (simpleFigure != nullptr)
        simpleFigure->Release();
    // Cleared at once because the returns below would otherwise leave a pointer to a released
    // texture.
    simpleFigure = nullptr;
    SResourceRegistry* registry = SceneHost().Registry();
    if (registry == nullptr)
        return;
    SGraphicObject* object = SResourceFindOrCreate(registry, "STexture", name, 1);
    if (object == nullptr)
        return;
    // Whatever else the registry holds under the name is no figure: none is kept.
    if (!object->IsKindOf(&SMaterial::s_runtime) || dynamic_cast<STexture*>(object) == nullptr)
    {
        object->Release();
        return;
    }
    // The reference from the registry is kept here and released when the next name is set.
    simpleFigure = static_cast<STexture*>(object);
}

// While a delayed play waits, just the first one is considered and the running channels stay
// unchanged, even if its name differs. With none waiting, active channels match by action name or
// sequence name.
void SSkeletalInstance::EnableActionLoop(const char* name, int32_t loop)
{
    if (name == nullptr)
        return;
    if (SDelayPlatAction* first = delayedRequests.FirstPlay())
    {
        if (first->name == name)
            first->loop = loop;
        return;
    }
    for (SMeshAnimChannel& channel : channels)
    {
        if (channel.active == 0)
            continue;
        if (channel.actionName == name ||
            (channel.sequence != nullptr && std::strcmp(channel.sequence->GetName(), name) == 0))
            channel.loop = loop;
    }
}

void SSkeletalInstance::PostLoad()
{
    // Gives the instance a finite box, 200 units along each side and centred on its origin,
    // whether or not the mesh has loaded.
    SetLocalBox(SBox{{-100.0f, -100.0f, -100.0f}, {100.0f, 100.0f, 100.0f}, SBox::FINITE});
    if (m_boxFollowsTransform != 0)
        InvalidateWorldBox();
    // Attachments read from a file point back at the instance that carries them.
    if (mesh != nullptr && mesh->IsLoaded() != 0)
        for (auto& group : attachGroups)
            for (auto& entry : group.second)
                if (entry.second != nullptr)
                    static_cast<SSkelAttached*>(entry.second)->owner = this;
    if (mesh != nullptr && mesh->animation != nullptr)
        SetAnimation(mesh->animation);
}
