// Where points on bones stand: bone lookups through the shared skeleton, the matrices of points
// given by bone, rotation, offset and scale, and the socket search over attachments and links.
#include <cmath>
#include <cstring>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/math/SMath.h"
#include "engine/scene/skeletal/SSkelAttachGroups.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/instance/SSkelAttached.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"

namespace
{
// Owner chains longer than this are taken as a cycle.
constexpr int32_t MAX_SOCKET_OWNER_CHAIN = 64;
// Scales this close to 1 use the mesh placement alone.
constexpr float OFFSET_SCALE_TOLERANCE = 0.005f;

// Hashes the characters without the terminating zero. The name must not be null; the callers here
// test it first.
uint32_t SocketNameCrc(const char* name)
{
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}

int32_t IsLoadedSocketMesh(const SSkeletalMesh* mesh)
{
    return mesh != nullptr && mesh->IsLoaded() != 0 ? 1 : 0;
}

int32_t SocketIsSharing(const SSkeletalInstance* instance)
{
    return (instance->flags & SSkeletalInstance::FLAG_SHARED_SKELETON) != 0 ? 1 : 0;
}

// The instance at the end of the shared-skeleton chain, or null when an instance on the way has
// no loaded mesh.
SSkeletalInstance* SocketSkeletonInstance(SSkeletalInstance* start)
{
    // Walks from owner to owner while the shared-skeleton flag is set. An instance that has the
    // flag but no owner ends the walk and is returned itself.
    SSkeletalInstance* current = start;
    for (int32_t step = 0; step < MAX_SOCKET_OWNER_CHAIN; ++step)
    {
        if (IsLoadedSocketMesh(current->mesh) == 0)
            return nullptr;
        if (SocketIsSharing(current) == 0 || current->skeletonOwner == nullptr)
            return current;
        current = current->skeletonOwner;
    }
    // Reached after 64 instances without an end, so a cycle yields null instead of an endless
    // loop.
    return nullptr;
}

// p (a point, w = 1) or d (a direction, w = 0) times m.
SVector3 SocketThrough(const SMatrix4& m, const SVector3& v, float w)
{
    // Vectors are rows and the translation sits in elements 12 to 14, so in a product A * B, A
    // acts first. With w = 0 the translation drops out, which is what axes need; with w = 1 it is
    // added.
    return {v.x * m.m[0] + v.y * m.m[4] + v.z * m.m[8] + w * m.m[12],
            v.x * m.m[1] + v.y * m.m[5] + v.z * m.m[9] + w * m.m[13],
            v.x * m.m[2] + v.y * m.m[6] + v.z * m.m[10] + w * m.m[14]};
}

// Writes three elements and leaves the fourth of the row alone, so the target must already hold a
// valid last column.
void SocketSetRow(SMatrix4* m, int row, const SVector3& v)
{
    m->m[row * 4] = v.x;
    m->m[row * 4 + 1] = v.y;
    m->m[row * 4 + 2] = v.z;
}

SVector3 SocketRow(const SMatrix4& m, int row)
{
    return {m.m[row * 4], m.m[row * 4 + 1], m.m[row * 4 + 2]};
}

// The uniform scale matrix.
SMatrix4 SocketUniformScale(float value)
{
    SMatrix4 out = SMatrix4::IDENTITY;
    out.m[0] = value;
    out.m[5] = value;
    out.m[10] = value;
    return out;
}

// The rotation of three angles (radians), from the engine's sine table.
SQuaternion SocketAnglesRotation(float angle0, float angle1, float angle2)
{
    // Quaternions take half angles. Taken alone, angle0 feeds the first component, angle1 the
    // third and angle2 the second. For angle0 = pi and the others 0, sinA is about 1 and cosA
    // about 0, giving roughly {1, 0, 0, 0}.
    float sinA = 0.0f;
    float cosA = 1.0f;
    float sinB = 0.0f;
    float cosB = 1.0f;
    float sinC = 0.0f;
    float cosC = 1.0f;
    SFastSinCos(angle0 * 0.5f, &sinA, &cosA);
    SFastSinCos(angle1 * 0.5f, &sinB, &cosB);
    SFastSinCos(angle2 * 0.5f, &sinC, &cosC);
    return {cosC * sinA * cosB + cosA * sinC * sinB, cosB * cosA * sinC - cosC * sinA * sinB,
            cosA * cosC * sinB - cosB * sinA * sinC, cosA * cosC * cosB + sinA * sinC * sinB};
}
} // namespace

void SSkeletalInstance::GetAttachPointFrame(const SSkelMeshAttachedInfo& point,
                                            SQuaternion* rotation, SVector3* pointScale)
{
    *rotation = AttachPointRotation(point.angles);
    *pointScale = point.scale * point.uniformScale;
}

// Scales the rows of the rotation, so a point is scaled along its own axes first, then turned,
// then moved by the unscaled offset. With no rotation, scale (2, 1, 1) and offset (5, 0, 0), the
// point (1, 0, 0) lands on (7, 0, 0).
SMatrix4 SSkeletalInstance::BonePointMatrix(const SQuaternion& rotation, const SVector3& offset,
                                            const SVector3& pointScale)
{
    SMatrix4 out = SMatrix4::FromRotation(rotation);
    const float rowScale[3] = {pointScale.x, pointScale.y, pointScale.z};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out.m[row * 4 + column] *= rowScale[row];
    SocketSetRow(&out, 3, offset);
    return out;
}

// Compares name checksums and returns the first match, or -1. The index counts the bones of the
// instance at the end of the sharing chain, so it fits GetPoseBoneMatrix, which resolves the same
// chain. The two ByIndex methods below index this instance's own mesh instead.
int32_t SSkeletalInstance::GetSkeletonBoneIndex(const char* boneName)
{
    if (boneName == nullptr)
        return -1;
    SSkeletalInstance* owner = SocketSkeletonInstance(this);
    if (owner == nullptr)
        return -1;
    const uint32_t crc = SocketNameCrc(boneName);
    const auto& bones = owner->mesh->bones;
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].nameCrc == crc)
            return static_cast<int32_t>(i);
    return -1;
}

// Returns a pointer into the frame data of the skeleton's instance, not a copy, so do not keep it
// beyond the current pose. The matrix has not been placed in the world yet; GetBoneTransform
// multiplies by the world matrix for that.
const SMatrix4* SSkeletalInstance::GetPoseBoneMatrix(int32_t index)
{
    if (index < 0)
        return nullptr;
    SSkeletalInstance* owner = SocketSkeletonInstance(this);
    if (owner == nullptr)
        return nullptr;
    // The lowest bit of frameDataIndex picks one of the two records, so the counter may grow
    // freely.
    const auto& matrices = owner->frameData[owner->frameDataIndex & 1u].boneMatrices;
    return static_cast<size_t>(index) < matrices.size() ? &matrices[static_cast<size_t>(index)]
                                                        : nullptr;
}

// Answers 1 even for a bad index or an unloaded mesh, with the node's position as the result. A 0
// means just that there was nowhere to write.
int32_t SSkeletalInstance::GetBonePositionByIndex(int32_t index, SVector3* position)
{
    if (position == nullptr)
        return 0;
    if (IsLoadedSocketMesh(mesh) == 0 || index < 0 ||
        static_cast<size_t>(index) >= mesh->bones.size())
    {
        *position = GetPosition();
        return 1;
    }
    *position = GetBonePosition(mesh->bones[static_cast<size_t>(index)].name);
    return 1;
}

// Unlike the position lookup, a bad index or unloaded mesh returns 0 and leaves the output
// untouched, so the caller must check the result.
int32_t SSkeletalInstance::GetBoneRotationByIndex(int32_t index, SQuaternion* rotation)
{
    if (rotation == nullptr || IsLoadedSocketMesh(mesh) == 0 || index < 0 ||
        static_cast<size_t>(index) >= mesh->bones.size())
        return 0;
    SMatrix4 world;
    // A neutral point (no turn, no offset, scale 1) makes the result the bone's own transform,
    // from which Decompose takes the rotation.
    GetBoneTransform(mesh->bones[static_cast<size_t>(index)].name, SQuaternion::IDENTITY,
                     SVector3::ZERO, SVector3{1.0f, 1.0f, 1.0f}, &world);
    SVector3 translation;
    SVector3 scaling;
    world.Decompose(&translation, rotation, &scaling);
    return 1;
}

// Places a point given in bone space into the world, through the instance that owns the skeleton.
// An unloaded mesh on the way gives the identity matrix; a missing bone or pose falls back to the
// node's placement, so the output is always written.
void SSkeletalInstance::GetBoneTransform(const char* boneName, const SQuaternion& rotation,
                                         const SVector3& offset, const SVector3& pointScale,
                                         SMatrix4* out)
{
    SSkeletalInstance* current = this;
    for (int32_t step = 0; step < MAX_SOCKET_OWNER_CHAIN; ++step)
    {
        if (IsLoadedSocketMesh(current->mesh) == 0)
        {
            *out = SMatrix4::IDENTITY;
            return;
        }
        if (SocketIsSharing(current) == 0)
            break;
        // Sharing was requested but no owner is linked, so there is no pose to use and the point
        // stands on this node without any mesh scale.
        if (current->skeletonOwner == nullptr)
        {
            *out = BonePointMatrix(rotation, offset, pointScale) * current->GetLocalToWorld();
            return;
        }
        current = current->skeletonOwner;
    }
    const int32_t index = current->FindBoneIndex(boneName);
    if (index >= 0 && static_cast<size_t>(index) < current->mesh->bones.size())
    {
        // The factors run from the inside out: point to bone, bone to model through the pose,
        // model to world.
        const SMatrix4& world = current->GetWorldRenderMatrix(1);
        const auto& matrices = current->frameData[current->frameDataIndex & 1u].boneMatrices;
        const SMatrix4 local = BonePointMatrix(rotation, offset, pointScale);
        // The pose array can be shorter than the bone list, so the index is checked against both.
        if (static_cast<size_t>(index) < matrices.size())
            *out = local * matrices[static_cast<size_t>(index)] * world;
        else
            *out = local * current->GetLocalToWorld();
        return;
    }
    // No such bone: the point stands on the node, sized like the mesh.
    const SVector3 meshScale = current->mesh->scale;
    SMatrix4 local = BonePointMatrix(
        rotation, offset,
        {pointScale.x * meshScale.x, pointScale.y * meshScale.y, pointScale.z * meshScale.z});
    // The instance scale multiplies the finished matrix and so stretches the offset too, while the
    // mesh scale above enters the point scale alone. An offset of (0, 3, 0) becomes (0, 6, 0)
    // under instance scale 2 but stays (0, 3, 0) under mesh scale 2.
    if (current->scale.Value() != 1.0f)
        local = local * SocketUniformScale(current->scale.Value());
    *out = local * current->GetLocalToWorld();
}

// Similar to GetBoneTransform, but it needs just a mesh pointer rather than a loaded mesh, and
// places the result by the mesh matrix or the render matrix. Without a usable bone the pose step
// is skipped and the point is placed directly.
void SSkeletalInstance::GetBoneOffsetMatrix(const char* boneName, const SQuaternion& rotation,
                                            const SVector3& offset, const SVector3& pointScale,
                                            SMatrix4* out)
{
    SSkeletalInstance* current = this;
    for (int32_t step = 0; step < MAX_SOCKET_OWNER_CHAIN; ++step)
    {
        if (current->mesh == nullptr)
        {
            *out = SMatrix4::IDENTITY;
            return;
        }
        if (SocketIsSharing(current) == 0 || current->skeletonOwner == nullptr)
            break;
        current = current->skeletonOwner;
    }
    SMatrix4 m = BonePointMatrix(rotation, offset, pointScale);
    // An instance that still has the sharing flag here has no owner, so its own pose is not
    // consulted.
    if (SocketIsSharing(current) == 0)
    {
        const int32_t index = current->FindBoneIndex(boneName);
        const auto& matrices = current->frameData[current->frameDataIndex & 1u].boneMatrices;
        if (index >= 0 && static_cast<size_t>(index) < current->mesh->bones.size() &&
            static_cast<size_t>(index) < matrices.size())
        {
            const SMatrix4& pose = matrices[static_cast<size_t>(index)];
            // Multiplies by the pose row by row: the three axes pass as directions, the offset as
            // a point. Passing an axis with w = 1 would add the bone's translation to it.
            for (int row = 0; row < 3; ++row)
                SocketSetRow(&m, row, SocketThrough(pose, SocketRow(m, row), 0.0f));
            SocketSetRow(&m, 3, SocketThrough(pose, offset, 1.0f));
        }
    }
    // A scale of 1.004 still takes the mesh matrix, while 1.01 goes through GetRenderMatrix.
    if (std::fabs(current->scale.Value() - 1.0f) <= OFFSET_SCALE_TOLERANCE)
    {
        *out = m * current->mesh->GetMeshMatrix();
        return;
    }
    SMatrix4 render;
    current->GetRenderMatrix(&render);
    *out = m * render;
}

// Builds the world matrix of a bone point from three angles in radians. An unloaded mesh, or
// sharing without an owner, gives identity; a missing bone or pose places the point relative to
// the root bone.
SMatrix4 SSkeletalInstance::GetBoneEulerMatrix(const char* boneName, const SVector3& offset,
                                               const SVector3& pointScale, float a, float b,
                                               float c)
{
    SSkeletalInstance* current = this;
    for (int32_t step = 0; step < MAX_SOCKET_OWNER_CHAIN; ++step)
    {
        if (IsLoadedSocketMesh(current->mesh) == 0)
            return SMatrix4::IDENTITY;
        if (SocketIsSharing(current) == 0)
            break;
        if (current->skeletonOwner == nullptr)
            return SMatrix4::IDENTITY;
        current = current->skeletonOwner;
    }
    // The order matters: b becomes the first angle of SocketAnglesRotation, c the second and a the
    // third.
    const SMatrix4 r = SMatrix4::FromRotation(SocketAnglesRotation(b, c, a));
    const float s[3] = {pointScale.x, pointScale.y, pointScale.z};
    const int32_t index = current->FindBoneIndex(boneName);
    const auto& matrices = current->frameData[current->frameDataIndex & 1u].boneMatrices;
    SMatrix4 out = SMatrix4::IDENTITY;
    if (index >= 0 && static_cast<size_t>(index) < current->mesh->bones.size() &&
        static_cast<size_t>(index) < matrices.size())
    {
        const SMatrix4& world = current->GetWorldRenderMatrix(1);
        const SMatrix4& pose = matrices[static_cast<size_t>(index)];
        for (int row = 0; row < 3; ++row)
        {
            // The scale multiplies columns here, so it acts after the rotation, along the bone's
            // axes. With scale (2, 1, 1) a rotated row (0, 1, 0) stays as it is; scaling rows, as
            // the branch without a bone does, would make the first row (0, 2, 0).
            const SVector3 scaledColumns{r.m[row * 4] * s[0], r.m[row * 4 + 1] * s[1],
                                         r.m[row * 4 + 2] * s[2]};
            SocketSetRow(&out, row,
                         SocketThrough(world, SocketThrough(pose, scaledColumns, 0.0f), 0.0f));
        }
        // The offset is not scaled by pointScale; it goes through pose and world as a point, so
        // both translations count.
        SocketSetRow(&out, 3, SocketThrough(world, SocketThrough(pose, offset, 1.0f), 1.0f));
        return out;
    }
    for (int row = 0; row < 3; ++row)
        SocketSetRow(&out, row, SocketRow(r, row) * s[row]);
    SocketSetRow(&out, 3, current->GetRootBonePosition() + offset);
    return out * current->GetLocalToWorld();
}

// Finds a point of the effect group in the mesh configuration by name checksum and returns its
// world transform split into parts. Each output may be null, and none is written when the result
// is 0.
int32_t SSkeletalInstance::GetEffectPointTransform(const char* pointName, SVector3* position,
                                                   SQuaternion* rotation, SVector3* outScale)
{
    if (pointName == nullptr || IsLoadedSocketMesh(mesh) == 0 || mesh->config == nullptr ||
        mesh->config->IsLoaded() == 0)
        return 0;
    const SSkelMeshAttachedInfo* point =
        mesh->config->FindAttachPoint(SSkelAttachGroups::EFFECT_KEY, SocketNameCrc(pointName));
    if (point == nullptr)
        return 0;
    SQuaternion pointRotation;
    SVector3 pointScale;
    GetAttachPointFrame(*point, &pointRotation, &pointScale);
    SMatrix4 m;
    GetBoneTransform(point->boneName.c_str(), pointRotation, point->offset, pointScale, &m);
    SVector3 translation;
    SQuaternion turn;
    SVector3 split;
    m.Decompose(&translation, &turn, &split);
    if (position != nullptr)
        *position = translation;
    if (rotation != nullptr)
        *rotation = turn;
    if (outScale != nullptr)
        *outScale = split;
    return 1;
}

// Tries the places chosen by the bits of searchFlags in a fixed order and stops at the first hit.
// With 6 (2 + 4) it looks at the effect attachments, then this instance's own effect points, then
// the group keyed by the point's name.
int32_t SSkeletalInstance::GetSocketTransform(uint32_t searchFlags, const char* pointName,
                                              SVector3* position, SQuaternion* rotation,
                                              SVector3* outScale)
{
    if (pointName == nullptr || IsLoadedSocketMesh(mesh) == 0)
        return 0;
    // The skeletal attachments of a group that have the point.
    auto searchGroup = [&](uint32_t groupKey) -> int32_t
    {
        // Uses find so that a mere search does not create an empty group.
        auto group = attachGroups.find(groupKey);
        if (group == attachGroups.end())
            return 0;
        for (const auto& entry : group->second)
        {
            SSkelAttached* attachment = static_cast<SSkelAttached*>(entry.second);
            // Attached nodes that are not skeletal instances have no effect points to ask for and
            // are passed over.
            SSkeletalInstance* node = attachment != nullptr
                                          ? dynamic_cast<SSkeletalInstance*>(attachment->node)
                                          : nullptr;
            if (node != nullptr &&
                node->GetEffectPointTransform(pointName, position, rotation, outScale) != 0)
                return 1;
        }
        return 0;
    };
    if ((searchFlags & 1u) != 0 && searchGroup(SSkelAttachGroups::OWNER_STATIC_KEY) != 0)
        return 1;
    if ((searchFlags & 2u) != 0 &&
        (searchGroup(SSkelAttachGroups::EFFECT_KEY) != 0 ||
         GetEffectPointTransform(pointName, position, rotation, outScale) != 0))
        return 1;
    // Here the checksum of the point name doubles as the key of an attachment group.
    if ((searchFlags & 4u) != 0 && searchGroup(SocketNameCrc(pointName)) != 0)
        return 1;
    if ((searchFlags & 8u) == 0)
        return 0;
    for (const auto& link : linkedNodes)
    {
        SSkeletalInstance* node = dynamic_cast<SSkeletalInstance*>(link.first);
        // A link without a trigger is skipped even if its node has the point.
        if (link.second.trigger != nullptr && node != nullptr &&
            node->GetEffectPointTransform(pointName, position, rotation, outScale) != 0)
            return 1;
    }
    return 0;
}

// Same search for callers that do not need the scale. Passing a fifth argument selects the longer
// overload, so this does not call itself.
int32_t SSkeletalInstance::GetSocketTransform(uint32_t kind, const char* name, SVector3* position,
                                              SQuaternion* rotation)
{
    SVector3 unused;
    return GetSocketTransform(kind, name, position, rotation, &unused);
}
