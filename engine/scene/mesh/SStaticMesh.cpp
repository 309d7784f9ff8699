/*
 * Loads, checks, saves and releases the shared mesh data, and answers queries about it. Loading
 * first empties the mesh, then runs the read steps in file order, each stopping the chain on
 * failure, and finally compares indices and sections with the arrays. A rejected file ends in the
 * same release that the destructor uses, so partly read references are given back. Saving must
 * write the same order field by field, because the format has no tags to find a block by.
 */
#include "engine/scene/mesh/SStaticMesh.h"

#include <cstring>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/io/SArchive.h"
#include "engine/base/io/SVectorIO.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/SReadObjectRefOf.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/material/SMaterial.h"

S_IMPLEMENT_CLASS(SStaticMesh, SGraphicObject);

namespace
{
// The smallest file form of a reference (its flag word) and of an attachment (a reference,
// rotation, position and scale).
constexpr uint32_t MESH_REFERENCE_MIN_BYTES = 4;
// This is 44 bytes: four floats of rotation, three of position and three of scale after the flag
// word. It is a lower bound, so a count that passes can still run out of data during the loop,
// which therefore tests the archive again.
constexpr uint32_t MESH_ATTACHMENT_MIN_BYTES = MESH_REFERENCE_MIN_BYTES + 10 * 4;
// Four 16-bit fields. Sections are read one field at a time, so this size belongs to the file and
// not to the struct.
constexpr uint32_t MESH_SECTION_FILE_BYTES = 8;

// Copies the bit pattern instead of converting the value, so 1.0f becomes 0x3F800000 and not 1.
// The settings array holds floats and integers side by side as 32-bit words.
uint32_t MeshFloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Call it only after CountFits has accepted the count for this element size: that bounds the
// allocation and keeps the byte count within 32 bits. The elements are read as raw memory, so the
// layout of T is the file layout.
template <class T> void MeshResizeAndRead(SArchive& archive, std::vector<T>& items, uint32_t count)
{
    items.resize(count);
    if (count > 0)
        archive.ReadBytes(items.data(), static_cast<uint32_t>(count * sizeof(T)));
}
} // namespace

SStaticMesh::SStaticMesh()
{
    // The streams are built as an array and cannot know their position, so each is told its
    // channel here.
    for (uint32_t i = 0; i < MAX_UV_CHANNELS; ++i)
        UVStreams[i].SetChannel(i);
    // The plain 1 entries are integer words, the third, fourth and seventh; the others are float
    // bit patterns. Changing an entry from one form to the other changes what its word means.
    const uint32_t defaults[LEAF_BILL_SETTING_COUNT] = {MeshFloatBits(1.0f),
                                                        MeshFloatBits(0.0f),
                                                        1,
                                                        1,
                                                        MeshFloatBits(1.0f),
                                                        MeshFloatBits(0.0f),
                                                        1,
                                                        MeshFloatBits(0.0f),
                                                        MeshFloatBits(0.0f),
                                                        MeshFloatBits(0.0f),
                                                        MeshFloatBits(0.0f),
                                                        MeshFloatBits(1.0f),
                                                        MeshFloatBits(0.5f),
                                                        MeshFloatBits(0.0f),
                                                        MeshFloatBits(1.0f)};
    std::memcpy(LeafBillSettings, defaults, sizeof(LeafBillSettings));
}

SStaticMesh::~SStaticMesh()
{
    ReleaseAll();
}

// Works on a mesh at any stage of loading and can run repeatedly, since pointers are nulled and
// lists cleared after the release. The box, the two flags and the leaf-bill settings keep their
// values.
void SStaticMesh::ReleaseAll()
{
    for (SMaterial*& material : Materials)
    {
        if (material != nullptr)
            material->Release();
        material = nullptr;
    }
    Materials.clear();
    for (SMeshAttachedEffect& attachment : AttachedEffects)
        if (attachment.effect != nullptr)
            attachment.effect->Release();
    AttachedEffects.clear();
    if (BillMaterial != nullptr)
        BillMaterial->Release();
    BillMaterial = nullptr;
    VertexStream.GetVertices().clear();
    for (SStaticMeshUVStream& stream : UVStreams)
        stream.GetVertices().clear();
    IndexStream.GetIndices().clear();
    Sections.clear();
    LeafBills.clear();
    UVChannelCount = 0;
}

// Must run before a count is used to size anything. A failed archive is refused first, because the
// count may not have been read at all.
bool SStaticMesh::CountFits(SArchive& archive, uint32_t count, uint32_t entryBytes)
{
    if (archive.HasFailed() != 0)
        return false;
    const uint32_t size = archive.GetSize();
    const uint32_t position = archive.Tell();
    // If the position is at or past the end, nothing is left; subtracting directly would wrap to a
    // huge remainder.
    const uint64_t left = position < size ? size - position : 0;
    // The product is taken in 64 bits: 1,073,741,824 entries of 4 bytes would wrap to 0 in 32 bits
    // and pass.
    if (static_cast<uint64_t>(count) * entryBytes <= left)
        return true;
    archive.SetFailed();
    return false;
}

// Reads vertices, then the UV channels, then indices. Each array carries its own count, and each
// channel has one too, so every count is checked just before its own read.
bool SStaticMesh::ReadArrays(SArchive& archive)
{
    uint32_t count = 0;
    archive.ReadUInt32(count);
    if (!CountFits(archive, count, sizeof(SStaticMeshVertex)))
        return false;
    MeshResizeAndRead(archive, VertexStream.GetVertices(), count);
    archive.ReadUInt32(UVChannelCount);
    if (archive.HasFailed() != 0)
        return false;
    // The channel count indexes the fixed UVStreams array in the loop below, so it is bounded
    // here; a byte check would not protect that array.
    if (UVChannelCount > MAX_UV_CHANNELS)
    {
        UVChannelCount = 0;
        archive.SetFailed();
        return false;
    }
    for (uint32_t i = 0; i < UVChannelCount; ++i)
    {
        archive.ReadUInt32(count);
        if (!CountFits(archive, count, sizeof(SStaticMeshUV)))
            return false;
        MeshResizeAndRead(archive, UVStreams[i].GetVertices(), count);
    }
    archive.ReadUInt32(count);
    if (!CountFits(archive, count, sizeof(uint16_t)))
        return false;
    MeshResizeAndRead(archive, IndexStream.GetIndices(), count);
    return archive.HasFailed() == 0;
}

// Only the section sizes are checked here; their ranges wait for RangesFit.
bool SStaticMesh::ReadSections(SArchive& archive)
{
    uint32_t count = 0;
    archive.ReadUInt32(count);
    if (!CountFits(archive, count, MESH_SECTION_FILE_BYTES))
        return false;
    Sections.resize(count);
    for (SMeshSection& section : Sections)
        archive.ReadUInt16(section.firstIndex)
            .ReadUInt16(section.firstVertex)
            .ReadUInt16(section.vertexCount)
            .ReadUInt16(section.triangleCount);
    return archive.HasFailed() == 0;
}

bool SStaticMesh::ReadMaterials(SArchive& archive)
{
    uint32_t count = 0;
    archive.ReadUInt32(count);
    if (!CountFits(archive, count, MESH_REFERENCE_MIN_BYTES))
        return false;
    // Reserving is bounded by the check above, at one entry per four bytes left in the file.
    Materials.reserve(count);
    // Each reference goes straight into the list, so ReleaseAll finds it if a later one fails.
    // Position matters: GetSectionMaterial pairs a material with the section of the same index.
    for (uint32_t i = 0; i < count && archive.HasFailed() == 0; ++i)
        Materials.push_back(SReadObjectRefOf<SMaterial>(archive));
    // The billboard material follows the list without being part of its count.
    BillMaterial = SReadObjectRefOf<SMaterial>(archive);
    return archive.HasFailed() == 0;
}

// Reads the billboards, then a fixed run of fifteen settings that has no count in the file, the
// two flags and the box.
bool SStaticMesh::ReadBills(SArchive& archive)
{
    uint32_t count = 0;
    archive.ReadUInt32(count);
    if (!CountFits(archive, count, MESH_LEAF_BILL_FILE_BYTES))
        return false;
    LeafBills.resize(count);
    for (SMeshLeafBill& bill : LeafBills)
        archive >> bill;
    for (uint32_t& setting : LeafBillSettings)
        archive.ReadUInt32(setting);
    archive.ReadUInt32(Batchable).ReadUInt32(SecondFlag);
    // The box is read into a copy, so a file that ends in the middle leaves LocalBox as it was.
    SBox box = LocalBox;
    SReadVector3(archive, box.minimum);
    SReadVector3(archive, box.maximum);
    archive.ReadInt32(box.state);
    if (archive.HasFailed() != 0)
        return false;
    // The stored state is kept as it is: a mesh may carry an empty box.
    LocalBox = box;
    return true;
}

bool SStaticMesh::ReadAttachments(SArchive& archive)
{
    uint32_t count = 0;
    archive.ReadUInt32(count);
    if (!CountFits(archive, count, MESH_ATTACHMENT_MIN_BYTES))
        return false;
    for (uint32_t i = 0; i < count && archive.HasFailed() == 0; ++i)
    {
        // The entry joins the list before its effect is read, so the reference has an owner from
        // the start and is released if the rest of the entry fails. The file holds rotation before
        // position, unlike the struct.
        AttachedEffects.emplace_back();
        SMeshAttachedEffect& attachment = AttachedEffects.back();
        attachment.effect = SReadObjectRefOf<SEffect>(archive);
        SQuaternion& q = attachment.rotation;
        archive.ReadFloat(q.x).ReadFloat(q.y).ReadFloat(q.z).ReadFloat(q.w);
        SReadVector3(archive, attachment.position);
        SReadVector3(archive, attachment.scale);
    }
    return archive.HasFailed() == 0;
}

// Runs after all the read steps, since it compares the arrays with one another. Indices are tested
// against the whole vertex array, not against the vertex range of their section.
bool SStaticMesh::RangesFit()
{
    const size_t vertexCount = VertexStream.GetVertices().size();
    const std::vector<uint16_t>& indices = IndexStream.GetIndices();
    for (uint16_t index : indices)
        if (index >= vertexCount)
            return false;
    for (const SMeshSection& section : Sections)
    {
        // Both sums are one past the last element, so equality is allowed. A section with
        // firstIndex 6 and 4 triangles ends at 18: it fits 18 indices and fails with 17.
        const size_t lastIndex = size_t(section.firstIndex) + 3 * size_t(section.triangleCount);
        const size_t lastVertex = size_t(section.firstVertex) + section.vertexCount;
        if (lastIndex > indices.size() || lastVertex > vertexCount)
            return false;
    }
    return true;
}

// Loading replaces whatever the mesh held, even when the new file is then rejected. Failure is
// reported through the archive, so a caller has to test that afterwards.
void SStaticMesh::Serialize(SArchive& archive)
{
    if (archive.IsSaving() != 0)
    {
        Write(archive);
        return;
    }
    ReleaseAll();
    // The && chain is also the file order: a step starts where the one before stopped, and none
    // runs after a failure.
    const bool read = ReadArrays(archive) && ReadSections(archive) && ReadMaterials(archive) &&
                      ReadBills(archive) && ReadAttachments(archive);
    if (read && RangesFit())
    {
        // The revisions move only once the arrays are complete and checked; the rejected path
        // leaves them alone.
        VertexStream.IncrementRevision();
        IndexStream.IncrementRevision();
        return;
    }
    // A mesh that could make the device read past its buffers is not kept.
    if (archive.HasFailed() == 0)
        archive.SetFailed();
    // The name may be null, and building a string from a null pointer is undefined, hence the
    // fallback.
    SGraphicOutputLine(std::string("SStaticMesh Load Failed! Name : ") +
                       (GetName() != nullptr ? GetName() : ""));
    ReleaseAll();
}

// Mirrors the five read steps, so a change to the order or width of a field has to be made on both
// sides. It does not run RangesFit: a mesh edited into bad ranges is written as it is and refused
// on the next load.
void SStaticMesh::Write(SArchive& archive)
{
    std::vector<SStaticMeshVertex>& vertices = VertexStream.GetVertices();
    archive.WriteUInt32(static_cast<uint32_t>(vertices.size()));
    if (!vertices.empty())
        archive.WriteBytes(vertices.data(),
                           static_cast<uint32_t>(vertices.size() * sizeof(SStaticMeshVertex)));
    // A channel count above four is saved as 0, which keeps the loop inside UVStreams and the file
    // acceptable to ReadArrays.
    const uint32_t channels = UVChannelCount <= MAX_UV_CHANNELS ? UVChannelCount : 0;
    archive.WriteUInt32(channels);
    for (uint32_t i = 0; i < channels; ++i)
    {
        std::vector<SStaticMeshUV>& uvs = UVStreams[i].GetVertices();
        archive.WriteUInt32(static_cast<uint32_t>(uvs.size()));
        if (!uvs.empty())
            archive.WriteBytes(uvs.data(),
                               static_cast<uint32_t>(uvs.size() * sizeof(SStaticMeshUV)));
    }
    std::vector<uint16_t>& indices = IndexStream.GetIndices();
    archive.WriteUInt32(static_cast<uint32_t>(indices.size()));
    if (!indices.empty())
        archive.WriteBytes(indices.data(), static_cast<uint32_t>(indices.size() * 2));
    archive.WriteUInt32(static_cast<uint32_t>(Sections.size()));
    for (const SMeshSection& section : Sections)
        archive.WriteUInt16(section.firstIndex)
            .WriteUInt16(section.firstVertex)
            .WriteUInt16(section.vertexCount)
            .WriteUInt16(section.triangleCount);
    archive.WriteUInt32(static_cast<uint32_t>(Materials.size()));
    for (SMaterial* material : Materials)
        SWriteObjectRef(archive, material);
    SWriteObjectRef(archive, BillMaterial);
    archive.WriteUInt32(static_cast<uint32_t>(LeafBills.size()));
    for (const SMeshLeafBill& bill : LeafBills)
        archive << bill;
    for (uint32_t setting : LeafBillSettings)
        archive.WriteUInt32(setting);
    archive.WriteUInt32(Batchable).WriteUInt32(SecondFlag);
    SWriteVector3(archive, LocalBox.minimum);
    SWriteVector3(archive, LocalBox.maximum);
    archive.WriteInt32(LocalBox.state);
    archive.WriteUInt32(static_cast<uint32_t>(AttachedEffects.size()));
    for (const SMeshAttachedEffect& attachment : AttachedEffects)
    {
        SWriteObjectRef(archive, attachment.effect);
        const SQuaternion& q = attachment.rotation;
        archive.WriteFloat(q.x).WriteFloat(q.y).WriteFloat(q.z).WriteFloat(q.w);
        SWriteVector3(archive, attachment.position);
        SWriteVector3(archive, attachment.scale);
    }
}

// Any result other than 0 and -1 counts as loaded. Success and failure each set only their own
// flag; -1 alone resets both. The flags are stored before the request is cleared.
void SStaticMesh::FileOverlapAsynComplete(void* /*reserved*/, int32_t result)
{
    if (result == -1)
    {
        m_loaded.store(0);
        m_failed.store(0);
    }
    else if (result != 0)
        m_loaded.store(1);
    else
        m_failed.store(1);
    ClearLoadRequest();
}

// Counts elements in use, not vector capacity, and for materials only the pointers. For example,
// 100 indices add 200 bytes and 3 effects add 144, by the fixed size per effect.
uint32_t SStaticMesh::GetMemorySize()
{
    uint32_t size = GetRuntimeClass()->instanceSize;
    size += static_cast<uint32_t>(VertexStream.GetDataSize());
    for (SStaticMeshUVStream& stream : UVStreams)
        size += static_cast<uint32_t>(stream.GetDataSize());
    size += static_cast<uint32_t>(IndexStream.GetIndices().size() * sizeof(uint16_t));
    size += static_cast<uint32_t>(Sections.size() * sizeof(SMeshSection));
    size += static_cast<uint32_t>(Materials.size() * sizeof(SMaterial*));
    size += static_cast<uint32_t>(LeafBills.size() * sizeof(SMeshLeafBill));
    size += static_cast<uint32_t>(AttachedEffects.size() * ATTACHED_EFFECT_BYTES);
    return size;
}

// The file sets the numbers of materials and sections separately, so a valid section may have no
// material entry and gets null.
SMaterial* SStaticMesh::GetSectionMaterial(uint32_t section) const
{
    return section < Materials.size() ? Materials[section] : nullptr;
}

SStaticMeshUVStream* SStaticMesh::GetLastUVStream()
{
    // The count is a public field, so its upper bound is tested again here; 3 channels give
    // UVStreams[2].
    if (UVChannelCount == 0 || UVChannelCount > MAX_UV_CHANNELS)
        return nullptr;
    return &UVStreams[UVChannelCount - 1];
}

SStaticMeshUVStream* SStaticMesh::GetUVStreamInUse(uint32_t channel)
{
    return channel < UVChannelCount && channel < MAX_UV_CHANNELS ? &UVStreams[channel] : nullptr;
}

uint32_t SStaticMesh::GetSpawnVertexCount()
{
    return static_cast<uint32_t>(VertexStream.GetVertices().size());
}

// An index out of range leaves both outputs untouched, so callers should set them beforehand or
// stay below GetSpawnVertexCount. Either pointer may be null when that value is not wanted.
void SStaticMesh::GetSpawnVertex(uint32_t index, SVector3* position, SVector3* normal)
{
    const std::vector<SStaticMeshVertex>& vertices = VertexStream.GetVertices();
    if (index >= vertices.size())
        return;
    if (position != nullptr)
        *position = vertices[index].position;
    if (normal != nullptr)
        *normal = vertices[index].normal;
}

uint32_t SStaticMesh::GetSpawnSectionCount()
{
    return static_cast<uint32_t>(Sections.size());
}

uint32_t SStaticMesh::GetSpawnSectionTriangleCount(uint32_t section)
{
    return section < Sections.size() ? Sections[section].triangleCount : 0;
}

// Entry 3t + c is corner c of triangle t within the section. With firstIndex 6, entry 4 reads
// index 10, the second corner of the second triangle. An invalid section or entry returns 0, which
// is also a valid vertex number, so bound the entry by three times the triangle count first.
uint32_t SStaticMesh::GetSpawnSectionVertex(uint32_t section, uint32_t entry)
{
    if (section >= Sections.size())
        return 0;
    const SMeshSection& s = Sections[section];
    const std::vector<uint16_t>& indices = IndexStream.GetIndices();
    const size_t at = size_t(s.firstIndex) + entry;
    if (entry >= 3u * s.triangleCount || at >= indices.size())
        return 0;
    return indices[at];
}
