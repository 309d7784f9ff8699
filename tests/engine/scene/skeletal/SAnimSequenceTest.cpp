// Animation sets and sequences: the fixture set read and written back; every guarded version of
// a sequence; duplicate and foreign embedded objects; the copy; key counts that disagree or
// cannot fit.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/skeletal/TSkeletalFixtures.h"

// A registered resource that is no sequence, stored with no fields.
class TAnimOtherResource : public SGraphicObject
{
    S_DECLARE_CLASS(TAnimOtherResource)
};
// The registration lets the class be named by a string: TCreate builds it from
// "TAnimOtherResource" in the copy test, and the duplicates test stores that name as the class of
// an embedded object.
S_IMPLEMENT_CLASS(TAnimOtherResource, SGraphicObject);

namespace
{
// T and className must name the same class, since the object is built from the string and handled
// as T. The object comes back even when the read failed, so a test can check what a failed read
// left in it.
template <class T>
TObjectPtr<T> ReadAs(const char* className, const std::string& bytes, uint32_t version,
                     int32_t* failed)
{
    TObjectPtr<T> object = TCreate<T>(className);
    TReadArchive archive(bytes, version);
    object->Serialize(*archive);
    *failed = archive->HasFailed();
    return object;
}

// Writes and reads with one version number, so the layout of the bytes and the layout the reader
// expects agree. A test that wants them to differ calls ReadAs itself.
TObjectPtr<SAnimSequence> ReadSequence(const TSkelSequence& sequence, uint32_t version,
                                       int32_t* failed)
{
    TFixtureWriter out;
    sequence.Write(out, version);
    return ReadAs<SAnimSequence>("SAnimSequence", out.Bytes(), version, failed);
}

// TWritten's output is compared with this form, because saving uses the 366 layout whatever
// version the object was read from.
std::string Current(const TSkelSequence& sequence)
{
    TFixtureWriter out;
    sequence.Write(out, 366);
    return out.Bytes();
}

class SAnimSequenceTest : public ::testing::Test
{
protected:
    TSceneHost m_host;
};

TEST_F(SAnimSequenceTest, FixtureSetReadsEverySequenceAndSavesBackByteForByte)
{
    const std::string bytes = TSkelAnimationBody(366);
    // The flag starts at the value the test does not expect, so a 0 can only come from the read.
    int32_t failed = 1;
    TObjectPtr<SSkelAnimation> set = ReadAs<SSkelAnimation>("SSkelAnimation", bytes, 366, &failed);
    ASSERT_EQ(0, failed);
    // Equal bytes alone would not show two fields swapped in both the reader and the writer, so
    // single fields are checked below as well.
    EXPECT_EQ(bytes, TWritten(*set));

    ASSERT_EQ(3u, set->bones.size());
    EXPECT_EQ("Bip01 Spine", set->bones[1].name);
    EXPECT_EQ(41u, set->bones[1].boneValue);
    EXPECT_EQ(TSkelKey("Bip01 Spine"), set->bones[1].nameCrc);
    ASSERT_EQ(3u, set->sequences.size());
    SAnimSequence* run = set->FindSequence("run");
    ASSERT_NE(nullptr, run);
    // The lookup by name and the lookup by key must lead to the same object.
    EXPECT_EQ(run, set->FindSequence(TSkelKey("run")));
    EXPECT_STREQ("run", run->GetName());
    EXPECT_EQ(20u, run->frameCount);
    EXPECT_EQ(1u, run->rootPin);
    ASSERT_EQ(3u, run->tracks.keyTracks.size());
    const SKeyFrameTrack& root = run->tracks.keyTracks[0];
    ASSERT_EQ(3u, root.rotations.size());
    EXPECT_FLOAT_EQ(0.2f, root.rotations[2].z);
    ASSERT_EQ(3u, root.positions.size());
    EXPECT_EQ(20.0f, root.positions[2].x);
    // The second track keeps a single position for its three rotation keys, the short form that
    // TrackKeyCountsMustAgree accepts.
    EXPECT_EQ(1u, run->tracks.keyTracks[1].positions.size());
    EXPECT_EQ(20.0f, root.times[2]);
    SAnimSequence* combo = set->FindSequence("combo");
    ASSERT_NE(nullptr, combo);
    ASSERT_EQ(2u, combo->customSequences.size());
    EXPECT_EQ("run", combo->customSequences[1].sequenceName);
    EXPECT_EQ(1u, combo->customSequences[1].loop);
    EXPECT_EQ(-100.0f, combo->customSequences[1].rootOffset.y);
    EXPECT_EQ(nullptr, set->FindSequence("walk"));
    EXPECT_EQ(nullptr, set->FindSequence(nullptr));

    // The bone array counts by capacity, not by size, as the vector may hold more room than its
    // three bones use. 5, 11 and 10 are the lengths of the bone names; "Bip01 Spine" is the 11.
    uint32_t expected =
        static_cast<uint32_t>(sizeof(SSkelAnimation) + set->bones.capacity() * sizeof(SAnimBone)) +
        5 + 11 + 10;
    // Each sequence adds its map entry (key and pointer) and then what the object reports for
    // itself.
    for (const auto& entry : set->sequences)
        expected += static_cast<uint32_t>(sizeof(entry)) + entry.second->GetMemorySize();
    EXPECT_EQ(expected, set->GetMemorySize());
}

TEST_F(SAnimSequenceTest, OldSetsSkipTheBoneWordAndSaveAsCurrent)
{
    int32_t failed = 1;
    TObjectPtr<SSkelAnimation> set =
        ReadAs<SSkelAnimation>("SSkelAnimation", TSkelAnimationBody(319), 319, &failed);
    ASSERT_EQ(0, failed);
    // The last bone is the telling one: a word too many or too few read for an earlier bone would
    // shift its value and the sequence count after it.
    EXPECT_EQ(42u, set->bones[2].boneValue);
    EXPECT_EQ(3u, set->sequences.size());
    // The sequences of a 319 file store their names again and the legacy words, and no custom
    // entries yet; saved in the current form.
    std::vector<TSkelSequence> current = TSkelSequences();
    // Sequence 2 is "combo", the one with entries. Its customValue and customRootOffset are left
    // alone, which holds as long as the fixture gives them the values an old file reads as, 0 and
    // -980.
    current[2].useCustomSequences = 0;
    current[2].entries.clear();
    EXPECT_EQ(TSkelAnimationBody(366, current), TWritten(*set));
}

TEST_F(SAnimSequenceTest, GuardedVersionsReadTheirFieldsAndDefaults)
{
    TSkelSequence full = TSkelSequences()[2];
    // These four values differ from the defaults (0, -980, 0 and -1), so the checks can tell a
    // field that was read from one left at its default.
    full.customValue = 2.5f;
    full.customRootOffset[1] = -50.0f;
    full.entries[0].flags[3] = 9;
    full.entries[0].indices[1] = 4;
    // The list has both sides of each change: 341 and 342 for the entries, 343 for endFrame, 344
    // for more flags and indices, 345 for the root offset, 348 and 349 for the legacy words. 319
    // and 366 are the ends.
    for (uint32_t version : {319u, 341u, 342u, 343u, 344u, 345u, 348u, 349u, 366u})
    {
        int32_t failed = 1;
        TObjectPtr<SAnimSequence> sequence = ReadSequence(full, version, &failed);
        ASSERT_EQ(0, failed) << version;
        EXPECT_EQ(7u, sequence->headerValue) << version;
        EXPECT_EQ(0.2f, sequence->blendTime) << version;
        EXPECT_EQ(1u, sequence->noBlend) << version;
        EXPECT_EQ(3.0f, sequence->extraVector.z) << version;
        EXPECT_EQ(version >= 342 ? 1u : 0u, sequence->useCustomSequences) << version;
        EXPECT_EQ(version >= 342 ? 2u : 0u, sequence->customSequences.size()) << version;
        EXPECT_EQ(version >= 342 ? 2.5f : 0.0f, sequence->customValue) << version;
        EXPECT_EQ(version >= 345 ? -50.0f : -980.0f, sequence->customRootOffset.y) << version;
        // Below 342 the entry list is empty, so indexing it would read outside the vector.
        if (version < 342)
            continue;
        const SCustomSequence& entry = sequence->customSequences[0];
        EXPECT_EQ(version >= 343 ? 30u : 0u, entry.endFrame) << version;
        EXPECT_EQ(version >= 344 ? 9u : 0u, entry.entryFlags[3]) << version;
        EXPECT_EQ(1u, entry.entryFlags[0]) << version;
        EXPECT_EQ(version >= 344 ? 4 : -1, entry.entryIndices[1]) << version;
        // This looks at the second entry, which is found in place only if the first was read at
        // the size its version gives it.
        EXPECT_EQ(version >= 344 ? 1u : 0u, sequence->customSequences[1].moveMode) << version;
        EXPECT_EQ(1.0f, entry.entryScales[1]) << version;
    }
    // What an old file lacks is saved with its defaults.
    TSkelSequence old = full;
    // These are the values the loop expects below version 342. 341 is the newest tested version
    // without entries, so everything else in the sequence must survive the trip unchanged.
    old.useCustomSequences = 0;
    old.entries.clear();
    old.customValue = 0.0f;
    old.customRootOffset[1] = -980.0f;
    int32_t failed = 1;
    EXPECT_EQ(Current(old), TWritten(*ReadSequence(full, 341, &failed)));
}

TEST_F(SAnimSequenceTest, LegacyGapsAreExactlyTheStoredOnes)
{
    // 348 holds the five words and the string after the blend time; 349 none. Read as the other
    // version, the fields slide.
    const TSkelSequence sequence = TSkelSequences()[1];
    TFixtureWriter v348;
    sequence.Write(v348, 348);
    TFixtureWriter v349;
    sequence.Write(v349, 349);
    // Five words take 20 bytes, the string's length word 4 and its characters 6, so the older form
    // is 30 bytes longer.
    EXPECT_EQ(v349.Bytes().size() + 5 * 4 + 4 + 6, v348.Bytes().size());
    int32_t failed = 1;
    TObjectPtr<SAnimSequence> read =
        ReadAs<SAnimSequence>("SAnimSequence", v349.Bytes(), 349, &failed);
    ASSERT_EQ(0, failed);
    EXPECT_EQ(2u, read->moveType);
    EXPECT_EQ(1u, read->rootPin);
    // A 348 reader takes 30 bytes of real fields for the legacy block. It may then run out of
    // bytes or finish with wrong values, so either result passes.
    read = ReadAs<SAnimSequence>("SAnimSequence", v349.Bytes(), 348, &failed);
    EXPECT_TRUE(failed != 0 || read->rootPin != 1u);
}

TEST_F(SAnimSequenceTest, DuplicateNamesKeepTheFirstAndOtherClassesAreDropped)
{
    std::vector<TSkelSequence> sequences = TSkelSequences();
    // The copy keeps the name "idle" and differs in frameCount, which shows later which of the two
    // was kept.
    TSkelSequence second = sequences[0];
    second.frameCount = 99;
    sequences.push_back(second);
    TFixtureWriter out;
    out.Raw(TSkelAnimationBody(366, sequences));
    std::string bytes = out.Bytes();
    // One more entry: an embedded resource of another class, and an empty one.
    TFixtureWriter extra;
    // The foreign object is also called "idle", so its name matches a sequence while its class
    // does not.
    extra.Embedded("TAnimOtherResource", "idle").U32(0);
    // Offset of the sequence count: the bone count (4), three bones of three words (36) and their
    // name characters (26) make 66. Changing one byte is enough, as the low byte comes first and
    // both counts, 4 and 6, fit in it.
    const size_t countAt = 4 + 3 * (4 + 4 + 4) + 5 + 11 + 10;
    bytes[countAt] = static_cast<char>(6);
    bytes += extra.Bytes();
    int32_t failed = 1;
    TObjectPtr<SSkelAnimation> set = ReadAs<SSkelAnimation>("SSkelAnimation", bytes, 366, &failed);
    ASSERT_EQ(0, failed);
    // Of six entries the duplicate, the foreign object and the empty one are dropped. The last two
    // do not fail the read.
    ASSERT_EQ(3u, set->sequences.size());
    EXPECT_EQ(30u, set->FindSequence("idle")->frameCount);
}

TEST_F(SAnimSequenceTest, CopyFromCopiesTheSettingsIntoAnotherSequenceOnly)
{
    int32_t failed = 1;
    TObjectPtr<SAnimSequence> run = ReadSequence(TSkelSequences()[1], 366, &failed);
    run->SetName("run");
    run->rootLockValue = 35.0f;
    TObjectPtr<SAnimSequence> target = TCreate<SAnimSequence>("SAnimSequence");
    // The call copies from run into its argument, so the object it is called on is the source.
    ASSERT_EQ(1, run->CopyFrom(target.get()));
    EXPECT_STREQ("run", target->GetName());
    EXPECT_EQ(20u, target->frameCount);
    EXPECT_EQ(2u, target->moveType);
    EXPECT_EQ(1u, target->rootPin);
    EXPECT_EQ(2.0f, target->extraVector.y);
    EXPECT_EQ(35.0f, target->rootLockValue);
    EXPECT_EQ(0.2f, target->blendTime);
    // Run has three tracks, but the copy takes settings and leaves the key data behind.
    EXPECT_TRUE(target->tracks.keyTracks.empty());

    TObjectPtr<SGraphicObject> other = TCreate<SGraphicObject>("TAnimOtherResource");
    // A target of another class is refused with 0 before its name is touched; null gives 0 too.
    EXPECT_EQ(0, run->CopyFrom(other.get()));
    EXPECT_STREQ("", other->GetName());
    EXPECT_EQ(0, run->CopyFrom(nullptr));
}

TEST_F(SAnimSequenceTest, TrackKeyCountsMustAgree)
{
    // Rotations must equal times, and positions must equal times or be exactly one. With three
    // times, 3/1/3 and 3/3/3 load, while 3/2/3 and 3/0/3 fail. A track without keys is valid.
    struct Case
    {
        const char* what;
        uint32_t rotations, positions, times;
        int32_t failed;
    } cases[] = {
        {"one position for all keys", 3, 1, 3, 0},
        {"a position per key", 3, 3, 3, 0},
        {"no keys at all", 0, 0, 0, 0},
        {"rotations short of the times", 2, 1, 3, 1},
        {"rotations beyond the times", 4, 4, 3, 1},
        {"two positions for three keys", 3, 2, 3, 1},
        {"no position for keys", 3, 0, 3, 1},
    };
    for (const Case& c : cases)
    {
        TSkelSequence sequence = TSkelSequences()[0];
        TSkelTrack track;
        // The fixture keeps flat floats, four per rotation and three per position, so three
        // rotations need 12 floats.
        track.rotations.assign(c.rotations * 4, 0.5f);
        track.positions.assign(c.positions * 3, 1.0f);
        track.times.assign(c.times, 2.0f);
        sequence.tracks = {track};
        // -1 is neither expected result, so a flag left unset fails in every case.
        int32_t failed = -1;
        TObjectPtr<SAnimSequence> read = ReadSequence(sequence, 366, &failed);
        EXPECT_EQ(c.failed, failed) << c.what;
        if (!c.failed)
        {
            EXPECT_EQ(Current(sequence), TWritten(*read)) << c.what;
        }
    }
}

TEST_F(SAnimSequenceTest, MoveChunkClearEmptiesTracksAndKeys)
{
    int32_t failed = 1;
    TObjectPtr<SAnimSequence> run = ReadSequence(TSkelSequences()[1], 366, &failed);
    const uint32_t loaded = run->GetMemorySize();
    // Nine rotations of 16 bytes, five positions of 12 (the second and third track have one each)
    // and nine times of 4 add 240 bytes to the object and its three tracks.
    EXPECT_EQ(sizeof(SAnimSequence) + 3 * sizeof(SKeyFrameTrack) + (3 + 3 + 3) * 16 +
                  (3 + 1 + 1) * 12 + (3 + 3 + 3) * 4,
              loaded);
    run->tracks.Clear();
    EXPECT_TRUE(run->tracks.keyTracks.empty());
}

TEST_F(SAnimSequenceTest, CountsThatCannotFitFailWithoutSizing)
{
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"set bones", TFixtureWriter().U32(0x7FFFFFFF).Bytes()},
        {"set sequences", TFixtureWriter().U32(0).U32(0x7FFFFFFF).Bytes()},
    };
    for (const auto& test : cases)
    {
        std::string bytes = test.second;
        // The zeros after the count could be read as entries: 96 bytes would make eight nameless
        // bones of 12 bytes. An empty list therefore shows that the count was refused before any
        // entry was stored.
        bytes.resize(100, '\0');
        int32_t failed = 0;
        TObjectPtr<SSkelAnimation> set =
            ReadAs<SSkelAnimation>("SSkelAnimation", bytes, 366, &failed);
        EXPECT_EQ(1, failed) << test.first;
        EXPECT_TRUE(set->bones.empty()) << test.first;
    }

    // A sequence's tracks, keys and entries.
    TSkelSequence base = TSkelSequences()[0];
    base.tracks.clear();
    TFixtureWriter head;
    base.Write(head, 366);
    // Cuts the body just before the track count, after 68 bytes of fixed fields. Each case then
    // supplies its own counts, and filling up to 100 leaves at most 28 bytes behind the huge one.
    const std::string prefix = head.Bytes().substr(0, 4 * 4 + 4 * 4 + 4 * 4 + 5 * 4);
    const std::vector<std::pair<const char*, std::string>> sequenceCases = {
        {"tracks", TFixtureWriter().U32(0x7FFFFFFF).Bytes()},
        {"rotation keys", TFixtureWriter().U32(1).U32(0).U32(0x7FFFFFFF).Bytes()},
        {"position keys", TFixtureWriter().U32(1).U32(0).U32(0).U32(0x7FFFFFFF).Bytes()},
        {"time keys", TFixtureWriter().U32(1).U32(0).U32(0).U32(0).U32(0x7FFFFFFF).Bytes()},
        {"entries", TFixtureWriter().U32(0).U32(1).U32(0x7FFFFFFF).Bytes()},
    };
    for (const auto& test : sequenceCases)
    {
        std::string bytes = prefix + test.second;
        bytes.resize(100, '\0');
        int32_t failed = 0;
        TObjectPtr<SAnimSequence> sequence =
            ReadAs<SAnimSequence>("SAnimSequence", bytes, 366, &failed);
        EXPECT_EQ(1, failed) << test.first;
        EXPECT_TRUE(sequence->customSequences.empty()) << test.first;
        // The key cases declare one track, which may already exist when its key count is refused.
        EXPECT_LE(sequence->tracks.keyTracks.size(), 1u) << test.first;
    }
}
} // namespace
