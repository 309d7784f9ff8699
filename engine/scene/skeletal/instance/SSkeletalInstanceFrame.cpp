// The skeletal instance's frame: the node's own update, the loads while the instance is not
// ready, the pose, root motion and movement, the triggers the channels passed, the level of
// detail, the attachments and the display state that lives one frame. Render thread.

#include "engine/scene/material/SMaterial.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
// The node's show flags: shown, self-moving.
constexpr uint8_t FRAME_NODE_SHOWN = 0x01;
constexpr uint8_t FRAME_NODE_SELF_MOVING = 0x02;
// The box a node keeps while its mesh cannot be posed.
constexpr float FRAME_PLACEHOLDER_EXTENT = 100.0f;
// The longest owner chain the translucent marks climb (links refuse cycles; this only keeps a
// broken chain from holding the frame).
constexpr int32_t FRAME_MAX_OWNER_CHAIN = 64;
// Visible-fade states of the instance.
constexpr uint32_t FADE_OUT = 1;
constexpr uint32_t FADE_IN = 2;
constexpr uint32_t FADE_NONE = 0;
// A fade without a positive duration runs at this rate per second.
constexpr float VISIBLE_FADE_RATE = 2.0f;

// The next instance up the chain the translucent marks climb: the carrier of an attachment, else
// the skeleton owner of a shared skeleton.
SSkeletalInstance* FrameChainOwner(const SSkeletalInstance& instance)
{
    if (instance.isAttachment != 0)
        return dynamic_cast<SSkeletalInstance*>(instance.attachOwner);
    if ((instance.flags & SSkeletalInstance::FLAG_SHARED_SKELETON) != 0)
        return instance.skeletonOwner;
    return nullptr;
}
} // namespace

void SSkeletalInstance::Update(float seconds)
{
    if ((flags & FLAG_UI_MODEL) != 0)
        PlaceAtOrigin();
    if ((flags & FLAG_SEEKING) == 0)
        SSceneNode::Update(seconds);
    if (mesh == nullptr)
        return;
    if (UpdateNotReady(seconds) != 0)
        return;
    CheckMaterialBlend();
    if (UpdateWithoutBoneMap(seconds) != 0)
        return;
    if ((GetRenderFlags() & FRAME_NODE_SHOWN) == 0 && (flags & FLAG_UI_MODEL) == 0)
    {
        if (IsSelfMovingNode() != 0)
            UpdateMove(seconds);
        UpdateAttachments(seconds, seconds);
        return;
    }
    if ((flags & FLAG_SHARED_SKELETON) == 0)
        ComputePose(0);
    if (isAttachment == 0 && !frameData[0].boneMatrices.empty())
        UpdateRootPlacement(seconds);
    const float attachmentStep = FireFrameTriggers(seconds);
    ISceneView* sceneView = SceneHost().View;
    UpdateLOD(sceneView != nullptr ? sceneView->GetSceneCamera() : nullptr);
    if (IsPaused() != 0)
        UpdateAttachments(0.0f, 0.0f);
    else
        UpdateAttachments(attachmentStep, seconds);
    FinishFrame(seconds);
}

void SSkeletalInstance::PlaceAtOrigin()
{
    SetPosition(SVector3::ZERO, 0);
    m_matrixDirty = 1;
    m_inverseDirty = 1;
}

int32_t SSkeletalInstance::IsSelfMovingNode() const
{
    return isAttachment == 0 && (m_renderFlags & FRAME_NODE_SELF_MOVING) != 0 ? 1 : 0;
}

int32_t SSkeletalInstance::UpdateNotReady(float seconds)
{
    SSkeletalMeshCFG* config = mesh->config;
    const int32_t meshLoaded = mesh->IsLoaded();
    const int32_t configLoaded = config != nullptr && config->IsLoaded() != 0 ? 1 : 0;
    const int32_t setWaiting = animation != nullptr && animation->IsLoaded() == 0 ? 1 : 0;
    if (meshLoaded != 0 && configLoaded != 0 && setWaiting == 0)
        return 0;
    if (IsSelfMovingNode() != 0)
        UpdateMove(seconds);
    // Whatever the node's movement, a node that cannot be posed stands in this box.
    const SVector3 extent{FRAME_PLACEHOLDER_EXTENT, FRAME_PLACEHOLDER_EXTENT,
                          FRAME_PLACEHOLDER_EXTENT};
    ReplaceLocalBox(SBox{-extent, extent, SBox::FINITE});
    const int32_t meshPending = mesh->IsPending();
    const int32_t configPending = config != nullptr && config->IsPending() != 0 ? 1 : 0;
    if (meshLoaded == 0 && meshPending == 0 && configPending == 0)
        mesh->LoadOverlapped(2);
    else if (meshPending != 0 || configPending != 0)
        mesh->UpdateDownLoadRevision();
    return 1;
}

int32_t SSkeletalInstance::UpdateWithoutBoneMap(float seconds)
{
    uint32_t count = 0;
    if (GetBoneIndexMap(&count, 0) != nullptr)
        return 0;
    if ((flags & FLAG_SHARED_SKELETON) == 0 && mesh->animation == nullptr)
        return 0;
    boneBox = mesh->bounds;
    boneBox.Transform(mesh->GetMeshMatrix());
    ReplaceLocalBox(boneBox);
    boneBox.Transform(GetLocalToWorld());
    if (IsSelfMovingNode() != 0)
        UpdateMove(seconds);
    return 1;
}

void SSkeletalInstance::UpdateRootPlacement(float seconds)
{
    const int32_t placed = (flags & FLAG_UI_MODEL) == 0 && IsSelfMovingNode() != 0 ? 1 : 0;
    if (placed != 0 && GetOwner() == nullptr)
    {
        UpdateRootMotion();
        UpdateMove(seconds);
    }
    if (placed != 0)
        ApplyRootPin();
    // The box the node is culled with.
    boneBox = GetLocalBox();
    boneBox.Transform(GetLocalToWorld());
    SetWorldBox(boneBox);
}

float SSkeletalInstance::FireFrameTriggers(float seconds)
{
    float attachmentStep = seconds;
    int32_t stepTaken = 0;
    for (SMeshAnimChannel& channel : channels)
    {
        if (channel.active == 0)
            continue;
        if (stepTaken == 0)
        {
            attachmentStep = channel.rate * seconds;
            stepTaken = 1;
        }
        if (channel.triggersMuted == 0)
            FireChannelWindow(channel);
        channel.ended = 0;
    }
    return attachmentStep;
}

void SSkeletalInstance::FireChannelWindow(SMeshAnimChannel& channel)
{
    // A channel that wrapped in the step passed the end of one round and the start of the next.
    if (channel.sequence != nullptr)
    {
        if (channel.prevTime > channel.time)
        {
            FireChannelTriggers(channel, channel.sequence, channel.prevTime, 1.0f);
            FireChannelTriggers(channel, channel.sequence, 0.0f, channel.time);
        }
        else
        {
            FireChannelTriggers(channel, channel.sequence, channel.prevTime, channel.time);
        }
    }
    if (channel.customSequence != nullptr)
    {
        if (channel.prevCustomFrame > channel.customFrame)
        {
            const float frames = static_cast<float>(channel.customSequence->frameCount);
            FireCustomSequenceTriggers(channel, channel.prevCustomFrame, frames);
            FireCustomSequenceTriggers(channel, 0.0f, channel.customFrame);
        }
        else
        {
            FireCustomSequenceTriggers(channel, channel.prevCustomFrame, channel.customFrame);
        }
    }
    if (channel.ended != 0)
    {
        ProcessSequenceTriggerEnd(channel);
        if (channel.customSequence != nullptr)
            ProcessSequenceTriggerEndCustomSeq(channel);
    }
}

void SSkeletalInstance::FinishFrame(float seconds)
{
    flags = (flags & ~FLAG_COVERED) | ((flags & FLAG_COVERED_NOW) != 0 ? FLAG_COVERED : 0);
    flags &= ~(FLAG_SKINNING_BUILT | FLAG_ATTACHMENTS_PREPARED | FLAG_COVERED_NOW);
    drawnCoverColor = coverColor;
    coverColor = 0;
    FinishVisibleFade();
    highlight.Step(seconds);
}

void SSkeletalInstance::SetVisibleFade(int32_t show, int32_t faded, float duration)
{
    SNodeFade* fade = GetFade();
    if ((fade->flags & SNodeFade::DESTROY_WHEN_FADED) != 0)
        return;
    if (faded == 0)
    {
        if (show != 0)
            flags |= FLAG_SHOWN;
        else
            flags &= ~FLAG_SHOWN;
        fadeState = FADE_NONE;
        fade->value = 0.0f;
        fade->flags = 0;
        return;
    }
    flags |= FLAG_SHOWN;
    if (show != 0)
    {
        if (fade->value >= 1.0f)
        {
            fadeState = FADE_NONE;
            return;
        }
        fadeState = FADE_IN;
        fade->value = 0.0f;
        fade->flags = SNodeFade::FADING | SNodeFade::FADING_IN;
    }
    else
    {
        fadeState = FADE_OUT;
        fade->value = 1.0f;
        fade->flags = SNodeFade::FADING | SNodeFade::FADING_OUT;
    }
    fade->rate = duration > 0.0f ? 1.0f / duration : VISIBLE_FADE_RATE;
}

void SSkeletalInstance::FinishVisibleFade()
{
    // The node keeps its fading bit at the end of a fade-out (it stays under alpha control at 0),
    // so the fade has ended once neither direction runs.
    const SNodeFade* fade = GetFade();
    if ((fade->flags & (SNodeFade::FADING_IN | SNodeFade::FADING_OUT)) != 0)
        return;
    if (fadeState == FADE_IN)
    {
        fadeState = FADE_NONE;
    }
    else if (fadeState == FADE_OUT && fade->value <= 0.0f)
    {
        flags &= ~FLAG_SHOWN;
        fadeState = FADE_NONE;
    }
}

void SSkeletalInstance::CheckMaterialBlend()
{
    if ((flags & FLAG_BLEND_CHECKED) != 0)
        return;
    if (mesh == nullptr)
    {
        flags |= FLAG_BLEND_CHECKED;
        return;
    }
    if (mesh->IsLoaded() == 0)
    {
        // A mesh that will never load has no material to blend; else the check waits for it.
        if (mesh->IsFailed() != 0)
            flags |= FLAG_BLEND_CHECKED;
        return;
    }
    for (const SSkelMeshMaterial& entry : mesh->materials)
    {
        if (entry.material == nullptr)
            continue;
        if (entry.material->IsLoaded() == 0)
            return;
        if (entry.material->IsTransparent() != 0)
        {
            MarkTranslucentChain();
            return;
        }
    }
    flags |= FLAG_BLEND_CHECKED;
}

void SSkeletalInstance::MarkTranslucentChain()
{
    SSkeletalInstance* instance = this;
    for (int32_t depth = 0; instance != nullptr && depth < FRAME_MAX_OWNER_CHAIN; ++depth)
    {
        instance->flags |= FLAG_TRANSPARENT_LAYER | FLAG_BLEND_CHECKED;
        instance = FrameChainOwner(*instance);
    }
}
