/*
 * Loads, saves, partly copies and measures a motion with its bone key tracks and custom entries.
 * Serialize picks Read or Write by the archive's direction; Read branches on the file version to
 * step over legacy fields, while Write knows one layout. Reading goes from the sequence to its
 * chunk, tracks and key arrays, and each level checks the archive's failure state so that a bad
 * count stops the levels above it too. The order of the calls is the file format, so a field added
 * to one side must be added at the same place on the other.
 */
#include "engine/scene/skeletal/SAnimSequence.h"

#include "engine/base/io/SArchive.h"
#include "engine/scene/skeletal/SSkelFileCount.h"
#include "engine/scene/skeletal/SSkelFileVector.h"

static_assert(sizeof(SQuaternion) == 16, "rotation keys are read and written as one raw block");
static_assert(sizeof(SVector3) == 12, "position keys are read and written as one raw block");

namespace
{
// The fewest bytes a stored track and a stored entry take (every count 0, every string empty).
constexpr uint32_t SEQUENCE_TRACK_BYTES = 16;
// Name, value, frame count and loop at 4 bytes each, as in version 342. Later entries are longer,
// so this stays a lower bound for the count check.
constexpr uint32_t SEQUENCE_ENTRY_BYTES = 16;

void SkipSequenceWord(SArchive& archive)
{
    uint32_t unused = 0;
    archive.ReadUInt32(unused);
}

// A key array: its count checked against the bytes left, then one raw read.
template <class T> int32_t ReadKeys(SArchive& archive, std::vector<T>& keys)
{
    uint32_t count = 0;
    // The check comes before the resize, so a corrupt count can't cause a huge allocation.
    if (!SReadCheckedCount(archive, count, sizeof(T)))
        return 0;
    keys.resize(count);
    // An empty vector may have a null data pointer, so the raw read is left out for zero keys.
    if (count > 0)
        archive.ReadBytes(keys.data(), count * static_cast<uint32_t>(sizeof(T)));
    return archive.HasFailed() ? 0 : 1;
}

template <class T> void WriteKeys(SArchive& archive, const std::vector<T>& keys)
{
    const uint32_t count = static_cast<uint32_t>(keys.size());
    archive.WriteUInt32(count);
    if (count > 0)
        archive.Write(keys.data(), count * static_cast<uint32_t>(sizeof(T)));
}

// Sampling walks the rotations and positions by the time keys: a rotation per time key, and a
// position per time key or one for all.
void ReadTrack(SArchive& archive, SKeyFrameTrack& track)
{
    archive.ReadUInt32(track.trackValue);
    // The arrays are stored one after another, so the first failure ends the chain: the position
    // of the next count would be unknown.
    if (!ReadKeys(archive, track.rotations) || !ReadKeys(archive, track.positions) ||
        !ReadKeys(archive, track.times))
        return;
    // With 10 times, a track needs 10 rotations and either 1 or 10 positions. With no times, it
    // needs no rotations and at most one position. Anything else would let sampling index past an
    // array, so the archive is failed.
    const size_t keys = track.times.size();
    if (track.rotations.size() != keys ||
        (track.positions.size() != 1 && track.positions.size() != keys))
        archive.SetFailed();
}

void ReadChunk(SArchive& archive, SAnimMoveChunk& chunk)
{
    SReadSkelVector(archive, chunk.chunkVector);
    archive.ReadFloat(chunk.frameCountF);
    archive.ReadUInt32(chunk.chunkValue);
    uint32_t count = 0;
    if (!SReadCheckedCount(archive, count, SEQUENCE_TRACK_BYTES))
        return;
    chunk.keyTracks.resize(count);
    // A failed track ends the loop; the tracks after it exist but have not been filled.
    for (uint32_t i = 0; i < count && !archive.HasFailed(); ++i)
        ReadTrack(archive, chunk.keyTracks[i]);
}

void ReadEntry(SArchive& archive, SCustomSequence& entry)
{
    const uint32_t version = archive.GetVersion();
    archive.ReadString(entry.sequenceName);
    archive.ReadFloat(entry.entryValue);
    archive.ReadUInt32(entry.frameCount);
    archive.ReadUInt32(entry.loop);
    if (version >= SAnimSequence::END_FRAME_VERSION)
        archive.ReadUInt32(entry.endFrame);
    // Older entries end here and keep the struct's defaults: flags 1, 1, 0, 0, indices -1, no root
    // offset and scales of 1.
    if (version < SAnimSequence::ENTRY_FULL_VERSION)
        return;
    for (uint32_t& flag : entry.entryFlags)
        archive.ReadUInt32(flag);
    for (int32_t& index : entry.entryIndices)
        archive.ReadInt32(index);
    archive.ReadUInt32(entry.hasRootOffset);
    SReadSkelVector(archive, entry.rootOffset);
    archive.ReadUInt32(entry.moveMode);
    for (float& scale : entry.entryScales)
        archive.ReadFloat(scale);
}

void WriteEntry(SArchive& archive, const SCustomSequence& entry)
{
    archive.WriteString(entry.sequenceName);
    archive.WriteFloat(entry.entryValue);
    archive.WriteUInt32(entry.frameCount);
    archive.WriteUInt32(entry.loop);
    // Written without a version test, unlike in ReadEntry, as are all the fields after it.
    archive.WriteUInt32(entry.endFrame);
    for (uint32_t flag : entry.entryFlags)
        archive.WriteUInt32(flag);
    for (int32_t index : entry.entryIndices)
        archive.WriteInt32(index);
    archive.WriteUInt32(entry.hasRootOffset);
    SWriteSkelVector(archive, entry.rootOffset);
    archive.WriteUInt32(entry.moveMode);
    for (float scale : entry.entryScales)
        archive.WriteFloat(scale);
}
} // namespace

void SAnimMoveChunk::Clear()
{
    for (SKeyFrameTrack& track : keyTracks)
    {
        track.rotations.clear();
        track.positions.clear();
        track.times.clear();
    }
    // Destroying the tracks frees their key arrays, but the list keeps its own capacity, which the
    // destructor asks to have released.
    keyTracks.clear();
}

SAnimSequence::~SAnimSequence()
{
    customSequences.clear();
    tracks.Clear();
    tracks.keyTracks.shrink_to_fit();
}

void SAnimSequence::Serialize(SArchive& archive)
{
    if (archive.IsSaving())
        Write(archive);
    else
        Read(archive);
}

void SAnimSequence::Read(SArchive& archive)
{
    const uint32_t version = archive.GetVersion();
    const bool gaps = version <= GAP_VERSION;
    std::string unused;
    if (version < NAME_VERSION)
        archive.ReadString(unused);
    archive.ReadUInt32(headerValue);
    archive.ReadUInt32(frameCount);
    archive.ReadFloat(frameRate);
    archive.ReadFloat(blendTime);
    if (gaps)
    {
        SkipSequenceWord(archive);
        archive.ReadString(unused);
    }
    archive.ReadUInt32(rootTranslationFlag);
    archive.ReadUInt32(moveType);
    // The words dropped between the move type and the root pin depend on the version: three up to
    // 343, two from 344 to 348 and none from 349. The tests stay separate because their limits
    // differ.
    if (gaps)
        SkipSequenceWord(archive);
    if (version <= MOVE_WORD_VERSION)
        SkipSequenceWord(archive);
    if (gaps)
        SkipSequenceWord(archive);
    archive.ReadUInt32(rootPin);
    if (gaps)
        SkipSequenceWord(archive);
    SReadSkelVector(archive, extraVector);
    archive.ReadFloat(rootLockValue);
    if (gaps)
        SkipSequenceWord(archive);
    archive.ReadUInt32(noBlend);
    ReadChunk(archive, tracks);
    // Files before version 342 leave the custom fields as they were. After a failure in the tracks
    // the read position means nothing, so no entries are attempted.
    if (version >= CUSTOM_VERSION && !archive.HasFailed())
    {
        archive.ReadUInt32(useCustomSequences);
        uint32_t count = 0;
        if (!SReadCheckedCount(archive, count, SEQUENCE_ENTRY_BYTES))
            return;
        // Assigning fresh entries, instead of resizing, also resets those left by an earlier read.
        // This matters because ReadEntry leaves fields untouched for older versions.
        customSequences.assign(count, SCustomSequence());
        for (uint32_t i = 0; i < count && !archive.HasFailed(); ++i)
            ReadEntry(archive, customSequences[i]);
        archive.ReadFloat(customValue);
    }
    if (version >= ROOT_OFFSET_VERSION)
        SReadSkelVector(archive, customRootOffset);
}

// Produces the layout that Read expects from version 349 on: no repeated name, no legacy words,
// full entries and the custom root offset.
void SAnimSequence::Write(SArchive& archive)
{
    archive.WriteUInt32(headerValue);
    archive.WriteUInt32(frameCount);
    archive.WriteFloat(frameRate);
    archive.WriteFloat(blendTime);
    archive.WriteUInt32(rootTranslationFlag);
    archive.WriteUInt32(moveType);
    archive.WriteUInt32(rootPin);
    SWriteSkelVector(archive, extraVector);
    archive.WriteFloat(rootLockValue);
    archive.WriteUInt32(noBlend);
    SWriteSkelVector(archive, tracks.chunkVector);
    archive.WriteFloat(tracks.frameCountF);
    archive.WriteUInt32(tracks.chunkValue);
    archive.WriteUInt32(static_cast<uint32_t>(tracks.keyTracks.size()));
    for (const SKeyFrameTrack& track : tracks.keyTracks)
    {
        archive.WriteUInt32(track.trackValue);
        WriteKeys(archive, track.rotations);
        WriteKeys(archive, track.positions);
        WriteKeys(archive, track.times);
    }
    archive.WriteUInt32(useCustomSequences);
    archive.WriteUInt32(static_cast<uint32_t>(customSequences.size()));
    for (const SCustomSequence& entry : customSequences)
        WriteEntry(archive, entry);
    archive.WriteFloat(customValue);
    SWriteSkelVector(archive, customRootOffset);
}

// Copies from this object into the argument, not the other way round.
int32_t SAnimSequence::CopyFrom(SGraphicObject* target)
{
    SAnimSequence* sequence = target != nullptr && target->IsKindOf(&SAnimSequence::s_runtime)
                                  ? dynamic_cast<SAnimSequence*>(target)
                                  : nullptr;
    if (sequence == nullptr)
        return 0;
    // Copying onto itself counts as success, with nothing to do.
    if (sequence == this)
        return 1;
    // The target keeps its own noBlend, key tracks and custom-sequence fields.
    sequence->SetName(GetName());
    sequence->headerValue = headerValue;
    sequence->frameCount = frameCount;
    sequence->frameRate = frameRate;
    sequence->blendTime = blendTime;
    sequence->rootTranslationFlag = rootTranslationFlag;
    sequence->moveType = moveType;
    sequence->rootPin = rootPin;
    sequence->extraVector = extraVector;
    sequence->rootLockValue = rootLockValue;
    return 1;
}

uint32_t SAnimSequence::GetMemorySize()
{
    // Uses capacities, since reserved room takes memory even when unused. A track with room for 10
    // rotations, 1 position and 10 times adds 160 + 12 + 40 = 212 bytes to its own struct. The
    // custom entries are not part of the sum.
    uint64_t size = sizeof(*this) + tracks.keyTracks.capacity() * sizeof(SKeyFrameTrack);
    for (const SKeyFrameTrack& track : tracks.keyTracks)
        size += track.rotations.capacity() * sizeof(SQuaternion) +
                track.positions.capacity() * sizeof(SVector3) +
                track.times.capacity() * sizeof(float);
    return static_cast<uint32_t>(size);
}
