/*
 * Checks how NPC motion files become records, from bytes built in memory to lookups by figure and
 * animation id. The TSct builders make the payloads, WriteMotion puts them on disk, and
 * LoadMotions loads a set that the test must release. MotionCases pairs file contents with a
 * check: one test loads each as hero.sct, another feeds every prefix of them straight to the
 * parsers. The animation table has to be loaded before a motion set, because names in the files
 * are resolved through it. The remaining tests cover the read limit, figure slots, motion lines
 * and registration.
 */
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/config/SLogicCfgHold.h"
#include "client/logic/creature/SNpcAniCfgSet.h"
#include "client/logic/creature/SNpcFigureSet.h"
#include "client/logic/creature/SNpcMotionParser.h"
#include "client/logic/creature/SNpcMotionSet.h"
#include "tests/client/logic/actor/TNpcResFixture.h"
#include "tests/client/logic/actor/TSctBuilder.h"

namespace
{
using TSct::Animation;
using TSct::File;
using TSct::Group;
using TSct::PayloadBytes;

// Animation ids of the fixture's aniname.txt.
constexpr int32_t IDLE = 0;
// Each id is the position of its name in the list that SetUp writes, so the two must change
// together.
constexpr int32_t RUN = 1;
constexpr int32_t WALK = 2;
constexpr int32_t ATTACK = 3;
constexpr int32_t CAST = 4;
constexpr int32_t LONG_NAME = 5;
// Exactly as long as the 64-byte name field of the file, which leaves no room for a terminator.
const std::string LONG_ANI_NAME(64, 'a');

TSct::Payload Frames(int32_t frameCount)
{
    TSct::Payload payload;
    payload.frameCount = frameCount;
    return payload;
}

TSct::Payload TransKeys(int32_t frameCount, int32_t transCount)
{
    TSct::Payload payload = Frames(frameCount);
    // The values count from 1: two keys are (1, 2, 3) and (2, 4, 6), so a key read from the wrong
    // place or axis shows in its numbers.
    for (int32_t n = 0; n < transCount; ++n)
        payload.trans.push_back({n + 1, 2 * (n + 1), 3 * (n + 1)});
    return payload;
}

// One group "body" (group 0) of the animations.
std::string BodyFile(uint32_t version, const std::vector<std::string>& animations)
{
    return File(version, {Group("body", animations)});
}

class SNpcMotionSetTest : public TNpcResFixture
{
protected:
    void SetUp() override
    {
        TNpcResFixture::SetUp();
        WriteAniNames({"idle", "run", "walk", "attack", "cast", LONG_ANI_NAME});
        WriteAniGroups({"body", "face"});
        // Figure ids count from 1 in this order: hero 1, ghost 2, "../x" 3, the empty name 4,
        // other 5. The slot test relies on these positions.
        WriteFigures({"hero", "ghost", "../x", "", "other"});
        std::filesystem::create_directories("settings/npc/motion");
    }

    static void WriteMotion(const std::string& res, const std::string& bytes)
    {
        // Truncation lets a test write hero.sct again and again without keeping the tail of a
        // longer file; binary mode keeps newline bytes as they are.
        std::ofstream("settings/npc/motion/" + res + ".sct", std::ios::binary | std::ios::trunc)
            << bytes;
    }

    // Registers and loads "Anicfgs" alone, so that motion sets can load outside the registry.
    void LoadAniCfg()
    {
        // ASSERT_EQ returns from the function it stands in, so this helper has to be void.
        ASSERT_EQ(m_registry->Register("Anicfgs", SNpcAniCfgCreator::GetInstance(), 1), 1);
        ASSERT_EQ(m_registry->LoadAll(), 1) << m_log.GetString();
    }

    // A motion set loaded from the files as they are; the caller releases it.
    SNpcMotionSet* LoadMotions()
    {
        return LoadAlone<SNpcMotionSet>(SNpcMotionSetCreator::GetInstance());
    }
};

// The fixture files of the parse cases: hero.sct and what to find in figure 1.
struct MotionCase
{
    const char* what;
    std::string file;
    // A fatal assertion in here leaves the check only, so the caller still gets to release the
    // set.
    std::function<void(const SNpcMotionSet*)> check;
};

std::vector<MotionCase> MotionCases()
{
    std::vector<MotionCase> cases;

    cases.push_back({"header fields of a version-1 animation",
                     []
                     {
                         TSct::Payload p = TransKeys(30, 1);
                         p.byte0 = 7;
                         p.byte1 = 8;
                         p.byte2 = 9;
                         // 0xA5 splits into a high nibble of 0xA and a low nibble of 0x5.
                         p.nibbles = 0xA5;
                         p.ctrlCount = 2;
                         return BodyFile(1, {Animation("run", PayloadBytes(1, p))});
                     }(),
                     [](const SNpcMotionSet* set)
                     {
                         const SMotionRecord* run = set->GetMotion(1, RUN);
                         ASSERT_NE(run, nullptr);
                         EXPECT_EQ(run->byte0, 7);
                         EXPECT_EQ(run->byte1, 8);
                         EXPECT_EQ(run->byte2, 9);
                         EXPECT_EQ(run->frameCount, 30);
                         EXPECT_EQ(run->highNibble, 0xA);
                         EXPECT_EQ(run->lowNibble, 0x5);
                         ASSERT_EQ(run->transKeys.size(), 1u);
                         EXPECT_EQ(run->transKeys[0].GetX(), 1);
                         EXPECT_EQ(run->transKeys[0].GetY(), 2);
                         EXPECT_EQ(run->transKeys[0].GetZ(), 3);
                         // Bytes 0 and 27 are the two ends of a 28-byte translation key, and byte
                         // 47 below is the end of the second 48-byte control key, so a wrong key
                         // size would show.
                         EXPECT_EQ(run->transKeys[0].bytes[0], 0xA1);
                         EXPECT_EQ(run->transKeys[0].bytes[27], 0xA1);
                         ASSERT_EQ(run->ctrlKeys.size(), 2u);
                         EXPECT_EQ(run->ctrlKeys[1].bytes[47], 0xC1);
                         EXPECT_TRUE(run->skillDmgStats.empty());
                         EXPECT_EQ(set->GetMotion(1, WALK), nullptr);
                     }});

    // The payloads are well formed in the version-2 layout, so the version number of the file is
    // what keeps the records out. The set itself still loads.
    cases.push_back({"a version-3 file yields no record",
                     BodyFile(3, {Animation("run", PayloadBytes(2, TransKeys(10, 1))),
                                  Animation("walk", PayloadBytes(2, TransKeys(10, 1)))}),
                     [](const SNpcMotionSet* set)
                     {
                         EXPECT_EQ(set->GetMotion(1, RUN), nullptr);
                         EXPECT_EQ(set->GetMotion(1, WALK), nullptr);
                     }});

    cases.push_back({"frame count 0 marks the animation absent, also for a later one",
                     BodyFile(2, {Animation("run", PayloadBytes(2, Frames(0))),
                                  Animation("walk", PayloadBytes(2, TransKeys(5, 1))),
                                  Animation("run", PayloadBytes(2, TransKeys(5, 1)))}),
                     [](const SNpcMotionSet* set)
                     {
                         // The run of 5 frames comes after the one of 0 frames and does not bring
                         // the animation back, while walk between them is read as usual.
                         EXPECT_EQ(set->GetMotion(1, RUN), nullptr);
                         EXPECT_NE(set->GetMotion(1, WALK), nullptr);
                     }});

    cases.push_back({"two animations of one id append to one record",
                     []
                     {
                         TSct::Payload first = TransKeys(10, 2);
                         first.words = {0x30};
                         TSct::Payload second = TransKeys(20, 1);
                         second.trans[0].x = 99;
                         second.dmg = {{1, 2, 3}};
                         second.words = {0x40};
                         return BodyFile(2, {Animation("run", PayloadBytes(2, first)),
                                             Animation("run", PayloadBytes(2, second))});
                     }(),
                     [](const SNpcMotionSet* set)
                     {
                         const SMotionRecord* run = set->GetMotion(1, RUN);
                         ASSERT_NE(run, nullptr);
                         // Two keys and one key make three, in file order: x is 1, 2, then 99. The
                         // lists grow but the single values are replaced, so the frame count and
                         // end word are those of the second payload.
                         ASSERT_EQ(run->transKeys.size(), 3u);
                         EXPECT_EQ(run->transKeys[1].GetX(), 2);
                         EXPECT_EQ(run->transKeys[2].GetX(), 99);
                         EXPECT_EQ(run->skillDmgKeys.size(), 1u);
                         EXPECT_EQ(run->skillDmgStats.size(), 1u);
                         EXPECT_EQ(run->frameCount, 20);
                         EXPECT_EQ(run->endWord, 0x40u);
                     }});

    cases.push_back({"version-1 skill-damage key frames widen to 566 bytes, end 0 is the start",
                     []
                     {
                         TSct::Payload p = Frames(30);
                         // Each entry is a start frame, an end frame and a parameter. The first
                         // has end 0 and becomes 12 to 12; the second keeps its end of 9.
                         p.dmg = {{12, 0, 0x1234}, {5, 9, 0}};
                         return BodyFile(1, {Animation("attack", PayloadBytes(1, p))});
                     }(),
                     [](const SNpcMotionSet* set)
                     {
                         const SMotionRecord* attack = set->GetMotion(1, ATTACK);
                         ASSERT_NE(attack, nullptr);
                         ASSERT_EQ(attack->skillDmgKeys.size(), 2u);
                         const SMotionSkillDmgKeyFrame& key = attack->skillDmgKeys[0];
                         EXPECT_EQ(key.GetStartFrame(), 12);
                         EXPECT_EQ(key.GetEndFrame(), 12);
                         // A version-1 key fills bytes 0 to 545. The remaining 20 bytes must be
                         // zero, not leftovers or the start of the next key.
                         EXPECT_EQ(key.bytes[545], 0xB2);
                         for (int32_t at = 546; at < SMotionSkillDmgKeyFrame::SIZE; ++at)
                             EXPECT_EQ(key.bytes[at], 0) << at;
                         // The parameter lies beyond a version-1 key frame.
                         EXPECT_EQ(key.GetParam(), 0);
                         EXPECT_EQ(attack->skillDmgKeys[1].GetEndFrame(), 9);
                         // Version 1 gets no stat frames even though it has skill-damage keys;
                         // version 2 gets one for each key.
                         EXPECT_TRUE(attack->skillDmgStats.empty());
                     }});

    cases.push_back(
        {"an end frame of 0 stands for the last frame",
         []
         {
             TSct::Payload run = Frames(30);
             TSct::Payload walk = Frames(30);
             // The low 16 bits are the end frame. They are 0 here, so 30 - 1 = 29 (0x1D) is filled
             // in while the 5 above them stays, which gives 0x5001D.
             walk.words = {0x50000};
             TSct::Payload attack = Frames(30);
             attack.words = {7, 99};
             TSct::Payload cast = Frames(0x9000);
             TSct::Payload longName = Frames(-5);
             longName.words = {};
             return BodyFile(2, {Animation("run", PayloadBytes(2, run)),
                                 Animation("walk", PayloadBytes(2, walk)),
                                 Animation("attack", PayloadBytes(2, attack)),
                                 Animation("cast", PayloadBytes(2, cast)),
                                 Animation(LONG_ANI_NAME, PayloadBytes(2, longName))});
         }(),
         [](const SNpcMotionSet* set)
         {
             const struct
             {
                 int32_t id;
                 uint32_t endWord;
             } ends[] = {{RUN, 29}, {WALK, 0x5001D}, {ATTACK, 7}, {CAST, 0}, {LONG_NAME, 0}};
             // Attack keeps 7: the first of its two words is the end word, and it is not 0. Cast
             // has 0x9000 frames, 36864, more than a signed 16-bit number holds, and its end word
             // stays 0. So does that of the long name, with -5 frames and no word at all.
             for (const auto& e : ends)
             {
                 const SMotionRecord* record = set->GetMotion(1, e.id);
                 ASSERT_NE(record, nullptr) << e.id;
                 EXPECT_EQ(record->endWord, e.endWord) << e.id;
             }
             EXPECT_EQ(set->GetMotion(1, RUN)->GetEndFrame(), 29);
             EXPECT_EQ(set->GetMotion(1, WALK)->GetEndFrame(), 29);
         }});

    cases.push_back(
        {"version-2 stat frames are the translation summed to the end frame",
         []
         {
             TSct::Payload p = Frames(40);
             p.trans = {{10, 1, 0}, {20, 1, 0}, {30, 1, 0}};
             p.dmg = {{0, 2, 0x1234}, {0, 300, 0}, {300, 1, 0}, {1, 0, 0}, {0, 5, 0}, {0, -1, 0}};
             return BodyFile(2, {Animation("attack", PayloadBytes(2, p))});
         }(),
         [](const SNpcMotionSet* set)
         {
             const SMotionRecord* attack = set->GetMotion(1, ATTACK);
             ASSERT_NE(attack, nullptr);
             // There is one stat for each key at the same index, even where it is zero. The first
             // key ends at frame 2, so it sums translations 0 to 2: x is 10 + 20 + 30 = 60 and y
             // is 1 + 1 + 1 = 3.
             ASSERT_EQ(attack->skillDmgStats.size(), 6u);
             // The sum does not begin at the start frame: start 1 with end 0 still gives (10, 1).
             // The start must be in range all the same, as start 300 with end 1 gives zero. Ends
             // 300, 5 and -1 match none of the three translation keys and give zero too.
             const int32_t stats[][2] = {{60, 3}, {0, 0}, {0, 0}, {10, 1}, {0, 0}, {0, 0}};
             for (size_t n = 0; n < 6; ++n)
             {
                 EXPECT_EQ(attack->skillDmgStats[n].x, stats[n][0]) << n;
                 EXPECT_EQ(attack->skillDmgStats[n].y, stats[n][1]) << n;
             }
             EXPECT_EQ(attack->skillDmgKeys[0].GetParam(), 0x1234);
             // Only version 1 turns an end frame of 0 into the start.
             EXPECT_EQ(attack->skillDmgKeys[3].GetEndFrame(), 0);
         }});

    cases.push_back(
        {"animations of other groups and unknown names are skipped by their size",
         File(2, {Group("face", {Animation("run", PayloadBytes(2, TransKeys(10, 3)))}),
                  Group("nogroup", {Animation("walk", PayloadBytes(2, TransKeys(10, 1)))}),
                  Group("body", {Animation("nothing", PayloadBytes(2, TransKeys(5, 2))),
                                 Animation("attack", PayloadBytes(2, TransKeys(10, 1)))})}),
         [](const SNpcMotionSet* set)
         {
             EXPECT_EQ(set->GetMotion(1, RUN), nullptr);
             EXPECT_EQ(set->GetMotion(1, WALK), nullptr);
             // Attack comes after two foreign groups and an unknown name, so finding it shows that
             // each skip ended on the right byte. Run and walk are known names, but they stand
             // outside "body".
             EXPECT_NE(set->GetMotion(1, ATTACK), nullptr);
         }});

    cases.push_back(
        {"names of 64 bytes without a terminator",
         File(
             2,
             {Group(std::string(64, 'b'), {Animation("run", PayloadBytes(2, TransKeys(10, 1)))}),
              Group("body", {Animation(LONG_ANI_NAME, PayloadBytes(2, TransKeys(10, 1))),
                             Animation(LONG_ANI_NAME + "zz", PayloadBytes(2, TransKeys(11, 1)))})}),
         [](const SNpcMotionSet* set)
         {
             // The group name of 64 letters is not in the table, so its animation is skipped
             // although "run" is known.
             EXPECT_EQ(set->GetMotion(1, RUN), nullptr);
             const SMotionRecord* record = set->GetMotion(1, LONG_NAME);
             ASSERT_NE(record, nullptr);
             // The longer name is cut to its 64 bytes by the file format itself.
             EXPECT_EQ(record->frameCount, 11);
             // Both names come out as the same 64 bytes, so the second animation appends to the
             // first: one key from each, and the frame count of the later one.
             EXPECT_EQ(record->transKeys.size(), 2u);
         }});

    // An animation header takes 68 bytes. Skipping by a size of -68 would lead back to the same
    // header without end, -100 to bytes before it and -1 to its last byte, so a negative size has
    // to end the parse.
    for (int32_t size : {-100, -68, -1})
    {
        cases.push_back({"a negative payload size stops the file, earlier records stay",
                         BodyFile(2, {Animation("run", PayloadBytes(2, TransKeys(10, 1))),
                                      Animation("walk", PayloadBytes(2, TransKeys(10, 1)), size),
                                      Animation("attack", PayloadBytes(2, TransKeys(10, 1)))}),
                         [](const SNpcMotionSet* set)
                         {
                             EXPECT_NE(set->GetMotion(1, RUN), nullptr);
                             EXPECT_EQ(set->GetMotion(1, WALK), nullptr);
                             EXPECT_EQ(set->GetMotion(1, ATTACK), nullptr);
                         }});
    }

    cases.push_back(
        {"a payload size past the file stops it",
         BodyFile(2, {Animation("run", PayloadBytes(2, TransKeys(10, 1))),
                      Animation("nothing", PayloadBytes(2, TransKeys(10, 1)), 0x7FFFFFFF),
                      Animation("attack", PayloadBytes(2, TransKeys(10, 1)))}),
         [](const SNpcMotionSet* set)
         {
             // The animation with the huge size has an unknown name, so the size is needed just to
             // skip it. The jump would land far past the data, and the parse ends there instead of
             // reaching attack.
             EXPECT_NE(set->GetMotion(1, RUN), nullptr);
             EXPECT_EQ(set->GetMotion(1, ATTACK), nullptr);
         }});

    // Malformed payloads: the animation stays absent, the parse goes on past its size.
    auto malformed = [](const char* what, TSct::Payload bad)
    {
        return MotionCase{what,
                          BodyFile(2, {Animation("run", PayloadBytes(2, TransKeys(10, 1))),
                                       Animation("walk", PayloadBytes(2, bad)),
                                       Animation("run", PayloadBytes(2, bad)),
                                       Animation("attack", PayloadBytes(2, TransKeys(10, 1)))}),
                          [](const SNpcMotionSet* set)
                          {
                              const SMotionRecord* run = set->GetMotion(1, RUN);
                              ASSERT_NE(run, nullptr);
                              // The second run is malformed, and nothing of it may reach the
                              // record made by the first: one key and 10 frames remain. A payload
                              // therefore has to be checked before it is appended.
                              EXPECT_EQ(run->transKeys.size(), 1u);
                              EXPECT_EQ(run->frameCount, 10);
                              EXPECT_EQ(set->GetMotion(1, WALK), nullptr);
                              EXPECT_NE(set->GetMotion(1, ATTACK), nullptr);
                          }};
    };
    // Rebuilt before each change, so that one count is wrong at a time and the rest of the payload
    // stays valid.
    TSct::Payload bad = TransKeys(10, 2);
    bad.transCount = -1;
    cases.push_back(malformed("negative translation count", bad));
    bad = TransKeys(10, 2);
    bad.ctrlCountField = 0x7FFFFFFF;
    cases.push_back(malformed("huge control count", bad));
    bad = TransKeys(10, 2);
    bad.dmgCount = -5;
    cases.push_back(malformed("negative skill-damage count", bad));
    bad = TransKeys(10, 2);
    // At 566 bytes a key this comes to 566 GiB, so the byte count needs more than 32 bits to be
    // compared with the payload size.
    bad.dmgCount = 0x40000000;
    cases.push_back(malformed("skill-damage count beyond 32 bits of bytes", bad));
    bad = TransKeys(10, 2);
    bad.wordCount = -1;
    cases.push_back(malformed("negative word count", bad));
    bad = TransKeys(10, 2);
    // 0x40000000 words of 4 bytes make 2^32 bytes, which is 0 in 32 bits. A size worked out that
    // narrowly would seem to fit.
    bad.wordCount = 0x40000000;
    cases.push_back(malformed("word count whose bytes wrap 32 bits", bad));
    // A version-2 payload has 8 fixed bytes and then a 4-byte translation count, so a cut at 10
    // leaves half of that count.
    cases.push_back(
        MotionCase{"a payload of 8 to 11 bytes",
                   BodyFile(2, {Animation("walk", PayloadBytes(2, TransKeys(10, 0)).substr(0, 10)),
                                Animation("attack", PayloadBytes(2, TransKeys(10, 1)))}),
                   [](const SNpcMotionSet* set)
                   {
                       EXPECT_EQ(set->GetMotion(1, WALK), nullptr);
                       EXPECT_NE(set->GetMotion(1, ATTACK), nullptr);
                   }});

    return cases;
}

TEST_F(SNpcMotionSetTest, FigureFilesParseAsTheirLayoutSays)
{
    LoadAniCfg();
    for (const MotionCase& c : MotionCases())
    {
        SCOPED_TRACE(c.what);
        // The loader reads from disk, so the file of the case must be in place before LoadMotions
        // runs.
        WriteMotion("hero", c.file);
        SNpcMotionSet* set = LoadMotions();
        ASSERT_NE(set, nullptr);
        c.check(set);
        set->Release();
    }
}

// Every cut of every fixture file, and of the moveline file, parses inside its exact bytes (the
// asan build checks the reads) and keeps what was whole.
TEST_F(SNpcMotionSetTest, TruncatedFilesParseWithinTheirBytes)
{
    LoadAniCfg();
    // With an empty hero.sct the loaded sets start without records, and what they get comes from
    // the direct parser calls below.
    WriteMotion("hero", "");
    // The hold stays in scope to the end of the test, because aniCfg is a plain pointer obtained
    // through it.
    SLogicCfgHold hold("Anicfgs");
    const auto* aniCfg = static_cast<const SNpcAniCfgSet*>(hold.Get());
    for (const MotionCase& c : MotionCases())
    {
        SCOPED_TRACE(c.what);
        // A fresh set for each file: the cuts append to the same records.
        SNpcMotionSet* set = LoadMotions();
        ASSERT_NE(set, nullptr);
        // The range includes the full length, so the uncut file is parsed as well.
        for (size_t size = 0; size <= c.file.size(); ++size)
        {
            // A new block for each size ends right after the last valid byte, which is what lets
            // asan catch a read past the cut; one large shared buffer would hide it. Size 0 still
            // gets one byte.
            std::unique_ptr<uint8_t[]> bytes(new uint8_t[size ? size : 1]);
            std::memcpy(bytes.get(), c.file.data(), size);
            // Both parsers get the same bytes, so the motion-line parser is also tried on data
            // laid out for figures.
            set->ParseFigure(2, bytes.get(), static_cast<int64_t>(size), aniCfg);
            set->ParseMoveLines(bytes.get(), static_cast<int64_t>(size));
        }
        set->Release();
    }

    // A cut inside the second animation keeps the first.
    const std::string two = BodyFile(2, {Animation("run", PayloadBytes(2, TransKeys(10, 1))),
                                         Animation("walk", PayloadBytes(2, TransKeys(10, 1)))});
    // Taking 5 bytes off the end cuts into the payload of walk, while its size field still states
    // the full length.
    WriteMotion("hero", two.substr(0, two.size() - 5));
    SNpcMotionSet* set = LoadMotions();
    ASSERT_NE(set, nullptr);
    EXPECT_NE(set->GetMotion(1, RUN), nullptr);
    EXPECT_EQ(set->GetMotion(1, WALK), nullptr);
    set->Release();
}

TEST_F(SNpcMotionSetTest, OnlyTheFirstMebibyteOfAFileIsRead)
{
    LoadAniCfg();
    TSct::Payload big = TransKeys(10, 0);
    // With a buffer of one mebibyte this is 21845 + 10 keys. At 48 bytes each they take 1049040
    // bytes, 464 more than the buffer, so walk cannot be whole in it and attack lies beyond it.
    big.ctrlCount = SNpcMotionSet::READ_BUFFER_SIZE / 48 + 10;
    WriteMotion("hero", BodyFile(2, {Animation("run", PayloadBytes(2, TransKeys(10, 1))),
                                     Animation("walk", PayloadBytes(2, big)),
                                     Animation("attack", PayloadBytes(2, TransKeys(10, 1)))}));
    SNpcMotionSet* set = LoadMotions();
    ASSERT_NE(set, nullptr);
    EXPECT_NE(set->GetMotion(1, RUN), nullptr);
    EXPECT_EQ(set->GetMotion(1, WALK), nullptr);
    EXPECT_EQ(set->GetMotion(1, ATTACK), nullptr);
    set->Release();
}

TEST_F(SNpcMotionSetTest, SlotsFollowTheFigureRowsAndMissingFilesLeaveThemEmpty)
{
    LoadAniCfg();
    const std::string file = BodyFile(2, {Animation("run", PayloadBytes(2, TransKeys(10, 1)))});
    WriteMotion("hero", file);
    WriteMotion("other", file);
    // "./settings/npc/motion/../x.sct" would name this file.
    std::ofstream("settings/npc/x.sct", std::ios::binary) << file;
    SNpcMotionSet* set = LoadMotions();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetSlotCount(), 5);
    EXPECT_NE(set->GetMotion(1, RUN), nullptr);
    // "other" is row 5: the rows before it that have no records still take up their slots.
    EXPECT_NE(set->GetMotion(5, RUN), nullptr);
    // Figure 2 has no file, 3 has a name that leads out of the motion directory, where a valid
    // file does exist, and 4 has an empty name.
    for (int32_t figure : {2, 3, 4})
        EXPECT_EQ(set->GetMotion(figure, RUN), nullptr) << figure;
    // Ids outside their ranges.
    const struct
    {
        // Figures run from 1 to 5 and animations from 0 to 139. The last pair is within both
        // ranges, but hero.sct holds no idle.
        int32_t figure;
        int32_t ani;
    } none[] = {{0, RUN}, {6, RUN}, {-1, RUN}, {1, -1}, {1, 140}, {1, 1000}, {1, IDLE}};
    for (const auto& c : none)
        EXPECT_EQ(set->GetMotion(c.figure, c.ani), nullptr) << c.figure << " " << c.ani;
    // No moveline.sct was written. The load succeeds without it, and the search for a line gives
    // -1.
    EXPECT_EQ(set->FindMoveLine(1, RUN, 0), -1);
    EXPECT_EQ(set->GetMemSize(), 0u);
    set->Release();
}

TEST_F(SNpcMotionSetTest, TheLoadNeedsTheAnimationTableAndTheFigureFile)
{
    // No "Anicfgs" registered.
    EXPECT_EQ(LoadMotions(), nullptr);
    // With the animation table in place, the missing figure file alone makes the next load fail.
    LoadAniCfg();
    std::filesystem::remove(FIGURE_FILE);
    EXPECT_EQ(LoadMotions(), nullptr);

    // A figure file without data rows: nothing to read, not even the motion lines.
    WriteFigures({});
    // This file holds one valid line, so a line count of 0 shows that it was not read.
    WriteMotion("moveline",
                TSct::MoveLines(2, {Animation("line", PayloadBytes(2, TransKeys(3, 1)))}));
    SNpcMotionSet* set = LoadMotions();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetSlotCount(), 0);
    EXPECT_EQ(set->GetLineCount(), 0);
    set->Release();
}

TEST_F(SNpcMotionSetTest, MotionLinesAreNamedRecordsOfMovelineSct)
{
    LoadAniCfg();
    TSct::Payload bad = TransKeys(3, 1);
    // Only the count inside the payload is wrong; its size is right, which lets the parse move on
    // to the next line.
    bad.transCount = -1;
    const struct
    {
        const char* what;
        std::string file;
        // Counts entries, not distinct names: a, b, a, c give 4. For a count of 1000000, each of
        // the two lines takes 68 + 56 = 124 bytes, and 248 / 68 rounds down to 3, so the result is
        // 3 although two lines exist.
        int32_t lineCount;
        // For a repeated name the first line wins: "a" keeps 3 frames and ignores the later 5.
        // Figure files differ here, as a repeated animation there appends to its record.
        std::vector<std::pair<std::string, int32_t>> frames; // line name, frame count (-1: none)
    } cases[] = {
        {"lines in order, a repeated name skipped by its size",
         TSct::MoveLines(2, {Animation("a", PayloadBytes(2, TransKeys(3, 1))),
                             Animation("b", PayloadBytes(2, TransKeys(4, 1))),
                             Animation("a", PayloadBytes(2, TransKeys(5, 2))),
                             Animation("c", PayloadBytes(2, TransKeys(6, 1)))}),
         4,
         {{"a", 3}, {"b", 4}, {"c", 6}}},
        {"a malformed line is named but empty, the next one parses",
         TSct::MoveLines(2, {Animation("bad", PayloadBytes(2, bad)),
                             Animation("good", PayloadBytes(2, TransKeys(7, 1)))}),
         2,
         {{"bad", 0}, {"good", 7}}},
        {"a negative count gives no lines",
         TSct::MoveLines(2, {Animation("a", PayloadBytes(2, TransKeys(3, 1)))}, -3),
         0,
         {{"a", -1}}},
        {"a count beyond the file is cut to what it can hold",
         TSct::MoveLines(2,
                         {Animation("a", PayloadBytes(2, TransKeys(3, 1))),
                          Animation("b", PayloadBytes(2, TransKeys(4, 1)))},
                         1000000),
         static_cast<int32_t>((2 * (68 + 8 + 4 + 28 + 4 + 4 + 4 + 4)) / 68),
         {{"a", 3}, {"b", 4}}},
        {"a short file has no lines", TSct::MoveLines(2, {}).substr(0, 75), 0, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteMotion("moveline", c.file);
        SNpcMotionSet* set = LoadMotions();
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetLineCount(), c.lineCount);
        for (const auto& [name, frames] : c.frames)
        {
            const SMotionRecord* line = set->GetLine(name.c_str());
            if (frames < 0)
            {
                // Null means that there is no such line. A malformed line is different: it is
                // found and has 0 frames.
                EXPECT_EQ(line, nullptr) << name;
                continue;
            }
            ASSERT_NE(line, nullptr) << name;
            EXPECT_EQ(line->frameCount, frames) << name;
        }
        set->Release();
    }
}

TEST_F(SNpcMotionSetTest, RegisteredInTheClientOrderAndFoundThroughTheFigureTable)
{
    TSct::Payload run = TransKeys(10, 1);
    WriteMotion("hero", BodyFile(2, {Animation("idle", PayloadBytes(2, TransKeys(10, 1))),
                                     Animation("run", PayloadBytes(2, run))}));
    std::vector<std::string> names;
    // This registers the animation table too, so LoadAniCfg is not called here. "Anicfgs" has to
    // come before "MotionCfg", whose load fails without it.
    ASSERT_EQ(TRegisterWrittenTables(&names), 1);
    EXPECT_EQ(names, (std::vector<std::string>{"Anicfgs", "NpcFigure", "MotionCfg"}));
    ASSERT_EQ(m_registry->LoadAll(), 1) << m_log.GetString();
    ASSERT_EQ(TTakeTableReaders(), 1);
    const SNpcMotionSet* motions = SGetNpcMotionSet();
    const SNpcFigureSet* figures = SGetNpcFigureSet();
    ASSERT_NE(motions, nullptr);
    ASSERT_NE(figures, nullptr);

    EXPECT_EQ(figures->FindAni(motions, "hero", "run"), motions->GetMotion(1, RUN));
    // The comparison above would also hold for two nulls; this line rules that out.
    EXPECT_NE(figures->FindAni(motions, "hero", "run"), nullptr);
    // The animation of id 0 is never found by name, although the file has it.
    EXPECT_NE(motions->GetMotion(1, IDLE), nullptr);
    // Unknown, empty and null names give null. So does ghost, which is in the figure table but has
    // no motion file.
    const struct
    {
        const char* res;
        const char* name;
    } none[] = {{"hero", "idle"},    {"nobody", "run"}, {"", "run"},     {nullptr, "run"},
                {"hero", "nothing"}, {"hero", nullptr}, {"ghost", "run"}};
    for (const auto& c : none)
        EXPECT_EQ(figures->FindAni(motions, c.res, c.name), nullptr)
            << (c.res ? c.res : "(null)") << " " << (c.name ? c.name : "(null)");
    // A null motion set is accepted as well and finds nothing, even for names that exist.
    EXPECT_EQ(figures->FindAni(nullptr, "hero", "run"), nullptr);
}
} // namespace
