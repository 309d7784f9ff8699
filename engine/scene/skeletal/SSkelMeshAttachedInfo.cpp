/*
 * Reads and writes the record that describes one attachment of a skeletal mesh: fixed fields in a
 * set order, with counted lists between them. The two stream operators must list the fields in the
 * same order, because the data carries no field marks. Each list reader checks its count against
 * the bytes left before it loops, and a failure shows only in the archive's state. Materials are
 * the one part that holds references: ReadMaterial hands them over, and ReleaseMaterials gives
 * them back. EndsWith is a separate text helper.
 */
#include "engine/scene/skeletal/SSkelMeshAttachedInfo.h"

#include <cstring>

#include "engine/base/io/SArchive.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/skeletal/SSkelFileCount.h"
#include "engine/scene/skeletal/SSkelFileVector.h"

namespace
{
// Fewest stored bytes of the list entries: a key and one or two empty strings, three empty
// strings, a reference flag.
constexpr uint32_t MIN_LINK_BYTES = 12;
// A 4-byte key and an empty string of 4 bytes; longer names only add to this, so the count check
// never refuses a valid list.
constexpr uint32_t MIN_BOUND_BYTES = 8;
constexpr uint32_t MIN_CONTROL_BYTES = 12;
constexpr uint32_t MIN_MATERIAL_BYTES = 4;

// A material reference; another class, or a failed read, gives null. The reference the read
// gave is kept for a material, released otherwise.
SMaterial* ReadMaterial(SArchive& archive)
{
    SGraphicObject* object = nullptr;
    SReadObjectRef(archive, object);
    if (object == nullptr)
        return nullptr;
    // The class is tested first, which is what makes the plain static_cast below valid.
    if (!object->IsKindOf(&SMaterial::s_runtime))
    {
        object->Release();
        return nullptr;
    }
    return static_cast<SMaterial*>(object);
}

void ReadActionLinks(SArchive& archive, SSkelMeshAttachedInfo& info)
{
    uint32_t count = 0;
    // With 12 bytes as the least per entry, a stored count of 100 needs 1200 bytes left; with
    // fewer the archive is marked failed and no link is read.
    if (!SReadCheckedCount(archive, count, MIN_LINK_BYTES))
        return;
    for (uint32_t i = 0; i < count && !archive.HasFailed(); ++i)
    {
        uint32_t key = 0;
        SActionLink link;
        archive.ReadUInt32(key);
        archive.ReadString(link.sourceAction);
        archive.ReadString(link.linkedAction);
        // A repeated key overwrites the earlier link, so the last one in the file wins.
        info.actionLinks[key] = link;
    }
}

void ReadBoundSequences(SArchive& archive, SSkelMeshAttachedInfo& info)
{
    uint32_t count = 0;
    if (!SReadCheckedCount(archive, count, MIN_BOUND_BYTES))
        return;
    // The failure test runs once per entry, so a broken read ends the loop at the next turn, and
    // the names read before it stay in the record.
    for (uint32_t i = 0; i < count && !archive.HasFailed(); ++i)
    {
        uint32_t key = 0;
        std::string name;
        archive.ReadUInt32(key);
        archive.ReadString(name);
        info.boundSequences[key] = name;
    }
}

void ReadControlAttachments(SArchive& archive, SSkelMeshAttachedInfo& info)
{
    uint32_t count = 0;
    if (!SReadCheckedCount(archive, count, MIN_CONTROL_BYTES))
        return;
    // Sizing the list at once is bounded by the check above: there can be no more entries than a
    // twelfth of the bytes left. Entries already in the list are read over.
    info.controlAttachments.resize(count);
    for (SControlAttachDesc& control : info.controlAttachments)
    {
        // Stored B, A, C: existing files keep that order.
        archive.ReadString(control.controlNameB);
        archive.ReadString(control.controlNameA);
        archive.ReadString(control.controlNameC);
    }
}

void ReadMaterials(SArchive& archive, SSkelMeshAttachedInfo& info)
{
    uint32_t count = 0;
    if (!SReadCheckedCount(archive, count, MIN_MATERIAL_BYTES))
        return;
    // Up to and including this version each slot stores two references. The minimum of 4 bytes per
    // slot still holds as a lower bound for them.
    const bool second = archive.GetVersion() <= SSkelMeshAttachedInfo::SECOND_MATERIAL_VERSION;
    info.materials.reserve(count);
    for (uint32_t i = 0; i < count && !archive.HasFailed(); ++i)
    {
        SSkelMeshMaterial material;
        material.material = ReadMaterial(archive);
        // A null material is added too, so that each slot keeps the index it has in the file.
        info.materials.push_back(material);
        if (second)
        {
            // The second reference has to be read to reach the next slot. It arrives with a
            // reference of its own, which is given back at once because nothing keeps the object.
            SMaterial* unused = ReadMaterial(archive);
            if (unused != nullptr)
                unused->Release();
        }
    }
}
} // namespace

void SSkelMeshAttachedInfo::ReleaseMaterials()
{
    for (SSkelMeshMaterial& entry : materials)
    {
        if (entry.material != nullptr)
            entry.material->Release();
        // Clearing the pointer makes a second call harmless. The list keeps its length, so slot
        // indices stay valid.
        entry.material = nullptr;
    }
}

SArchive& operator>>(SArchive& archive, SSkelMeshAttachedInfo& info)
{
    // Expects a fresh record: links, bound sequences and materials are added to what the record
    // already holds, not put in its place.
    SReadSkelVector(archive, info.angles);
    SReadSkelVector(archive, info.offset);
    archive.ReadString(info.boneName);
    archive.ReadString(info.pointName);
    archive.ReadString(info.className);
    archive.ReadString(info.resourceName);
    archive.ReadString(info.groupName);
    SReadSkelVector(archive, info.scale);
    archive.ReadFloat(info.uniformScale);
    archive.ReadUInt32(info.shareSkeleton);
    archive.ReadUInt32(info.playDefaultAction);
    archive.ReadString(info.defaultAction);
    ReadActionLinks(archive, info);
    archive.ReadString(info.sequenceGroupName);
    archive.ReadUInt32(info.effectParamsEnabled);
    SReadSkelVector(archive, info.effectOffset);
    SReadSkelVector(archive, info.effectAngles);
    SReadSkelVector(archive, info.effectScale);
    archive.ReadFloat(info.effectUniformScale);
    archive.ReadString(info.effectGroupName);
    archive.ReadUInt32(info.pointValue1);
    archive.ReadUInt32(info.pointValue2);
    archive.ReadUInt32(info.sequenceBound);
    ReadBoundSequences(archive, info);
    archive.ReadUInt32(info.pointValue3);
    archive.ReadUInt32(info.focus);
    ReadControlAttachments(archive, info);
    // The materials come last, so their optional second references shift no other field of this
    // record.
    ReadMaterials(archive, info);
    return archive;
}

SArchive& operator<<(SArchive& archive, const SSkelMeshAttachedInfo& info)
{
    SWriteSkelVector(archive, info.angles);
    SWriteSkelVector(archive, info.offset);
    archive.WriteString(info.boneName);
    archive.WriteString(info.pointName);
    archive.WriteString(info.className);
    archive.WriteString(info.resourceName);
    archive.WriteString(info.groupName);
    SWriteSkelVector(archive, info.scale);
    archive.WriteFloat(info.uniformScale);
    archive.WriteUInt32(info.shareSkeleton);
    archive.WriteUInt32(info.playDefaultAction);
    archive.WriteString(info.defaultAction);
    // The count goes ahead of the entries, since the reader needs it for its size check and its
    // loop.
    archive.WriteUInt32(static_cast<uint32_t>(info.actionLinks.size()));
    for (const auto& link : info.actionLinks)
    {
        archive.WriteUInt32(link.first);
        archive.WriteString(link.second.sourceAction);
        archive.WriteString(link.second.linkedAction);
    }
    archive.WriteString(info.sequenceGroupName);
    archive.WriteUInt32(info.effectParamsEnabled);
    SWriteSkelVector(archive, info.effectOffset);
    SWriteSkelVector(archive, info.effectAngles);
    SWriteSkelVector(archive, info.effectScale);
    archive.WriteFloat(info.effectUniformScale);
    archive.WriteString(info.effectGroupName);
    archive.WriteUInt32(info.pointValue1);
    archive.WriteUInt32(info.pointValue2);
    archive.WriteUInt32(info.sequenceBound);
    archive.WriteUInt32(static_cast<uint32_t>(info.boundSequences.size()));
    for (const auto& bound : info.boundSequences)
    {
        archive.WriteUInt32(bound.first);
        archive.WriteString(bound.second);
    }
    archive.WriteUInt32(info.pointValue3);
    archive.WriteUInt32(info.focus);
    archive.WriteUInt32(static_cast<uint32_t>(info.controlAttachments.size()));
    for (const SControlAttachDesc& control : info.controlAttachments)
    {
        // B goes before A here as well, matching ReadControlAttachments; swapping them on one side
        // alone would exchange the two names on loading.
        archive.WriteString(control.controlNameB);
        archive.WriteString(control.controlNameA);
        archive.WriteString(control.controlNameC);
    }
    archive.WriteUInt32(static_cast<uint32_t>(info.materials.size()));
    // Null slots are written too, so the number of references matches the count. Only one is
    // written per slot, which suits versions above SECOND_MATERIAL_VERSION.
    for (const SSkelMeshMaterial& material : info.materials)
        SWriteObjectRef(archive, material.material);
    return archive;
}

int32_t EndsWith(const char* text, const char* suffix)
{
    if (text == nullptr || suffix == nullptr)
        return 0;
    const size_t textLength = std::strlen(text);
    const size_t suffixLength = std::strlen(suffix);
    // Without this test the subtraction below would wrap around and the comparison would start
    // outside the text.
    if (textLength < suffixLength)
        return 0;
    // Compares bytes, so case matters. For "arm_left" and "left" it starts at 8 - 4 = 4 and
    // matches. An empty suffix matches any text that is not null.
    return std::memcmp(text + textLength - suffixLength, suffix, suffixLength) == 0 ? 1 : 0;
}
