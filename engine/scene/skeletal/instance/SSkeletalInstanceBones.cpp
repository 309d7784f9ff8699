// A skeletal instance in a scene file, and where its bones stand in the world.
#include <cmath>

#include "engine/base/io/SArchive.h"
#include "engine/base/math/SMath.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkelFileCount.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/scene/texture/STexture.h"

namespace
{
// The file version from which the default action's rate is stored.
constexpr uint32_t DEFAULT_RATE_VERSION = 316;
// A skin record holds at least one reference word.
constexpr uint32_t SKIN_RECORD_MIN_BYTES = 4;
// Meshes with fewer bones count as simple.
constexpr size_t FEW_BONES = 8;
// Owner chains longer than this are taken as a cycle.
constexpr int32_t MAX_BONE_OWNER_CHAIN = 64;

// The three overloads choose the direction from the archive, so Serialize lists each plain field
// once and the order read cannot drift from the order written.
void BoneField(SArchive& archive, uint32_t& value)
{
    if (archive.IsSaving())
        archive.WriteUInt32(value);
    else
        archive.ReadUInt32(value);
}

void BoneField(SArchive& archive, float& value)
{
    if (archive.IsSaving())
        archive.WriteFloat(value);
    else
        archive.ReadFloat(value);
}

void BoneField(SArchive& archive, std::string& value)
{
    if (archive.IsSaving())
        archive.WriteString(value);
    else
        archive.ReadString(value);
}

// Null and not yet loaded both answer 0. The methods here that go through this check read the
// mesh's bones only after it answers 1.
int32_t IsLoadedBoneMesh(const SSkeletalMesh* mesh)
{
    return mesh != nullptr && mesh->IsLoaded() != 0 ? 1 : 0;
}

SVector3 BoxCentre(const SBox& box)
{
    return (box.minimum + box.maximum) * 0.5f;
}
// The height answered while the mesh cannot say.
constexpr float DEFAULT_ROOT_HEIGHT = 90.0f;
// A scale this close to 1 leaves the mesh placement as it is.
constexpr float RENDER_SCALE_TOLERANCE = 0.005f;
// The action whose first frame is the standing pose.
constexpr const char* STAND_ACTION = "stand";
} // namespace

// Reads and writes share the plain fields, then part ways for the skins and the mesh. The order is
// the file format: moving a field makes existing files unreadable.
void SSkeletalInstance::Serialize(SArchive& archive)
{
    SSceneNode::Serialize(archive);
    BoneField(archive, isAttachment);
    BoneField(archive, defaultAction);
    // Saving always stores the rate. A file of version 315 has no such field, so reading it here
    // would shift everything behind it; the member then keeps its present value.
    if (archive.IsSaving() || archive.GetVersion() >= DEFAULT_RATE_VERSION)
        BoneField(archive, defaultActionRate);
    BoneField(archive, autoPlay);
    BoneField(archive, shadowOverride);
    BoneField(archive, randomStart);
    BoneField(archive, ambientFactor);
    BoneField(archive, lightFactor);
    if (archive.IsSaving())
    {
        archive.WriteUInt32(static_cast<uint32_t>(skins.size()));
        for (const SSkelMeshMaterial& skin : skins)
        {
            SWriteObjectRef(archive, skin.material);
            SWriteObjectRef(archive, skin.texture1);
            SWriteObjectRef(archive, skin.texture2);
        }
        SWriteObjectRef(archive, mesh);
        return;
    }
    // An instance may be read over one that already has skins. The references they hold must be
    // given back before clear() drops the records.
    for (SSkelMeshMaterial& skin : skins)
        SReleaseSkelMeshMaterial(skin);
    skins.clear();
    uint32_t count = 0;
    // A damaged count would otherwise size the skins by whatever it claims.
    if (SReadCheckedCount(archive, count, SKIN_RECORD_MIN_BYTES) == 0)
        return;
    skins.resize(count);
    // Stops at the first record that fails. The skins after it stay as resize() made them.
    for (uint32_t i = 0; i < count && archive.HasFailed() == 0; ++i)
        SReadSkelMeshMaterial(archive, skins[i]);
    // After a failure the mesh reference is not read, and the mesh set earlier stays.
    if (archive.HasFailed() != 0)
        return;
    SGraphicObject* object = nullptr;
    SReadObjectRef(archive, object);
    // An object of another kind counts as no mesh. It is still released below, because the
    // reference came from the read and not from the mesh.
    SSkeletalMesh* readMesh = object != nullptr && object->IsKindOf(&SSkeletalMesh::s_runtime)
                                  ? dynamic_cast<SSkeletalMesh*>(object)
                                  : nullptr;
    SetAnimationRes(readMesh);
    if (object != nullptr)
        object->Release(); // SetAnimationRes took its own reference
}

// Follows shared skeletons up to the instance that owns the pose, then takes the bone's
// translation into the world. Where no bone can be given, the answer comes from the instance
// reached, which may be an owner and not this one.
SVector3 SSkeletalInstance::GetBonePosition(const char* boneName)
{
    SSkeletalInstance* current = this;
    // The step limit ends a cycle of owners; the position of the instance reached last is then
    // returned.
    for (int32_t step = 0; step < MAX_BONE_OWNER_CHAIN && IsLoadedBoneMesh(current->mesh) != 0;
         ++step)
    {
        if ((current->flags & FLAG_SHARED_SKELETON) != 0)
        {
            SSkeletalInstance* owner = current->skeletonOwner;
            // Leaves before current moves on, so an instance whose owner cannot serve answers with
            // its own position.
            if (owner == nullptr || IsLoadedBoneMesh(owner->mesh) == 0)
                break;
            current = owner;
            continue;
        }
        const int32_t index = current->FindBoneIndex(boneName);
        const auto& matrices = current->frameData[0].boneMatrices;
        // An unknown bone, or a pose with no matrices yet, gives the middle of the world box. Only
        // a pose with too few matrices gives the node's position.
        if (index < 0 || static_cast<size_t>(index) >= current->mesh->bones.size() ||
            matrices.empty())
            return BoxCentre(current->GetWorldBox());
        if (static_cast<size_t>(index) >= matrices.size())
            return current->GetPosition();
        const SMatrix4& world = current->GetWorldRenderMatrix(1);
        // Elements 12 to 14 are the translation of a row-vector matrix, and the fourth component
        // is taken as 1. With an unrotated world matrix translated by (10, 0, 5), a bone at (1, 0,
        // 0) lands at (11, 0, 5).
        const float* p = &matrices[static_cast<size_t>(index)].m[12];
        const float* w = world.m;
        float out[4];
        for (int column = 0; column < 4; ++column)
            out[column] =
                p[0] * w[column] + p[1] * w[4 + column] + p[2] * w[8 + column] + w[12 + column];
        // A fourth component of 0 leaves the point undivided instead of dividing by zero.
        const float divide = out[3] != 0.0f ? 1.0f / out[3] : 1.0f;
        return {out[0] * divide, out[1] * divide, out[2] * divide};
    }
    return current->GetPosition();
}

// Walks the owners as GetBonePosition does, but each failure past the null check ends in the
// local-to-world matrix of the instance reached, with no use of the box centre.
void SSkeletalInstance::GetBoneWorldMatrix(const char* boneName, SMatrix4* out)
{
    if (out == nullptr)
        return;
    SSkeletalInstance* current = this;
    for (int32_t step = 0; step < MAX_BONE_OWNER_CHAIN && IsLoadedBoneMesh(current->mesh) != 0;
         ++step)
    {
        if ((current->flags & FLAG_SHARED_SKELETON) != 0)
        {
            SSkeletalInstance* owner = current->skeletonOwner;
            if (owner == nullptr || IsLoadedBoneMesh(owner->mesh) == 0)
                break;
            current = owner;
            continue;
        }
        const int32_t index = current->FindBoneIndex(boneName);
        const auto& matrices = current->frameData[0].boneMatrices;
        if (index < 0 || static_cast<size_t>(index) >= current->mesh->bones.size() ||
            static_cast<size_t>(index) >= matrices.size())
            break;
        *out = matrices[static_cast<size_t>(index)] * current->GetWorldRenderMatrix(1);
        return;
    }
    *out = current->GetLocalToWorld();
}

float SSkeletalInstance::GetRootHeight()
{
    if (IsLoadedBoneMesh(mesh) == 0 || mesh->bones.empty())
        return DEFAULT_ROOT_HEIGHT;
    SMatrix4 placement = mesh->GetMeshMatrix();
    // At scale 1.004 the mesh matrix is kept; at 1.01 the render matrix takes its place.
    if (std::fabs(scale.Value() - 1.0f) > RENDER_SCALE_TOLERANCE)
        GetRenderMatrix(&placement);
    SVector3 root;
    STransformPointsProjected(placement, &root, &mesh->bones[0].node.translation, 1);
    return root.y;
}

// Samples the root at the start of the stand sequence once and then serves the stored height.
// Without a name or a sequence for the action it falls back to GetRootHeight and stores nothing.
float SSkeletalInstance::GetStandHeight()
{
    const char* standName = GetActionSequenceName(STAND_ACTION);
    if (standName == nullptr)
        return GetRootHeight();
    if ((flags & FLAG_STAND_HEIGHT_DONE) != 0)
        return standHeight;
    // Marked only once a height is stored: a sequence still missing is looked for again, and
    // the answer never switches to the unset stored value.
    SAnimSequence* stand = FindSequence(standName);
    if (stand == nullptr)
        return GetRootHeight();
    SQuaternion rotation;
    SVector3 position;
    // Row 0 is read straight from the tracks, without the mesh's bone map. If that row has no keys
    // the position is zero, and the height is that of the mesh matrix alone.
    SampleTrack(stand->tracks, 0, &rotation, &position, 0.0f);
    SVector3 root;
    STransformPointsProjected(mesh->GetMeshMatrix(), &root, &position, 1);
    standHeight = root.y;
    flags |= FLAG_STAND_HEIGHT_DONE;
    return standHeight;
}

int32_t SSkeletalInstance::HasFewBones()
{
    return IsLoadedBoneMesh(mesh) != 0 && mesh->bones.size() < FEW_BONES ? 1 : 0;
}

int32_t SSkeletalInstance::IsPoseOfPlayingSequence()
{
    const SFrameThreadData& record = frameData[0];
    if (channels[0].active != 0 && channels[0].sequence == record.snapshots[0].sequence)
        return 1;
    if (channels[1].active != 0 && channels[1].sequence == record.snapshots[1].sequence)
        return 1;
    return 0;
}

int32_t SSkeletalInstance::IsSkeletalDataLoaded()
{
    return IsLoadedBoneMesh(mesh);
}

int32_t SSkeletalInstance::GetBoneCount()
{
    return IsLoadedBoneMesh(mesh) != 0 ? static_cast<int32_t>(mesh->bones.size()) : 0;
}

int32_t SSkeletalInstance::GetBonePosition(const char* name, SVector3* position)
{
    // Only the name lookup decides success. A known bone without a pose still returns 1, with the
    // fallback position of the other overload.
    if (position == nullptr || FindBoneIndex(name) < 0)
        return 0;
    *position = GetBonePosition(name);
    return 1;
}

int32_t SSkeletalInstance::GetBoneTransform(const char* name, SMatrix4* transform,
                                            const SVector3& offset, const SVector3& boneScale)
{
    // GetBoneCount is 0 for a mesh that is not loaded, so this check also refuses that case. On 0
    // the caller's matrix is left untouched.
    const int32_t index = FindBoneIndex(name);
    if (transform == nullptr || index < 0 || index >= GetBoneCount())
        return 0;
    SMatrix4 bone;
    GetBoneWorldMatrix(name, &bone);
    // Scale goes on the diagonal and the offset in the translation row, so the offset itself is
    // not scaled. With scale 2 and offset (0, 3, 0), the point (1, 0, 0) becomes (2, 3, 0) before
    // the bone matrix applies.
    SMatrix4 local = SMatrix4::IDENTITY;
    local.m[0] = boneScale.x;
    local.m[5] = boneScale.y;
    local.m[10] = boneScale.z;
    local.m[12] = offset.x;
    local.m[13] = offset.y;
    local.m[14] = offset.z;
    *transform = local * bone;
    return 1;
}
