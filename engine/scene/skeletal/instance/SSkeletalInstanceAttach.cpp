// Attachment objects of a skeletal instance: made from the attach points of its mesh
// configuration by the class each point names, the requests kept until the mesh is ready, their
// removal and visibility, and the actions attached skeletal objects play with the body.
#include <cstring>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/core/SCRuntime.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/mesh/SStaticMesh.h"
#include "engine/scene/mesh/SStaticMeshInstance.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkelAttachGroups.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/instance/SSkelAttached.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/scene/texture/STexture.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
// Effect requests realised per call, so that a burst is spread over several frames.
constexpr int32_t ATTACH_EFFECTS_PER_STEP = 3;
// Bits of the instance flags handed to a skeletal attachment.
constexpr uint64_t ATTACH_DRAW_BIT = 1ull << 4;
constexpr uint64_t ATTACH_TINT_BIT = 1ull << 5;
// The one of these four bits that CreateSkeletalAttachment writes straight into the flags of the
// child; the other three reach it through setter calls that take 0 or 1.
constexpr uint64_t ATTACH_COVER_DRAWN_BIT = 1ull << 10;
constexpr uint64_t ATTACH_LOD_BIT = 1ull << 15;
// The default group name a removed attachment leaves when its point names none.
constexpr const char* DEFAULT_SEQUENCE_GROUP = "default";
constexpr const char* OWNER_STATIC_NAME = "OwnerStatic";
// Body parts of StopLinkedAttachmentActions: channel 0 stops the lower body, channel 1 the upper.
constexpr int32_t STOP_UPPER_BODY = 0;
constexpr int32_t STOP_LOWER_BODY = 1;
constexpr const char* NULL_NAMES_WARNING =
    "Warning: Attached Obj Failed, GroupName Or AttachedName Is NULL ";

// Gives the key under which attachGroups, attachVisibility and the maps of the mesh configuration
// are searched. The name must not be null, since strlen reads it at once, so callers check first.
uint32_t AttachNameCrc(const char* name)
{
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}

// The cast is unchecked: it holds because CreateGroupAttachment and CreateAttachedEffect store
// only results of CreateAttachment in the maps. Storing another kind of object there would break
// each user of this helper. Null stays null.
SSkelAttached* AttachAsAttached(SGraphicObject* object)
{
    return static_cast<SSkelAttached*>(object);
}

template <class T> void AttachTakeRef(T* object)
{
    if (object != nullptr)
        object->AddRef();
}

// 1 when `mesh` is the mesh of `carrier` or of an instance up its attachment chain.
int32_t MeshInCarrierChain(SSkeletalInstance* carrier, const SSkeletalMesh* mesh)
{
    SSkeletalInstance* current = carrier;
    // The step limit ends the walk even if the owner links form a ring.
    for (int32_t step = 0; step < SSkeletalInstance::MAX_CARRIER_CHAIN && current != nullptr;
         ++step)
    {
        if (current->mesh == mesh)
            return 1;
        // An owner that is not a skeletal instance gives null here and ends the chain.
        current = dynamic_cast<SSkeletalInstance*>(current->attachOwner);
    }
    // Still holding an instance here means that the chain is longer than MAX_CARRIER_CHAIN. That
    // counts as a hit, so nesting deeper than the limit is refused like a repeated mesh.
    return current != nullptr ? 1 : 0;
}

void AttachRelease(SGraphicObject* attachment)
{
    if (attachment != nullptr)
        attachment->Release();
}
} // namespace

// Methods that read mesh->config call this first and then use the configuration without further
// checks, so both the mesh and its configuration must be present and loaded.
int32_t SSkeletalInstance::IsAttachReady() const
{
    return mesh != nullptr && mesh->IsLoaded() != 0 && mesh->config != nullptr &&
                   mesh->config->IsLoaded() != 0
               ? 1
               : 0;
}

// Builds the inner node by the class of the point, then wraps it in an SSkelAttached. The callers
// put the result into attachGroups, and the removal methods release it from there. Null means that
// nothing was made and nothing is left to release.
SSkelAttached* SSkeletalInstance::CreateAttachment(SSkelMeshAttachedInfo* point, int32_t oneShot)
{
    if (point == nullptr)
        return nullptr;
    const SCRuntime* runtime = SCRuntime::FindClass(point->className.c_str());
    if (runtime == nullptr)
    {
        SGraphicOutputLine("Warning Create Attach Failed! Name " + point->pointName);
        return nullptr;
    }
    SGraphicObject* node = nullptr;
    // The tests accept derived classes too, and the first match decides which node is built. The
    // node is an instance object for the two mesh kinds, but the effect itself for SEffect.
    if (SCRuntime::IsDerivedFrom(&SStaticMesh::s_runtime, runtime) != 0)
        node = CreateStaticAttachment(*point);
    else if (SCRuntime::IsDerivedFrom(&SEffect::s_runtime, runtime) != 0)
        node = CreateEffectAttachment(*point, oneShot);
    else if (SCRuntime::IsDerivedFrom(&SSkeletalMesh::s_runtime, runtime) != 0)
        node = CreateSkeletalAttachment(*point);
    else
    {
        SGraphicOutputLine("Warning Create Attach Failed Not Support " + point->className);
        return nullptr;
    }
    if (node == nullptr)
        return nullptr;
    SSkelAttached* attachment =
        dynamic_cast<SSkelAttached*>(SCRuntime::CreateObject(&SSkelAttached::s_runtime));
    // The node has no holder yet at this point, so it has to be released here or it would leak.
    if (attachment == nullptr)
    {
        node->Release();
        return nullptr;
    }
    // Only the pointer is kept, and later calls read bone, links and bound sequences through it.
    // The point in the mesh configuration must therefore outlive the attachment.
    attachment->desc = point;
    attachment->node = node;
    attachment->owner = this;
    attachment->SetShareSkeleton(point->shareSkeleton);
    attachment->ApplySkins();
    // RemoveAttachedEffect and SetAttachVisibleByName find attachments by this name, so it has to
    // stay the point name.
    attachment->SetName(point->pointName.c_str());
    return attachment;
}

SGraphicObject* SSkeletalInstance::CreateStaticAttachment(const SSkelMeshAttachedInfo& point)
{
    SStaticMeshInstance* node = dynamic_cast<SStaticMeshInstance*>(
        SCRuntime::CreateObject(&SStaticMeshInstance::s_runtime));
    if (node == nullptr)
        return nullptr;
    SGraphicObject* resource = SResourceFindOrCreate(
        SceneHost().Registry(), point.className.c_str(), point.resourceName.c_str(), 1);
    SStaticMesh* staticMesh = resource != nullptr && resource->IsKindOf(&SStaticMesh::s_runtime)
                                  ? dynamic_cast<SStaticMesh*>(resource)
                                  : nullptr;
    // Reached when the lookup gave nothing or a resource of another class. In the second case its
    // reference must be given back as well as the node.
    if (staticMesh == nullptr)
    {
        if (resource != nullptr)
            resource->Release();
        node->Release();
        return nullptr;
    }
    node->SetMesh(staticMesh);
    // The reference from the lookup is given up on every path, here after the node has received
    // the mesh.
    staticMesh->Release();
    return node;
}

SGraphicObject* SSkeletalInstance::CreateEffectAttachment(const SSkelMeshAttachedInfo& point,
                                                          int32_t /*oneShot*/)
{
    SEffect* effect = dynamic_cast<SEffect*>(SCRuntime::CreateObject(&SEffect::s_runtime));
    if (effect == nullptr)
        return nullptr;
    // Attached, the effect works with the parts of this instance; it reads its file before.
    effect->SetSceneHost(FindSceneHost());
    effect->SetEffectRes(point.resourceName.c_str());
    // Without enabled parameters the effect receives neither the attach parameters nor the id of
    // this instance as its owner.
    if (point.effectParamsEnabled != 0)
    {
        SSkelAttached::SetEffectAttachParams(effect, point, this);
        effect->SetOwnerId(static_cast<int32_t>(GetObjectId()));
    }
    return effect;
}

SGraphicObject* SSkeletalInstance::CreateSkeletalAttachment(const SSkelMeshAttachedInfo& point)
{
    // The resource is always asked for as SSkeletalMesh, even when the point names a derived
    // class; the static case passes on the class name of the point instead.
    SGraphicObject* resource = SResourceFindOrCreate(SceneHost().Registry(), "SSkeletalMesh",
                                                     point.resourceName.c_str(), 1);
    SSkeletalMesh* attachedMesh =
        resource != nullptr && resource->IsKindOf(&SSkeletalMesh::s_runtime)
            ? dynamic_cast<SSkeletalMesh*>(resource)
            : nullptr;
    if (attachedMesh == nullptr)
    {
        if (resource != nullptr)
            resource->Release();
        return nullptr;
    }
    // A mesh already carried up the chain would hang itself again at every load, without end.
    if (MeshInCarrierChain(this, attachedMesh) != 0)
    {
        SGraphicOutputLine("Warning Create Attach Failed! Name " + point.pointName);
        attachedMesh->Release();
        return nullptr;
    }
    SSkeletalInstance* node =
        dynamic_cast<SSkeletalInstance*>(SCRuntime::CreateObject(&SSkeletalInstance::s_runtime));
    if (node == nullptr)
    {
        attachedMesh->Release();
        return nullptr;
    }
    node->SetAnimationRes(attachedMesh);
    node->isAttachment = 1;
    // This link is what MeshInCarrierChain climbs. Without it a mesh further down could not be
    // recognised as one already carried above.
    node->attachOwner = this;
    // From here the child takes over the tint, cover, draw and inherited state as it stands now.
    // This is a copy made once, so a later change on this instance has to be passed on separately.
    node->SetAttachedProperty((flags & ATTACH_TINT_BIT) != 0 ? 1 : 0);
    node->SetTintColorRecursive(tintColor);
    // Clearing before the OR copies the bit in both directions. With child flags 0x410 and own
    // flags 0x020 the child ends at 0x010, so a cover bit that is off here is switched off there
    // too.
    node->flags = (node->flags & ~ATTACH_COVER_DRAWN_BIT) | (flags & ATTACH_COVER_DRAWN_BIT);
    node->drawnCoverColor = drawnCoverColor;
    node->SetDrawFlagRecursive((flags & ATTACH_DRAW_BIT) != 0 ? 1 : 0);
    node->SetInheritedFlag((flags & ATTACH_LOD_BIT) != 0 ? 1 : 0);
    attachedMesh->Release();
    return node;
}

// Returns 1 for a new attachment and also for one that is already present, so repeated requests do
// no harm. It returns 0 for null names, a mesh that is not ready, an unknown point, a refused
// focus point or a failed creation.
int32_t SSkeletalInstance::CreateGroupAttachment(const char* groupName, const char* pointName)
{
    if (groupName == nullptr || pointName == nullptr)
    {
        SGraphicOutputLine(NULL_NAMES_WARNING);
        return 0;
    }
    if (IsAttachReady() == 0)
        return 0;
    const uint32_t groupKey = AttachNameCrc(groupName);
    const uint32_t pointKey = AttachNameCrc(pointName);
    SSkelMeshAttachedInfo* point = mesh->config->FindAttachPoint(groupKey, pointKey);
    if (point == nullptr)
        return 0;
    // The index operator makes the group if it is absent, and it stays, empty, even when the
    // creation below fails. Visibility calls then find the group and record a state for it.
    auto& group = attachGroups[groupKey];
    if (group.find(pointKey) != group.end())
        return 1;
    // A focus point is refused only when the scene has a focus node and it is another object. With
    // no view or no focus node the attachment is made.
    if (point->focus != 0)
    {
        ISceneView* sceneView = SceneHost().View;
        SGraphicObject* focus = sceneView != nullptr ? sceneView->GetSceneFocusNode() : nullptr;
        if (focus != nullptr && focus != this)
            return 0;
    }
    SSkelAttached* attachment = CreateAttachment(point, 0);
    if (attachment == nullptr)
        return 0;
    // Stored before the calls below, because SyncLinkedAttachmentActions walks attachGroups and
    // would otherwise miss the new attachment.
    group[pointKey] = attachment;
    // LeaveAttachmentSequenceGroup tests the same riding flag, so while riding, attachments
    // neither apply nor leave a sequence group.
    if (!point->sequenceGroupName.empty() && (flags & FLAG_RIDING) == 0)
        ApplySequenceGroup(point->sequenceGroupName.c_str());
    // This replays the linked action of every attachment, not just of the new one.
    SyncLinkedAttachmentActions();
    // Looked up again: the replays above may have switched the attachments of the group.
    auto visibility = attachVisibility.find(groupKey);
    auto created = attachGroups[groupKey].find(pointKey);
    // A new attachment takes over the state recorded for its group, with forceHidden winning over
    // visible. If the group has no record, the attachment keeps the visibility it was created
    // with.
    if (visibility != attachVisibility.end() && created != attachGroups[groupKey].end())
        AttachAsAttached(created->second)->visible =
            visibility->second.forceHidden != 0 ? 0u
                                                : static_cast<uint32_t>(visibility->second.visible);
    return 1;
}

// Returns the CRC of the point name, which RemoveAttachedEffect accepts as id, or 0xFFFFFFFF on
// failure. An effect already attached at the point is left running and its key is returned. Unlike
// CreateGroupAttachment, this applies no sequence group and replays no linked actions.
uint32_t SSkeletalInstance::CreateAttachedEffect(const char* pointName, int32_t oneShot)
{
    constexpr uint32_t NONE = 0xFFFFFFFFu;
    if (pointName == nullptr || IsAttachReady() == 0)
        return NONE;
    const uint32_t pointKey = AttachNameCrc(pointName);
    SSkelMeshAttachedInfo* point =
        mesh->config->FindAttachPoint(SSkelAttachGroups::EFFECT_KEY, pointKey);
    if (point == nullptr)
        return NONE;
    auto& group = attachGroups[SSkelAttachGroups::EFFECT_KEY];
    if (group.find(pointKey) != group.end())
        return pointKey;
    SSkelAttached* attachment = CreateAttachment(point, oneShot);
    if (attachment == nullptr)
        return NONE;
    group[pointKey] = attachment;
    return pointKey;
}

// The result points into attachGroups itself, so it is good only while that group stays in the
// map. The group may be empty.
std::map<uint32_t, SGraphicObject*>* SSkeletalInstance::FindAttachGroup(const char* groupName)
{
    if (groupName == nullptr || groupName[0] == '\0')
        return nullptr;
    auto found = attachGroups.find(AttachNameCrc(groupName));
    return found != attachGroups.end() ? &found->second : nullptr;
}

// Searches without the index operator, so asking for an unknown group does not create it. The
// caller receives no reference of its own.
SSkelAttached* SSkeletalInstance::FindAttachment(const char* groupName, const char* pointName)
{
    if (groupName == nullptr || pointName == nullptr || groupName[0] == '\0' ||
        pointName[0] == '\0')
        return nullptr;
    auto group = attachGroups.find(AttachNameCrc(groupName));
    if (group == attachGroups.end())
        return nullptr;
    auto found = group->second.find(AttachNameCrc(pointName));
    return found != group->second.end() ? AttachAsAttached(found->second) : nullptr;
}

// Only records the request; ProcessAutoAttachments creates the attachment once mesh and
// configuration are loaded. Until then FindAttachment does not return it.
void SSkeletalInstance::AttachObject(const char* groupName, const char* attachName)
{
    if (groupName == nullptr || attachName == nullptr)
    {
        SGraphicOutputLine(NULL_NAMES_WARNING);
        return;
    }
    delayedRequests.RequestAttachment(groupName, attachName);
}

// A null point name makes RemoveAttachments empty the whole group.
void SSkeletalInstance::DetachObject(const char* name)
{
    DetachObject(name, nullptr);
}

void SSkeletalInstance::DetachObject(const char* groupName, const char* pointName)
{
    // A request still waiting under the group name is cancelled, and the call ends there. Only
    // when none was waiting are existing attachments removed.
    if (groupName != nullptr && delayedRequests.CancelAttachment(groupName) != 0)
        return;
    RemoveAttachments(groupName, pointName);
}

// Returns 1 only when the mesh is missing or not loaded, so that the maps were not looked at.
// Every other outcome gives 0, including an unknown group or point.
int32_t SSkeletalInstance::RemoveAttachments(const char* groupName, const char* pointName)
{
    if (groupName == nullptr)
        return 0;
    if (mesh == nullptr || mesh->IsLoaded() == 0)
        return 1;
    auto group = attachGroups.find(AttachNameCrc(groupName));
    if (group == attachGroups.end())
        return 0;
    auto& points = group->second;
    if (pointName != nullptr)
    {
        auto found = points.find(AttachNameCrc(pointName));
        if (found != points.end())
        {
            SGraphicObject* attachment = found->second;
            // The pointer is saved first because erasing invalidates the iterator. The entry
            // leaves the map before the two calls below, so code they reach no longer finds it.
            points.erase(found);
            // Has to come before the release, since it reads the description held by the
            // attachment.
            LeaveAttachmentSequenceGroup(AttachAsAttached(attachment));
            AttachRelease(attachment);
        }
        return 0;
    }
    // Taken out of the map before the releases, which may reach back into this instance.
    std::map<uint32_t, SGraphicObject*> removed;
    // The swap leaves the group itself in the map, now empty, and the loop then works on a
    // container that no other code can change.
    removed.swap(points);
    for (auto& entry : removed)
    {
        LeaveAttachmentSequenceGroup(AttachAsAttached(entry.second));
        AttachRelease(entry.second);
    }
    return 0;
}

void SSkeletalInstance::LeaveAttachmentSequenceGroup(SSkelAttached* attachment)
{
    if (attachment == nullptr || (flags & FLAG_RIDING) != 0)
        return;
    const SSkelMeshAttachedInfo* point = attachment->desc;
    // An attachment without a description or without a group name leaves the default group.
    // CreateGroupAttachment, in contrast, applies a group only when the point names one.
    LeaveSequenceGroup(point != nullptr && !point->sequenceGroupName.empty()
                           ? point->sequenceGroupName.c_str()
                           : DEFAULT_SEQUENCE_GROUP);
}

// Returns the key at once, while the effect is only queued. The key therefore does not prove that
// the effect will be made, but StopAttachedEffect accepts it both before and after the creation.
uint32_t SSkeletalInstance::PlayAttachedEffect(const char* pointName, int32_t oneShot)
{
    if (pointName == nullptr)
        return 0xFFFFFFFFu;
    delayedRequests.RequestEffect(pointName, oneShot);
    return AttachNameCrc(pointName);
}

void SSkeletalInstance::PlayAttachedEffect(const uint8_t* descriptor, int32_t flag)
{
    if (descriptor == nullptr)
        return;
    // The descriptor begins with the 64-byte name field; only its first 63 bytes are text.
    char name[64];
    // Copies the full 64 bytes whatever the length of the text, so the descriptor must be at least
    // that long.
    std::memcpy(name, descriptor, sizeof(name));
    name[sizeof(name) - 1] = '\0';
    PlayAttachedEffect(name, flag);
}

void SSkeletalInstance::StopAttachedEffect(uint32_t key)
{
    // The requests keep one per point name, so the first of the key is the one of its name.
    for (const SAutoAttachedEffectDesc& pending : delayedRequests.GetEffects())
    {
        if (AttachNameCrc(pending.pointName.c_str()) != key)
            continue;
        // The name goes in as a copy, so the cancel does not depend on text owned by the request
        // it removes. The return follows at once because the loop must not go on over a changed
        // list.
        delayedRequests.CancelEffect(std::string(pending.pointName));
        return;
    }
    RemoveAttachedEffect(key);
}

void SSkeletalInstance::RemoveAttachedEffect(uint32_t id)
{
    if (IsAttachReady() == 0)
        return;
    auto group = attachGroups.find(SSkelAttachGroups::EFFECT_KEY);
    if (group == attachGroups.end())
        return;
    for (auto it = group->second.begin(); it != group->second.end(); ++it)
    {
        // The match is made on the name of the attachment rather than on the map key. Both come
        // from the same point name, so the key returned by CreateAttachedEffect fits.
        const char* name = it->second != nullptr ? it->second->GetName() : nullptr;
        if (name == nullptr || AttachNameCrc(name) != id)
            continue;
        SGraphicObject* attachment = it->second;
        group->second.erase(it);
        AttachRelease(attachment);
        return;
    }
}

void SSkeletalInstance::SetAttachVisible(const char* groupName, const char* pointName,
                                         int32_t visible)
{
    if (groupName == nullptr || mesh == nullptr || mesh->IsLoaded() == 0)
        return;
    // For this group only the named attachment changes and no group state is recorded here, so the
    // call does not affect attachments made later.
    if (std::strcmp(groupName, OWNER_STATIC_NAME) == 0)
    {
        if (SSkelAttached* attachment = FindAttachment(groupName, pointName))
            attachment->visible = visible != 0 ? 1u : 0u;
        return;
    }
    const uint32_t groupKey = AttachNameCrc(groupName);
    if (attachGroups.find(groupKey) == attachGroups.end())
        return;
    // The state is recorded for the whole group even if the point name is null or matches nothing.
    // CreateGroupAttachment applies it to attachments made later in the group.
    const SDynamicAttachInfo& state = SetGroupVisibility(groupName, groupKey, visible);
    if (SSkelAttached* attachment = FindAttachment(groupName, pointName))
        attachment->visible = state.forceHidden != 0 ? 0u : static_cast<uint32_t>(visible);
}

// Changes all present attachments of the group and records the state for later ones. A group that
// does not exist yet is ignored, and nothing is remembered for it.
void SSkeletalInstance::SetAttachGroupVisible(const char* groupName, int32_t visible)
{
    if (groupName == nullptr || groupName[0] == '\0' || mesh == nullptr || mesh->IsLoaded() == 0)
        return;
    const uint32_t groupKey = AttachNameCrc(groupName);
    auto group = attachGroups.find(groupKey);
    if (group == attachGroups.end())
        return;
    const SDynamicAttachInfo& state = SetGroupVisibility(groupName, groupKey, visible);
    for (auto& entry : group->second)
        if (entry.second != nullptr)
            AttachAsAttached(entry.second)->visible =
                state.forceHidden != 0 ? 0u : static_cast<uint32_t>(visible);
}

// Makes the record on first use and otherwise changes only its visible value, so a forceHidden set
// earlier survives. The returned reference points into attachVisibility.
const SDynamicAttachInfo& SSkeletalInstance::SetGroupVisibility(const char* groupName,
                                                                uint32_t groupKey, int32_t visible)
{
    auto found = attachVisibility.find(groupKey);
    if (found == attachVisibility.end())
    {
        SDynamicAttachInfo state;
        state.Init();
        state.groupCrc = groupKey;
        state.groupName = groupName;
        found = attachVisibility.emplace(groupKey, state).first;
    }
    found->second.visible = visible;
    return found->second;
}

// Kind 0 selects the owner static group and kind 1 the effect group. Match 1 compares the start of
// the name and match 2 its end. Other values of either change nothing.
void SSkeletalInstance::SetAttachVisibleByName(int32_t kind, const char* text, int32_t match,
                                               int32_t visible)
{
    if (text == nullptr || text[0] == '\0')
        return;
    const char* groupName = kind == 1 ? "Effect" : kind == 0 ? OWNER_STATIC_NAME : nullptr;
    if (groupName == nullptr)
        return;
    auto group = attachGroups.find(AttachNameCrc(groupName));
    if (group == attachGroups.end())
        return;
    // The names first: SetAttachVisible looks the attachments up again.
    std::vector<std::string> names;
    const size_t length = std::strlen(text);
    for (const auto& entry : group->second)
    {
        const char* name = entry.second != nullptr ? entry.second->GetName() : nullptr;
        if (name == nullptr)
            continue;
        // With text "Fx_" and match 1 the first three characters are compared, so "Fx_Hand" is
        // taken and "HandFx_" is not; match 2 does the reverse.
        const int32_t matches = match == 1   ? (std::strncmp(name, text, length) == 0 ? 1 : 0)
                                : match == 2 ? EndsWith(name, text)
                                             : 0;
        if (matches != 0)
            names.emplace_back(name);
    }
    for (const std::string& name : names)
        SetAttachVisible(groupName, name.c_str(), visible);
}

void SSkeletalInstance::SetSkin(const SSkelMeshMaterial& skin, uint32_t section)
{
    // Sections may be set in any order. Setting section 2 in a list of one grows it to three and
    // leaves entry 1 default-constructed until it is set.
    if (skins.size() <= section)
        skins.resize(static_cast<size_t>(section) + 1);
    SSkelMeshMaterial& entry = skins[section];
    // Taken before the old ones go: the same material may be set again.
    AttachTakeRef(skin.material);
    AttachTakeRef(skin.texture1);
    AttachTakeRef(skin.texture2);
    SReleaseSkelMeshMaterial(entry);
    // The copy takes over the references added above; they are given back when this section is
    // next set.
    entry = skin;
}

void SSkeletalInstance::ProcessAutoAttachments()
{
    // Requests stay queued while the mesh or its configuration is still loading, and the next call
    // tries again.
    if (IsAttachReady() == 0)
        return;
    // Each request is consumed by its attempt, whatever the result.
    // Taken one by one: a request made while one is worked on is worked on in this step too.
    SAutoAttachedDesc request;
    while (delayedRequests.TakeFirstAttachment(request) != 0)
        CreateGroupAttachment(request.groupName.c_str(), request.attachName.c_str());
    SAutoAttachedEffectDesc effect;
    // The count is tested before a request is taken, so none is lost at the limit. Of five waiting
    // effects three are made in this call and two in the next.
    for (int32_t i = 0; i < ATTACH_EFFECTS_PER_STEP && delayedRequests.TakeFirstEffect(effect) != 0;
         ++i)
        CreateAttachedEffect(effect.pointName.c_str(), effect.flag);
    ProcessDelayedAttachments();
}

// Rebuilds the owner static group from the configuration: each configured point loses its present
// attachment and receives a new one if its condition holds now.
void SSkeletalInstance::RefreshOwnerStaticAttachments()
{
    if (IsAttachReady() == 0)
        return;
    auto configured = mesh->config->attachGroups.find(SSkelAttachGroups::OWNER_STATIC_KEY);
    if (configured == mesh->config->attachGroups.end())
        return;
    auto& group = attachGroups[SSkelAttachGroups::OWNER_STATIC_KEY];
    for (auto& entry : configured->second.points)
    {
        auto present = group.find(entry.first);
        if (present != group.end())
        {
            SGraphicObject* attachment = present->second;
            group.erase(present);
            AttachRelease(attachment);
        }
        const SSkelMeshAttachedInfo& point = entry.second;
        // Points not bound to a sequence are always made. A bound point needs one of its sequences
        // playing on an active channel, so one with an empty list is never made here.
        if (point.sequenceBound == 0 ||
            (!point.boundSequences.empty() && PlaysBoundSequence(point.boundSequences) != 0))
            CreateGroupAttachment(OWNER_STATIC_NAME, point.pointName.c_str());
    }
}

int32_t SSkeletalInstance::PlaysBoundSequence(const std::map<uint32_t, std::string>& bound)
{
    for (const SMeshAnimChannel& channel : channels)
        if (channel.active != 0 && channel.sequence != nullptr &&
            bound.count(AttachNameCrc(channel.sequence->GetName())) != 0)
            return 1;
    return 0;
}

// Picks the body channel that the attachment follows, translates its sequence into an action of
// the attached object and plays that. Attachments that are not skeletal or that share the skeleton
// are skipped.
void SSkeletalInstance::PlayLinkedAttachmentAction(SSkelAttached* attachment)
{
    SSkeletalInstance* node =
        attachment != nullptr ? dynamic_cast<SSkeletalInstance*>(attachment->node) : nullptr;
    const SSkelMeshAttachedInfo* point = attachment != nullptr ? attachment->desc : nullptr;
    if (node == nullptr || point == nullptr || point->shareSkeleton != 0)
        return;
    const SMeshAnimChannel& c0 = channels[0];
    const SMeshAnimChannel& c1 = channels[1];
    const SMeshAnimChannel* source = nullptr;
    const char* name = nullptr;
    float rate = 0.0f;
    int32_t loop = 0;
    if (c0.active != 0)
    {
        source = &c0;
        // The bone matters only when both channels are active with a sequence: an upper body bone
        // follows channel 1, any other described bone channel 0. Otherwise channel 0 is the source
        // whenever it is active.
        if (c1.active != 0 && c0.sequence != nullptr && c1.sequence != nullptr)
        {
            const int32_t bone = FindBoneIndex(point->boneName.c_str());
            const auto& properties = mesh->config->boneProperties;
            if (bone < 0 || static_cast<size_t>(bone) >= properties.size())
            {
                // A bone the configuration does not describe plays the point's own action.
                source = nullptr;
                name = point->defaultAction.c_str();
                loop = 1;
                rate = 1.0f;
            }
            else if (properties[static_cast<size_t>(bone)].upperBody != 0)
            {
                source = &c1;
            }
        }
    }
    else if (c1.active != 0)
    {
        source = &c1;
    }
    else
    {
        return;
    }
    if (c0.sequence == nullptr && c1.sequence == nullptr)
        return;
    if (source != nullptr)
    {
        if (source->sequence == nullptr)
            return;
        // The link is looked up by the name of the body sequence. If the point has none for it,
        // its default action is played, still with the loop and rate of the body channel.
        auto link = point->actionLinks.find(AttachNameCrc(source->sequence->GetName()));
        name = link != point->actionLinks.end() ? link->second.linkedAction.c_str()
                                                : point->defaultAction.c_str();
        loop = source->loop;
        rate = source->rate;
    }
    SSequencePlayDesc play;
    play.kind = SSequencePlayDesc::KIND_REPLACE_BLENDED;
    play.sequenceName = name;
    play.loop = static_cast<uint32_t>(loop);
    play.rate = rate;
    play.actionName = "";
    play.bodyPart = 2;
    play.overlayWeight = 0.0f;
    play.holdTime = 0.2f;
    node->PlaySequence(play);
    // Set after PlaySequence so that the attachment joins the body in step: with the source
    // channel at 1.4 its channel 0 also stands at 1.4. Without a source it begins at 0.
    node->channels[0].time = source != nullptr ? source->time : 0.0f;
}

void SSkeletalInstance::SyncLinkedAttachmentActions()
{
    if (IsAttachReady() == 0)
        return;
    // Copied first: a played action may change what hangs on the attachments, not this map.
    std::vector<SSkelAttached*> attachments;
    for (auto& group : attachGroups)
        for (auto& entry : group.second)
            if (entry.second != nullptr)
                attachments.push_back(AttachAsAttached(entry.second));
    for (SSkelAttached* attachment : attachments)
        PlayLinkedAttachmentAction(attachment);
}

// Stops the actions that the given sequence started through a link, on attachments whose bone
// belongs to the given part. Default actions played for want of a link are not stopped here.
void SSkeletalInstance::StopLinkedAttachmentActions(const char* sequenceName, int32_t transition,
                                                    int32_t part)
{
    if (sequenceName == nullptr || IsAttachReady() == 0)
        return;
    const uint32_t sequenceKey = AttachNameCrc(sequenceName);
    const auto& properties = mesh->config->boneProperties;
    for (auto& group : attachGroups)
    {
        for (auto& entry : group.second)
        {
            SSkelAttached* attachment = AttachAsAttached(entry.second);
            SSkeletalInstance* node = attachment != nullptr
                                          ? dynamic_cast<SSkeletalInstance*>(attachment->node)
                                          : nullptr;
            const SSkelMeshAttachedInfo* point = attachment != nullptr ? attachment->desc : nullptr;
            if (node == nullptr || point == nullptr || point->shareSkeleton != 0)
                continue;
            const int32_t bone = FindBoneIndex(point->boneName.c_str());
            // A bone that is not found or not described counts as lower body here, whereas
            // PlayLinkedAttachmentAction gives such a bone its default action when both channels
            // play.
            const uint32_t upper = bone >= 0 && static_cast<size_t>(bone) < properties.size()
                                       ? properties[static_cast<size_t>(bone)].upperBody
                                       : 0u;
            // Any part other than the two constants matches no attachment, so nothing is stopped.
            const int32_t follows =
                (part == STOP_LOWER_BODY && upper == 0) || (part == STOP_UPPER_BODY && upper != 0);
            auto link = point->actionLinks.find(sequenceKey);
            if (follows != 0 && link != point->actionLinks.end())
                node->StopChannelAction(link->second.linkedAction.c_str(), 1, transition);
        }
    }
}

// Exchanges only the sequence-bound attachments of the owner static group, and leaves the others
// alone. RefreshOwnerStaticAttachments rebuilds both kinds.
void SSkeletalInstance::SwitchOwnerStaticAttachments()
{
    if (IsAttachReady() == 0)
        return;
    auto configured = mesh->config->attachGroups.find(SSkelAttachGroups::OWNER_STATIC_KEY);
    if (configured == mesh->config->attachGroups.end())
        return;
    const SAnimSequence* deciding = nullptr;
    // Channel 0 decides if it is active and has a sequence. Otherwise the sequence of channel 1 is
    // taken, whether or not that channel is active.
    if (channels[0].active != 0 && channels[0].sequence != nullptr)
        deciding = channels[0].sequence;
    else
        deciding = channels[1].sequence;
    if (deciding == nullptr)
        return;
    const SAnimSequence* second = channels[0].sequence != nullptr ? channels[1].sequence : nullptr;
    const uint32_t key = AttachNameCrc(deciding->GetName());
    auto& group = attachGroups[SSkelAttachGroups::OWNER_STATIC_KEY];
    for (auto it = group.begin(); it != group.end();)
    {
        SSkelAttached* attachment = AttachAsAttached(it->second);
        const SSkelMeshAttachedInfo* point = attachment != nullptr ? attachment->desc : nullptr;
        if (point == nullptr || point->sequenceBound == 0)
        {
            ++it;
            continue;
        }
        auto bound = point->boundSequences.find(key);
        // An attachment stays only if the deciding sequence is bound and its bound text equals the
        // name of the second sequence. With "Run" bound to "Wave" it stays while Run and Wave are
        // set; with no second sequence it is removed here and made anew below.
        if (bound != point->boundSequences.end() && second != nullptr &&
            bound->second == second->GetName())
        {
            ++it;
            continue;
        }
        // Erase returns the next valid iterator, so the loop does not advance by itself in this
        // branch.
        it = group.erase(it);
        AttachRelease(attachment);
    }
    // Points whose attachment was kept above are asked for again too; CreateGroupAttachment finds
    // them present and returns without making a second one.
    for (const auto& entry : configured->second.points)
        if (entry.second.sequenceBound != 0 && entry.second.boundSequences.count(key) != 0)
            CreateGroupAttachment(OWNER_STATIC_NAME, entry.second.pointName.c_str());
}
