// Root motion: how far the root of the playing sequence has travelled, handed to the node's
// movement step or used to hold the animated root on the node's placed position.
#include <cmath>
#include <cstring>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/math/SMath.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"

namespace
{
// The configuration samples root offsets at this rate per second of play.
constexpr float ROOT_MOTION_SAMPLES_PER_SECOND = 60.0f;
// An instance scale this close to 1 leaves sampled offsets unscaled.
constexpr float ROOT_MOTION_SCALE_TOLERANCE = 0.01f;
// A scale this close to 1 takes bone positions through the mesh placement alone.
constexpr float ROOT_PLACEMENT_SCALE_TOLERANCE = 0.005f;
// A root-translation sequence locked harder than this keeps its root offset at zero.
constexpr float ROOT_LOCK_LIMIT = 35.0f;

SVector3 RootMotionScaled(const SVector3& v, const SVector3& s)
{
    return SVector3{v.x * s.x, v.y * s.y, v.z * s.z};
}

// The first of the two main channels that is active, or null.
SMeshAnimChannel* RootMotionMainChannel(SMeshAnimChannel* channels)
{
    for (int32_t index = 0; index < 2; ++index)
        if (channels[index].active != 0)
            return &channels[index];
    return nullptr;
}

// The offset of the first active main channel's sequence at its time and the change since its
// previous time.
void RootMotionStep(SSkeletalInstance& instance)
{
    const SMeshAnimChannel* channel = RootMotionMainChannel(instance.channels);
    SAnimSequence* sequence = channel != nullptr ? channel->sequence : nullptr;
    if (sequence == nullptr)
    {
        instance.rootMotion.HoldAt(SVector3::ZERO);
        return;
    }
    SVector3 offset;
    instance.GetMoveOffset(sequence, &offset, channel->time);
    SVector3 before;
    if (channel->time > channel->prevTime)
    {
        instance.GetMoveOffset(sequence, &before, channel->prevTime);
        instance.rootMotion.MoveTo(offset, before);
    }
    else if (channel->time < channel->prevTime)
    {
        // The channel wrapped: the rest of the old round, then the start of the new one.
        SVector3 end;
        SVector3 start;
        instance.GetMoveOffset(sequence, &end, 1.0f);
        instance.GetMoveOffset(sequence, &before, channel->prevTime);
        instance.GetMoveOffset(sequence, &start, 0.0f);
        instance.rootMotion.WrapTo(offset, before, end, start);
    }
    else
    {
        instance.rootMotion.HoldAt(offset);
    }
}

// The translation of bone 0's pose matrix through the mesh placement (the render matrix when
// the instance is scaled); zero without a loaded mesh or a pose.
SVector3 RootBoneThroughPlacement(SSkeletalInstance& instance)
{
    const auto& matrices = instance.frameData[0].boneMatrices;
    if (instance.mesh == nullptr || instance.mesh->IsLoaded() == 0 || matrices.empty())
        return SVector3::ZERO;
    SMatrix4 placement = instance.mesh->GetMeshMatrix();
    if (std::fabs(instance.scale.Value() - 1.0f) > ROOT_PLACEMENT_SCALE_TOLERANCE)
        instance.GetRenderMatrix(&placement);
    const float* bone = &matrices[0].m[12];
    const SVector3 translation{bone[0], bone[1], bone[2]};
    SVector3 placed;
    STransformPointsProjected(placement, &placed, &translation, 1);
    return placed;
}
} // namespace

void SSkeletalInstance::GetMoveOffset(SAnimSequence* sequence, SVector3* out, float time)
{
    if (out == nullptr)
        return;
    *out = SVector3::ZERO;
    if (sequence == nullptr || IsMeshReady() == 0)
        return;
    const char* name = sequence->GetName();
    const auto found = mesh->config->offsetTranslations.find(
        SToCrc32(name, static_cast<int32_t>(std::strlen(name))));
    if (found == mesh->config->offsetTranslations.end() || found->second.offsets.empty())
        return;
    const float position = static_cast<float>(sequence->frameCount) * time / sequence->frameRate *
                           ROOT_MOTION_SAMPLES_PER_SECOND;
    *out = SSkelRootMotion::Sample(found->second.offsets, position);
    if (std::fabs(scale.Value() - 1.0f) > ROOT_MOTION_SCALE_TOLERANCE)
        *out = *out * scale.Value();
}

void SSkeletalInstance::UpdateRootMotion()
{
    rootMotion.ClearDelta();
    if (isAttachment != 0 || frameData[0].boneMatrices.empty())
    {
        rootMotion.HoldAt(SVector3::ZERO);
        return;
    }
    if (IsMeshReady() != 0 && !mesh->bones.empty() && GetActiveSequenceValueA() == 0 &&
        GetActiveSequenceValueB() == 0)
    {
        RootMotionStep(*this);
        return;
    }
    rootMotion.HoldAt(SVector3::ZERO);
    if (GetActiveSequenceValueA() == 0)
        return;
    // A sequence that keeps its root in place holds it at the root's starting position.
    const SMeshAnimChannel* channel = RootMotionMainChannel(channels);
    if (channel != nullptr && channel->sequence != nullptr && channel->useRootOffset != 0 &&
        channel->sequence->rootLockValue <= ROOT_LOCK_LIMIT)
        rootMotion.HoldAt(channel->rootOffset);
}

void SSkeletalInstance::ApplyRootPin()
{
    if (GetActiveSequenceValueB() == 0 || frameData[0].boneMatrices.empty())
        return;
    SVector3 offset = SVector3::ZERO;
    const SMeshAnimChannel* channel = RootMotionMainChannel(channels);
    if (channel != nullptr && channel->sequence != nullptr)
        GetMoveOffset(channel->sequence, &offset, channel->time);
    else
        offset = RootBoneThroughPlacement(*this);
    offset.y = 0.0f;
    SAnimSequence* moving = GetCurrentMoveData();
    const SSequenceSpeed* speed = moving != nullptr && IsMeshReady() != 0
                                      ? mesh->config->FindSequenceSpeed(moving->GetName())
                                      : nullptr;
    if (speed != nullptr)
    {
        if (speed->axisFlag != 0)
            offset.z = 0.0f;
        else
            offset.x = 0.0f;
    }
    offset = m_rotation.Rotate(RootMotionScaled(offset, m_scale));
    m_position = GetLogicWorldPosition() - offset;
    m_transformChanged = 1;
    NotifyMoved();
}

SVector3 SSkeletalInstance::GetRootBonePosition()
{
    const SAnimSequence* sequence = channels[0].sequence;
    if (mesh == nullptr || mesh->IsLoaded() == 0 || sequence == nullptr ||
        sequence->rootTranslationFlag != 0 || frameData[0].boneMatrices.empty())
        return SVector3::ZERO;
    SVector3 root = RootBoneThroughPlacement(*this);
    root.y = 0.0f;
    return root;
}

SVector3 SSkeletalInstance::GetRootMotion(float /*seconds*/)
{
    return rootMotion.TakeDelta();
}
