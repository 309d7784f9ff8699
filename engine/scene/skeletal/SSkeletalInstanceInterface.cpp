// What the graphics facade calls on a skeletal instance. Work that belongs to the play,
// trigger, attachment, face and UI-drawing code of the instance is not here yet: those members
// answer as an instance that cannot do it (nothing, 0 or null), so the facade falls back or
// waits.
#include "engine/scene/skeletal/SSkeletalInstance.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"

void SSkeletalInstance::CreateTriggerEffect(const char* /*effectName*/, const char* /*secondName*/,
                                            const SVector3& /*position*/, uint32_t /*value*/,
                                            float /*scale*/)
{
}

void SSkeletalInstance::SetFlagBits(uint64_t bits, int32_t on)
{
    if (on != 0)
        flags |= bits;
    else
        flags &= ~bits;
}

int32_t SSkeletalInstance::SetRotation(const SVector3& /*angles*/)
{
    return 0;
}

int32_t SSkeletalInstance::Rotate(const SVector3& /*angles*/, float /*seconds*/)
{
    return 0;
}

void SSkeletalInstance::SeekAction(float /*seconds*/)
{
}

void SSkeletalInstance::SetAttachedProperty(int32_t /*value*/)
{
}

void SSkeletalInstance::SetVisibleAlpha(float /*alpha*/)
{
}

void SSkeletalInstance::SetFixedHeadInfoHeight(float height)
{
    fixedHeadInfoHeight = height;
}

void SSkeletalInstance::SetShadowMode(int32_t /*mode*/)
{
}

void SSkeletalInstance::SetProperty7Value(int32_t /*value*/)
{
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

int32_t SSkeletalInstance::HasSequence(uint32_t /*nameCrc*/, int32_t /*flag*/)
{
    return 0;
}

uint32_t SSkeletalInstance::GetMoveType(int32_t /*flag*/)
{
    return moveType;
}

void SSkeletalInstance::SetMoveType(uint32_t value)
{
    moveType = value;
}

float SSkeletalInstance::GetActionRate()
{
    return 0.0f;
}

const char* SSkeletalInstance::GetMovingAction()
{
    return nullptr;
}

void SSkeletalInstance::PlayAction(const char* /*name*/, int32_t /*p1*/, int32_t /*p2*/,
                                   int32_t /*p3*/, int32_t /*p4*/, int32_t /*p5*/,
                                   const SQuaternion& /*rotation*/, float /*f1*/, float /*f2*/,
                                   float /*blendSeconds*/)
{
}

void SSkeletalInstance::PlaySequence(const SPlaySequenceDesc& /*desc*/)
{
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

void SSkeletalInstance::SetActionRate(const char* /*name*/, int32_t /*channel*/, float /*rate*/)
{
}

void SSkeletalInstance::StopChannelAction(const char* /*name*/, int32_t /*value*/, int32_t /*flag*/)
{
}

void SSkeletalInstance::EndActionLooping(const SNodeActionLoop& /*loop*/)
{
}

void SSkeletalInstance::SeekActionByFrame(const uint8_t* /*descriptor*/)
{
}

void SSkeletalInstance::SeekControlAction(const char* /*name*/, int32_t /*first*/,
                                          int32_t /*second*/, int32_t /*third*/)
{
}

void SSkeletalInstance::PlayFacialAction(const char* /*name*/, int32_t /*first*/,
                                         int32_t /*second*/, float /*value*/)
{
}

void SSkeletalInstance::StopFacialAction(const char* /*name*/)
{
}

void SSkeletalInstance::SetDefaultFaceAction(const char* /*name*/)
{
}

void SSkeletalInstance::WakeUpTrigger(const char* /*name*/, const char* /*secondName*/)
{
}

void SSkeletalInstance::SleepTrigger(const char* /*name*/, const char* /*secondName*/)
{
}

void SSkeletalInstance::SetCallBackTrigger(const uint8_t* /*record*/)
{
}

void SSkeletalInstance::SetAnimEndTrigger(const uint8_t* /*record*/)
{
}

void SSkeletalInstance::SetChannelCallBack(const uint8_t* /*record*/)
{
}

void SSkeletalInstance::SetTriggerPropertyByName(const uint8_t* /*record*/)
{
}

void SSkeletalInstance::SetChannelEndTrigger(const char* /*name*/, uint64_t /*value*/,
                                             const uint8_t* /*extra*/)
{
}

void SSkeletalInstance::AttachObject(const char* /*groupName*/, const char* /*attachName*/)
{
}

void SSkeletalInstance::DetachObject(const char* /*name*/)
{
}

void SSkeletalInstance::AttachSceneNode(SGraphicObject* /*node*/, const char* /*pointName*/)
{
}

void SSkeletalInstance::AttachTo(SGraphicObject* /*target*/, const char* /*pointName*/,
                                 const char* /*secondPointName*/)
{
}

void SSkeletalInstance::PlayAttachedEffect(const uint8_t* /*descriptor*/, int32_t /*flag*/)
{
}

void SSkeletalInstance::StopAttachedEffect(uint32_t /*key*/)
{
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

void SSkeletalInstance::SetUiModelFlag(int32_t /*on*/)
{
}

void SSkeletalInstance::SetInheritedFlag(int32_t /*on*/)
{
}

void SSkeletalInstance::SetMirrorFlag(int32_t /*on*/)
{
}

void SSkeletalInstance::GetHeadInfoAnchor(const char* /*actionName*/, SBox* /*box*/,
                                          float* /*viewAngle*/, SVector3* /*angleOffsets*/)
{
}

void SSkeletalInstance::RenderToUI(IRenderInterface* /*renderInterface*/, SViewport* /*view*/,
                                   int32_t /*shadow*/, float /*shadowPower*/)
{
}

float SSkeletalInstance::GetHeadHeight()
{
    return (flags & FLAG_FIXED_HEAD_INFO) != 0 ? fixedHeadInfoHeight : 0.0f;
}

int32_t SSkeletalInstance::GetRootOffset(SVector3* /*offset*/)
{
    return 0;
}

void SSkeletalInstance::UpdateAttachedTransforms()
{
}
