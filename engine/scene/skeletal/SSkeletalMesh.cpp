/*
 * Loads and saves a skinned mesh resource, derives its matrices and boxes, and maps its bones to
 * those of animation sets and other meshes. Serialize runs Read and then, if the archive has not
 * failed, PostRead, which checks the LOD models and computes what the file does not hold. The
 * order of reads in Read is the file format, with fileVersion deciding which fields are present,
 * and Write emits a single layout that must stay in step with it. Bones are kept parent before
 * child, because the inverse bind matrices are chained in one forward pass. Bone maps are built on
 * request, cached by name CRC and owned by the mesh until its destructor.
 */
#include "engine/scene/skeletal/SSkeletalMesh.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/io/SArchive.h"
#include "engine/base/resource/SReadObjectRefOf.h"
#include "engine/base/resource/SReleaseRef.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/graphic/device/IAdapter.h"
#include "engine/graphic/pipeline/SSkeletalMeshLODModel.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/material/SMaterialServices.h"
#include "engine/scene/skeletal/SMeshAnimTrigger.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkelFileCount.h"
#include "engine/scene/skeletal/SSkelFileVector.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/texture/STexture.h"
#include "engine/sceneapi/ISceneDevice.h"

namespace
{
// The fewest bytes each stored entry takes (empty names, no references, no lists).
constexpr uint32_t MESH_BONE_BYTES = 56;
// Key, name and offset count, with an empty name.
constexpr uint32_t MESH_OFFSET_SET_BYTES = 12;
// A 4-byte vertex index and three floats.
constexpr uint32_t MESH_OFFSET_BYTES = 16;
constexpr uint32_t MESH_MATERIAL_BYTES = 4;
constexpr uint32_t MESH_LOD_BYTES = 4;
// Unlike the values above this is an exact size: Read divides it by 4 and skips six words.
constexpr uint32_t MESH_LEGACY_BLOCK_BYTES = 24;
constexpr float DEGREES_TO_RADIANS = 0.017453292f;

uint32_t MeshTextCrc(const char* text)
{
    return SToCrc32(text, static_cast<int32_t>(std::strlen(text)));
}

void ReadMeshQuaternion(SArchive& archive, SQuaternion& value)
{
    archive.ReadFloat(value.x);
    archive.ReadFloat(value.y);
    archive.ReadFloat(value.z);
    archive.ReadFloat(value.w);
}

void WriteMeshQuaternion(SArchive& archive, const SQuaternion& value)
{
    archive.WriteFloat(value.x);
    archive.WriteFloat(value.y);
    archive.WriteFloat(value.z);
    archive.WriteFloat(value.w);
}

// The words are read and dropped so that the fields after them line up.
void SkipMeshWords(SArchive& archive, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t unused = 0;
        archive.ReadUInt32(unused);
    }
}

void ReadMeshBox(SArchive& archive, SBox& box)
{
    SReadSkelVector(archive, box.minimum);
    SReadSkelVector(archive, box.maximum);
    archive.ReadInt32(box.state);
}

void WriteMeshBox(SArchive& archive, const SBox& box)
{
    SWriteSkelVector(archive, box.minimum);
    SWriteSkelVector(archive, box.maximum);
    archive.WriteInt32(box.state);
}

void ReadBone(SArchive& archive, SMeshBoneInfo& bone)
{
    // Old records carry three extra words, after the name, the rotation and the parent. They only
    // make a record longer, so MESH_BONE_BYTES is still a valid minimum for the count check.
    const bool gaps = archive.GetVersion() <= SSkeletalMesh::BONE_GAP_VERSION;
    archive.ReadCString(bone.name, SKEL_BONE_NAME_SIZE);
    if (gaps)
        SkipMeshWords(archive, 1);
    ReadMeshQuaternion(archive, bone.node.rotation);
    SReadSkelVector(archive, bone.node.translation);
    if (gaps)
        SkipMeshWords(archive, 1);
    SReadSkelVector(archive, bone.node.scale);
    bone.node.preRotation = SQuaternion::IDENTITY;
    archive.ReadInt32(bone.parent);
    if (gaps)
        SkipMeshWords(archive, 1);
    archive.ReadInt32(bone.boneValue);
    // The stored CRC is read only to move past its four bytes. The value computed from the name
    // replaces it, so BoneMap does not depend on what the file held.
    archive.ReadUInt32(bone.nameCrc);
    bone.nameCrc = MeshTextCrc(bone.name);
}

// No gap words are written, so a record has the form ReadBone expects above BONE_GAP_VERSION. The
// field order must match ReadBone.
void WriteBone(SArchive& archive, const SMeshBoneInfo& bone)
{
    archive.WriteCString(bone.name);
    WriteMeshQuaternion(archive, bone.node.rotation);
    SWriteSkelVector(archive, bone.node.translation);
    SWriteSkelVector(archive, bone.node.scale);
    archive.WriteInt32(bone.parent);
    archive.WriteInt32(bone.boneValue);
    archive.WriteUInt32(bone.nameCrc);
}

// The inverse bind matrices and the pose walk from each bone to its parent: a parent must be an
// earlier bone.
int32_t ParentsPrecedeChildren(const std::vector<SMeshBoneInfo>& bones)
{
    // Bone 0 is the root and its parent is not looked at. Parents {-1, 0, 0, 2} pass, while {-1,
    // 2, 0} fails at bone 1 because 2 is not below 1.
    for (size_t i = 1; i < bones.size(); ++i)
    {
        if (bones[i].parent < 0 || static_cast<size_t>(bones[i].parent) >= i)
            return 0;
    }
    return 1;
}

void ReadVertexOffsets(SArchive& archive, std::map<uint32_t, SVertexOffsetDesc>& sets)
{
    uint32_t count = 0;
    if (!SReadCheckedCount(archive, count, MESH_OFFSET_SET_BYTES))
        return;
    for (uint32_t i = 0; i < count && !archive.HasFailed(); ++i)
    {
        uint32_t key = 0;
        archive.ReadUInt32(key);
        // A key that occurs twice reuses the same entry, and the later offsets replace the earlier
        // ones.
        SVertexOffsetDesc& set = sets[key];
        archive.ReadString(set.name);
        uint32_t offsets = 0;
        if (!SReadCheckedCount(archive, offsets, MESH_OFFSET_BYTES))
            return;
        set.offsets.assign(offsets, SVertexOffset());
        for (SVertexOffset& offset : set.offsets)
        {
            archive.ReadUInt32(offset.index);
            SReadSkelVector(archive, offset.offset);
        }
    }
}

void ReadMeshMaterials(SArchive& archive, std::vector<SSkelMeshMaterial>& materials)
{
    uint32_t count = 0;
    if (!SReadCheckedCount(archive, count, MESH_MATERIAL_BYTES))
        return;
    // The reservation relies on the count having been checked against the bytes left.
    materials.reserve(count);
    for (uint32_t i = 0; i < count && !archive.HasFailed(); ++i)
    {
        SSkelMeshMaterial entry;
        SReadSkelMeshMaterial(archive, entry);
        // An entry is added even if the archive failed while reading it, so the destructor still
        // releases the references it obtained.
        materials.push_back(entry);
    }
}

void ReadLodModels(SArchive& archive, std::vector<SSkeletalMeshLODModel*>& models)
{
    uint32_t count = 0;
    if (!SReadCheckedCount(archive, count, MESH_LOD_BYTES))
        return;
    models.reserve(count);
    for (uint32_t i = 0; i < count && !archive.HasFailed(); ++i)
    {
        SGraphicObject* object = nullptr;
        if (!SReadEmbeddedObject(archive, object))
            return;
        // The file may embed an object of another class. Such an object is released, and its slot
        // is kept as null so that the later levels keep their indices.
        SSkeletalMeshLODModel* model =
            object != nullptr && object->IsKindOf(&SSkeletalMeshLODModel::s_runtime)
                ? dynamic_cast<SSkeletalMeshLODModel*>(object)
                : nullptr;
        if (model == nullptr && object != nullptr)
            object->Release();
        models.push_back(model);
    }
}

SMatrix4 Scaling(const SVector3& scale)
{
    SMatrix4 matrix = SMatrix4::IDENTITY;
    matrix.m[0] = scale.x;
    matrix.m[5] = scale.y;
    matrix.m[10] = scale.z;
    return matrix;
}

// The translation sits in elements 12 to 14, so in a product A * B the factor A acts on a point
// first. The products in PostRead and BuildInverseBindMatrices depend on this order.
SMatrix4 Translation(const SVector3& translation)
{
    SMatrix4 matrix = SMatrix4::IDENTITY;
    matrix.m[12] = translation.x;
    matrix.m[13] = translation.y;
    matrix.m[14] = translation.z;
    return matrix;
}

// The inverse, or the identity for a singular matrix.
SMatrix4 InverseOrIdentity(const SMatrix4& matrix)
{
    SMatrix4 inverse = SMatrix4::IDENTITY;
    float determinant = 0.0f;
    SM4Inverse(&inverse, &determinant, &matrix);
    // Only a determinant of exactly zero counts as singular; a very small one still returns the
    // computed inverse. As it starts at zero, a call that left it unset would also give the
    // identity.
    return determinant != 0.0f ? inverse : SMatrix4::IDENTITY;
}

// Builds the quaternion from half angles and normalizes it. The second and third angles do not map
// to the axes of the same name: (0, 0, 90) gives y = w = 0.7071 and x = z = 0, a turn about Y,
// while the y angle turns about Z.
SQuaternion EulerToQuaternion(const SVector3& degrees)
{
    const float hx = degrees.x * DEGREES_TO_RADIANS * 0.5f;
    const float hy = degrees.y * DEGREES_TO_RADIANS * 0.5f;
    const float hz = degrees.z * DEGREES_TO_RADIANS * 0.5f;
    const float sx = std::sin(hx), cx = std::cos(hx);
    const float sy = std::sin(hy), cy = std::cos(hy);
    const float sz = std::sin(hz), cz = std::cos(hz);
    SQuaternion q{sx * cy * cz + cx * sy * sz, cx * cy * sz - sx * sy * cz,
                  cx * sy * cz - sx * cy * sz, cx * cy * cz + sx * sy * sz};
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Guards the divisions below against a length near zero.
    if (length < 1e-8f)
        return SQuaternion::ZERO;
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

// An infinite box already holds the point and stays as it is. An empty box takes the point as both
// corners, so the numbers left in its minimum and maximum are not merged in: the default bounds of
// -0.5 to 0.5 are marked EMPTY and vanish at the first point.
void GrowBox(SBox& box, const SVector3& point)
{
    if (box.state == SBox::INFINITE)
        return;
    if (box.state == SBox::EMPTY)
    {
        box.minimum = point;
        box.maximum = point;
        box.state = SBox::FINITE;
        return;
    }
    // fmin and fmax return the other operand when one is NaN, so a NaN coordinate does not spread
    // into a valid box.
    box.minimum.x = std::fmin(box.minimum.x, point.x);
    box.minimum.y = std::fmin(box.minimum.y, point.y);
    box.minimum.z = std::fmin(box.minimum.z, point.z);
    box.maximum.x = std::fmax(box.maximum.x, point.x);
    box.maximum.y = std::fmax(box.maximum.y, point.y);
    box.maximum.z = std::fmax(box.maximum.z, point.z);
}

// 0xFFFFFFFF marks a CRC not yet computed. The result is stored in the caller's field and kept, so
// the name must be final before the first call. A name whose CRC happens to be that value is
// simply hashed again each time.
uint32_t CachedNameCrc(uint32_t& nameCrc, const char* name)
{
    if (nameCrc == 0xFFFFFFFFu)
        nameCrc = MeshTextCrc(name);
    return nameCrc;
}

void FreeBoneMaps(std::map<uint32_t, SLinkBoneInfo>& maps)
{
    // The tables come from new[] in BoneMap and the map entries hold bare pointers, so they are
    // deleted before the clear. Pointers handed out by the bone-map getters end here.
    for (auto& entry : maps)
        delete[] entry.second.table;
    maps.clear();
}
} // namespace

void SSkeletalMesh::ReleaseLodModels(IAdapter* device)
{
    for (SSkeletalMeshLODModel*& model : lodModels)
    {
        // Only a model this mesh took can have been drawn; its GPU copies go with the last
        // reference, which the mesh holds.
        if (model != nullptr && model->GetOwnerMesh() == this && model->GetRefCount() == 1)
            model->ReleaseHWSections(device);
        // This follows ReleaseHWSections because dropping the last reference may destroy the
        // model.
        SReleaseRef(model);
    }
    lodModels.clear();
}

SSkeletalMesh::~SSkeletalMesh()
{
    SReleaseRef(animation);
    SReleaseRef(secondAnimation);
    ISceneDevice* device = SMaterialHost().Device;
    // Models are released while this mesh still exists, since ReleaseLodModels compares each
    // model's owner with it. Without a scene device a null adapter is passed on.
    ReleaseLodModels(device != nullptr ? device->GetSceneAdapter() : nullptr);
    for (SSkelMeshMaterial& entry : materials)
        SReleaseSkelMeshMaterial(entry);
    materials.clear();
    SReleaseRef(config);
    FreeBoneMaps(animationBoneMaps);
    FreeBoneMaps(meshBoneMaps);
}

void SSkeletalMesh::Serialize(SArchive& archive)
{
    if (archive.IsSaving())
    {
        Write(archive);
        return;
    }
    Read(archive);
    // PostRead uses parent indices without checking them, so it may run only after Read has
    // accepted the skeleton.
    if (!archive.HasFailed())
        PostRead(archive);
}

void SSkeletalMesh::Read(SArchive& archive)
{
    // Kept as a member because PostRead also needs it, to decide whether the height was stored.
    fileVersion = archive.GetVersion();
    uint32_t count = 0;
    // The count is checked before the vector is sized, so a damaged count cannot ask for a huge
    // allocation. With 560 bytes left, at most ten bones of 56 bytes fit.
    if (!SReadCheckedCount(archive, count, MESH_BONE_BYTES))
        return;
    bones.assign(count, SMeshBoneInfo());
    for (uint32_t i = 0; i < count && !archive.HasFailed(); ++i)
        ReadBone(archive, bones[i]);
    // Failing here stops the read before the other fields and keeps PostRead from running on a
    // broken hierarchy.
    if (!archive.HasFailed() && !ParentsPrecedeChildren(bones))
        archive.SetFailed();
    if (archive.HasFailed())
        return;
    archive.ReadUInt32(boneSetValue);
    archive.ReadUInt32(lodSetValue);
    SReadSkelVector(archive, scale);
    SReadSkelVector(archive, eulerAngles);
    SReadSkelVector(archive, position);
    ReadMeshBox(archive, bindBox);
    const bool boxLegacy = fileVersion < BOX_LEGACY_VERSION;
    // Four words are the 12-byte vector and the 4-byte value after it; the same block follows the
    // second box.
    if (boxLegacy)
        SkipMeshWords(archive, 4);
    archive.ReadFloat(lodScale);
    archive.ReadUInt32(lodBlockValue);
    for (float& value : lodBlockFloats)
        archive.ReadFloat(value);
    ReadMeshBox(archive, bounds);
    if (boxLegacy)
        SkipMeshWords(archive, 4);
    archive.ReadUInt32(lodEnabled);
    if (fileVersion <= LEGACY_BLOCK_VERSION)
        SkipMeshWords(archive, MESH_LEGACY_BLOCK_BYTES / 4);
    archive.ReadUInt32(vertexOffsetValue);
    ReadVertexOffsets(archive, vertexOffsets);
    // The version tests run in file order, and a field missing from an older file keeps its value
    // from before the read. Version 340, for example, holds the edge pass, height and extra pass
    // but no UI colours, box expansion or draw parameters.
    if (fileVersion >= EDGE_PASS_VERSION)
        archive.ReadUInt32(edgePassValue);
    if (fileVersion >= HEIGHT_VERSION)
        archive.ReadFloat(height);
    if (fileVersion >= EXTRA_PASS_VERSION)
    {
        archive.ReadUInt32(extraPassEnabled);
        archive.ReadFloat(extraPassValue);
    }
    if (fileVersion >= UI_COLOR_VERSION)
    {
        archive.ReadUInt32(uiColor);
        archive.ReadUInt32(uiLightColor);
        // Pitch is stored before yaw, the reverse of the order in which the members are declared.
        // Write does the same.
        archive.ReadFloat(uiLightPitch);
        archive.ReadFloat(uiLightYaw);
    }
    if (fileVersion >= BOX_EXPAND_VERSION)
    {
        SReadSkelVector(archive, boxExpandMin);
        SReadSkelVector(archive, boxExpandMax);
    }
    if (fileVersion >= DRAW_PARAM_VERSION)
    {
        archive.ReadFloat(drawParamA);
        archive.ReadFloat(drawParamB);
    }
    ReadMeshMaterials(archive, materials);
    ReadLodModels(archive, lodModels);
    // After a failure the stream position means nothing, so no animation references are read from
    // it.
    if (archive.HasFailed())
        return;
    animation = SReadObjectRefOf<SSkelAnimation>(archive);
    secondAnimation = SReadObjectRefOf<SSkelAnimation>(archive);
}

void SSkeletalMesh::PostRead(SArchive& archive)
{
    // The draw copies palette matrices and the GPU reads vertices by the chunks' numbers.
    for (SSkeletalMeshLODModel* model : lodModels)
    {
        // This check runs before the owner is set below, so models of a rejected mesh are not
        // marked as its own and ReleaseLodModels does not ask them for GPU copies.
        if (model != nullptr && !model->CheckSkinning(static_cast<uint32_t>(bones.size())))
        {
            archive.SetFailed();
            return;
        }
    }
    // Older files have no height, so it is the vertical extent of the stored box: z from -10 to
    // 170 gives 180. It is taken before GrowBoxes, so a box stored as empty gives 0.
    if (fileVersion < HEIGHT_VERSION)
    {
        if (bounds.state == SBox::INFINITE)
            height = std::numeric_limits<float>::infinity();
        else if (bounds.state == SBox::FINITE)
            height = bounds.maximum.z - bounds.minimum.z;
        else
            height = 0.0f;
    }
    rotation = EulerToQuaternion(eulerAngles);
    // FindConfig returns a new reference, so the one held from an earlier read must be dropped
    // first.
    SReleaseRef(config);
    config = FindConfig();
    // A load starts only if none has finished, is under way or has failed; a failed configuration
    // is not tried again here.
    if (config != nullptr && !config->IsLoaded() && !config->IsPending() && !config->IsFailed())
        config->LoadOverlapped(2);
    hasSecondAnimation = secondAnimation != nullptr ? 1 : 0;
    for (SSkeletalMeshLODModel* model : lodModels)
    {
        if (model != nullptr)
            model->SetOwnerMesh(this);
    }
    // Needs the rotation computed above from the Euler angles.
    meshMatrix = Scaling(scale) * SMatrix4::FromRotation(rotation) * Translation(position);
    // The matrices come before GrowBoxes, which measures the bone positions from them.
    BuildInverseBindMatrices();
    GrowBoxes();
}

SSkeletalMeshCFG* SSkeletalMesh::FindConfig()
{
    // A mesh is made by the registry, so it reaches the registry through the facade's parts
    // the registry's host hands the resources.
    SResourceRegistry* registry = SMaterialHost().Registry();
    SGraphicObject* object = SResourceFindOrCreate(registry, "SSkeletalMeshCFG", GetName(), 1);
    if (object == nullptr)
        return nullptr;
    SSkeletalMeshCFG* found = object->IsKindOf(&SSkeletalMeshCFG::s_runtime)
                                  ? dynamic_cast<SSkeletalMeshCFG*>(object)
                                  : nullptr;
    // The lookup gave a reference, so an object of another class under this name must be released
    // before null is returned.
    if (found == nullptr)
        object->Release();
    return found;
}

// In the bind pose a bone's matrix is local * parent, so its inverse is inverse(parent) *
// inverse(local). Each step therefore needs only the parent's finished result and the bone's own
// local matrix.
void SSkeletalMesh::BuildInverseBindMatrices()
{
    inverseBindMatrices.clear();
    if (bones.empty())
        return;
    inverseBindMatrices.resize(bones.size());
    const SBoneNodeInfo& root = bones[0].node;
    // The root's rotation is used as stored, together with its preRotation; the other bones take
    // the inverted form below and no preRotation.
    const SMatrix4 rootLocal = Scaling(root.scale) * SMatrix4::FromRotation(root.preRotation) *
                               SMatrix4::FromRotation(root.rotation) *
                               Translation(root.translation);
    inverseBindMatrices[0] = InverseOrIdentity(rootLocal);
    for (size_t i = 1; i < bones.size(); ++i)
    {
        const SBoneNodeInfo& node = bones[i].node;
        // Negating w turns a unit quaternion into the opposite rotation. A stored 90 degrees about
        // Z, (0, 0, 0.7071, 0.7071), becomes (0, 0, 0.7071, -0.7071), which is -90 degrees.
        const SQuaternion turned{node.rotation.x, node.rotation.y, node.rotation.z,
                                 -node.rotation.w};
        const SMatrix4 local =
            Scaling(node.scale) * SMatrix4::FromRotation(turned) * Translation(node.translation);
        // The parent's matrix is ready because its index is lower. A bone whose local matrix is
        // singular contributes the identity and ends up with its parent's matrix.
        inverseBindMatrices[i] =
            inverseBindMatrices[static_cast<size_t>(bones[i].parent)] * InverseOrIdentity(local);
    }
}

void SSkeletalMesh::GrowBoxes()
{
    // Stored boxes are kept only when both are present; one empty box is enough to measure again.
    if (bindBox.state != SBox::EMPTY && bounds.state != SBox::EMPTY)
        return;
    // Without bones there is no bind pose to measure: the stored boxes stay.
    if (inverseBindMatrices.empty())
        return;
    for (const SMatrix4& inverseBind : inverseBindMatrices)
    {
        // Inverting the inverse bind matrix gives the bind matrix, whose translation is the bone's
        // origin. The box therefore covers bone origins, not the skin around them. A bindBox that
        // was not empty grows from its stored extent.
        const SMatrix4 bind = InverseOrIdentity(inverseBind);
        GrowBox(bindBox, SVector3{bind.m[12], bind.m[13], bind.m[14]});
    }
    // Both boxes end up equal, so a stored bounds is replaced even if only bindBox was empty.
    bounds = bindBox;
}

void SSkeletalMesh::Write(SArchive& archive)
{
    // Keeps one property entry per bone in the configuration before it is saved below: missing
    // entries get defaults and surplus ones are cut.
    if (config != nullptr)
        config->boneProperties.resize(bones.size(), SBoneProperty());
    archive.WriteUInt32(static_cast<uint32_t>(bones.size()));
    for (const SMeshBoneInfo& bone : bones)
        WriteBone(archive, bone);
    // From here the fields follow Read's order for the newest layout. The legacy words that Read
    // skips are not written, so a field added or moved here needs the same change in Read.
    archive.WriteUInt32(boneSetValue);
    archive.WriteUInt32(lodSetValue);
    SWriteSkelVector(archive, scale);
    SWriteSkelVector(archive, eulerAngles);
    SWriteSkelVector(archive, position);
    WriteMeshBox(archive, bindBox);
    archive.WriteFloat(lodScale);
    archive.WriteUInt32(lodBlockValue);
    for (float value : lodBlockFloats)
        archive.WriteFloat(value);
    WriteMeshBox(archive, bounds);
    archive.WriteUInt32(lodEnabled);
    archive.WriteUInt32(vertexOffsetValue);
    archive.WriteUInt32(static_cast<uint32_t>(vertexOffsets.size()));
    // The map iterates in ascending key order, so the same sets are written in the same order each
    // time.
    for (const auto& entry : vertexOffsets)
    {
        archive.WriteUInt32(entry.first);
        archive.WriteString(entry.second.name);
        archive.WriteUInt32(static_cast<uint32_t>(entry.second.offsets.size()));
        for (const SVertexOffset& offset : entry.second.offsets)
        {
            archive.WriteUInt32(offset.index);
            SWriteSkelVector(archive, offset.offset);
        }
    }
    archive.WriteUInt32(edgePassValue);
    archive.WriteFloat(height);
    archive.WriteUInt32(extraPassEnabled);
    archive.WriteFloat(extraPassValue);
    archive.WriteUInt32(uiColor);
    archive.WriteUInt32(uiLightColor);
    archive.WriteFloat(uiLightPitch);
    archive.WriteFloat(uiLightYaw);
    SWriteSkelVector(archive, boxExpandMin);
    SWriteSkelVector(archive, boxExpandMax);
    archive.WriteFloat(drawParamA);
    archive.WriteFloat(drawParamB);
    archive.WriteUInt32(static_cast<uint32_t>(materials.size()));
    for (const SSkelMeshMaterial& entry : materials)
    {
        SWriteObjectRef(archive, entry.material);
        SWriteObjectRef(archive, entry.texture1);
        SWriteObjectRef(archive, entry.texture2);
    }
    archive.WriteUInt32(static_cast<uint32_t>(lodModels.size()));
    // The count above includes null slots, so they are passed on too; leaving them out would put
    // the reader out of step.
    for (SSkeletalMeshLODModel* model : lodModels)
        SWriteEmbeddedObject(archive, model);
    for (SSkelAnimation* set : {animation, secondAnimation})
    {
        SWriteObjectRef(archive, set);
        // The mesh file holds only a reference, so the set is saved separately. One that has not
        // loaded is skipped, as its contents are not in memory.
        if (set != nullptr && set->IsLoaded())
            set->Save();
    }
    // PostRead is where a loaded mesh gets its configuration; a mesh that has not been through it
    // looks the configuration up by name here.
    if (config == nullptr)
    {
        config = FindConfig();
        if (config != nullptr)
            config->FileOverlapAsynComplete(nullptr, 1);
    }
    if (config == nullptr)
        return;
    // PruneTriggers uses config without a null test, so it must stay below the return above.
    // Running it before Save keeps the removed descriptors out of the saved configuration.
    PruneTriggers();
    config->SetName(GetName());
    if (config->IsLoaded())
        config->Save();
}

void SSkeletalMesh::PruneTriggers()
{
    // A set that has not loaded knows no sequence yet: judged by it, every descriptor would go.
    if (animation == nullptr || !animation->IsLoaded())
        return;
    for (auto it = config->triggerDescs.begin(); it != config->triggerDescs.end();)
    {
        // Descriptors and sequences share the same keys, so a descriptor whose key the main
        // animation set lacks is removed. The second animation set is not consulted.
        if (animation->sequences.count(it->first) != 0)
        {
            ++it;
            continue;
        }
        SGraphicOutputLine(std::string("Mesh: ") + GetName() + " Sequence: " +
                           it->second.sequenceName + " Not Found Remove It's Trigger ");
        // Erasing the descriptor drops only the pointers, so the trigger references are released
        // first.
        for (SMeshAnimTrigger* trigger : it->second.triggers)
        {
            if (trigger != nullptr)
                trigger->Release();
        }
        it = config->triggerDescs.erase(it);
    }
}

int32_t SSkeletalMesh::IsReady()
{
    return IsLoaded();
}

int32_t SSkeletalMesh::GetMoveChunkSpeed(const char* actionName, float* speed)
{
    if (actionName == nullptr || speed == nullptr || config == nullptr || config->IsLoaded() == 0)
        return 0;
    const SSequenceSpeed* found = config->FindSequenceSpeed(actionName);
    // On each path that returns 0, the caller's speed is left unchanged.
    if (found == nullptr)
        return 0;
    *speed = found->speed;
    return 1;
}

int32_t SSkeletalMesh::IsLoading()
{
    if (IsPending())
        return 1;
    return config != nullptr ? config->IsPending() : 0;
}

// Matches bones by name CRC with a nested scan, at a cost of this mesh's bones times the others,
// which is why the result is cached. If this mesh has bones A, B, C and the other side has C, A,
// the table is {1, NO_BONE, 0}.
template <class Bones>
uint16_t* SSkeletalMesh::BoneMap(std::map<uint32_t, SLinkBoneInfo>& cache, uint32_t key,
                                 const Bones& otherBones, int32_t otherLoaded, uint32_t* count,
                                 int32_t lookupOnly)
{
    auto found = cache.find(key);
    // A cached table is returned even with lookupOnly set and without testing whether either side
    // is loaded. It reflects the bones as they were when it was built.
    if (found != cache.end())
    {
        if (count != nullptr)
            *count = found->second.count;
        return found->second.table;
    }
    // Nothing is cached on this path, so a later request can still build the table once both sides
    // are loaded. The caller's count is not written.
    if (lookupOnly || !IsLoaded() || !otherLoaded || bones.empty() || otherBones.empty())
        return nullptr;
    SLinkBoneInfo link;
    link.count = static_cast<uint32_t>(bones.size());
    link.table = new uint16_t[link.count];
    for (uint32_t i = 0; i < link.count; ++i)
    {
        link.table[i] = NO_BONE;
        // Stopping below NO_BONE keeps a real index from being mistaken for the no-match mark; the
        // highest usable index is 65534.
        for (size_t j = 0; j < otherBones.size() && j < NO_BONE; ++j)
        {
            if (otherBones[j].nameCrc == bones[i].nameCrc)
            {
                link.table[i] = static_cast<uint16_t>(j);
                // If several bones share a CRC, the first one wins.
                break;
            }
        }
    }
    // The cache takes over the table, so callers must not delete the pointer they get.
    cache[key] = link;
    if (count != nullptr)
        *count = link.count;
    return link.table;
}

uint16_t* SSkeletalMesh::GetAnimationBoneMap(SSkelAnimation* animationSet, uint32_t* count,
                                             int32_t lookupOnly)
{
    if (animationSet == nullptr)
        return nullptr;
    // The key depends on the name alone, so sets of the same name share one table.
    const uint32_t key = CachedNameCrc(animationSet->nameCrc, animationSet->GetName());
    return BoneMap(animationBoneMaps, key, animationSet->bones, animationSet->IsLoaded(), count,
                   lookupOnly);
}

uint16_t* SSkeletalMesh::GetMeshBoneMap(SSkeletalMesh* other, uint32_t* count, int32_t lookupOnly)
{
    if (other == nullptr)
        return nullptr;
    const uint32_t key = CachedNameCrc(other->nameCrc, other->GetName());
    // The table runs from this mesh to the other; the opposite direction is a separate table
    // cached in the other mesh.
    return BoneMap(meshBoneMaps, key, other->bones, other->IsLoaded(), count, lookupOnly);
}

uint32_t SSkeletalMesh::GetMemorySize()
{
    // Capacities are used instead of sizes, so reserved but unused room counts as well. The sum is
    // kept in 64 bits and cut to 32 on return.
    uint64_t size = sizeof(*this) + bones.capacity() * sizeof(SMeshBoneInfo) +
                    materials.capacity() * sizeof(SSkelMeshMaterial) +
                    inverseBindMatrices.capacity() * sizeof(SMatrix4);
    for (const auto* maps : {&animationBoneMaps, &meshBoneMaps})
    {
        for (const auto& entry : *maps)
            size += sizeof(entry) + entry.second.count;
    }
    for (SSkeletalMeshLODModel* model : lodModels)
    {
        if (model != nullptr)
            size += model->GetMemorySize();
    }
    return static_cast<uint32_t>(size);
}
