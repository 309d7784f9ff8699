/*
 * Reads, writes, checks and frees the skinned sections of one detail level. Reading picks its
 * layout by the archive's version and tests each array count against the bytes left before sizing
 * memory by it. Plain and normal-mapped sections have different types, so templates do the work
 * for both lists. Read errors stay in the archive's failed state instead of being returned, so a
 * failed read can leave the sections partly filled. Reading does not test bone and index numbers;
 * that is the separate job of CheckSkinning.
 */
#include "engine/graphic/pipeline/SSkeletalMeshLODModel.h"

#include "engine/base/codec/SGuid.h"
#include "engine/base/io/SArchive.h"
#include "engine/graphic/device/IAdapter.h"

SObject* SSkeletalMeshLODModel::CreateInstance()
{
    return new SSkeletalMeshLODModel();
}

// Not linked here: the skeletal classes' registration source links it in its place.
SCRuntime SSkeletalMeshLODModel::s_runtime = {"SSkeletalMeshLODModel",
                                              sizeof(SSkeletalMeshLODModel),
                                              &SSkeletalMeshLODModel::CreateInstance,
                                              &SGraphicObject::s_runtime,
                                              nullptr,
                                              0,
                                              0};

namespace
{
// The fewest bytes a stored chunk and a stored section take (every count 0).
constexpr uint32_t MIN_CHUNK_BYTES = 12;
// Just the chunk count; versions that store a material index need 4 bytes more.
constexpr uint32_t MIN_SECTION_BYTES = 4;
// A legacy section record: nine 16-bit values.
constexpr uint32_t LEGACY_SECTION_BYTES = 18;

// A position at or past the end gives 0 instead of wrapping the unsigned subtraction.
uint32_t AvailableBytes(SArchive& archive)
{
    const uint32_t size = archive.GetSize();
    const uint32_t position = archive.Tell();
    return size > position ? size - position : 0;
}

// A stored count checked against the bytes left: `count` records of `recordBytes` must fit.
int32_t ReadCount(SArchive& archive, uint32_t& count, uint32_t recordBytes)
{
    count = 0;
    uint32_t stored = 0;
    archive.ReadUInt32(stored);
    if (archive.HasFailed())
        return 0;
    // Multiplied in 64 bits, since 0x40000000 records of 4 bytes would wrap to 0 in 32 bits and
    // pass the test.
    if (static_cast<uint64_t>(stored) * recordBytes > AvailableBytes(archive))
    {
        archive.SetFailed();
        return 0;
    }
    count = stored;
    return 1;
}

// Elements are read as raw bytes, so the memory layout of T is also the file layout. An empty
// array counts as success.
template <class T> int32_t ReadArray(SArchive& archive, std::vector<T>& values)
{
    uint32_t count = 0;
    if (!ReadCount(archive, count, sizeof(T)))
        return 0;
    values.resize(count);
    if (count > 0)
        archive.ReadBytes(values.data(), count * static_cast<uint32_t>(sizeof(T)));
    return archive.HasFailed() ? 0 : 1;
}

template <class T> void WriteArray(SArchive& archive, const std::vector<T>& values)
{
    const uint32_t count = static_cast<uint32_t>(values.size());
    archive.WriteUInt32(count);
    if (count > 0)
        archive.Write(values.data(), count * static_cast<uint32_t>(sizeof(T)));
}

// Fills the list section by section and leaves at the first failure, which the caller finds in the
// archive. A section stays in the list even when all its chunks were dropped, so positions match
// the file.
template <class Section> void ReadSections(SArchive& archive, std::vector<Section>& sections)
{
    using Chunk = typename decltype(Section::chunks)::value_type::element_type;
    const bool indexed = archive.GetVersion() >= SSkeletalMeshLODModel::MATERIAL_INDEX_VERSION;
    uint32_t count = 0;
    if (!ReadCount(archive, count, MIN_SECTION_BYTES + (indexed ? 4 : 0)))
        return;
    sections.resize(count);
    for (uint32_t s = 0; s < count && !archive.HasFailed(); ++s)
    {
        Section& section = sections[s];
        uint32_t chunks = 0;
        if (!ReadCount(archive, chunks, MIN_CHUNK_BYTES))
            return;
        section.chunks.reserve(chunks);
        for (uint32_t c = 0; c < chunks; ++c)
        {
            // Owned here until it is pushed, so an early return frees a half-read chunk.
            auto chunk = std::make_unique<Chunk>();
            if (!ReadArray(archive, chunk->GetBones()) ||
                !ReadArray(archive, chunk->GetIndexStream().GetIndices()) ||
                !ReadArray(archive, chunk->GetVertices().GetVertices()))
                return;
            // A chunk without indices draws nothing: dropped with its data.
            if (!chunk->GetIndexStream().GetIndices().empty())
                section.chunks.push_back(std::move(chunk));
        }
        // The default for files before MATERIAL_INDEX_VERSION: section 2 uses material 2. A stored
        // index replaces it.
        section.materialIndex = s;
        if (indexed)
            archive.ReadUInt32(section.materialIndex);
    }
}

// The material index is written whatever the version, so the data reads back correctly only under
// a version of at least MATERIAL_INDEX_VERSION.
template <class Section> void WriteSections(SArchive& archive, const std::vector<Section>& sections)
{
    archive.WriteUInt32(static_cast<uint32_t>(sections.size()));
    for (const Section& section : sections)
    {
        archive.WriteUInt32(static_cast<uint32_t>(section.chunks.size()));
        for (const auto& chunk : section.chunks)
        {
            WriteArray(archive, chunk->GetBones());
            WriteArray(archive, chunk->GetIndexStream().GetIndices());
            WriteArray(archive, chunk->GetVertices().GetVertices());
        }
        archive.WriteUInt32(section.materialIndex);
    }
}

// Skips `count` records of `bytes` each after checking they are there.
void SkipRecords(SArchive& archive, uint32_t recordBytes)
{
    uint32_t count = 0;
    if (!ReadCount(archive, count, recordBytes))
        return;
    // The product cannot wrap: ReadCount has found it no larger than the bytes left.
    archive.Skip(count * recordBytes);
}

// Steps over the old record so that the archive stands behind it for whatever follows; the model
// itself gets no sections.
void SkipLegacyModel(SArchive& archive)
{
    SkipRecords(archive, LEGACY_SECTION_BYTES);
    uint32_t unused = 0;
    archive.ReadUInt32(unused);
    SkipRecords(archive, 2);
    for (int i = 0; i < 3 && !archive.HasFailed(); ++i)
        SkipRecords(archive, 4);
}

// Two levels of numbers are checked. With the bone list {5, 9, 12} a weighted vertex slot may hold
// 0 to 2, and the skeleton needs at least 13 bones.
template <class Chunk> int32_t CheckChunk(Chunk& chunk, uint32_t boneCount)
{
    const std::vector<uint32_t>& bones = chunk.GetBones();
    if (bones.size() > SHWSkinningChunk::MAX_BONES)
        return 0;
    for (uint32_t bone : bones)
    {
        if (bone >= boneCount)
            return 0;
    }
    const auto& vertices = chunk.GetVertices().GetVertices();
    for (uint16_t index : chunk.GetIndexStream().GetIndices())
    {
        if (index >= vertices.size())
            return 0;
    }
    for (const auto& vertex : vertices)
    {
        for (int i = 0; i < 4; ++i)
        {
            // A slot with zero weight adds nothing to the vertex, so its bone index may hold any
            // value.
            if (vertex.weights[i] != 0.0f && vertex.boneIndices[i] >= bones.size())
                return 0;
        }
    }
    return 1;
}

template <class Section> int32_t CheckSections(std::vector<Section>& sections, uint32_t boneCount)
{
    for (Section& section : sections)
    {
        for (auto& chunk : section.chunks)
        {
            if (!CheckChunk(*chunk, boneCount))
                return 0;
        }
    }
    return 1;
}

// The device is told first, because the resource keys are read from the chunk that is freed next.
// The list ends empty, so a second call finds nothing to do.
template <class Section>
void ReleaseSectionChunks(IAdapter* adapter, std::vector<Section>& sections)
{
    for (Section& section : sections)
    {
        for (auto& chunk : section.chunks)
        {
            if (chunk == nullptr)
                continue;
            if (adapter != nullptr)
            {
                adapter->ReleaseResource(chunk->GetVertexStream()->GetResourceKey());
                adapter->ReleaseResource(chunk->GetIndexStream().GetResourceKey());
            }
            chunk.reset();
        }
        section.chunks.clear();
    }
    sections.clear();
}
} // namespace

SSkeletalMeshLODModel::SSkeletalMeshLODModel()
{
    SGuid guid;
    guid.Generate();
    // Room for the 32 digits and the terminator.
    char text[33];
    guid.ToString(text);
    SetName(text);
}

SSkeletalMeshLODModel::~SSkeletalMeshLODModel()
{
    // The GPU copies of a model its mesh has taken were released by the mesh, which knows the
    // device; one dropped while a file was read goes on the loader thread, where the device must
    // not be touched. Either way only the chunks are left to free.
    ReleaseHWSections(nullptr);
}

void SSkeletalMeshLODModel::Serialize(SArchive& archive)
{
    if (archive.IsSaving())
        Write(archive);
    else
        Read(archive);
}

void SSkeletalMeshLODModel::Read(SArchive& archive)
{
    const uint32_t fileVersion = archive.GetVersion();
    if (fileVersion <= LEGACY_VERSION)
    {
        SkipLegacyModel(archive);
        return;
    }
    ReadSections(archive, m_sections);
    // Files before NORMAL_MAP_VERSION have no second list; reading one would consume the bytes of
    // whatever follows the model.
    if (fileVersion >= NORMAL_MAP_VERSION && !archive.HasFailed())
        ReadSections(archive, m_normalMapSections);
}

void SSkeletalMeshLODModel::Write(SArchive& archive)
{
    // Saving changes the live model: plain sections without chunks are erased from it. The others
    // carry their material index, so a section moving from position 1 to 0 keeps its material.
    for (auto it = m_sections.begin(); it != m_sections.end();)
        it = it->chunks.empty() ? m_sections.erase(it) : it + 1;
    WriteSections(archive, m_sections);
    WriteSections(archive, m_normalMapSections);
}

// Summed in 64 bits and cut to 32 on return.
uint32_t SSkeletalMeshLODModel::GetMemorySize()
{
    uint64_t size = sizeof(*this) + m_sections.size() * sizeof(SHWMatSection);
    for (SHWMatSection& section : m_sections)
    {
        for (auto& chunk : section.chunks)
            size += static_cast<uint64_t>(chunk->GetVertices().GetDataSize()) +
                    static_cast<uint64_t>(chunk->GetIndexStream().GetDataSize()) +
                    chunk->GetBones().size() * sizeof(uint32_t) + sizeof(SHWSkinningVertexStream);
    }
    return static_cast<uint32_t>(size);
}

// Both lists must pass; a model without sections passes too.
int32_t SSkeletalMeshLODModel::CheckSkinning(uint32_t boneCount)
{
    return CheckSections(m_sections, boneCount) && CheckSections(m_normalMapSections, boneCount)
               ? 1
               : 0;
}

void SSkeletalMeshLODModel::ReleaseHWSections(IAdapter* adapter)
{
    ReleaseSectionChunks(adapter, m_sections);
    ReleaseSectionChunks(adapter, m_normalMapSections);
}
