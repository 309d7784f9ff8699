// Attachments and linked nodes per frame: each dependant is placed at its bone or point, takes
// over its carrier's display state and is updated; and the setters that push display state (and
// the LOD flag) down the whole tree of dependants at once.
#include <algorithm>
#include <cstring>

#include "engine/base/codec/SCrc32.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/mesh/SStaticMeshInstance.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkelAttachGroups.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/instance/SSkelAttached.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/sceneapi/INavigation.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
// A paused carrier holds its attachments this long (until it goes on).
constexpr float FRAME_PAUSE_SECONDS = 1e10f;
// Bits of the instance flags pushed down the tree.
constexpr uint64_t FRAME_DRAW_BIT = 1ull << 4;
constexpr uint64_t FRAME_TINT_BIT = 1ull << 5;
constexpr uint64_t FRAME_COVER_SETTING_BIT = 1ull << 9;
constexpr uint64_t FRAME_COVER_DRAWN_BIT = 1ull << 10;
constexpr uint64_t FRAME_COVERED_BIT = 1ull << 11;
constexpr uint64_t FRAME_CORROSION_BIT = 1ull << 32;
// Set while the skinning matrices of the frame are built; cleared, they are built again.
constexpr uint64_t FRAME_SKINNING_BUILT_BIT = 1ull << 7;
// The show-flag bits a dependant takes: shown and self-moving.
constexpr uint8_t FRAME_SHOWN_BITS = 0x03;

// Hashes the characters without the terminating zero. `strlen` needs a real string, so a caller
// with an optional name must test it for null first.
uint32_t FrameNameCrc(const char* name)
{
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}

// Any non-zero `on` sets the bit, negative values included; the other bits of `flags` are kept.
void FrameSetBit(uint64_t& flags, uint64_t bit, int32_t on)
{
    flags = on != 0 ? (flags | bit) : (flags & ~bit);
}

// -0.2 gives 0 and 1.7 gives 1. The argument order matters for NaN: `std::max(0.0f, NaN)` returns
// its first argument, so the result is 0 and not NaN.
float FrameClamp01(float value)
{
    return std::min(1.0f, std::max(0.0f, value));
}

// Compares signed values, not magnitudes: (-2, 1, 0.5) gives 1.
float FrameLargestComponent(const SVector3& v)
{
    return std::max(v.x, std::max(v.y, v.z));
}

// The carrier's shown bits and visible alpha.
void FrameTakeDisplayState(SSceneNode& carrier, SSceneNode& node)
{
    // Only the two low bits come from the carrier: a node at 0xF1 under a carrier at 0x02 becomes
    // 0xF2.
    node.SetRenderFlags(static_cast<uint8_t>((node.GetRenderFlags() & ~FRAME_SHOWN_BITS) |
                                             (carrier.GetRenderFlags() & FRAME_SHOWN_BITS)));
    // Only the fade's value is written; its rate and flags stay as the node had them.
    node.GetFade()->value = FrameClamp01(carrier.GetFade()->value);
}

// The node's position, rotation and scale from a world matrix.
void FrameTakeMatrix(SSceneNode& node, const SMatrix4& world, SVector3* scaleOut)
{
    SVector3 position;
    SQuaternion rotation;
    SVector3 scale;
    world.Decompose(&position, &rotation, &scale);
    node.SetPosition(position, 0);
    node.SetOrientation(rotation);
    node.SetScaleVector(scale);
    if (scaleOut != nullptr)
        *scaleOut = scale;
}

// The ground height under `position` (the current navigation's origin level).
void FrameSnapToGround(ISceneMapSlots* maps, SVector3* position)
{
    // Without map slots or a current navigation the position is left as it came in. Otherwise only
    // the height changes, x and z stay.
    INavigation* navigation = maps != nullptr ? maps->GetCurrentSceneNavigation() : nullptr;
    if (navigation != nullptr)
        position->y = navigation->GetLogicOrigin().y;
}
} // namespace

void SSkeletalInstance::UpdateAttachments(float step, float realStep)
{
    (void)realStep;
    // Attachments are placed and updated before the linked nodes are collected, so a link that one
    // of those updates adds or drops is already accounted for below.
    UpdateAttachmentObjects(step);
    // The nodes first: an update may unlink or destroy a later node, which then is not met.
    std::vector<SSceneNode*> nodes;
    nodes.reserve(linkedNodes.size());
    for (const auto& link : linkedNodes)
        nodes.push_back(link.first);
    for (SSceneNode* node : nodes)
    {
        // The copied pointer serves only as a lookup key until it is found again, so a node
        // unlinked by an earlier update is never dereferenced. A node linked during this loop is
        // not in the copy and waits for the next call.
        auto link = linkedNodes.find(node);
        if (link == linkedNodes.end())
            continue;
        // Placing comes before updating, so the node's update works from this frame's position.
        PlaceLinkedNode(node, link->second);
        node->Update(step);
    }
}

// For each attachment the order is: place, copy the animation time, pause or go on, update, then
// drop it if it is a finished effect. The iterator is held across the node's update, so nothing
// reached from there may erase the current entry.
void SSkeletalInstance::UpdateAttachmentObjects(float step)
{
    const uint32_t paused = IsPaused();
    for (auto& group : attachGroups)
    {
        for (auto it = group.second.begin(); it != group.second.end();)
        {
            SSkelAttached* attachment = static_cast<SSkelAttached*>(it->second);
            SSceneNode* node =
                attachment != nullptr ? dynamic_cast<SSceneNode*>(attachment->node) : nullptr;
            // An entry without a scene node stays in its group and is only passed over.
            if (node == nullptr)
            {
                ++it;
                continue;
            }
            SEffect* effect = dynamic_cast<SEffect*>(node);
            PlaceAttachment(attachment);
            const int32_t synced = SyncAttachmentChannels(attachment);
            if (paused != 0)
                node->Pause(FRAME_PAUSE_SECONDS);
            else
                node->GoOn(0);
            // A synced node already has the carrier's time in its channel, so it is updated with a
            // step of 0; a real step on top would move it ahead of the carrier.
            node->Update(synced != 0 ? 0.0f : step);
            if (effect != nullptr && effect->IsFinished() != 0)
            {
                // `erase` returns the next entry, hence the `continue` past `++it`. The entry
                // leaves the group before the reference is released, so the map never holds a
                // pointer whose object may be gone.
                it = group.second.erase(it);
                attachment->Release();
                continue;
            }
            ++it;
        }
    }
}

// Chooses one of three frames: the carrier's own for a shared skeleton, the point relative to the
// carrier when its bone is not found, or the point on the posed bone. Display state is taken
// before the choice, so it is current even when no new matrix can be made.
void SSkeletalInstance::PlaceAttachment(SSkelAttached* attachment)
{
    if (mesh == nullptr || attachment == nullptr || attachment->desc == nullptr)
        return;
    SSceneNode* node = dynamic_cast<SSceneNode*>(attachment->node);
    if (node == nullptr)
        return;
    const SSkelMeshAttachedInfo& point = *attachment->desc;
    FrameTakeDisplayState(*this, *node);
    SSkeletalInstance* skeletal = dynamic_cast<SSkeletalInstance*>(node);
    if (skeletal != nullptr)
        skeletal->lodLevel = lodLevel;
    // With a shared skeleton the point's bone, offset, rotation and scale play no part; the node
    // lies exactly over the carrier.
    if (point.shareSkeleton != 0)
    {
        SMatrix4 scaled = SMatrix4::IDENTITY;
        // Elements 0, 5 and 10 are the diagonal. The scale stands on the left of the product, so
        // it acts in model space and leaves the carrier's translation unscaled.
        scaled.m[0] = mesh->scale.x;
        scaled.m[5] = mesh->scale.y;
        scaled.m[10] = mesh->scale.z;
        attachment->worldMatrix = scaled * GetLocalToWorld();
        FrameTakeMatrix(*node, attachment->worldMatrix, nullptr);
        node->MarkTransformChanged();
        return;
    }
    SQuaternion rotation;
    SVector3 pointScale;
    GetAttachPointFrame(point, &rotation, &pointScale);
    const SMatrix4 local = BonePointMatrix(rotation, point.offset, pointScale);
    const int32_t bone = GetSkeletonBoneIndex(point.boneName.c_str());
    // A negative index means the skeleton has no such bone; the node then still follows the
    // carrier as a whole.
    if (bone < 0)
    {
        attachment->worldMatrix = local * GetLocalToWorld();
        FrameTakeMatrix(*node, attachment->worldMatrix, nullptr);
        node->MarkTransformChanged();
        return;
    }
    const SMatrix4* pose = GetPoseBoneMatrix(bone);
    // Without a pose the node keeps its last matrix and position.
    if (pose == nullptr)
        return;
    // A skeletal node mirrors itself through its own render matrix.
    attachment->worldMatrix = local * *pose * GetWorldRenderMatrix(skeletal != nullptr ? 0 : 1);
    SVector3 scale;
    FrameTakeMatrix(*node, attachment->worldMatrix, &scale);
    if (SEffect* effect = dynamic_cast<SEffect*>(node))
    {
        // Reached only by effects placed on a bone, as the two cases above have returned. The snap
        // moves the effect itself; `worldMatrix` keeps the bone's height.
        if (effect->IsSnapToGround() != 0)
        {
            SVector3 position = effect->GetPosition();
            FrameSnapToGround(SceneHost().Maps, &position);
            effect->SetPosition(position, 0);
        }
        // The effect takes one uniform scale, so the largest axis stands for all three: (1, 2,
        // 1.5) gives 2.
        effect->SetScale(0, FrameLargestComponent(scale));
    }
    node->MarkTransformChanged();
}

// With a `followMode` of 0 the node is neither moved nor given the carrier's display state, though
// `UpdateAttachments` still updates it.
void SSkeletalInstance::PlaceLinkedNode(SSceneNode* node, const SSceneNodeAttachedInfo& link)
{
    if (node == nullptr || link.followMode == 0)
        return;
    FrameTakeDisplayState(*this, *node);
    // A deferred link ignores bones: the node goes to the carrier's logic position plus the offset
    // along world axes, and keeps its own rotation and scale. The tint, cover and draw state below
    // is not passed on this way.
    if (link.deferred != 0)
    {
        ISceneMapSlots* sceneMaps = SceneHost().Maps;
        float logic[3] = {0.0f, 0.0f, 0.0f};
        GetLogicPosition(logic);
        // Serves as the start value and remains in use when there are no map slots to convert the
        // logic position.
        SVector3 world = GetLogicPositionValue();
        if (sceneMaps != nullptr)
            sceneMaps->LogicToWorldPosF(logic, &world);
        node->SetPosition(world + link.offset, 0);
        node->NotifyMoved();
        return;
    }
    SMatrix4 m;
    GetBoneTransform(link.boneName.empty() ? nullptr : link.boneName.c_str(), link.rotation,
                     link.offset, link.scale, &m);
    SVector3 position;
    SQuaternion rotation;
    SVector3 scale;
    m.Decompose(&position, &rotation, &scale);
    node->SetOrientation(rotation);
    node->SetScaleVector(scale);
    SSkeletalInstance* skeletal = dynamic_cast<SSkeletalInstance*>(node);
    // Shifts the node so that its own named point, not its origin, lands on the carrier's point.
    // Along one axis, with the target at 10 and the point 2 from the origin, the origin goes to 8.
    if (link.hasExtraName != 0 && skeletal != nullptr)
        position = position - skeletal->ExtraPointOffset(link.extraName.c_str(), m);
    SEffect* effect = dynamic_cast<SEffect*>(node);
    // Snapping comes after the extra offset, otherwise that offset would lift the effect off the
    // ground height again.
    if (effect != nullptr && effect->IsSnapToGround() != 0)
        FrameSnapToGround(SceneHost().Maps, &position);
    node->SetPosition(position, 0);
    if (skeletal != nullptr)
    {
        skeletal->SetAttachedProperty((flags & FRAME_TINT_BIT) != 0 ? 1 : 0);
        skeletal->SetTintColorRecursive(tintColor);
        // The two cover bits and the drawn colour are copied to this node alone, while tint and
        // draw flag go through the recursive setters and reach its dependants too.
        const uint64_t copied = FRAME_COVER_DRAWN_BIT | FRAME_COVER_SETTING_BIT;
        skeletal->flags = (skeletal->flags & ~copied) | (flags & copied);
        skeletal->drawnCoverColor = drawnCoverColor;
        skeletal->SetDrawFlagRecursive((flags & FRAME_DRAW_BIT) != 0 ? 1 : 0);
    }
    else if (effect != nullptr)
    {
        effect->SetScale(0, FrameLargestComponent(scale));
    }
}

// Returns zero when the name is null, the instance is not ready or the point is unknown, so the
// caller then places the node by its origin.
SVector3 SSkeletalInstance::ExtraPointOffset(const char* pointName, const SMatrix4& carrier)
{
    if (pointName == nullptr || IsAttachReady() == 0)
        return SVector3::ZERO;
    const SSkelMeshAttachedInfo* point =
        mesh->config->FindAttachPoint(SSkelAttachGroups::EFFECT_KEY, FrameNameCrc(pointName));
    if (point == nullptr)
        return SVector3::ZERO;
    SQuaternion rotation;
    SVector3 pointScale;
    GetAttachPointFrame(*point, &rotation, &pointScale);
    SMatrix4 own;
    GetBoneOffsetMatrix(point->boneName.c_str(), rotation, point->offset, pointScale, &own);
    // The point's offset in this node, turned by the carrier point's rotation rows.
    const float* r = carrier.m;
    // Elements 12 to 14 hold the translation. Only the carrier's upper 3x3 is applied to it, since
    // this is an offset and must not pick up the carrier's position; any scale in those rows does
    // count. For q = (1, 0, 0) the result is the first row, r[0], r[1], r[2].
    const SVector3 q{own.m[12], own.m[13], own.m[14]};
    return {q.x * r[0] + q.y * r[4] + q.z * r[8], q.x * r[1] + q.y * r[5] + q.z * r[9],
            q.x * r[2] + q.y * r[6] + q.z * r[10]};
}

// Returns 1 when at least one channel of the attached node took over the carrier's time, which
// makes the caller update it with no step. A node sharing the carrier's skeleton is not synced
// here.
int32_t SSkeletalInstance::SyncAttachmentChannels(SSkelAttached* attachment)
{
    if (attachment == nullptr || attachment->desc == nullptr ||
        dynamic_cast<SStaticMeshInstance*>(attachment->node) != nullptr)
        return 0;
    SSkeletalInstance* node = dynamic_cast<SSkeletalInstance*>(attachment->node);
    if (node == nullptr || attachment->desc->shareSkeleton != 0 || IsAttachReady() == 0)
        return 0;
    const char* name = attachment->GetName();
    const SSkelMeshAttachedInfo* point =
        name != nullptr ? mesh->config->FindAttachPoint(
                              FrameNameCrc(attachment->desc->groupName.c_str()), FrameNameCrc(name))
                        : nullptr;
    if (point == nullptr)
        return 0;
    int32_t result = 0;
    for (int32_t c = 0; c < 2; ++c)
    {
        const SMeshAnimChannel& carrier = channels[c];
        if (carrier.active == 0 || carrier.sequence == nullptr)
            continue;
        // The links are keyed by the CRC of the carrier's action name; an action without a link
        // leaves the node running on its own time.
        auto link = point->actionLinks.find(FrameNameCrc(carrier.sequence->GetName()));
        if (link == point->actionLinks.end())
            continue;
        // Called before the node's channels are searched, so an action it starts there can be
        // matched in the same frame.
        if (node->channels[0].active == 0)
            SyncLinkedAttachmentActions();
        for (int32_t n = 0; n < 2; ++n)
        {
            SMeshAnimChannel& own = node->channels[n];
            if (own.active == 0 || own.sequence == nullptr ||
                link->second.linkedAction != own.sequence->GetName())
                continue;
            // Time and previous time are copied together so that both nodes cover the same
            // interval this frame. If both carrier channels link to the same action, the second
            // one's values remain.
            own.time = carrier.time;
            own.speed = carrier.speed;
            own.prevTime = carrier.prevTime;
            result = 1;
            break;
        }
    }
    return result;
}

void SSkeletalInstance::UpdateAttachedTransforms()
{
    UpdateAttachedTransforms(1);
}

// Places the attachments again without advancing or updating them; linked nodes are not touched.
void SSkeletalInstance::UpdateAttachedTransforms(int32_t clearSkinning)
{
    for (auto& group : attachGroups)
    {
        for (auto& entry : group.second)
        {
            SSkelAttached* attachment = static_cast<SSkelAttached*>(entry.second);
            if (attachment == nullptr)
                continue;
            PlaceAttachment(attachment);
            SSceneNode* node = dynamic_cast<SSceneNode*>(attachment->node);
            if (node == nullptr)
                continue;
            node->NotifyMoved();
            // Skinning matrices built before the move belong to the old placement, so the bit is
            // cleared to have them built again.
            if (clearSkinning != 0)
                if (SSkeletalInstance* skeletal = dynamic_cast<SSkeletalInstance*>(node))
                    skeletal->flags &= ~FRAME_SKINNING_BUILT_BIT;
        }
    }
}

// Visits direct dependants only; the depth comes from visitors that call the same setter on each
// node. The dependants must therefore form a tree, as a cycle would never end, and a visitor must
// not add or remove entries.
template <class Visit> void SSkeletalInstance::ForEachSkeletalDependant(Visit visit)
{
    for (auto& group : attachGroups)
        for (auto& entry : group.second)
        {
            SSkelAttached* attachment = static_cast<SSkelAttached*>(entry.second);
            if (attachment == nullptr)
                continue;
            if (SSkeletalInstance* skeletal = dynamic_cast<SSkeletalInstance*>(attachment->node))
                visit(*skeletal);
        }
    for (auto& link : linkedNodes)
        if (SSkeletalInstance* skeletal = dynamic_cast<SSkeletalInstance*>(link.first))
            visit(*skeletal);
}

void SSkeletalInstance::SetInheritedFlag(int32_t on)
{
    // Only the lowest bit of `on` counts, so 2 switches the flag off, unlike in the setters below.
    // The level is reset to 0 either way.
    FrameSetBit(flags, FLAG_INHERITED_LOD, on & 1);
    lodLevel = 0;
    ForEachSkeletalDependant([on](SSkeletalInstance& node) { node.SetInheritedFlag(on); });
}

void SSkeletalInstance::SetAttachedProperty(int32_t value)
{
    FrameSetBit(flags, FRAME_TINT_BIT, value);
    ForEachSkeletalDependant([value](SSkeletalInstance& node) { node.SetAttachedProperty(value); });
}

// Sets the colour only; whether it is in force is the separate bit set by `SetAttachedProperty`.
void SSkeletalInstance::SetTintColorRecursive(uint32_t color)
{
    tintColor = color;
    ForEachSkeletalDependant([color](SSkeletalInstance& node)
                             { node.SetTintColorRecursive(color); });
}

void SSkeletalInstance::SetDrawFlagRecursive(int32_t value)
{
    FrameSetBit(flags, FRAME_DRAW_BIT, value);
    ForEachSkeletalDependant([value](SSkeletalInstance& node)
                             { node.SetDrawFlagRecursive(value); });
}

void SSkeletalInstance::SetCoveredRecursive(int32_t covered)
{
    FrameSetBit(flags, FRAME_COVERED_BIT, covered);
    ForEachSkeletalDependant([covered](SSkeletalInstance& node)
                             { node.SetCoveredRecursive(covered); });
}

void SSkeletalInstance::SetCoverColorRecursive(uint32_t argb)
{
    coverColor = argb;
    ForEachSkeletalDependant([argb](SSkeletalInstance& node)
                             { node.SetCoverColorRecursive(argb); });
}

void SSkeletalInstance::SetCorrosionMaterial(uint32_t on, const SCorrosionRecord& record,
                                             SGraphicObject* material)
{
    // The record and material are stored even when `on` is 0; only the flag tells the two states
    // apart. Capturing `record` by reference below is sound because every visit ends before this
    // call returns.
    corrosion.Set(record, material);
    FrameSetBit(flags, FRAME_CORROSION_BIT, on != 0 ? 1 : 0);
    ForEachSkeletalDependant([on, &record, material](SSkeletalInstance& node)
                             { node.SetCorrosionMaterial(on, record, material); });
}

// Reaches effects directly attached or linked to this instance; it does not descend into skeletal
// dependants. A later placement writes the fade's value again from the carrier's alpha, but leaves
// the rate and flags set here.
void SSkeletalInstance::SetAttachedVisibleAlpha(int32_t start, int32_t fadeIn, float rate,
                                                float alpha)
{
    auto fade = [&](SGraphicObject* object)
    {
        SEffect* effect = dynamic_cast<SEffect*>(object);
        if (effect == nullptr)
            return;
        SNodeFade* record = effect->GetFade();
        record->rate = rate;
        record->value = alpha;
        // All three fade bits are cleared first so that a former direction cannot remain beside
        // the new one. With `start` 0 and `fadeIn` 1 only FADING_IN is set again, and the other
        // bits of the record are kept.
        uint8_t bits = static_cast<uint8_t>(
            record->flags & ~(SNodeFade::FADING | SNodeFade::FADING_IN | SNodeFade::FADING_OUT));
        if (start != 0)
            bits |= SNodeFade::FADING;
        bits |= fadeIn != 0 ? SNodeFade::FADING_IN : SNodeFade::FADING_OUT;
        record->flags = bits;
    };
    for (auto& group : attachGroups)
        for (auto& entry : group.second)
            if (entry.second != nullptr)
                fade(static_cast<SSkelAttached*>(entry.second)->node);
    for (auto& link : linkedNodes)
        fade(link.first);
}

void SSkeletalInstance::SetAttachedVisibleAlpha(float alpha)
{
    // The skeletal-mesh emitter hands its particle's alpha: set at once, no fade running.
    SetAttachedVisibleAlpha(0, 1, 0.0f, alpha);
}
