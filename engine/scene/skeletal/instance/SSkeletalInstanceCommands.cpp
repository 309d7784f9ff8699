// What the graphics facade calls on a skeletal instance: the node settings the facade's
// commands write, the answers its movement and UI code read, and the hand-over of its play,
// rate and stop commands to the instance's own operations.
#include <cstring>

#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"

void SSkeletalInstance::SetFlagBits(uint64_t bits, int32_t on)
{
    if (on != 0)
        flags |= bits;
    else
        flags &= ~bits;
}

// The node's own rotation turns an instance (0: the facade sets or blends it). An instance
// hanging on a carrier takes its heading from the carrier and ignores the command.
int32_t SSkeletalInstance::SetRotation(const SVector3& /*angles*/)
{
    return GetOwner() != nullptr ? 1 : 0;
}

int32_t SSkeletalInstance::Rotate(const SVector3& /*angles*/, float /*seconds*/)
{
    return GetOwner() != nullptr ? 1 : 0;
}

void SSkeletalInstance::SeekAction(float seconds)
{
    SeekBy(seconds);
}

void SSkeletalInstance::SetVisibleAlpha(float alpha)
{
    // The alpha of the draws made while flag bit 29 is set.
    fixedAlpha = alpha;
}

void SSkeletalInstance::SetFixedHeadInfoHeight(float height)
{
    fixedHeadInfoHeight = height;
}

void SSkeletalInstance::SetShadowMode(int32_t mode)
{
    // Nonzero makes the instance a shadow caster although it moves (the scene's caster test).
    shadowOverride = static_cast<uint32_t>(mode);
}

void SSkeletalInstance::SetProperty7Value(int32_t value)
{
    property7Value = value;
}

SGraphicObject* SSkeletalInstance::GetMesh()
{
    return mesh;
}

void SSkeletalInstance::ApplyMesh()
{
    ReleaseMesh();
}

void SSkeletalInstance::LoadMesh()
{
    Reset();
}

void SSkeletalInstance::SetAnimationRes(SGraphicObject* object)
{
    if (object == nullptr)
    {
        SetAnimationRes(static_cast<SSkeletalMesh*>(nullptr));
        return;
    }
    if (SSkeletalMesh* skeletalMesh = dynamic_cast<SSkeletalMesh*>(object))
        SetAnimationRes(skeletalMesh);
}

int32_t SSkeletalInstance::HasSequence(uint32_t nameCrc, int32_t flag)
{
    return CheckActionCrc(nameCrc, flag);
}

uint32_t SSkeletalInstance::GetMoveType(int32_t flag)
{
    if (flag == 0)
        return moveType;
    for (int32_t index = 0; index < 2; ++index)
    {
        const SMeshAnimChannel& channel = channels[index];
        if (channel.active == 0)
            continue;
        if (channel.customSequence != nullptr)
            return channel.customSequence->moveType;
        if (channel.sequence != nullptr)
            return channel.sequence->moveType;
    }
    return 0;
}

void SSkeletalInstance::SetMoveType(uint32_t value)
{
    moveType = value;
}

float SSkeletalInstance::GetActionRate()
{
    return GetMoveSpeed();
}

const char* SSkeletalInstance::GetMovingAction()
{
    // A sequence that pins its root moves the node at its speed instead; its name keys the
    // speed in the mesh's configuration.
    const SAnimSequence* moving = GetCurrentMoveData();
    if (moving == nullptr || moving->rootPin == 0)
        return nullptr;
    return moving->GetName();
}

void SSkeletalInstance::PlayAction(const char* name, int32_t kind, int32_t loop, int32_t bodyPart,
                                   int32_t requestValue, int32_t actionFlags,
                                   const SQuaternion& rotation, float overlayWeight, float rate,
                                   float holdTime)
{
    PlayActionByName(name, static_cast<uint32_t>(kind), static_cast<uint32_t>(loop),
                     static_cast<uint32_t>(bodyPart), requestValue,
                     static_cast<uint32_t>(actionFlags), rotation, overlayWeight, rate, holdTime);
}

void SSkeletalInstance::PlaySequence(const SPlaySequenceDesc& desc)
{
    // The descriptor's fields in the request's order: kind, name, loop, action name, body part,
    // rate, overlay weight, request value, hold time, action flags, rotation.
    char name[sizeof(desc.name) + 1] = {};
    std::memcpy(name, desc.name, sizeof(desc.name));
    char actionName[sizeof(desc.text) + 1] = {};
    std::memcpy(actionName, desc.text, sizeof(desc.text));
    SSequencePlayDesc request;
    request.kind = static_cast<uint32_t>(desc.p1);
    request.sequenceName = name;
    request.loop = static_cast<uint32_t>(desc.p2);
    request.actionName = actionName;
    request.bodyPart = static_cast<uint32_t>(desc.p3);
    request.rate = desc.f2;
    request.overlayWeight = desc.f1;
    request.requestValue = desc.p4;
    request.holdTime = desc.blendSeconds;
    request.actionFlags = static_cast<uint32_t>(desc.p5);
    request.actionRotation = desc.rotation;
    PlaySequence(request);
}

int32_t SSkeletalInstance::SetChannelRotation(int32_t channel, int32_t rotateFlags, float yaw,
                                              float pitch)
{
    SetActionRotation(channel, rotateFlags, yaw, pitch);
    return 1;
}

int32_t SSkeletalInstance::ChangeChannelRotation(int32_t channel, int32_t rotateFlags, float yaw,
                                                 float pitch, float seconds)
{
    ChangeActionRotation(channel, rotateFlags, yaw, pitch, seconds);
    return 1;
}

void SSkeletalInstance::SetActionRate(const char* name, int32_t anyName, float rate)
{
    SetActionRateByName(name, anyName, rate);
}

void SSkeletalInstance::StopChannelAction(const char* name, int32_t bySequence, int32_t transition)
{
    StopChannelByName(name, bySequence, transition);
}

int32_t SSkeletalInstance::GetMeshBox(SBox* box, SMatrix4* meshMatrix)
{
    if (mesh == nullptr || mesh->IsLoaded() == 0)
        return 0;
    if (box != nullptr)
        *box = mesh->bounds;
    if (meshMatrix != nullptr)
        *meshMatrix = mesh->GetMeshMatrix();
    return 1;
}

void SSkeletalInstance::SetUiModelFlag(int32_t on)
{
    SetFlagBits(FLAG_UI_MODEL, on);
}

void SSkeletalInstance::SetMirrorFlag(int32_t on)
{
    if (on != 0)
        flagBytes[1] = static_cast<uint8_t>(flagBytes[1] | FLAG_BYTE_MIRRORED);
    else
        flagBytes[1] = static_cast<uint8_t>(flagBytes[1] & ~FLAG_BYTE_MIRRORED);
}

float SSkeletalInstance::GetHeadHeight()
{
    if ((flags & FLAG_FIXED_HEAD_INFO) != 0)
        return fixedHeadInfoHeight;
    if (mesh == nullptr || mesh->IsLoaded() == 0)
        return 0.0f;
    return mesh->height * scale.Value();
}

int32_t SSkeletalInstance::GetRootOffset(SVector3* offset)
{
    // A sequence that keeps its root in place has no offset for the UI to follow.
    if (offset == nullptr || GetActiveSequenceValueA() != 0)
        return 0;
    *offset = GetRootBonePosition();
    return 1;
}
