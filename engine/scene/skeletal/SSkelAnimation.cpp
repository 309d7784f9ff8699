/*
 * Loads, saves and looks up a skeleton's animation set. Read fills the bone table first and then
 * the map of embedded sequences, keyed by the CRC-32 of each sequence's own name; both
 * FindSequence forms end in that map. The set owns one reference per entry, taken over from the
 * read and given back by ReleaseSequences on destruction. Two different names with the same CRC
 * count as the same sequence, because only keys are compared.
 */
#include "engine/scene/skeletal/SSkelAnimation.h"

#include <cstring>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/io/SArchive.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkelFileCount.h"

namespace
{
// The fewest bytes a stored bone and a stored sequence take (empty names, no object).
constexpr uint32_t SET_BONE_BYTES = 12;
constexpr uint32_t SET_SEQUENCE_BYTES = 4;

uint32_t SetNameCrc(const std::string& name)
{
    return SToCrc32(name.data(), static_cast<int32_t>(name.size()));
}
} // namespace

SSkelAnimation::~SSkelAnimation()
{
    ReleaseSequences();
    bones.clear();
}

void SSkelAnimation::ReleaseSequences()
{
    // The map holds plain pointers, so clearing it alone would not give the references back.
    for (auto& entry : sequences)
    {
        if (entry.second != nullptr)
            entry.second->Release();
    }
    sequences.clear();
}

void SSkelAnimation::Serialize(SArchive& archive)
{
    if (archive.IsSaving())
        Write(archive);
    else
        Read(archive);
}

void SSkelAnimation::Read(SArchive& archive)
{
    uint32_t count = 0;
    // The count is checked against the bytes left before the table is sized by it: 1000 bones need
    // at least 12000 bytes. On failure the set stays as it was.
    if (!SReadCheckedCount(archive, count, SET_BONE_BYTES))
        return;
    const bool gap = archive.GetVersion() <= BONE_GAP_VERSION;
    bones.assign(count, SAnimBone());
    for (uint32_t i = 0; i < count && !archive.HasFailed(); ++i)
    {
        SAnimBone& bone = bones[i];
        archive.ReadString(bone.name);
        if (gap)
        {
            uint32_t unused = 0;
            archive.ReadUInt32(unused);
        }
        archive.ReadUInt32(bone.boneValue);
        // The stored CRC is read to move past it and then replaced, so the value always agrees
        // with the name just loaded.
        archive.ReadUInt32(bone.nameCrc);
        bone.nameCrc = SetNameCrc(bone.name);
    }
    if (!SReadCheckedCount(archive, count, SET_SEQUENCE_BYTES))
        return;
    for (uint32_t i = 0; i < count && !archive.HasFailed(); ++i)
    {
        SGraphicObject* object = nullptr;
        // An empty slot is skipped, and the sequences after it are still read.
        if (!SReadEmbeddedObject(archive, object) || object == nullptr)
            continue;
        SAnimSequence* sequence = object->IsKindOf(&SAnimSequence::s_runtime)
                                      ? dynamic_cast<SAnimSequence*>(object)
                                      : nullptr;
        // The key comes from the object's name, not from the file, and is taken before the object
        // may be released below.
        const uint32_t key =
            SToCrc32(object->GetName(), static_cast<int32_t>(std::strlen(object->GetName())));
        if (sequence == nullptr || sequences.count(key) != 0)
        {
            object->Release();
            continue;
        }
        // The reference that came with the object now belongs to the map, so no extra one is
        // taken.
        sequences[key] = sequence;
    }
}

void SSkelAnimation::Write(SArchive& archive)
{
    // Writes the layout without the 4 bytes after each name, which Read expects only for versions
    // above 319.
    archive.WriteUInt32(static_cast<uint32_t>(bones.size()));
    for (const SAnimBone& bone : bones)
    {
        archive.WriteString(bone.name);
        archive.WriteUInt32(bone.boneValue);
        archive.WriteUInt32(bone.nameCrc);
    }
    archive.WriteUInt32(static_cast<uint32_t>(sequences.size()));
    for (const auto& entry : sequences)
        SWriteEmbeddedObject(archive, entry.second);
}

SAnimSequence* SSkelAnimation::FindSequence(const char* name)
{
    if (name == nullptr)
        return nullptr;
    return FindSequence(SToCrc32(name, static_cast<int32_t>(std::strlen(name))));
}

SAnimSequence* SSkelAnimation::FindSequence(uint32_t key)
{
    auto found = sequences.find(key);
    return found != sequences.end() ? found->second : nullptr;
}

uint32_t SSkelAnimation::GetMemorySize()
{
    // The sum is kept in 64 bits and cut to 32 on return. It is an estimate: names count by
    // length, and the map's node overhead is left out.
    uint64_t size = sizeof(*this) + bones.capacity() * sizeof(SAnimBone);
    for (const SAnimBone& bone : bones)
        size += bone.name.size();
    for (const auto& entry : sequences)
    {
        size += sizeof(entry);
        if (entry.second != nullptr)
            size += entry.second->GetMemorySize();
    }
    return static_cast<uint32_t>(size);
}
