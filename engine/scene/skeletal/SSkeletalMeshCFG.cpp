/*
 * Loads, saves, searches and frees the tables a skeletal mesh is configured with. Serialize picks
 * the direction: Write stores the tables one after another, while Read calls one helper per table
 * in that same order, and PostRead then finishes the triggers. The stream has no tags, so a
 * field's meaning rests on its position alone, and a change to a helper needs the matching change
 * in Write. The Find and Get methods hash a name with NameKey and return pointers into the tables,
 * which stay owned here until ReleaseAll drops them.
 */
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"

#include <cstring>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/io/SArchive.h"
#include "engine/scene/skeletal/SMeshAnimTrigger.h"
#include "engine/scene/skeletal/SSkelFileCount.h"
#include "engine/scene/skeletal/SSkelFileVector.h"

// ReadOffsets and Write treat a vector array as OFFSET_BYTES per element, so element 2 must start
// at byte 24. Padding or an extra member in SVector3 would shift every element after the first,
// hence the compile-time check.
static_assert(sizeof(SVector3) == 12, "offsets are read and written as one raw block");

namespace
{
// The fewest bytes each stored entry takes (every count 0, every string empty): counts are
// checked against them before anything is sized.
constexpr uint32_t MIN_GROUP_BYTES = 12;
// The entry's 4-byte key comes on top of the smallest attach point record, whose size is kept with
// that type.
constexpr uint32_t MIN_POINT_BYTES = 4 + SSkelMeshAttachedInfo::MIN_RECORD_BYTES;
// Key, name and info count at 4 bytes each: an empty string still takes 4 bytes.
constexpr uint32_t MIN_SEQUENCE_GROUP_BYTES = 12;
// Key 4, first name 4, value 4, second name 4.
constexpr uint32_t MIN_INFO_BYTES = 16;
constexpr uint32_t MIN_TRIGGER_DESC_BYTES = 12;
constexpr uint32_t MIN_TRIGGER_BYTES = 4;
constexpr uint32_t BONE_PROPERTY_BYTES = 12;
// Key and offset count only. Older files also hold a name here, so their entries are larger, and
// the smaller figure is a valid lower limit for both layouts.
constexpr uint32_t MIN_OFFSET_DESC_BYTES = 8;
constexpr uint32_t OFFSET_BYTES = 12;
// Key, speed, name, axis flag and value count: five fields of at least 4 bytes.
constexpr uint32_t MIN_SPEED_BYTES = 20;
constexpr uint32_t VALUE_BYTES = 4;
constexpr uint32_t MIN_COLOR_GROUP_BYTES = 12;
constexpr uint32_t MIN_COLOR_BYTES = 12;
// Key, duration, frame count and the name that follows the frames.
constexpr uint32_t MIN_TRACK_BYTES = 16;
constexpr uint32_t MIN_KEY_FRAME_BYTES = 12;
constexpr uint32_t MIN_REF_BYTES = 8;
constexpr uint32_t LEGACY_BOX_BYTES = 28;
// Two vectors of 12 bytes and an empty name of 4. From HEAD_BOX_VERSION on a box adds four floats
// and takes at least 44, so 28 remains the lower limit for every version.
constexpr uint32_t MIN_UI_BOX_BYTES = 28;

// Fills the groups in place. A group key stored twice does not start afresh: the later name wins,
// and the points of both entries end up in one map. Leaving early on a bad count keeps the groups
// read so far.
void ReadAttachGroups(SArchive& archive, std::map<uint32_t, SMeshAttachedDesc>& groups)
{
    uint32_t count = 0;
    if (!SReadCheckedCount(archive, count, MIN_GROUP_BYTES))
        return;
    // A failed archive ends the loop at its next test, so a damaged file does not go on adding
    // entries for the rest of the count.
    for (uint32_t i = 0; i < count && !archive.HasFailed(); ++i)
    {
        uint32_t key = 0;
        archive.ReadUInt32(key);
        SMeshAttachedDesc& group = groups[key];
        archive.ReadString(group.name);
        uint32_t points = 0;
        if (!SReadCheckedCount(archive, points, MIN_POINT_BYTES))
            return;
        for (uint32_t p = 0; p < points && !archive.HasFailed(); ++p)
        {
            uint32_t pointKey = 0;
            archive.ReadUInt32(pointKey);
            SSkelMeshAttachedInfo& point = group.points[pointKey];
            // A key stored twice keeps the later point; the earlier one's materials go.
            point.ReleaseMaterials();
            point = SSkelMeshAttachedInfo();
            archive >> point;
        }
    }
}

// Reads the groups with their infos. As with attach groups, a repeated group key merges into the
// entry already there.
void ReadSequenceGroups(SArchive& archive, std::map<uint32_t, SSequenceGroupDesc>& groups)
{
    uint32_t count = 0;
    if (!SReadCheckedCount(archive, count, MIN_SEQUENCE_GROUP_BYTES))
        return;
    for (uint32_t i = 0; i < count && !archive.HasFailed(); ++i)
    {
        uint32_t key = 0;
        archive.ReadUInt32(key);
        SSequenceGroupDesc& group = groups[key];
        archive.ReadString(group.name);
        uint32_t infos = 0;
        if (!SReadCheckedCount(archive, infos, MIN_INFO_BYTES))
            return;
        for (uint32_t n = 0; n < infos && !archive.HasFailed(); ++n)
        {
            uint32_t infoKey = 0;
            SSequenceInfo info;
            // All four fields are read before the names are judged, because even an info that gets
            // dropped must be consumed for the next one to start at the right byte. The erase
            // below also removes a complete info stored earlier under the same key, so the last
            // entry for a key decides. The map may thus end up smaller than the stored count.
            archive.ReadUInt32(infoKey);
            archive.ReadString(info.sequenceName);
            archive.ReadUInt32(info.value);
            archive.ReadString(info.secondName);
            // Infos without both names replace nothing and are dropped as they are read.
            if (info.sequenceName.empty() || info.secondName.empty())
                group.infos.erase(infoKey);
            else
                group.infos[infoKey] = info;
        }
    }
}

// One embedded trigger; an object of another registered class is released and kept as null.
SMeshAnimTrigger* ReadTrigger(SArchive& archive)
{
    SGraphicObject* object = nullptr;
    if (!SReadEmbeddedObject(archive, object) || object == nullptr)
        return nullptr;
    // The cast runs only after the runtime class check has passed. If either refuses, the object
    // is released at once, since the caller receives just the null and would have no pointer left
    // to release it through.
    SMeshAnimTrigger* trigger = object->IsKindOf(&SMeshAnimTrigger::s_runtime)
                                    ? dynamic_cast<SMeshAnimTrigger*>(object)
                                    : nullptr;
    if (trigger == nullptr)
        object->Release();
    return trigger;
}

// Clearing a vector of raw pointers releases nothing, so each trigger is released first. Emptying
// the list afterwards means a second call finds nothing to release twice.
void ReleaseTriggers(SMeshAnimTriggersDesc& desc)
{
    for (SMeshAnimTrigger* trigger : desc.triggers)
    {
        if (trigger != nullptr)
            trigger->Release();
    }
    desc.triggers.clear();
}

void ReadTriggerDescs(SArchive& archive, std::map<uint32_t, SMeshAnimTriggersDesc>& descs)
{
    uint32_t count = 0;
    if (!SReadCheckedCount(archive, count, MIN_TRIGGER_DESC_BYTES))
        return;
    for (uint32_t i = 0; i < count && !archive.HasFailed(); ++i)
    {
        uint32_t key = 0;
        archive.ReadUInt32(key);
        SMeshAnimTriggersDesc& desc = descs[key];
        // For a new key the list is empty and this does nothing. For a repeated key it gives up
        // the triggers of the earlier entry, which the new list replaces instead of extending.
        ReleaseTriggers(desc);
        archive.ReadString(desc.sequenceName);
        uint32_t triggers = 0;
        if (!SReadCheckedCount(archive, triggers, MIN_TRIGGER_BYTES))
            return;
        // Room is made only after the count has been checked against the bytes left, so a corrupt
        // count cannot ask for a huge block. Null results are pushed too, which keeps each trigger
        // at its stored index.
        desc.triggers.reserve(triggers);
        for (uint32_t t = 0; t < triggers && !archive.HasFailed(); ++t)
            desc.triggers.push_back(ReadTrigger(archive));
    }
}

// Properties carry no key: the position in the vector is the only link to a bone, so the stored
// order has to be kept.
void ReadBoneProperties(SArchive& archive, std::vector<SBoneProperty>& properties)
{
    uint32_t count = 0;
    if (!SReadCheckedCount(archive, count, BONE_PROPERTY_BYTES))
        return;
    properties.resize(count);
    for (SBoneProperty& property : properties)
    {
        archive.ReadUInt32(property.upperBody);
        archive.ReadFloat(property.baseShare);
        archive.ReadFloat(property.aimWeight);
    }
}

void ReadOffsets(SArchive& archive, std::map<uint32_t, SMeshAnimOffsetTranslationDesc>& descs)
{
    uint32_t count = 0;
    if (!SReadCheckedCount(archive, count, MIN_OFFSET_DESC_BYTES))
        return;
    // One flag serves the whole table, as the version belongs to the archive. A file of version
    // 318 still has the names, one of 319 does not.
    const bool named = archive.GetVersion() <= SSkeletalMeshCFG::OFFSET_NAME_VERSION;
    for (uint32_t i = 0; i < count && !archive.HasFailed(); ++i)
    {
        uint32_t key = 0;
        archive.ReadUInt32(key);
        SMeshAnimOffsetTranslationDesc& desc = descs[key];
        if (named)
        {
            // The text is thrown away, but it must be read to move past it; otherwise its length
            // would be taken for the offset count.
            std::string unused;
            archive.ReadString(unused);
        }
        uint32_t offsets = 0;
        if (!SReadCheckedCount(archive, offsets, OFFSET_BYTES))
            return;
        // The vector gets its full size first because the raw read needs existing elements to
        // fill: 30 offsets make one read of 360 bytes. With no offsets the read is skipped, and an
        // earlier list under the same key is still emptied.
        desc.offsets.assign(offsets, SVector3::ZERO);
        if (offsets > 0)
            archive.ReadBytes(desc.offsets.data(), offsets * OFFSET_BYTES);
    }
}

void ReadSpeeds(SArchive& archive, std::map<uint32_t, SSequenceSpeed>& speeds)
{
    uint32_t count = 0;
    if (!SReadCheckedCount(archive, count, MIN_SPEED_BYTES))
        return;
    for (uint32_t i = 0; i < count && !archive.HasFailed(); ++i)
    {
        uint32_t key = 0;
        archive.ReadUInt32(key);
        SSequenceSpeed& speed = speeds[key];
        archive.ReadFloat(speed.speed);
        archive.ReadString(speed.name);
        archive.ReadUInt32(speed.axisFlag);
        uint32_t values = 0;
        if (!SReadCheckedCount(archive, values, VALUE_BYTES))
            return;
        // Sized before the block read, like the offsets, at 4 bytes a value.
        speed.values.assign(values, 0.0f);
        if (values > 0)
            archive.ReadBytes(speed.values.data(), values * VALUE_BYTES);
    }
}

void ReadColorGroups(SArchive& archive, std::map<uint32_t, SGroupColorMapDesc>& groups)
{
    uint32_t count = 0;
    if (!SReadCheckedCount(archive, count, MIN_COLOR_GROUP_BYTES))
        return;
    for (uint32_t i = 0; i < count && !archive.HasFailed(); ++i)
    {
        uint32_t key = 0;
        archive.ReadUInt32(key);
        SGroupColorMapDesc& group = groups[key];
        // Group and colour names live in fixed buffers, so the read is given the buffer size as
        // its limit.
        archive.ReadCString(group.name, SKEL_CFG_NAME_SIZE);
        uint32_t colors = 0;
        if (!SReadCheckedCount(archive, colors, MIN_COLOR_BYTES))
            return;
        for (uint32_t c = 0; c < colors && !archive.HasFailed(); ++c)
        {
            uint32_t colorKey = 0;
            SAttachColor color;
            archive.ReadUInt32(colorKey);
            archive.ReadUInt32(color.color);
            archive.ReadCString(color.name, SKEL_CFG_NAME_SIZE);
            // A colour key stored twice keeps the later colour.
            group.colors[colorKey] = color;
        }
    }
}

// Reads one frame into an element ReadVertexTracks has already created. When the ref count is
// refused the frame keeps its time and name, and the failed archive stops the caller's loop.
void ReadKeyFrame(SArchive& archive, SVertexPosKeyFrame& frame)
{
    archive.ReadFloat(frame.time);
    archive.ReadCString(frame.name, SKEL_CFG_NAME_SIZE);
    uint32_t refs = 0;
    if (!SReadCheckedCount(archive, refs, MIN_REF_BYTES))
        return;
    frame.refs.resize(refs);
    for (SVertexPosRef& ref : frame.refs)
    {
        archive.ReadCString(ref.name, SKEL_CFG_NAME_SIZE);
        archive.ReadFloat(ref.weight);
    }
}

void ReadVertexTracks(SArchive& archive, std::map<uint32_t, SVertexTrack>& tracks)
{
    uint32_t count = 0;
    if (!SReadCheckedCount(archive, count, MIN_TRACK_BYTES))
        return;
    for (uint32_t i = 0; i < count && !archive.HasFailed(); ++i)
    {
        uint32_t key = 0;
        archive.ReadUInt32(key);
        SVertexTrack& track = tracks[key];
        archive.ReadFloat(track.duration);
        uint32_t frames = 0;
        if (!SReadCheckedCount(archive, frames, MIN_KEY_FRAME_BYTES))
            return;
        track.keyFrames.resize(frames);
        for (uint32_t f = 0; f < frames && !archive.HasFailed(); ++f)
            ReadKeyFrame(archive, track.keyFrames[f]);
        // The track's name follows its frames, unlike in the other tables, where it precedes the
        // nested entries. Write keeps the same order.
        archive.ReadString(track.name);
    }
}

// Moves past the old box table without storing it. The entries have a fixed size, so 3 boxes are
// passed with a single skip of 84 bytes, leaving the archive at whatever follows.
void SkipLegacyBoxes(SArchive& archive)
{
    uint32_t count = 0;
    if (!SReadCheckedCount(archive, count, LEGACY_BOX_BYTES))
        return;
    archive.Skip(count * LEGACY_BOX_BYTES);
}

void ReadUiBoxes(SArchive& archive, std::vector<SRenderUiBoxInfo>& boxes)
{
    uint32_t count = 0;
    if (!SReadCheckedCount(archive, count, MIN_UI_BOX_BYTES))
        return;
    // Files from version 313 to 347 have boxes without head data; newly created boxes then keep
    // their defaults, a height of 20 and a zero offset.
    const bool head = archive.GetVersion() >= SSkeletalMeshCFG::HEAD_BOX_VERSION;
    boxes.resize(count);
    for (SRenderUiBoxInfo& box : boxes)
    {
        SReadSkelVector(archive, box.halfSize);
        SReadSkelVector(archive, box.center);
        archive.ReadString(box.name);
        if (!head)
            continue;
        archive.ReadFloat(box.headHeight);
        // Stored y, z, x.
        archive.ReadFloat(box.headOffset.y);
        archive.ReadFloat(box.headOffset.z);
        archive.ReadFloat(box.headOffset.x);
    }
}
} // namespace

SSkeletalMeshCFG::~SSkeletalMeshCFG()
{
    ReleaseAll();
}

// Frees what the tables own through raw pointers, then empties them. The releases must come first:
// once a map is cleared, the pointers to its triggers and materials are gone.
void SSkeletalMeshCFG::ReleaseAll()
{
    for (auto& desc : triggerDescs)
        ReleaseTriggers(desc.second);
    for (auto& group : attachGroups)
    {
        for (auto& point : group.second.points)
            point.second.ReleaseMaterials();
    }
    attachGroups.clear();
    sequenceGroups.clear();
    defaultGroupName.clear();
    triggerDescs.clear();
    boneProperties.clear();
    offsetTranslations.clear();
    sequenceSpeeds.clear();
    groupColorMaps.clear();
    vertexTracks.clear();
    uiBoxes.clear();
}

// Takes the length with strlen, so the name must not be null; the lookups by name test for that
// before they call it.
uint32_t SSkeletalMeshCFG::NameKey(const char* name)
{
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}

void SSkeletalMeshCFG::Serialize(SArchive& archive)
{
    if (archive.IsSaving())
    {
        Write(archive);
        return;
    }
    Read(archive);
    // PostRead runs only on a complete read. After a failure the tables keep what was read up to
    // that point, with triggers neither named nor completed, and the destructor still releases
    // them.
    if (!archive.HasFailed())
        PostRead();
}

// The call order is the file layout. Nothing is cleared beforehand: map entries already present
// stay unless the archive stores their key again, while the two vectors are resized to the stored
// count.
void SSkeletalMeshCFG::Read(SArchive& archive)
{
    ReadAttachGroups(archive, attachGroups);
    ReadSequenceGroups(archive, sequenceGroups);
    archive.ReadString(defaultGroupName);
    ReadTriggerDescs(archive, triggerDescs);
    ReadBoneProperties(archive, boneProperties);
    ReadOffsets(archive, offsetTranslations);
    ReadSpeeds(archive, sequenceSpeeds);
    ReadColorGroups(archive, groupColorMaps);
    const uint32_t version = archive.GetVersion();
    // Version 349 still has the 4 bytes, version 350 does not. They are consumed only to bring the
    // archive to the track count.
    if (version <= COLOR_GAP_VERSION)
    {
        uint32_t unused = 0;
        archive.ReadUInt32(unused);
    }
    ReadVertexTracks(archive, vertexTracks);
    // The two limits are both 313, so a file of exactly that version holds both tables, the legacy
    // one first. Version 312 has only the legacy boxes and version 314 only the new ones.
    if (version <= LEGACY_BOX_VERSION)
        SkipLegacyBoxes(archive);
    if (version >= UI_BOX_VERSION)
        ReadUiBoxes(archive, uiBoxes);
}

// Writes one layout without looking at the version, the one Read expects from version 350 on: no
// offset names, no gap after the colours, no legacy boxes, and head data in every box. Each table
// starts with its entry count, and each map entry with its key.
void SSkeletalMeshCFG::Write(SArchive& archive)
{
    archive.WriteUInt32(static_cast<uint32_t>(attachGroups.size()));
    for (const auto& group : attachGroups)
    {
        archive.WriteUInt32(group.first);
        archive.WriteString(group.second.name);
        archive.WriteUInt32(static_cast<uint32_t>(group.second.points.size()));
        for (const auto& point : group.second.points)
        {
            archive.WriteUInt32(point.first);
            archive << point.second;
        }
    }
    archive.WriteUInt32(static_cast<uint32_t>(sequenceGroups.size()));
    for (const auto& group : sequenceGroups)
    {
        archive.WriteUInt32(group.first);
        archive.WriteString(group.second.name);
        archive.WriteUInt32(static_cast<uint32_t>(group.second.infos.size()));
        for (const auto& info : group.second.infos)
        {
            archive.WriteUInt32(info.first);
            archive.WriteString(info.second.sequenceName);
            archive.WriteUInt32(info.second.value);
            archive.WriteString(info.second.secondName);
        }
    }
    archive.WriteString(defaultGroupName);
    archive.WriteUInt32(static_cast<uint32_t>(triggerDescs.size()));
    for (const auto& desc : triggerDescs)
    {
        archive.WriteUInt32(desc.first);
        archive.WriteString(desc.second.sequenceName);
        archive.WriteUInt32(static_cast<uint32_t>(desc.second.triggers.size()));
        // Null entries are passed on as well, because the count written above includes them.
        for (SMeshAnimTrigger* trigger : desc.second.triggers)
            SWriteEmbeddedObject(archive, trigger);
    }
    archive.WriteUInt32(static_cast<uint32_t>(boneProperties.size()));
    for (const SBoneProperty& property : boneProperties)
    {
        archive.WriteUInt32(property.upperBody);
        archive.WriteFloat(property.baseShare);
        archive.WriteFloat(property.aimWeight);
    }
    archive.WriteUInt32(static_cast<uint32_t>(offsetTranslations.size()));
    for (const auto& desc : offsetTranslations)
    {
        const uint32_t count = static_cast<uint32_t>(desc.second.offsets.size());
        archive.WriteUInt32(desc.first);
        archive.WriteUInt32(count);
        // The vectors go out as one block, the counterpart of the block read in ReadOffsets.
        if (count > 0)
            archive.Write(desc.second.offsets.data(), count * OFFSET_BYTES);
    }
    archive.WriteUInt32(static_cast<uint32_t>(sequenceSpeeds.size()));
    for (const auto& speed : sequenceSpeeds)
    {
        const uint32_t count = static_cast<uint32_t>(speed.second.values.size());
        archive.WriteUInt32(speed.first);
        archive.WriteFloat(speed.second.speed);
        archive.WriteString(speed.second.name);
        archive.WriteUInt32(speed.second.axisFlag);
        archive.WriteUInt32(count);
        if (count > 0)
            archive.Write(speed.second.values.data(), count * VALUE_BYTES);
    }
    archive.WriteUInt32(static_cast<uint32_t>(groupColorMaps.size()));
    for (const auto& group : groupColorMaps)
    {
        archive.WriteUInt32(group.first);
        archive.WriteCString(group.second.name);
        archive.WriteUInt32(static_cast<uint32_t>(group.second.colors.size()));
        for (const auto& color : group.second.colors)
        {
            archive.WriteUInt32(color.first);
            archive.WriteUInt32(color.second.color);
            archive.WriteCString(color.second.name);
        }
    }
    archive.WriteUInt32(static_cast<uint32_t>(vertexTracks.size()));
    for (const auto& track : vertexTracks)
    {
        archive.WriteUInt32(track.first);
        archive.WriteFloat(track.second.duration);
        archive.WriteUInt32(static_cast<uint32_t>(track.second.keyFrames.size()));
        for (const SVertexPosKeyFrame& frame : track.second.keyFrames)
        {
            archive.WriteFloat(frame.time);
            archive.WriteCString(frame.name);
            archive.WriteUInt32(static_cast<uint32_t>(frame.refs.size()));
            for (const SVertexPosRef& ref : frame.refs)
            {
                archive.WriteCString(ref.name);
                archive.WriteFloat(ref.weight);
            }
        }
        archive.WriteString(track.second.name);
    }
    archive.WriteUInt32(static_cast<uint32_t>(uiBoxes.size()));
    for (const SRenderUiBoxInfo& box : uiBoxes)
    {
        SWriteSkelVector(archive, box.halfSize);
        SWriteSkelVector(archive, box.center);
        archive.WriteString(box.name);
        archive.WriteFloat(box.headHeight);
        // Same y, z, x order as in ReadUiBoxes; changing one side alone would swap the components
        // on the next load.
        archive.WriteFloat(box.headOffset.y);
        archive.WriteFloat(box.headOffset.z);
        archive.WriteFloat(box.headOffset.x);
    }
}

// Runs after the whole archive has been read. All triggers of a sequence receive the same name,
// set before the completion and post-load calls so that it is in place when they run.
void SSkeletalMeshCFG::PostRead()
{
    for (auto& desc : triggerDescs)
    {
        for (SMeshAnimTrigger* trigger : desc.second.triggers)
        {
            if (trigger == nullptr)
                continue;
            trigger->SetName(desc.second.sequenceName.c_str());
            trigger->FileOverlapAsynComplete(nullptr, 1);
            trigger->PostLoad();
        }
    }
}

std::map<uint32_t, SSkelMeshAttachedInfo>* SSkeletalMeshCFG::FindAttachGroup(const char* groupName)
{
    if (groupName == nullptr)
        return nullptr;
    // The lookups use find, not operator[], so a miss adds no empty group. That matters because
    // other code reads these maps without locks. The returned pointer stays valid while the group
    // exists, even if others are added.
    auto found = attachGroups.find(NameKey(groupName));
    return found != attachGroups.end() ? &found->second.points : nullptr;
}

// Works in two steps, group first and then point, so the same point key may occur in several
// groups without conflict.
SSkelMeshAttachedInfo* SSkeletalMeshCFG::FindAttachPoint(uint32_t groupKey, uint32_t pointKey)
{
    auto group = attachGroups.find(groupKey);
    if (group == attachGroups.end())
        return nullptr;
    auto point = group->second.points.find(pointKey);
    return point != group->second.points.end() ? &point->second : nullptr;
}

SSkelMeshAttachedInfo* SSkeletalMeshCFG::FindAttachPointByName(const char* groupName,
                                                               const char* pointName)
{
    if (groupName == nullptr || pointName == nullptr)
        return nullptr;
    return FindAttachPoint(NameKey(groupName), NameKey(pointName));
}

SSequenceSpeed* SSkeletalMeshCFG::FindSequenceSpeed(const char* sequenceName)
{
    if (sequenceName == nullptr)
        return nullptr;
    auto found = sequenceSpeeds.find(NameKey(sequenceName));
    return found != sequenceSpeeds.end() ? &found->second : nullptr;
}

SSequenceGroupDesc* SSkeletalMeshCFG::FindSequenceGroup(const char* groupName)
{
    // An empty name is turned away before hashing, whereas the attach group and speed lookups do
    // hash an empty name and search for its key.
    if (groupName == nullptr || groupName[0] == '\0')
        return nullptr;
    auto found = sequenceGroups.find(NameKey(groupName));
    return found != sequenceGroups.end() ? &found->second : nullptr;
}

SMeshAnimTrigger** SSkeletalMeshCFG::GetSequenceTriggers(uint32_t sequenceKey, uint32_t* count)
{
    // Set to 0 first, so each early return leaves a valid count behind.
    if (count != nullptr)
        *count = 0;
    auto found = triggerDescs.find(sequenceKey);
    if (found == triggerDescs.end() || found->second.triggers.empty())
        return nullptr;
    if (count != nullptr)
        *count = static_cast<uint32_t>(found->second.triggers.size());
    // Points straight into the stored vector, not at a copy: the caller must not free it, must
    // expect null entries, and must not keep it past a change to the list.
    return found->second.triggers.data();
}

SMeshAnimTrigger** SSkeletalMeshCFG::GetSequenceTriggersByName(const char* sequenceName,
                                                               uint32_t* count)
{
    if (sequenceName == nullptr || sequenceName[0] == '\0')
    {
        if (count != nullptr)
            *count = 0;
        return nullptr;
    }
    return GetSequenceTriggers(NameKey(sequenceName), count);
}

// An estimate built from entry sizes and string lengths; map node overhead and spare vector
// capacity are not included. Changes nothing, but walks every table, so its cost grows with the
// data.
uint32_t SSkeletalMeshCFG::GetMemorySize()
{
    uint64_t size = sizeof(*this);
    for (const auto& group : attachGroups)
    {
        size += sizeof(group);
        for (const auto& entry : group.second.points)
        {
            const SSkelMeshAttachedInfo& point = entry.second;
            size += sizeof(entry) + point.boneName.size() + point.pointName.size() +
                    point.className.size() + point.resourceName.size() + point.groupName.size() +
                    point.sequenceGroupName.size() + point.effectGroupName.size() +
                    point.materials.size() * sizeof(SSkelMeshMaterial);
            for (const auto& link : point.actionLinks)
                size += sizeof(link) + link.second.sourceAction.size() +
                        link.second.linkedAction.size();
            for (const auto& bound : point.boundSequences)
                size += sizeof(bound) + bound.second.size();
            size += point.controlAttachments.size() * sizeof(SControlAttachDesc);
            for (const SControlAttachDesc& control : point.controlAttachments)
                size += control.controlNameA.size() + control.controlNameB.size() +
                        control.controlNameC.size();
        }
    }
    for (const auto& group : sequenceGroups)
    {
        size += sizeof(group) + group.second.name.size();
        for (const auto& info : group.second.infos)
            size += sizeof(info) + info.second.sequenceName.size() + info.second.secondName.size();
    }
    size += defaultGroupName.size();
    for (const auto& desc : triggerDescs)
    {
        size += sizeof(desc) + desc.second.sequenceName.size() +
                desc.second.triggers.size() * sizeof(SMeshAnimTrigger*);
        for (SMeshAnimTrigger* trigger : desc.second.triggers)
        {
            // The list itself was counted above at one pointer per entry, nulls included; here
            // each real trigger adds what it reports for itself.
            if (trigger != nullptr)
                size += trigger->GetMemorySize();
        }
    }
    size += boneProperties.size() * sizeof(SBoneProperty);
    for (const auto& desc : offsetTranslations)
        size += sizeof(desc) + desc.second.offsets.size() * sizeof(SVector3);
    size += sequenceSpeeds.size() * sizeof(std::pair<const uint32_t, SSequenceSpeed>);
    // Colour names sit in fixed buffers inside the entry, so sizeof already covers them: 4 bytes
    // of key, 4 of colour and 64 of name make 72 per colour, or 720 for ten.
    for (const auto& group : groupColorMaps)
        size += sizeof(group) +
                group.second.colors.size() * sizeof(std::pair<const uint32_t, SAttachColor>);
    for (const auto& track : vertexTracks)
    {
        size += sizeof(track) + track.second.name.size() +
                track.second.keyFrames.size() * sizeof(SVertexPosKeyFrame);
        for (const SVertexPosKeyFrame& frame : track.second.keyFrames)
            size += frame.refs.size() * sizeof(SVertexPosRef);
    }
    size += uiBoxes.size() * sizeof(SRenderUiBoxInfo);
    for (const SRenderUiBoxInfo& box : uiBoxes)
        size += box.name.size();
    return static_cast<uint32_t>(size);
}
