/*
 * Stores, loads and looks after one placed static mesh: its file form, mesh reference, box and
 * effect nodes, and its answers to the map's batches. Serialize fills the fields and takes the
 * mesh through SetMesh; Update then waits until that mesh has loaded before it copies the box and
 * creates the effects. Two bits of Flags record which of those steps is still due, so Update can
 * run each frame at little cost. The batch queries read the mesh's sections and share DrawMatrix
 * with the instance's own draw. ReleaseResources gives up the references and registrations, and
 * the destructor runs it.
 */
#include "engine/scene/mesh/SStaticMeshInstance.h"

#include <cmath>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/io/SArchive.h"
#include "engine/base/io/SVectorIO.h"
#include "engine/base/math/SIntersection.h"
#include "engine/base/resource/SReadObjectRefOf.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/mesh/SStaticMesh.h"
#include "engine/scene/mesh/SStaticMeshTree.h"
#include "engine/scene/node/ISceneQueries.h"
#include "engine/scene/node/SCheckResult.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/ISceneHost.h"

S_IMPLEMENT_CLASS(SStaticMeshInstance, SSceneNode);

namespace
{
// The smallest file form of a rose set: its reference flag, sprite count and eight values.
constexpr uint32_t INSTANCE_ROSE_SET_MIN_BYTES = 4 + 4 + 8 * 4;
// A shorter segment counts as a point, so that LineCheck does not divide by a length near zero.
constexpr float INSTANCE_MIN_DIRECTION_LENGTH = 1e-8f;

// Tests a count read from a file against the bytes left, before memory is taken for it, and marks
// the archive failed when the count cannot be true. With 100 bytes left and 40 bytes an entry, a
// count of 2 needs 80 and passes, while 3 needs 120 and fails.
bool InstanceCountFits(SArchive& archive, uint32_t count, uint32_t entryBytes)
{
    if (archive.HasFailed() != 0)
        return false;
    const uint32_t size = archive.GetSize();
    const uint32_t position = archive.Tell();
    // A position past the end means nothing is left; without the test the unsigned subtraction
    // would wrap to a huge number.
    const uint64_t left = position < size ? size - position : 0;
    // The product is taken in 64 bits: 0x20000000 entries of 40 bytes would wrap to 0 in 32 bits
    // and pass.
    if (static_cast<uint64_t>(count) * entryBytes <= left)
        return true;
    archive.SetFailed();
    return false;
}

// The values carry no tags, so both halves must name the same fields in the same order, maxima
// before minima. No version test guards them either: a field added here would shift whatever
// follows in files already saved.
void InstanceSerializeSettings(SArchive& archive, SMeshBillSettings& s)
{
    if (archive.IsSaving() != 0)
    {
        archive.WriteFloat(s.pivot);
        SWriteVector3(archive, s.lightDirection);
        SWriteVector3(archive, s.shadingCentre);
        archive.WriteFloat(s.shadingRadius).WriteFloat(s.setting1);
        archive.WriteUInt32(s.shadeRangeOn).WriteUInt32(s.fixedAxis);
        archive.WriteFloat(s.swayRateMax).WriteFloat(s.swayRateMin);
        archive.WriteFloat(s.swayAmplitudeMax).WriteFloat(s.swayAmplitudeMin);
        archive.WriteFloat(s.setting2).WriteUInt32(s.setting3);
        archive.WriteFloat(s.shadeMax).WriteFloat(s.shadeBase).WriteFloat(s.shadeMin);
        return;
    }
    archive.ReadFloat(s.pivot);
    SReadVector3(archive, s.lightDirection);
    SReadVector3(archive, s.shadingCentre);
    archive.ReadFloat(s.shadingRadius).ReadFloat(s.setting1);
    archive.ReadUInt32(s.shadeRangeOn).ReadUInt32(s.fixedAxis);
    archive.ReadFloat(s.swayRateMax).ReadFloat(s.swayRateMin);
    archive.ReadFloat(s.swayAmplitudeMax).ReadFloat(s.swayAmplitudeMin);
    archive.ReadFloat(s.setting2).ReadUInt32(s.setting3);
    archive.ReadFloat(s.shadeMax).ReadFloat(s.shadeBase).ReadFloat(s.shadeMin);
}
} // namespace

SRoseSet::~SRoseSet()
{
    if (material != nullptr)
        material->Release();
}

// Until Update can copy the mesh's box, the node has a box from -100 to 100 on each axis. Clear
// must come first, because it sets m_boxFollowsTransform, which is tested below.
SStaticMeshInstance::SStaticMeshInstance() : LightMapUVStream(this), DeviceStream(this)
{
    Clear();
    const SVector3 h{100.0f, 100.0f, 100.0f};
    SetLocalBox(SBox{-h, h, SBox::FINITE});
    if (m_boxFollowsTransform != 0)
    {
        m_boxDirty = 1;
        m_needsReplace = 1;
    }
}

SStaticMeshInstance::~SStaticMeshInstance()
{
    ReleaseResources();
}

// The mesh pointer is overwritten, so a caller that holds a mesh must let it go through SetMesh
// first. Bills, rose sets and the list of attached effects stay as they are.
void SStaticMeshInstance::Clear()
{
    m_mesh = nullptr;
    NoBatch = 0;
    MatrixFlag = 0;
    Matrix = SMatrix4::IDENTITY;
    // Raising the box bit and dropping the effects bit makes the next Update with a loaded mesh do
    // both steps again.
    Flags = static_cast<uint8_t>((Flags | FLAG_BOX_DIRTY) & ~FLAG_EFFECTS_ATTACHED);
    m_boxFollowsTransform = 1;
    LightMapScale = 1.0f;
    LightMapOffset[0] = 0.0f;
    LightMapOffset[1] = 0.0f;
    Bucket5 = 0;
    BillSettings = SMeshBillSettings();
    BillColor = SColorI::FromWord(0xFFFFFFFFu);
    BatchRegistered = 0;
    ViewDistance = 0.0f;
    CastShadow = 0;
}

void SStaticMeshInstance::SetMesh(SStaticMesh* mesh)
{
    // The new reference is taken before the old one is given up: when both are the same mesh, the
    // reverse order could destroy it in between.
    if (mesh != nullptr)
        mesh->AddRef();
    if (m_mesh != nullptr)
        m_mesh->Release();
    m_mesh = mesh;
    DeviceStream.IncrementRevision();
}

void SStaticMeshInstance::SerializeBills(SArchive& archive)
{
    if (archive.IsSaving() != 0)
    {
        archive.WriteUInt32(static_cast<uint32_t>(Bills.size()));
        for (const SMeshInsBill& bill : Bills)
            archive << bill;
        return;
    }
    uint32_t count = 0;
    archive.ReadUInt32(count);
    // A count that does not fit leaves the old bills in place and the archive failed, which also
    // stops Serialize from reading the mesh and rose sets.
    if (!InstanceCountFits(archive, count, MESH_INS_BILL_FILE_BYTES))
        return;
    Bills.assign(count, SMeshInsBill());
    for (SMeshInsBill& bill : Bills)
        archive >> bill;
}

// The order here is the file format and must match the reading loop in SerializeRoseSets. The
// amplitude bounds come before the rate bounds, unlike in the struct, and the prepared flag is not
// stored.
void SStaticMeshInstance::WriteRoseSets(SArchive& archive)
{
    archive.WriteUInt32(static_cast<uint32_t>(RoseSets.size()));
    for (const std::unique_ptr<SRoseSet>& set : RoseSets)
    {
        SWriteObjectRef(archive, set->material);
        archive.WriteUInt32(static_cast<uint32_t>(set->sprites.size()));
        for (const SRoseBill& sprite : set->sprites)
            archive << sprite;
        archive.WriteFloat(set->swayAmplitudeMax).WriteFloat(set->swayAmplitudeMin);
        archive.WriteFloat(set->swayRateMax).WriteFloat(set->swayRateMin);
        archive.WriteFloat(set->param1).WriteUInt32(set->drawMode);
        archive.WriteFloat(set->param2).WriteUInt32(set->param3);
    }
}

void SStaticMeshInstance::SerializeRoseSets(SArchive& archive)
{
    if (archive.IsSaving() != 0)
    {
        WriteRoseSets(archive);
        return;
    }
    RoseSets.clear();
    uint32_t count = 0;
    archive.ReadUInt32(count);
    if (!InstanceCountFits(archive, count, INSTANCE_ROSE_SET_MIN_BYTES))
        return;
    for (uint32_t i = 0; i < count && archive.HasFailed() == 0; ++i)
    {
        // The set is owned here until it is stored, so the early return below frees it and
        // releases its material.
        std::unique_ptr<SRoseSet> set(new SRoseSet());
        // The reference that comes with the read object passes to the set, whose destructor
        // releases it.
        set->material = SReadObjectRefOf<SMaterial>(archive);
        uint32_t sprites = 0;
        archive.ReadUInt32(sprites);
        if (!InstanceCountFits(archive, sprites, ROSE_BILL_FILE_BYTES))
            return;
        set->sprites.assign(sprites, SRoseBill());
        for (SRoseBill& sprite : set->sprites)
            archive >> sprite;
        archive.ReadFloat(set->swayAmplitudeMax).ReadFloat(set->swayAmplitudeMin);
        archive.ReadFloat(set->swayRateMax).ReadFloat(set->swayRateMin);
        archive.ReadFloat(set->param1).ReadUInt32(set->drawMode);
        archive.ReadFloat(set->param2).ReadUInt32(set->param3);
        RoseSets.push_back(std::move(set));
    }
}

void SStaticMeshInstance::Serialize(SArchive& archive)
{
    SSceneNode::Serialize(archive);
    // Saving writes the newest layout, whatever version the archive reports; loading follows the
    // version of the file.
    const uint32_t version = archive.IsSaving() != 0 ? CAST_SHADOW_VERSION : archive.GetVersion();
    if (archive.IsSaving() != 0)
        archive.WriteUInt32(MatrixFlag).WriteUInt32(NoBatch);
    else
        archive.ReadUInt32(MatrixFlag).ReadUInt32(NoBatch);
    for (float& value : Matrix.m)
        if (archive.IsSaving() != 0)
            archive.WriteFloat(value);
        else
            archive.ReadFloat(value);
    if (archive.IsSaving() != 0)
        archive.WriteFloat(LightMapScale)
            .WriteFloat(LightMapOffset[0])
            .WriteFloat(LightMapOffset[1]);
    else
        archive.ReadFloat(LightMapScale).ReadFloat(LightMapOffset[0]).ReadFloat(LightMapOffset[1]);
    SerializeBills(archive);
    InstanceSerializeSettings(archive, BillSettings);
    // A file of version 330 holds this flag (from 326) and the rose sets (from 302) but no shadow
    // flag (from 366), which then keeps the value it had.
    if (version >= BUCKET5_VERSION)
    {
        if (archive.IsSaving() != 0)
            archive.WriteUInt32(Bucket5);
        else
            archive.ReadUInt32(Bucket5);
    }
    if (version >= CAST_SHADOW_VERSION)
    {
        if (archive.IsSaving() != 0)
            archive.WriteUInt32(CastShadow);
        else
            archive.ReadUInt32(CastShadow);
    }
    if (archive.IsSaving() != 0)
        SWriteObjectRef(archive, m_mesh);
    else if (archive.HasFailed() == 0)
    {
        SStaticMesh* mesh = SReadObjectRefOf<SStaticMesh>(archive);
        // SetMesh takes a reference of its own, so the one that came with the read is released
        // right after.
        SetMesh(mesh);
        if (mesh != nullptr)
            mesh->Release();
    }
    // The rose sets come last in the stream although their version is the oldest, so the reading
    // order does not follow the version numbers.
    if (version >= ROSE_SET_VERSION && archive.HasFailed() == 0)
        SerializeRoseSets(archive);
}

// The mesh is shared under a second reference, while the bills are copied. Rose sets, light-map
// values, Bucket5 and CastShadow keep this instance's values. A null source answers 0 too, as the
// cast yields null.
int32_t SStaticMeshInstance::CopyFrom(SGraphicObject* source)
{
    SStaticMeshInstance* other = dynamic_cast<SStaticMeshInstance*>(source);
    if (other == nullptr)
        return 0;
    NoBatch = other->NoBatch;
    Matrix = other->Matrix;
    MatrixFlag = other->MatrixFlag;
    m_placeFlag1 = other->m_placeFlag1;
    m_placeFlag2 = other->m_placeFlag2;
    Bills = other->Bills;
    BillSettings = other->BillSettings;
    SetMesh(other->m_mesh);
    return 1;
}

uint32_t SStaticMeshInstance::GetMemorySize()
{
    uint32_t size = GetRuntimeClass()->instanceSize;
    size += static_cast<uint32_t>(Bills.size() * sizeof(SMeshInsBill));
    size += static_cast<uint32_t>(RoseSets.size() * sizeof(SRoseSet));
    for (const std::unique_ptr<SRoseSet>& set : RoseSets)
        size += static_cast<uint32_t>(set->sprites.size() * sizeof(SRoseBill));
    size += static_cast<uint32_t>(AttachedEffects.size() * sizeof(SAttacheEffectInstannce));
    size += static_cast<uint32_t>(BatchSlots.size() * 4);
    return size;
}

void SStaticMeshInstance::Update(float seconds)
{
    SSceneNode::Update(seconds);
    // Neither bit has been touched yet, so the work below is tried again on later updates until
    // the mesh is ready.
    if (m_mesh == nullptr || m_mesh->IsLoaded() == 0)
        return;
    if ((Flags & FLAG_BOX_DIRTY) != 0)
    {
        SBox box = m_mesh->LocalBox;
        // The extra matrix goes into the local box, in step with DrawMatrix, which applies it
        // before the node's own transform.
        if (MatrixFlag != 0)
            box.Transform(Matrix);
        m_localBox = box;
        if (m_boxFollowsTransform != 0)
        {
            m_boxDirty = 1;
            m_needsReplace = 1;
        }
        Flags = static_cast<uint8_t>(Flags & ~FLAG_BOX_DIRTY);
    }
    if ((Flags & FLAG_EFFECTS_ATTACHED) == 0)
    {
        // Clear drops the effects bit but keeps the list, so nodes from an earlier round must go
        // before new ones are made.
        ReleaseAttachedEffects();
        AttachEffects();
    }
}

void SStaticMeshInstance::AttachEffects()
{
    ISceneQueries* scene = dynamic_cast<ISceneQueries*>(m_sceneManager);
    // Leaving before the bit is set lets Update try again once the node has a scene manager that
    // can create nodes.
    if (scene == nullptr)
        return;
    if (m_mesh != nullptr)
        for (const SMeshAttachedEffect& attachment : m_mesh->AttachedEffects)
        {
            SEffect* effect = dynamic_cast<SEffect*>(scene->CreateSceneNode("SEffect"));
            if (effect == nullptr)
                continue;
            if (attachment.effect != nullptr && attachment.effect->GetName() != nullptr)
                effect->SetEffectRes(attachment.effect->GetName());
            // This reference belongs to the AttachedEffects entry and is given back in
            // ReleaseAttachedEffects.
            effect->AddRef();
            effect->SetPosition(GetLocalToWorld().TransformPoint(attachment.position), 0);
            effect->SetOrientation(m_rotation * attachment.rotation);
            // Nodes take one scale factor: the attachment's x scale.
            effect->SetScaleFactors(attachment.scale.x);
            effect->MarkTransformChanged();
            // The entry points into the mesh's own attachment list, so that pointer is good only
            // while the mesh and its list stay.
            AttachedEffects.push_back({&attachment, effect});
        }
    // Set even if the mesh has no attachments or a node could not be created; such a node is not
    // tried again.
    Flags = static_cast<uint8_t>(Flags | FLAG_EFFECTS_ATTACHED);
}

// Marks the nodes dead while the reference still keeps them alive, then releases them. The effects
// bit is left alone, so this call by itself does not make Update create them anew.
void SStaticMeshInstance::ReleaseAttachedEffects()
{
    for (SAttacheEffectInstannce& attached : AttachedEffects)
        if (attached.effect != nullptr)
        {
            attached.effect->SetNodeFlags(
                static_cast<uint8_t>(attached.effect->GetNodeFlags() | NODE_DEAD));
            attached.effect->Release();
        }
    AttachedEffects.clear();
}

void SStaticMeshInstance::ReleaseResources()
{
    // The mesh may be destroyed here, and the attachment pointers with it; the effect release that
    // follows reads just the effect pointers.
    SetMesh(nullptr);
    ReleaseAttachedEffects();
    const SSceneHost host = SceneHost();
    // The tree must not keep a registration of an instance that is gone.
    if (SStaticMeshTree* tree =
            host.DrawLists != nullptr
                ? dynamic_cast<SStaticMeshTree*>(host.DrawLists->GetSceneStaticMeshTree())
                : nullptr)
        tree->RemoveInstance(this);
    RoseSets.clear();
    if (host.Sound != nullptr)
        host.Sound->StopOwnerSounds(this);
}

// Tests the segment against the world box, not the triangles. From (0,0,0) to (10,0,0) the
// direction is (1,0,0): a box met at distance 4 gives the point (4,0,0), while one met at 12 lies
// beyond the end and is a miss.
int32_t SStaticMeshInstance::LineCheck(const SVector3& start, const SVector3& end,
                                       SCheckResult* result)
{
    if (m_mesh == nullptr || m_mesh->IsLoaded() == 0)
        return 0;
    const SVector3 segment = end - start;
    const float length = segment.Length();
    const SVector3 direction =
        length < INSTANCE_MIN_DIRECTION_LENGTH ? SVector3::ZERO : segment * (1.0f / length);
    const SBox box = GetWorldBox();
    float distance = 0.0f;
    if (SRayIntersectBox(SRay{start, direction}, box, &distance) == 0 || distance > length)
        return 0;
    if (result != nullptr)
    {
        result->node = this;
        result->point = start + direction * distance;
    }
    return 1;
}

// On 0 the three outputs are left unwritten, so the caller must test the answer before using them.
int32_t SStaticMeshInstance::GetPartCounts(uint32_t part, uint32_t* triangles, uint32_t* vertices,
                                           uint32_t* firstVertex)
{
    if (m_mesh == nullptr || part >= m_mesh->Sections.size())
        return 0;
    const SMeshSection& section = m_mesh->Sections[part];
    *triangles = section.triangleCount;
    *vertices = section.vertexCount;
    *firstVertex = section.firstVertex;
    return 1;
}

// Copies three indices as the mesh stores them, without adding the section's first vertex.
int32_t SStaticMeshInstance::GetPartTriangle(uint32_t part, uint32_t triangle, uint32_t* corners)
{
    if (m_mesh == nullptr || part >= m_mesh->Sections.size())
        return 0;
    const SMeshSection& section = m_mesh->Sections[part];
    const std::vector<uint16_t>& indices = m_mesh->IndexStream.GetIndices();
    // For firstIndex 30 and triangle 4 this is 30 + 12 = 42, so entries 42 to 44 are read and the
    // stream must hold at least 45.
    const size_t first = size_t(section.firstIndex) + 3 * size_t(triangle);
    if (triangle >= section.triangleCount || first + 3 > indices.size())
        return 0;
    for (size_t i = 0; i < 3; ++i)
        corners[i] = indices[first + i];
    return 1;
}

// The answer on success is the mesh's UV channel count, not a plain 1. Reading m_mesh unchecked
// relies on GetVertex answering 0 when there is no mesh.
int32_t SStaticMeshInstance::GetMeshVertex(uint32_t index, SStaticMeshVertexHW* vertex)
{
    if (DeviceStream.GetVertex(index, vertex) == 0)
        return 0;
    return static_cast<int32_t>(m_mesh->UVChannelCount);
}

SMatrix4 SStaticMeshInstance::DrawMatrix()
{
    return MatrixFlag != 0 ? Matrix * GetLocalToWorld() : GetLocalToWorld();
}

SMatrix4 SStaticMeshInstance::GetBatchMatrix()
{
    return DrawMatrix();
}

// The sign of the triple product of the matrix's three axes tells whether it flips handedness.
// With x scaled by -1, x cross y is (0,0,-1) and its dot with z is -1, so the answer is 1; two
// flipped axes cancel out and give 0.
int32_t SStaticMeshInstance::IsMirrored()
{
    const SMatrix4 m = DrawMatrix();
    const SVector3 x{m.m[0], m.m[1], m.m[2]};
    const SVector3 y{m.m[4], m.m[5], m.m[6]};
    const SVector3 z{m.m[8], m.m[9], m.m[10]};
    return x.Cross(y).Dot(z) < 0.0f ? 1 : 0;
}

// Both arrays need room for two floats; the single stored scale serves both directions.
void SStaticMeshInstance::GetLightMapPlacement(float* scale, float* offset)
{
    scale[0] = LightMapScale;
    scale[1] = LightMapScale;
    offset[0] = LightMapOffset[0];
    offset[1] = LightMapOffset[1];
}

void SStaticMeshInstance::AddRoseBushes()
{
    // The pass ignores both arguments, so null will do.
    RenderExtraPass(nullptr, nullptr);
}

void SStaticMeshInstance::RenderRemainingSections(IRenderInterface* renderInterface,
                                                  SViewport* view)
{
    SubmitLeafBills(renderInterface, view);
}

// Borrowed: no reference is added, and the result is null without a mesh.
ISpawnMesh* SStaticMeshInstance::GetNodeSpawnMesh()
{
    return m_mesh;
}

SMaterial* SStaticMeshInstance::GetMaterial(int32_t section) const
{
    // The range test comes before the node's own materials, so one set for a section the mesh
    // lacks is not handed out.
    if (m_mesh == nullptr || section < 0 || static_cast<size_t>(section) >= m_mesh->Sections.size())
        return nullptr;
    if (SMaterial* own = dynamic_cast<SMaterial*>(SSceneNode::GetMaterial(section)))
        return own;
    return m_mesh->GetSectionMaterial(static_cast<uint32_t>(section));
}
