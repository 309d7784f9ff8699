/*
 * Binds a model's mesh and animation set, looks up sequences, action names and bones in them, and
 * derives the box used for placement and line tests. SetAnimationRes and SetAnimation each hold
 * one reference. The mesh's own set is bound on demand by IsAnimationReady or FindSequence, so a
 * lookup may start a load and answer with nothing until a later call. UpdateLocalBox completes a
 * new mesh once it has loaded, then lets the waiting requests run. Tear-down is ReleaseMesh, which
 * gives references back, and then Reset, which merely overwrites fields.
 */
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"

#include <cmath>
#include <cstring>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/math/SIntersection.h"
#include "engine/base/math/SRay.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/SReleaseRef.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/scene/node/SCheckResult.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SMeshAnimTrigger.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/texture/STexture.h"

namespace
{
// A cube of 100 units a side around the origin, standing in until a loaded mesh supplies its
// bounds.
const SBox RESET_LOCAL_BOX{{-50.0f, -50.0f, -50.0f}, {50.0f, 50.0f, 50.0f}, SBox::FINITE};

// Measures the name with strlen, so callers must rule out null first.
uint32_t InstanceNameCrc(const char* name)
{
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}

int32_t IsLoadedResource(const SGraphicObject* object)
{
    return object != nullptr && object->IsLoaded() != 0 ? 1 : 0;
}

} // namespace

SSkeletalInstance::SSkeletalInstance()
{
    Reset();
}

SSkeletalInstance::~SSkeletalInstance()
{
    ReleaseMesh();
}

// Pointers are nulled here without a release, the mesh and animation set included, so any
// references held must be dropped through ReleaseMesh first. The constructor can call it directly
// because nothing is bound yet.
void SSkeletalInstance::Reset()
{
    // The simple figure and the corrosion material keep their references: ReleaseMesh drops
    // them beforehand.
    simpleFigure = nullptr;
    corrosion.ForgetMaterial();
    standHeight = 70.0f;
    scale.Set(1.0f);
    lodLevel = 0;
    mesh = nullptr;
    animation = nullptr;
    // Clears bits 0 and 1 of the second flag byte, the mirror bit among them; the other six bits
    // survive.
    flagBytes[1] = static_cast<uint8_t>(flagBytes[1] & ~0x03u);
    poseFrame = 0;
    skeletonOwner = nullptr;
    poseTime = 0.0f;
    frameData[0].lastFrame = -1;
    frameData[1].lastFrame = -1;
    isAttachment = 0;
    defaultAction.clear();
    defaultActionRate = 1.0f;
    autoPlay = 0;
    randomStart = 0;
    shadowOverride = 0;
    coverColor = 0;
    drawnCoverColor = 0;
    tintColor = 0xFFFFFF00u;
    lightFactor = 1.0f;
    ambientFactor = 1.0f;
    actionGroupName.clear();
    actionMap.clear();
    highlight.SetColor(SSkelHighlight::DEFAULT_COLOR);
    boneBox.state = SBox::EMPTY;
    moveType = 0;
    transition.weight.active = 0;
    fadeState = 0;
    pendingRate = 1.0f;
    attachOwner = nullptr;
    pendingSeekTime = 0.0f;
    fixedAlpha = 1.0f;
    fixedHeadInfoHeight = 120.0f;
    upperBodyTurn.Reset();
    attachVisibility.clear();
    faceTracks.Reset();
    rootMotion.Clear();
    delayedRequests.Forget();
    frameDataIndex = 0;
    frameDataWriteIndex = 0;
    renderableFrame = 0;
    SetLocalBox(RESET_LOCAL_BOX);
    // Bits 0 to 36 drop to zero and then the RESET_SET bits come on: FLAG_SHOWN (bit 16) ends up
    // set, FLAG_LOCAL_BOX_DONE (bit 1) clear. Bits from 37 up keep their values.
    flags = (flags & ~RESET_MASK) | RESET_SET;
}

void SSkeletalInstance::ReleaseMesh()
{
    // Every notify callback the logic registered is answered, even for an action that never
    // reached its notify.
    ForceCallBackAllClientObject();
    // Must precede both ReleaseResources and the channel Init below: RemoveTriggerOwner reads the
    // mesh's configuration and compares names with the sequences the channels still hold.
    if (mesh != nullptr && animation != nullptr)
        for (const auto& entry : animation->sequences)
            RemoveTriggerOwner(entry.second);
    ReleaseResources();
    SReleaseRef(simpleFigure);
    ReleaseAttachments();
    // A change begun for the released mesh would go on over the next one.
    scale.Set(1.0f);
    defaultAction.clear();
    defaultActionRate = 1.0f;
    delayedRequests.ClearPlays();
    delayedRequests.ClearAttachments();
    actionMap.clear();
    upperBodyTurn.ClearChanges();
    attachVisibility.clear();
    faceTracks.Clear();
    // The transition and the channels may still point at sequences of the set just released, so
    // these pointers are cleared before anything can play or blend again.
    transition.sequence = nullptr;
    for (SMeshAnimChannel& channel : channels)
    {
        channel.ResetTrigger();
        channel.Init();
    }
    frameData[0].Init();
    frameData[1].Init();
    highlight.Stop();
    corrosion.ReleaseMaterial();
}

void SSkeletalInstance::ReleaseResources()
{
    IResourceHost* host = SceneHost().Resources;
    SResourceRegistry* registry = host != nullptr ? host->GetResourceRegistry() : nullptr;
    // The forced path needs all three: a registry, the host's low-memory state and this object's
    // force-release event flag. Otherwise the references are dropped the ordinary way.
    const int32_t forced = registry != nullptr && host->IsLowMemState() != 0 &&
                                   (m_eventFlags & EVENT_FORCE_RELEASE_RESOURCE) != 0
                               ? 1
                               : 0;
    // Only the references this instance holds are dropped: the mesh's configuration and its
    // own sets belong to the mesh and go with it.
    if (forced != 0)
    {
        if (animation != nullptr)
            SResourceRelease(registry, animation, 1);
        if (mesh != nullptr)
            SResourceRelease(registry, mesh, 1);
        animation = nullptr;
        mesh = nullptr;
        return;
    }
    SReleaseRef(animation);
    SReleaseRef(mesh);
}

void SSkeletalInstance::ReleaseAttachments()
{
    // The maps hold plain pointers, so each attachment's reference is given back before clear()
    // forgets it.
    for (auto& group : attachGroups)
        for (auto& attachment : group.second)
            if (attachment.second != nullptr)
                attachment.second->Release();
    attachGroups.clear();
    for (SSkelMeshMaterial& skin : skins)
        SReleaseSkelMeshMaterial(skin);
    skins.clear();
    delayedRequests.ReleaseNodes();
    DetachAllLinkedNodes();
}

void SSkeletalInstance::SetAnimationRes(SSkeletalMesh* newMesh)
{
    if (newMesh == mesh)
        return;
    // The attachments and the local box are redone once the new mesh has loaded.
    flags &= ~(FLAG_OWNER_STATIC_DONE | FLAG_LOCAL_BOX_DONE);
    // The new mesh is referenced before the old one is released, in case the old one was what kept
    // it alive.
    if (newMesh != nullptr)
        newMesh->AddRef();
    SReleaseRef(mesh);
    mesh = newMesh;
    // A mesh that is already loaded gives its box at once, without the instance scale.
    // FLAG_LOCAL_BOX_DONE stays clear, so UpdateLocalBox still runs later and applies the scale.
    if (mesh != nullptr && mesh->IsLoaded() != 0 && mesh->IsPending() == 0)
        TakeMeshBox(mesh->GetMeshMatrix());
    InvalidateWorldBox();
}

// Needs a bound mesh. A box that is not finite has no usable corners to transform and is passed on
// as it is.
void SSkeletalInstance::TakeMeshBox(const SMatrix4& placement)
{
    SBox box = mesh->bounds;
    if (box.state == SBox::FINITE)
        box.Transform(placement);
    SetLocalBox(box);
}

void SSkeletalInstance::SetAnimation(SSkelAnimation* animationSet)
{
    if (animationSet == animation)
        return;
    if (animationSet != nullptr)
        animationSet->AddRef();
    SReleaseRef(animation);
    animation = animationSet;
}

int32_t SSkeletalInstance::IsMeshReady() const
{
    // The order matters: the configuration is read through the mesh pointer, which the first test
    // has proved non-null.
    return IsLoadedResource(mesh) != 0 && IsLoadedResource(mesh->config) != 0 ? 1 : 0;
}

int32_t SSkeletalInstance::IsAnimationReady()
{
    if (IsMeshReady() == 0)
        return 0;
    // A bound set is enough here, whether or not it has loaded; FindSequence makes the loaded
    // check itself.
    if (animation != nullptr)
        return 1;
    SSkelAnimation* own = mesh->animation;
    if (own == nullptr)
        return 0;
    if (own->IsLoaded() != 0)
    {
        SetAnimation(own);
        return 1;
    }
    // A load already under way is refreshed rather than started a second time.
    if (own->IsPending() != 0)
        own->UpdateDownLoadRevision();
    else
        own->LoadOverlapped(2);
    return 0;
}

// The bound set has priority, and while it is still loading the answer is null without trying the
// mesh's own set. A name missing from a loaded set falls through to the mesh's own.
SAnimSequence* SSkeletalInstance::FindSequence(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return nullptr;
    if (animation != nullptr)
    {
        if (animation->IsLoaded() == 0)
            return nullptr;
        if (SAnimSequence* found = animation->FindSequence(name))
            return found;
    }
    if (IsLoadedResource(mesh) == 0)
        return nullptr;
    SSkelAnimation* own = mesh->animation;
    if (own == nullptr || own == animation)
        return nullptr;
    if (own->IsLoaded() != 0)
    {
        // The switch happens before the lookup, so the mesh's own set stays bound even when it
        // lacks the name too.
        SetAnimation(own);
        return own->FindSequence(name);
    }
    if (own->IsFailed() == 0 && own->IsPending() == 0)
        own->LoadOverlapped(2);
    return nullptr;
}

int32_t SSkeletalInstance::HasSequence(const char* name)
{
    if (IsMeshReady() == 0 || animation == nullptr)
        return 0;
    return FindSequence(name) != nullptr ? 1 : 0;
}

// Callers check IsMeshReady first, since the configuration is read unguarded. The map is a copy,
// so later changes to it leave the configuration's group alone.
void SSkeletalInstance::FillActionMap()
{
    SSequenceGroupDesc* group =
        mesh->config->FindSequenceGroup(mesh->config->defaultGroupName.c_str());
    if (group != nullptr)
        actionMap = group->infos;
}

const char* SSkeletalInstance::GetActionSequenceName(const char* actionName)
{
    if (actionName == nullptr || IsMeshReady() == 0)
        return nullptr;
    if (actionMap.empty())
        FillActionMap();
    if (actionMap.empty())
        return nullptr;
    auto found = actionMap.find(InstanceNameCrc(actionName));
    if (found == actionMap.end() || found->second.sequenceName.empty())
        return nullptr;
    // Points into the map entry, so it is valid until actionMap is refilled, changed or cleared.
    return found->second.sequenceName.c_str();
}

int32_t SSkeletalInstance::FindBoneIndex(const char* boneName)
{
    if (boneName == nullptr || IsLoadedResource(mesh) == 0)
        return -1;
    const uint32_t crc = InstanceNameCrc(boneName);
    // Compares name hashes, not text; the first bone with the hash wins.
    for (size_t i = 0; i < mesh->bones.size(); ++i)
        if (mesh->bones[i].nameCrc == crc)
            return static_cast<int32_t>(i);
    return -1;
}

// Channel 0 goes before channel 1, and the third channel is not considered. A custom sequence
// hides the plain one on the same channel.
SAnimSequence* SSkeletalInstance::GetCurrentMoveData()
{
    for (int i = 0; i < 2; ++i)
    {
        const SMeshAnimChannel& channel = channels[i];
        if (channel.active != 0)
            return channel.customSequence != nullptr ? channel.customSequence : channel.sequence;
    }
    return nullptr;
}

float SSkeletalInstance::GetMoveSpeed()
{
    if (channels[0].active != 0 || channels[1].active != 0)
        return channels[0].rate;
    return 0.0f;
}

void SSkeletalInstance::RemoveTriggerOwner(SAnimSequence* sequence)
{
    if (sequence == nullptr || mesh == nullptr || mesh->config == nullptr)
        return;
    const char* name = sequence->GetName();
    // Matches by name rather than by pointer, because the configuration lists its triggers by
    // sequence name.
    const int32_t held = (channels[0].sequence != nullptr &&
                          std::strcmp(channels[0].sequence->GetName(), name) == 0) ||
                         (channels[1].sequence != nullptr &&
                          std::strcmp(channels[1].sequence->GetName(), name) == 0);
    if (held == 0)
        return;
    uint32_t count = 0;
    SMeshAnimTrigger** triggers = mesh->config->GetSequenceTriggersByName(name, &count);
    for (uint32_t i = 0; triggers != nullptr && i < count; ++i)
        if (triggers[i] != nullptr)
            triggers[i]->RemoveOwner(this);
}

void SSkeletalInstance::UpdateLocalBox()
{
    if (IsLoadedResource(mesh) == 0 || mesh->IsPending() != 0 ||
        IsLoadedResource(mesh->config) == 0 || mesh->config->IsPending() != 0 ||
        (flags & FLAG_LOCAL_BOX_DONE) != 0)
        return;
    // Scales within 0.005 of 1 count as unscaled: 1.004 uses the mesh placement as it is, 1.01
    // takes the scaled path.
    if (std::fabs(scale.Value() - 1.0f) > 0.005f)
    {
        // The mesh placement with the instance's uniform scale in front of it.
        SMatrix4 placement = mesh->GetMeshMatrix();
        // The first 12 elements are the three axis rows; the translation in the last row is left
        // alone. At scale 2 the model doubles in size while its placement offset stays the same.
        for (int i = 0; i < 12; ++i)
            placement.m[i] *= scale.Value();
        TakeMeshBox(placement);
    }
    else
    {
        TakeMeshBox(mesh->GetMeshMatrix());
    }
    InvalidateWorldBox();
    // Set before the waiting requests run, so the box work is not repeated should one of them lead
    // back here.
    flags |= FLAG_LOCAL_BOX_DONE;
    ApplyPendingRequests();
}

// Tests the segment against the world box, not the mesh's triangles. A segment of zero length
// misses, which also avoids dividing by zero.
int32_t SSkeletalInstance::LineCheck(const SVector3& start, const SVector3& end,
                                     SCheckResult* result)
{
    SVector3 direction = end - start;
    const float length = direction.Length();
    if (length <= 0.0f)
        return 0;
    direction = direction * (1.0f / length);
    float entry = 0.0f;
    // With a unit direction, the entry is a distance along the line. From x = 0 to x = 10, a box
    // starting at x = 4 gives 4 and hits; one starting at x = 12 gives 12, past the end, and
    // misses.
    if (SSegmentIntersectBox(SRay{start, direction}, GetWorldBox(), &entry, nullptr) == 0 ||
        entry > length)
        return 0;
    if (result != nullptr)
    {
        result->node = this;
        result->point = start + direction * entry;
        result->distance = entry;
    }
    return 1;
}

uint32_t SSkeletalInstance::AcceptCheckFlags(uint32_t checkFlags)
{
    // Keeps bit 2 alone: 7 gives 4, and 3 gives 0.
    return checkFlags & 4u;
}
