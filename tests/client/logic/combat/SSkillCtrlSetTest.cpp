/*
 * Builds skill control data as raw bytes and checks how it is parsed, loaded and walked. The
 * parser tests feed those bytes straight to SSkillDDParser, while the fixture tests write them as
 * .sdd files, name them in a template table and load a whole SSkillCtrlSet. The parser returns the
 * number of bytes it used, and the set refuses a file whose count falls short of its size. The
 * last tests walk damage key frames, first with a caller's iterator and then with the one the
 * skill module keeps. A test that gets a set from Load releases it itself.
 */
#include "client/logic/combat/SSkillCtrlSet.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientModules.h"
#include "client/logic/combat/SSkillDDParser.h"
#include "client/logic/core/SClientCoreValues.h"
#include "tests/client/logic/combat/TSkillCfgFixture.h"
#include "tests/client/logic/support/TBytes.h"

namespace
{
// A key frame as the file holds it.
struct TKey
{
    // Only the frame number is required, so {3, 1} is frame 3 with flag 1, no x movement and no
    // text.
    TKey(uint32_t frameNo, uint32_t flags = 0, int32_t deltaX = 0, std::string script = "")
        : frame(frameNo), flag(flags), dx(deltaX), text(std::move(script))
    {
    }

    uint32_t frame;
    uint32_t flag;
    // Signed here but written as its low 16 bits, so -7 goes out as 0xFFF9 and has to come back
    // sign-extended.
    int32_t dx;
    std::string text;
};

std::string KeyBytes(const TKey& key)
{
    // The head is seven 16-bit fields, 14 bytes, and the text follows without a terminator. The y,
    // z and frame deltas are fixed at -2, 3 and 4, distinct values, so a parser that swaps two of
    // them is noticed.
    return U16(key.frame) + U16(uint16_t(key.dx)) + U16(uint16_t(-2)) + U16(3) + U16(4) +
           U16(key.flag) + U16(uint32_t(key.text.size())) + key.text;
}

struct TGroup
{
    uint32_t id;
    uint32_t endFrame;
    std::vector<TKey> keys;
};

// A control-data file: flags 1, 30 frames, done at 40, radius 200.
std::string SddBytes(const std::vector<TKey>& keys, const std::vector<TGroup>& groups = {})
{
    // The header is 12 bytes with the key frame count as its last field. The group count after the
    // key frames adds two more, so the smallest complete file has 14 bytes.
    std::string bytes = Bytes("00 00 01 00 1E 00 28 00 C8 00") + U16(uint32_t(keys.size()));
    for (const TKey& key : keys)
        bytes += KeyBytes(key);
    bytes += U16(uint32_t(groups.size()));
    for (const TGroup& group : groups)
    {
        // The id and the key frame count take one byte each, unlike the 16-bit counts elsewhere in
        // the file. A test group therefore has to stay at 255 or below in both, or the cast drops
        // the high bits.
        bytes += char(group.id);
        bytes += char(group.keys.size());
        bytes += U16(group.endFrame);
        for (const TKey& key : group.keys)
            bytes += KeyBytes(key);
    }
    return bytes;
}

// Parses from a heap copy of exactly the bytes, so a read past them shows under asan.
int32_t Parse(const std::string& bytes, SSkillDDData* out)
{
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    // Empty input goes in as a null pointer with length 0, and the parser has to answer -1 for it
    // as for other short input.
    return SSkillDDParser::Parse(bytes.empty() ? nullptr : copy.get(), uint32_t(bytes.size()), out);
}

// Parser ------------------------------------------------------------------

TEST(SSkillDDParserTest, HeaderAloneGivesEmptyData)
{
    SSkillDDData data;
    // 14 is the 12-byte header plus a group count of zero. The return value is the number of bytes
    // consumed, not a plain success flag.
    ASSERT_EQ(Parse(Bytes("00 00 01 00 1E 00 28 00 C8 00 00 00 00 00"), &data), 14);
    EXPECT_EQ(data.Flags, 1u);
    EXPECT_EQ(data.TotalFrames, 30);
    EXPECT_EQ(data.DoneFrame, 40);
    EXPECT_EQ(data.Radius, 200);
    EXPECT_EQ(data.StartDmgKeyFrame, 0);
    EXPECT_EQ(data.EndDmgKeyFrame, 0);
    EXPECT_TRUE(data.AtkerKeyFrames.empty());
    EXPECT_TRUE(data.DeferData.empty());
    // Trailing bytes are not consumed: the caller sees the short count.
    SSkillDDData more;
    EXPECT_EQ(Parse(Bytes("00 00 01 00 1E 00 28 00 C8 00 00 00 00 00 00"), &more), 14);
}

TEST(SSkillDDParserTest, EveryPartThatDoesNotFitFails)
{
    // The pieces add up to 55 bytes: header 12, key frame 14 + 2, group count 2, first group 4 +
    // 14 + 3, second group 4. The last group has no key frames, so the final cuts fall inside a
    // group head.
    const std::string whole =
        SddBytes({{9, 1, 0, "ab"}}, {{2, 50, {{4, 0, 0, "xyz"}}}, {5, 60, {}}});
    SSkillDDData data;
    ASSERT_EQ(Parse(whole, &data), int32_t(whole.size()));
    // Every cut before the end: the header, a key frame's head or text, the group count, a
    // group's head or its key frames.
    for (size_t size = 0; size < whole.size(); ++size)
    {
        SSkillDDData cut;
        EXPECT_EQ(Parse(whole.substr(0, size), &cut), -1) << size;
    }
    SSkillDDData none;
    // A null buffer fails even with a plausible length, and a null output fails even with a
    // readable buffer.
    EXPECT_EQ(SSkillDDParser::Parse(nullptr, 14, &none), -1);
    EXPECT_EQ(SSkillDDParser::Parse(reinterpret_cast<const uint8_t*>(whole.data()), 14, nullptr),
              -1);
}

TEST(SSkillDDParserTest, TextsEndAtTheirZeroByteOrTheirLength)
{
    SSkillDDData data;
    // The first text has five bytes with a zero in the middle, so the script reads "ab", yet the
    // parser still has to step over the full five bytes to find the next key frame. The explicit
    // lengths keep std::string from stopping at the zero.
    const std::string bytes = SddBytes({{1, 0, 0, std::string("ab\0cd", 5)},
                                        {2, 0, 0, "open"},
                                        {3, 0, 0, ""},
                                        {4, 0, 0, std::string("\0", 1)}});
    ASSERT_EQ(Parse(bytes, &data), int32_t(bytes.size()));
    EXPECT_STREQ(data.GetAtkerKeyFrame(1)->GetScript(), "ab");
    EXPECT_STREQ(data.GetAtkerKeyFrame(2)->GetScript(), "open");
    EXPECT_STREQ(data.GetAtkerKeyFrame(3)->GetScript(), "");
    EXPECT_STREQ(data.GetAtkerKeyFrame(4)->GetScript(), "");
    // A text longer than what is left fails.
    std::string longer = SddBytes({{1, 0, 0, "abc"}});
    // Three bytes off the end take the two-byte group count and one byte of text. The head still
    // promises three bytes while only two are left.
    longer.resize(longer.size() - 3);
    SSkillDDData cut;
    EXPECT_EQ(Parse(longer, &cut), -1);
}

TEST(SSkillDDParserTest, KeyFramesAndDamageFrames)
{
    SSkillDDData data;
    // Bit 0 of the flag marks a damage frame: flags 1 and 3 count, flag 2 does not. Start and end
    // are the first and last marked key frames in file order, so they come out as 9 and 3, not
    // sorted.
    const std::string bytes = SddBytes({{9, 1, -7, "hit"}, {3, 3}, {5, 2}});
    ASSERT_EQ(Parse(bytes, &data), int32_t(bytes.size()));
    EXPECT_EQ(data.StartDmgKeyFrame, 9);
    EXPECT_EQ(data.EndDmgKeyFrame, 3);
    const SSkillDDTransKeyFrame* nine = data.GetAtkerKeyFrame(9);
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->Frame, 9);
    EXPECT_EQ(nine->DeltaX, -7);
    EXPECT_EQ(nine->DeltaY, -2);
    EXPECT_EQ(nine->DeltaZ, 3);
    EXPECT_EQ(nine->DeltaFrame, 4);
    EXPECT_EQ(nine->Flag, 1u);
    EXPECT_EQ(nine->SpecialParam, 0);
    EXPECT_STREQ(nine->GetScript(), "hit");
    EXPECT_EQ(data.GetAtkerKeyFrame(4), nullptr);
    EXPECT_EQ(data.GetAtkerKeyFrame(-1), nullptr);

    // Two key frames at one frame: the later is kept; both count for the damage frames.
    SSkillDDData same;
    // Start and end are both 4 because the marked key frames are 4, 8 and 4 in file order. The
    // replaced first entry still sets the start, although only the later one, with delta 1
    // overwritten by 2, can be looked up.
    const std::string twice = SddBytes({{4, 1, 1}, {8, 1}, {4, 1, 2}});
    ASSERT_EQ(Parse(twice, &same), int32_t(twice.size()));
    EXPECT_EQ(same.GetAtkerKeyFrame(4)->DeltaX, 2);
    EXPECT_EQ(same.StartDmgKeyFrame, 4);
    EXPECT_EQ(same.EndDmgKeyFrame, 4);
    EXPECT_EQ(same.AtkerKeyFrames.size(), 2u);
}

TEST(SSkillDDParserTest, UnsignedFileFieldsKeepTheirWholeRange)
{
    // Every unsigned 16-bit field at its maximum, the signed deltas at -1.
    const std::string key =
        U16(0xFFFF) + U16(0xFFFF) + U16(0x8000) + U16(1) + U16(0xFFFF) + U16(0xFFFF) + U16(0);
    // The header carries flags 0xFFFF, total 0xFFFF, done 0xFFFE and radius 0xFFFD, followed by
    // one key frame and one group with id 4. Reading an unsigned field as signed would turn 0xFFFF
    // into -1, and the lookup by frame 0xFFFF would miss.
    const std::string bytes =
        Bytes("00 00 FF FF FF FF FE FF FD FF 01 00") + key + Bytes("01 00 04 01 FF FF") + key;
    SSkillDDData data;
    ASSERT_EQ(Parse(bytes, &data), int32_t(bytes.size()));
    EXPECT_EQ(data.Flags, 0xFFFFu);
    EXPECT_EQ(data.TotalFrames, 0xFFFF);
    EXPECT_EQ(data.DoneFrame, 0xFFFE);
    EXPECT_EQ(data.Radius, 0xFFFD);
    EXPECT_EQ(data.StartDmgKeyFrame, 0xFFFF);
    EXPECT_EQ(data.EndDmgKeyFrame, 0xFFFF);
    const SSkillDDTransKeyFrame* frame = data.GetAtkerKeyFrame(0xFFFF);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Frame, 0xFFFF);
    EXPECT_EQ(frame->DeltaX, -1);
    // The bytes of 0x8000 are the lowest signed 16-bit value, which shows that the deltas are
    // sign-extended while the frame numbers are not.
    EXPECT_EQ(frame->DeltaY, -32768);
    EXPECT_EQ(frame->DeltaFrame, 0xFFFF);
    EXPECT_EQ(frame->Flag, 0xFFFFu);
    ASSERT_NE(data.GetDeferData(4), nullptr);
    EXPECT_EQ(data.GetDeferData(4)->EndFrame, 0xFFFF);
    EXPECT_NE(data.GetDeferData(4)->GetKeyFrame(0xFFFF), nullptr);
}

TEST(SSkillDDParserTest, TheGroupWithTheHighestIdIsMarked)
{
    SSkillDDData data;
    // Group 5 comes first in the file, so marking the last group read instead of the highest id
    // would set the flag on group 2. Group 2 repeats frame 1 to show that the later key frame wins
    // inside a group too.
    const std::string bytes =
        SddBytes({}, {{5, 70, {{6, 1, 0, "late"}}}, {2, 50, {{1, 0, 1}, {1, 0, 3}}}});
    ASSERT_EQ(Parse(bytes, &data), int32_t(bytes.size()));
    ASSERT_NE(data.GetDeferData(2), nullptr);
    ASSERT_NE(data.GetDeferData(5), nullptr);
    EXPECT_EQ(data.GetDeferData(2)->Flag, 0u);
    EXPECT_EQ(data.GetDeferData(5)->Flag, 1u);
    EXPECT_EQ(data.GetDeferData(2)->EndFrame, 50);
    EXPECT_EQ(data.GetDeferData(5)->EndFrame, 70);
    EXPECT_EQ(data.GetDeferData(2)->GetKeyFrame(1)->DeltaX, 3);
    EXPECT_STREQ(data.GetDeferData(5)->GetKeyFrame(6)->GetScript(), "late");
    EXPECT_EQ(data.GetDeferData(5)->GetKeyFrame(1), nullptr);
    EXPECT_EQ(data.GetDeferData(3), nullptr);
    // Damage flags in groups do not move the attacker's damage frames.
    EXPECT_EQ(data.StartDmgKeyFrame, 0);

    // A group given twice is one group: the later head wins and the frames gather.
    SSkillDDData again;
    // Group 3 ends with end frame 20 from its second head and holds frames 1 and 2 from both. Its
    // mark has to survive group 1 coming in between.
    const std::string twice = SddBytes({}, {{3, 10, {{1}}}, {1, 5, {}}, {3, 20, {{2}}}});
    ASSERT_EQ(Parse(twice, &again), int32_t(twice.size()));
    EXPECT_EQ(again.GetDeferData(3)->EndFrame, 20);
    EXPECT_EQ(again.GetDeferData(3)->KeyFrames.size(), 2u);
    EXPECT_EQ(again.GetDeferData(3)->Flag, 1u);
    EXPECT_EQ(again.GetDeferData(1)->Flag, 0u);
}

// Loading from the template ---------------------------------------------

class SSkillCtrlSetTest : public TSkillCfgFixture
{
protected:
    static void WriteSdd(int32_t id, const std::string& bytes)
    {
        // The id alone makes the file name, so id 7 is looked for at settings/skill/data/7.sdd.
        WriteGameFile("settings/skill/data/" + std::to_string(id) + ".sdd", bytes);
    }

    // The templates naming the control-data ids.
    static void WriteIds(const std::vector<std::string>& ids)
    {
        std::vector<Overrides> skills;
        for (const std::string& id : ids)
            skills.push_back({{"skill_attr_cast_ctrl_id", id}});
        WriteTemplates(skills);
    }

    static SSkillCtrlSet* Load()
    {
        // The result is null when the load fails. Otherwise the caller holds the one reference and
        // gives it back with Release.
        return LoadAlone<SSkillCtrlSet>(SSkillCtrlSetCreator::GetInstance());
    }
};

TEST_F(SSkillCtrlSetTest, EveryNamedFileIsReadOnceAndMissingOnesAreSkipped)
{
    // Of these seven rows only 7 and 12 yield data: 7 is named twice but stored once, 4 has no
    // file, and 0, -1 and the empty cell name none. A missing file is skipped, unlike a malformed
    // one, which fails the load.
    WriteIds({"7", "0", "-1", "7", "4", "", "12"});
    WriteSdd(7, SddBytes({{9, 1, 0, "hit"}, {3, 1}, {5, 0}}, {{2, 8, {{1}}}}));
    WriteSdd(12, SddBytes({}));
    // Ids below 1 name no file, even where one exists.
    WriteSdd(0, "bad");
    SSkillCtrlSet* set = Load();
    ASSERT_NE(set, nullptr) << m_log.GetString();
    EXPECT_EQ(set->GetRefCount(), 1u);
    EXPECT_EQ(set->GetDataNum(), 2);
    ASSERT_NE(set->GetSkillDDData(7), nullptr);
    EXPECT_EQ(set->GetSkillDDData(7)->StartDmgKeyFrame, 9);
    EXPECT_NE(set->GetSkillDDData(12), nullptr);
    EXPECT_EQ(set->GetSkillDDData(4), nullptr);
    EXPECT_EQ(set->GetSkillDDData(0), nullptr);
    EXPECT_STREQ(set->GetAtkerKeyFrameData(7, 9)->GetScript(), "hit");
    // Each lookup goes through the control id first, so an unknown id, group or frame at any level
    // answers null instead of following a missing entry.
    EXPECT_EQ(set->GetAtkerKeyFrameData(7, 4), nullptr);
    EXPECT_EQ(set->GetAtkerKeyFrameData(4, 9), nullptr);
    ASSERT_NE(set->GetSkillDDeferData(7, 2), nullptr);
    EXPECT_EQ(set->GetSkillDDeferData(7, 2)->EndFrame, 8);
    EXPECT_EQ(set->GetSkillDDeferData(7, 3), nullptr);
    EXPECT_EQ(set->GetSkillDDeferData(4, 2), nullptr);
    EXPECT_NE(set->GetDeferKeyFrameData(7, 2, 1), nullptr);
    EXPECT_EQ(set->GetDeferKeyFrameData(7, 2, 2), nullptr);
    EXPECT_EQ(set->GetDeferKeyFrameData(7, 3, 1), nullptr);
    EXPECT_EQ(set->GetDeferKeyFrameData(12, 2, 1), nullptr);
    EXPECT_EQ(set->GetMemSize(), 0u);
    set->Release();
}

TEST_F(SSkillCtrlSetTest, MalformedFilesFailTheLoad)
{
    // This file loads by itself under id 3 in each case, so a null set shows that one bad file
    // fails the whole load and not just its own entry.
    const std::string good = SddBytes({{1, 1, 0, "x"}}, {{1, 2, {}}});
    std::string unterminated = SddBytes({{1, 0, 0, "abc"}});
    unterminated.resize(unterminated.size() - 2); // the text runs past the file
    const std::pair<const char*, std::string> cases[] = {
        {"ten bytes", Bytes("00 00 01 00 1E 00 28 00 C8 00")},
        {"eleven bytes", Bytes("00 00 01 00 1E 00 28 00 C8 00 00")},
        {"no group count", Bytes("00 00 01 00 1E 00 28 00 C8 00 00 00")},
        {"a trailing byte", good + '\0'},
        {"a text past the end", unterminated},
        {"a group cut short", good.substr(0, good.size() - 1)},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : cases)
    {
        WriteIds({"3", "5"});
        WriteSdd(3, good);
        WriteSdd(5, bytes);
        // The log keeps growing and the message is the same in each case, so the search starts at
        // the old end. Otherwise the line from the first case would satisfy the later ones.
        const size_t logged = m_log.GetString().size();
        EXPECT_EQ(Load(), nullptr) << what;
        EXPECT_NE(m_log.GetString().find("Skill control data ./settings/skill/data/5.sdd", logged),
                  std::string::npos)
            << what;
    }
}

TEST_F(SSkillCtrlSetTest, FilesUpToTheBufferSizeLoadAndLargerOnesFail)
{
    // Key frames whose texts fill the file to exactly the buffer size.
    std::vector<TKey> keys;
    // Counts the 12-byte header and the two-byte group count up front, so the loop only has to add
    // key frames.
    size_t size = 12 + 2;
    const size_t limit = SSkillCtrlSet::READ_BUFFER_SIZE;
    for (uint32_t frame = 0; size < limit; ++frame)
    {
        // A text length is a 16-bit field, so one key frame carries at most 0xFFFF bytes and
        // several are needed. The last one takes what is left after its own 14-byte head, and the
        // size check below proves that the sum lands on the limit.
        const size_t text = std::min<size_t>(0xFFFF, limit - size - 14);
        keys.push_back({frame, 0, 0, std::string(text, 'a')});
        size += 14 + text;
    }
    const std::string full = SddBytes(keys);
    ASSERT_EQ(full.size(), limit);
    WriteIds({"1"});
    WriteSdd(1, full);
    SSkillCtrlSet* set = Load();
    ASSERT_NE(set, nullptr) << m_log.GetString();
    // The loop gives each key frame its own number. Repeated numbers would replace one another and
    // make this count smaller.
    EXPECT_EQ(set->GetSkillDDData(1)->AtkerKeyFrames.size(), keys.size());
    set->Release();

    WriteSdd(1, full + '\0');
    EXPECT_EQ(Load(), nullptr);
    EXPECT_NE(m_log.GetString().find("1.sdd is too large"), std::string::npos);
}

TEST_F(SSkillCtrlSetTest, TheTemplateFileMustRead)
{
    // No template file has been written yet, so the load fails. A table that reads but has no rows
    // gives an empty set instead.
    EXPECT_EQ(Load(), nullptr);
    // With no data rows the set is empty.
    WriteIds({});
    SSkillCtrlSet* set = Load();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetDataNum(), 0);
    set->Release();
    // A template file without the control-data column names no file.
    WriteTable("settings/skill/skilltemplate.txt", {"skill_attr_id"}, {{"1"}});
    // These bytes would fail the load if the file were opened, so a successful load shows that the
    // row's id 1 was not taken for a control-data id.
    WriteSdd(1, "bad");
    set = Load();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetDataNum(), 0);
    set->Release();
}

TEST_F(SSkillCtrlSetTest, DamageKeyFramesComeInFrameOrder)
{
    WriteIds({"7", "8"});
    // The file order is 9, 3, 5, 12, and the walk has to give 3 and then 9: 5 has no flag, and
    // flag 2 on frame 12 lacks the damage bit. This differs from the start and end damage frames,
    // which follow file order.
    WriteSdd(7, SddBytes({{9, 1}, {3, 1}, {5, 0}, {12, 2}}));
    WriteSdd(8, SddBytes({{1, 0}}));
    SSkillCtrlSet* set = Load();
    ASSERT_NE(set, nullptr);

    SSkillDmgKeyIter iter;
    EXPECT_EQ(set->NextDmgKeyIter(&iter), nullptr); // never reset
    set->ResetDmgKeyIter(&iter, 7);
    std::vector<int32_t> frames;
    while (SSkillDDTransKeyFrame* frame = set->NextDmgKeyIter(&iter))
        frames.push_back(frame->Frame);
    EXPECT_EQ(frames, (std::vector<int32_t>{3, 9}));
    EXPECT_EQ(set->NextDmgKeyIter(&iter), nullptr);

    // Again from the start after a reset.
    set->ResetDmgKeyIter(&iter, 7);
    ASSERT_NE(set->NextDmgKeyIter(&iter), nullptr);
    EXPECT_EQ(iter.ctrlId, 7);
    // An unknown id clears the walk; data without damage frames ends at once.
    set->ResetDmgKeyIter(&iter, 99);
    EXPECT_EQ(iter.ctrlId, 0);
    EXPECT_EQ(set->NextDmgKeyIter(&iter), nullptr);
    set->ResetDmgKeyIter(&iter, 8);
    EXPECT_EQ(set->NextDmgKeyIter(&iter), nullptr);
    // Both calls accept a null iterator: the reset does nothing and the next step answers null.
    set->ResetDmgKeyIter(nullptr, 7);
    EXPECT_EQ(set->NextDmgKeyIter(nullptr), nullptr);

    // A walk kept across a reload whose set lacks the data ends.
    set->ResetDmgKeyIter(&iter, 7);
    WriteIds({"8"});
    SSkillCtrlSet* reloaded = Load();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->NextDmgKeyIter(&iter), nullptr);
    reloaded->Release();
    set->Release();
}

TEST_F(SSkillCtrlSetTest, TheOneDamageKeyWalkIsSharedByEveryCaller)
{
    WriteIds({"7", "8"});
    WriteSdd(7, SddBytes({{9, 1}, {3, 1}, {5, 0}, {12, 3}}));
    WriteSdd(8, SddBytes({{2, 1}}));
    SSkillCtrlSet* set = Load();
    ASSERT_NE(set, nullptr);
    // Without the skill module there is no walk to keep.
    set->ResetDmgKeyIter(7);
    EXPECT_EQ(set->NextDmgKeyIter(), nullptr);

    SClientModules modules;
    SSetClientModules(&modules);
    EXPECT_EQ(set->NextDmgKeyIter(), nullptr); // never reset
    set->ResetDmgKeyIter(7);
    std::vector<int32_t> frames;
    while (SSkillDDTransKeyFrame* frame = set->NextDmgKeyIter())
        frames.push_back(frame->Frame);
    EXPECT_EQ(frames, (std::vector<int32_t>{3, 9, 12}));
    // The walk is the skill module's: a walk started there goes on here, and a second reset
    // restarts it on another id.
    set->ResetDmgKeyIter(7);
    ASSERT_NE(set->NextDmgKeyIter(), nullptr);
    EXPECT_EQ(modules.GetSkillMgr().GetDmgKeyIter().ctrlId, 7);
    // Resets the module's iterator through the explicit overload and then steps with the one that
    // takes no iterator. Getting frame 3 again, not 9, proves that both work on the same object.
    set->ResetDmgKeyIter(&modules.GetSkillMgr().GetDmgKeyIter(), 7);
    EXPECT_EQ(set->NextDmgKeyIter()->Frame, 3);
    set->ResetDmgKeyIter(8);
    EXPECT_EQ(set->NextDmgKeyIter()->Frame, 2);
    EXPECT_EQ(set->NextDmgKeyIter(), nullptr);
    set->ResetDmgKeyIter(99);
    EXPECT_EQ(set->NextDmgKeyIter(), nullptr);
    // The modules object lives on this test's stack, so the global pointer has to be cleared
    // before the scope ends or later tests would reach a dead object.
    SSetClientModules(nullptr);
    set->Release();
}
} // namespace
