// Where the pose is drawn: the instance that owns the skeleton, the world render matrix with
// the instance scale and a mirror, and the skinning matrices.
#include <algorithm>
#include <cmath>

#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"

namespace
{
// Scales this close to 1 draw with the mesh's own placement.
constexpr float RENDER_SCALE_EPSILON = 0.005f;
// Mirror axes shorter than this have no direction.
constexpr float MIRROR_MIN_LENGTH = 1e-8f;
// Owner chains longer than this are taken as a cycle and end the walk.
constexpr int32_t MAX_OWNER_CHAIN = 64;

// Counts a missing mesh as not loaded, so callers need no null check of their own before they read
// the mesh.
int32_t IsLoadedMesh(const SSkeletalMesh* mesh)
{
    return mesh != nullptr && mesh->IsLoaded() != 0 ? 1 : 0;
}

// Turns a translation held in elements 12 to 14 into one held in 3, 7 and 11, the layout
// BuildSkinningMatrices writes out.
SMatrix4 Transposed(const SMatrix4& in)
{
    SMatrix4 out;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out.m[column * 4 + row] = in.m[row * 4 + column];
    return out;
}

// The reflection through the plane with unit normal `n` at distance `d` from the origin.
SMatrix4 Reflection(const SVector3& n, float d)
{
    // The upper 3x3 is identity minus twice the outer product of n with itself, and the
    // translation is 2dn. With n = (1, 0, 0) and d = 10, a point at x = 12 goes to -12 + 20 = 8. A
    // zero n leaves the identity.
    const float v[3] = {n.x, n.y, n.z};
    SMatrix4 out = SMatrix4::IDENTITY;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out.m[row * 4 + column] = (row == column ? 1.0f : 0.0f) - 2.0f * v[row] * v[column];
    out.m[12] = 2.0f * d * n.x;
    out.m[13] = 2.0f * d * n.y;
    out.m[14] = 2.0f * d * n.z;
    return out;
}
} // namespace

// Follows skeletonOwner until an instance that doesn't share its skeleton. One unloaded mesh on
// the way, a missing link or a chain past the step limit gives null, so an owner that is returned
// has a loaded mesh.
SSkeletalInstance* SSkeletalInstance::FindSkeletonOwner()
{
    SSkeletalInstance* current = this;
    for (int32_t step = 0; step < MAX_OWNER_CHAIN && current != nullptr; ++step)
    {
        if (IsLoadedMesh(current->mesh) == 0)
            return nullptr;
        if ((current->flags & FLAG_SHARED_SKELETON) == 0)
            return current;
        current = current->skeletonOwner;
    }
    return nullptr;
}

const SMatrix4* SSkeletalInstance::GetPoseBoneMatrices()
{
    SSkeletalInstance* owner = FindSkeletonOwner();
    if (owner == nullptr)
        return nullptr;
    // The low bit of frameDataIndex picks one of two pose buffers. The pointer returned goes
    // straight into that vector, so it lasts only until the vector is resized.
    const auto& matrices = owner->frameData[owner->frameDataIndex & 1u].boneMatrices;
    return matrices.empty() ? nullptr : matrices.data();
}

const SMatrix4* SSkeletalInstance::GetBoneMatrices(int32_t* count)
{
    // This instance's own pose: its matrices follow its own mesh's bone order, which is the
    // order of the indices FindBoneIndex gives.
    const auto& matrices = frameData[frameDataIndex & 1u].boneMatrices;
    if (count != nullptr)
        *count = static_cast<int32_t>(matrices.size());
    return matrices.empty() ? nullptr : matrices.data();
}

// The result usually points at the owner's renderMatrix member, which the next
// GetWorldRenderMatrix call on that owner overwrites; copy it to keep it.
const SMatrix4* SSkeletalInstance::GetSkeletonWorldMatrix()
{
    SSkeletalInstance* owner = FindSkeletonOwner();
    return owner != nullptr ? &owner->GetWorldRenderMatrix(1) : nullptr;
}

uint32_t SSkeletalInstance::GetSkeletonBoneCount()
{
    SSkeletalInstance* owner = FindSkeletonOwner();
    return owner != nullptr ? static_cast<uint32_t>(owner->mesh->bones.size()) : 0;
}

const uint16_t* SSkeletalInstance::GetBoneIndexMap(uint32_t* count, int32_t lookupOnly)
{
    // Cleared first, so the early null returns below also leave a count of 0.
    if (count != nullptr)
        *count = 0;
    if (IsLoadedMesh(mesh) == 0)
        return nullptr;
    // A shared skeleton maps this mesh's bones to those of the owner's mesh; otherwise they are
    // mapped to the tracks of the current animation, which must be loaded.
    if ((flags & FLAG_SHARED_SKELETON) != 0)
    {
        if (skeletonOwner == nullptr || IsLoadedMesh(skeletonOwner->mesh) == 0)
            return nullptr;
        return mesh->GetMeshBoneMap(skeletonOwner->mesh, count, lookupOnly);
    }
    if (animation == nullptr || animation->IsLoaded() == 0)
        return nullptr;
    return mesh->GetAnimationBoneMap(animation, count, lookupOnly);
}

void SSkeletalInstance::GetRenderMatrix(SMatrix4* out)
{
    if (out == nullptr)
        return;
    if (IsLoadedMesh(mesh) == 0)
    {
        *out = SMatrix4::IDENTITY;
        return;
    }
    SPoseMath::BoneMatrix(mesh->rotation, mesh->position, out);
    const float rowScale[3] = {mesh->scale.x * scale.Value(), mesh->scale.y * scale.Value(),
                               mesh->scale.z * scale.Value()};
    // Only the three axis rows are scaled, so the scale acts before rotation and the mesh's offset
    // in row 3 stays unscaled. A mesh scale of 1.5 and an instance scale of 2 multiply a row by 3.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out->m[row * 4 + column] *= rowScale[row];
}

const SMatrix4& SSkeletalInstance::GetWorldRenderMatrix(int32_t mirror)
{
    // Until both mesh and config are settled, the node's plain transform is returned and
    // renderMatrix keeps its old value.
    if (IsLoadedMesh(mesh) == 0 || mesh->IsPending() != 0 ||
        (mesh->config != nullptr && mesh->config->IsPending() != 0))
        return GetLocalToWorld();
    SMatrix4 placement;
    if (std::fabs(scale.Value() - 1.0f) <= RENDER_SCALE_EPSILON)
        placement = mesh->GetMeshMatrix();
    else
        GetRenderMatrix(&placement);
    // Vectors are rows here: the mesh placement applies first, then the node's transform.
    renderMatrix = placement * GetLocalToWorld();
    if (mirror == 0 || IsMirrored() == 0)
        return renderMatrix;
    // The mirror plane goes through the outermost carrier, across its x axis.
    SSceneNode* top = this;
    for (int32_t step = 0; step < MAX_OWNER_CHAIN; ++step)
    {
        SSkeletalInstance* skeletal = dynamic_cast<SSkeletalInstance*>(top);
        if (skeletal == nullptr || skeletal->attachOwner == nullptr)
            break;
        top = skeletal->attachOwner;
    }
    const SMatrix4& world = top->GetLocalToWorld();
    // The first row of the world matrix is the carrier's x axis. It still carries any scale, hence
    // the normalising; a degenerate axis becomes zero and the reflection then changes nothing.
    SVector3 n{world.m[0], world.m[1], world.m[2]};
    const float length = n.Length();
    n = length < MIRROR_MIN_LENGTH ? SVector3::ZERO : n * (1.0f / length);
    // The distance is the carrier's position projected on the normal, which puts the plane through
    // that position.
    renderMatrix = renderMatrix * Reflection(n, n.Dot(top->GetPosition()));
    return renderMatrix;
}

// One mirrored instance anywhere up the chain is enough; two don't cancel out. A skeleton owner is
// followed in preference to the carrier.
int32_t SSkeletalInstance::IsMirrored()
{
    SSceneNode* node = this;
    for (int32_t step = 0; step < MAX_OWNER_CHAIN && node != nullptr; ++step)
    {
        SSkeletalInstance* skeletal = dynamic_cast<SSkeletalInstance*>(node);
        if (skeletal == nullptr)
            return 0;
        if ((skeletal->flagBytes[1] & FLAG_BYTE_MIRRORED) != 0)
            return 1;
        if ((skeletal->flags & FLAG_SHARED_SKELETON) != 0 && skeletal->skeletonOwner != nullptr)
            node = skeletal->skeletonOwner;
        else
            node = skeletal->attachOwner;
    }
    return 0;
}

// The caller's array must hold one matrix for each bone of this mesh. A null result means nothing
// was written.
SMatrix4* SSkeletalInstance::BuildSkinningMatrices(SMatrix4* out)
{
    if (out == nullptr || IsLoadedMesh(mesh) == 0)
        return nullptr;
    const uint32_t count = static_cast<uint32_t>(mesh->bones.size());
    const auto& inverseBind = mesh->inverseBindMatrices;
    const SMatrix4* pose = GetPoseBoneMatrices();
    // A pose that isn't null comes from this same owner, so past the pose check below the owner
    // needs no test.
    SSkeletalInstance* owner = FindSkeletonOwner();
    const SMatrix4* skeletonWorld = GetSkeletonWorldMatrix();
    // Without an owner the skin stays where this instance is drawn.
    const SMatrix4 world = skeletonWorld != nullptr ? *skeletonWorld : GetWorldRenderMatrix(1);
    const SMatrix4 worldOnly = Transposed(world);
    if (pose == nullptr)
    {
        // Without a pose the whole mesh is drawn rigidly, each bone taking only the world matrix.
        for (uint32_t i = 0; i < count; ++i)
            out[i] = worldOnly;
        return out;
    }
    const uint16_t* map = nullptr;
    uint32_t mapCount = 0;
    // Only bones the pose holds: a pose of an earlier mesh may be shorter.
    uint32_t poseCount =
        static_cast<uint32_t>(owner->frameData[owner->frameDataIndex & 1u].boneMatrices.size());
    // The pose is in the owner's bone order, so this mesh's indices must go through the map first.
    if ((flags & FLAG_SHARED_SKELETON) != 0)
    {
        map = GetBoneIndexMap(&mapCount, 0);
        if (map == nullptr || mapCount == 0)
            return nullptr;
        poseCount = std::min(poseCount, GetSkeletonBoneCount());
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t source = i;
        if (map != nullptr)
            source = i < mapCount ? map[i] : SSkeletalMesh::NO_BONE;
        // A bone with no counterpart in the pose follows the world matrix alone. With 40 pose
        // matrices, a source of 52 ends here instead of reading past the buffer.
        if (source >= poseCount)
        {
            out[i] = worldOnly;
            continue;
        }
        const SMatrix4& bind = i < inverseBind.size() ? inverseBind[i] : SMatrix4::IDENTITY;
        // Read left to right: the inverse bind takes a vertex into bone space, the pose moves it,
        // and world places it.
        out[i] = Transposed(bind * pose[source] * world);
    }
    return out;
}
