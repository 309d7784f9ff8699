/*
 * Checks the Lua functions for time texts, date ranges, text filtering, system messages, sounds
 * and host hooks. SetUp fixes the time zone to UTC and installs the managers and a Lua G_ChatMgr
 * that records its calls in Seen; InstallTables then loads string, filter and NPC settings for the
 * tests that need them. Time tests pass a moment made by Utc or set the test clock through At, so
 * results do not depend on the real time. Sound calls end in TSoundRecorder, which keeps them as
 * text. Clock, zone, callbacks and readers are global, and TearDown puts them back.
 */
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientCfgReaders.h"
#include "client/logic/common/SStringRes.h"
#include "client/logic/common/STextFilter.h"
#include "client/logic/config/SLogicCfgMgr.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/creature/SNpcCfg.h"
#include "engine/audio/IAudioSystem.h"
#include "engine/base/codec/SCrc32.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "engine/base/system/STime.h"
#include "tests/client/scriptapi/ClientScriptTestSupport.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
// Texts of the string table the time texts use: "<id>w" for the words of ids 106 to 111 and
// 329 to 332, "M" and "D" for the date units 311 and 312.
std::string Word(int32_t id)
{
    return std::to_string(id) + "w";
}

// An audio system that keeps the sound calls as texts, volumes in hundredths.
class TSoundRecorder : public IAudioSystem
{
public:
    // The counts are constant because the recorder is a local object of the test: Release must not
    // delete it, and its life ends with the test's scope.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    uint32_t GetRefCount() override { return 1; }
    int32_t Init(uint32_t, int32_t, int32_t, float) override { return 1; }
    // Writes the arguments down in the order of this interface, which differs from the order a
    // script passes them in. Comparing the stored text therefore checks the reordering as well as
    // the values.
    int32_t PlaySound(const char* name, int32_t loop, int32_t unused, int32_t key,
                      int32_t loopPause, float volume, float unused1, float unused2) override
    {
        Calls.push_back("PlaySound(" + std::string(name) + ", " + std::to_string(loop) + ", " +
                        std::to_string(unused) + ", " + std::to_string(key) + ", " +
                        std::to_string(loopPause) + ", " + Hundredths(volume) + ", " +
                        Hundredths(unused1) + ", " + Hundredths(unused2) + ")");
        return 1;
    }
    int32_t PlayNodeSound(const char*, int32_t, int32_t, int32_t, uint32_t, float, float) override
    {
        return 1;
    }
    int32_t StopSound(const char* name, int32_t key) override
    {
        Calls.push_back("StopSound(" + std::string(name) + ", " + std::to_string(key) + ")");
        return 1;
    }
    void IncreaseSound(const char*, int32_t, int32_t, int32_t, float) override {}
    void PauseSound(const char*, int32_t, int32_t) override {}
    void SetSoundVolumeFactor(float) override {}
    void PauseAllSound(int32_t) override {}
    void StopAllSound() override {}
    void SetMusicVolumeFactor(float) override {}
    float GetMusicVolumeFactor(int32_t) override { return 1.0f; }
    float GetSoundVolumeFactor(int32_t) override { return 1.0f; }
    void BeginInterruption() override {}
    void EndInterruption() override {}

    static std::string Hundredths(float value)
    {
        // Half a unit is added away from zero because the cast cuts towards zero. So 0.5 gives
        // "50", and -1.0 becomes -100.5 and then "-100".
        return std::to_string(static_cast<int32_t>(value * 100.0f + (value < 0 ? -0.5f : 0.5f)));
    }

    // Calls stand in the order they arrived, so a test can check sequence and arguments with one
    // comparison.
    std::vector<std::string> Calls;
};

// The Client environment over a fixture data tree in a fresh working folder, in UTC: the
// string table, the text filter and the NPC configuration taken into the core's readers, the
// environment as the logic's, a recording G_ChatMgr and a recording audio system.
class TimeTextMessagesBindingTest : public ClientScriptTest
{
protected:
    // The zone is set before any time is worked out, and paklist.txt is written before Init reads
    // it. The chat recorder is defined last, through the script environment.
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        // The old value is copied into a string because the pointer from getenv may no longer hold
        // it once setenv has run.
        const char* zone = std::getenv("TZ");
        m_hadZone = zone != nullptr;
        if (m_hadZone)
            m_oldZone = zone;
        setenv("TZ", "UTC", 1);
        // Makes the C library take over the changed TZ for its local time functions.
        tzset();
        WriteFile("paklist.txt", "[PakDir]\r\n./res\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
                                 "[Paks]\r\n\r\n[Local]\r\n0\r\n");
        ASSERT_EQ(m_manager.Init("paklist.txt", 0, nullptr), 1);
        SPakfileMgr::SetInstance(&m_manager);
        m_registry = new SLogicCfgMgr();
        SSetLogicCfgMgr(m_registry);
        SSetClientScriptEnv(env.env);
        // The arguments are counted with select('#'), so a nil among them is recorded too instead
        // of ending the list. Each call is added to Seen as "SysMessage(a, b) " with a space at
        // its end, which the expected text has to include.
        Run("Seen = '' G_ChatMgr = {} function G_ChatMgr:SysMessage(...) local t = {}"
            " for i = 1, select('#', ...) do t[i] = tostring((select(i, ...))) end"
            " Seen = Seen .. 'SysMessage(' .. table.concat(t, ', ') .. ') ' end");
    }

    // Audio, host callbacks and the test clock are reset first, then the readers are released
    // before the registry and the pak manager they were loaded through.
    void TearDown() override
    {
        SSetClientAudio(nullptr);
        SSetHostWaitCallback(nullptr, nullptr);
        SSetHostFlashCallback(nullptr);
        STimeClearTestClock();
        SSetClientScriptEnv(nullptr);
        SReleaseClientCfgReaders();
        SSetLogicCfgMgr(nullptr);
        m_registry->Release();
        SPakfileMgr::SetInstance(nullptr);
        m_manager.Shutdown();
        // A zone that was not set before is removed again, since an empty TZ is not the same as
        // none.
        if (m_hadZone)
            setenv("TZ", m_oldZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        std::filesystem::current_path(m_oldCwd);
    }

    // The stream is a temporary that closes at the end of its statement, so the content is on file
    // before a load begins.
    static void WriteFile(const std::string& path, const std::string& content)
    {
        std::filesystem::path file(path);
        if (file.has_parent_path())
            std::filesystem::create_directories(file.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    }

    // The string table (row id - 1 holds the text of id; `period107` the word of id 107), the
    // filter of `filterRows` and the NPC configuration, loaded and taken.
    void InstallTables(const std::vector<std::string>& filterRows = {},
                       const std::string& period107 = Word(107))
    {
        // The two head rows come first; after them the row position alone gives the id.
        std::string texts = "STRING\r\n\r\n";
        // Ids without a text still get a blank row, because skipping one would shift every later
        // id. Id 300, for example, is blank and id 311 is "M".
        for (int32_t id = 1; id <= 340; ++id)
        {
            std::string text;
            if ((id >= 106 && id <= 111) || (id >= 329 && id <= 332))
                text = id == 107 ? period107 : Word(id);
            else if (id == 311)
                text = "M";
            else if (id == 312)
                text = "D";
            else if (id == 5)
                text = "five";
            texts += text + "\r\n";
        }
        WriteFile("settings/stringres.txt", texts);
        // The filter table has a head row and an empty row before its data. A row in filterRows
        // must bring its own tabs, in the order flag, text, list.
        std::string filter = "flag\ttext\tlist\r\n\t\t\r\n";
        for (const std::string& row : filterRows)
            filter += row + "\r\n";
        WriteFile("settings/chat/textfilter.txt", filter);
        // This value is what SNpcComVar(0) answers in the message test.
        WriteFile("settings/npc/npccfg.ini", "[NpcCommonVar]\r\nnpc_drop_persist_time=7\r\n");
        SClientCfgReaders* readers = SGetClientCfgReaders();
        ASSERT_EQ(m_registry->Register("StringRes", SStringResCreator::GetInstance(), 0), 1);
        ASSERT_EQ(m_registry->Register("TextFilter", STextFilterCreator::GetInstance(), 0), 1);
        ASSERT_EQ(m_registry->Register("NpcCfg", SNpcCfgCreator::GetInstance(), 0), 1);
        ASSERT_EQ(m_registry->LoadAll(), 1);
        ASSERT_EQ(STakeClientCfgReader("StringRes", &readers->stringRes), 1);
        ASSERT_EQ(STakeClientCfgReader("TextFilter", &readers->textFilter), 1);
        ASSERT_EQ(STakeClientCfgReader("NpcCfg", &readers->npcCfg), 1);
    }

    // Sets the frame's time to the UTC moment.
    static void At(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                   int32_t second)
    {
        // The test time has to be set before the refresh, which then takes the new moment as the
        // frame's time.
        STimeSetTestTime(Utc(year, month, day, hour, minute, second));
        SRefreshUnixTimeStamp();
    }

    static int64_t Utc(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                       int32_t second)
    {
        // The tm fields count years from 1900 and months from 0, so March 2024 is stored as 124
        // and 2. timegm reads the parts as UTC whatever TZ says, and the zeroed struct leaves
        // daylight saving off.
        std::tm parts{};
        parts.tm_year = year - 1900;
        parts.tm_mon = month - 1;
        parts.tm_mday = day;
        parts.tm_hour = hour;
        parts.tm_min = minute;
        parts.tm_sec = second;
        return static_cast<int64_t>(timegm(&parts));
    }

    TTempDir m_dir;
    std::filesystem::path m_oldCwd;
    SPakfileMgr m_manager;
    SLogicCfgMgr* m_registry = nullptr;
    // Tells a zone that was unset from one that was set to an empty text.
    bool m_hadZone = false;
    std::string m_oldZone;
};

// From an hour upwards just the largest unit is named and the rest is dropped: 3661 seconds give
// one hour, 7260 two hours and 90000, which is 25 hours, one day. Below an hour minutes and
// seconds both appear, so 61 gives "1331w1332w". Zero gives an empty text.
TEST_F(TimeTextMessagesBindingTest, IntervalsNameTheirLargestUnitOrMinutesAndSeconds)
{
    InstallTables();
    const std::vector<std::pair<int64_t, std::string>> cases{
        {0, ""},
        {59, "59" + Word(332)},
        {61, "1" + Word(331) + "1" + Word(332)},
        {3661, "1" + Word(330)},
        {7260, "2" + Word(330)},
        {90000, "1" + Word(329)},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(Eval("STimeIntrvalToStr(" + std::to_string(seconds) + ")"), text) << seconds;
}

TEST_F(TimeTextMessagesBindingTest, TimeTextsNameThePeriodOfTheDay)
{
    InstallTables();
    struct Case
    {
        int32_t hour, minute, period;
        const char* clock;
    };
    // Each case falls into a different period of the day. For 9:05 the whole text is "3M7D 107w
    // 9:05": the hour has no leading zero, the minutes have two digits.
    for (const Case& c : {Case{9, 5, 107, "9:05"}, Case{12, 30, 108, "12:30"},
                          Case{23, 0, 111, "23:00"}, Case{4, 59, 106, "4:59"}})
    {
        const int64_t t = Utc(2024, 3, 7, c.hour, c.minute, 0);
        EXPECT_EQ(Eval("STimeToTimeStr(" + std::to_string(t) + ")"),
                  "3M7D " + Word(c.period) + " " + c.clock)
            << c.clock;
    }
}

TEST_F(TimeTextMessagesBindingTest, ALongPeriodWordIsCutAtACharacterBoundary)
{
    // 200 two-byte characters: the text cannot hold them all.
    std::string word;
    // Makes a word of 400 bytes, well over the 255 the result may have.
    for (int32_t i = 0; i < 200; ++i)
        word += "\xC3\xA9";
    InstallTables({}, word);
    // 9:05 lies in the period named by id 107, the one whose word was replaced.
    const int64_t t = Utc(2024, 3, 7, 9, 5, 0);
    Run("text = STimeToTimeStr(" + std::to_string(t) + ")");
    const std::string text = Eval("text");
    EXPECT_LT(text.size(), 256u);
    EXPECT_EQ(text.compare(0, 5, "3M7D "), 0);
    // Every byte after the head is part of a whole character.
    const std::string rest = text.substr(5);
    // A character has two bytes, so an odd length would mean one was cut in half. The loop below
    // allows nothing but whole characters after the head, so the clock must not appear behind the
    // cut word.
    ASSERT_EQ(rest.size() % 2, 0u) << rest.size();
    for (size_t i = 0; i < rest.size(); i += 2)
        ASSERT_EQ(rest.compare(i, 2, "\xC3\xA9"), 0) << i;
}

// The four numbers are start month, start day, end month and end day. A start later than the end
// runs over the new year: 12/1 to 2/28 holds December 5 and January 15 but not March 1, and 1/20
// to 1/10 leaves out just the days between. The last day counts up to 23:59:00, so 23:59:30 is
// already outside.
TEST_F(TimeTextMessagesBindingTest, MonthDayRangesRunOverTheNewYear)
{
    InstallTables();
    struct Case
    {
        const char* call;
        int32_t month, day, hour, minute, second;
        const char* inside;
    };
    for (const Case& c :
         {Case{"12, 1, 2, 28", 1, 15, 12, 0, 0, "1"}, Case{"12, 1, 2, 28", 12, 5, 12, 0, 0, "1"},
          Case{"12, 1, 2, 28", 3, 1, 12, 0, 0, "0"}, Case{"3, 1, 3, 1", 3, 1, 23, 59, 0, "1"},
          Case{"3, 1, 3, 1", 3, 1, 23, 59, 30, "0"}, Case{"1, 20, 1, 10", 1, 5, 12, 0, 0, "1"},
          Case{"1, 20, 1, 10", 1, 25, 12, 0, 0, "1"}, Case{"1, 20, 1, 10", 1, 15, 12, 0, 0, "0"}})
    {
        At(2024, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(Eval(std::string("SChkInMonthDayRange(") + c.call + ")"), c.inside)
            << c.call << " on " << c.month << "/" << c.day;
    }
    // An hour range that ends before it starts is empty.
    EXPECT_EQ(Eval("SChkInHourMinuteRange(20, 0, 19, 0)"), "0");
}

// A day point is the latest start of a day that begins at the given hour. With hour 5, the moment
// 4:00 belongs to the day before and gives March 6, 5:00, while 5:00 itself starts the new day.
// Without an hour the day starts at midnight, and the first argument adds its 10 seconds.
TEST_F(TimeTextMessagesBindingTest, DayPointsAndDateRecords)
{
    InstallTables();
    const int64_t four = Utc(2024, 3, 7, 4, 0, 0);
    const int64_t five = Utc(2024, 3, 7, 5, 0, 0);
    EXPECT_EQ(Eval("SFixCurPointDayTime(0, " + std::to_string(four) + ", 5)"),
              std::to_string(Utc(2024, 3, 6, 5, 0, 0)));
    EXPECT_EQ(Eval("SFixCurPointDayTime(0, " + std::to_string(five) + ", 5)"),
              std::to_string(five));
    EXPECT_EQ(Eval("SFixCurPointDayTime(10, " + std::to_string(five) + ")"),
              std::to_string(Utc(2024, 3, 7, 0, 0, 10)));

    // The moment is split into a record and joined again, and has to come back unchanged.
    const int64_t t = Utc(2024, 3, 7, 9, 5, 7);
    Run("dt = SFixCurDateTime(" + std::to_string(t) + ")");
    EXPECT_EQ(Eval("table.concat({dt.Year, dt.Month, dt.Day, dt.Hour, dt.Minute, dt.Second}, ' ')"),
              "2024 3 7 9 5 7");
    EXPECT_EQ(Eval("SFixFromDataTime(dt)"), std::to_string(t));
    // The record is Lua's: collecting it frees it (the leak check sees the rest).
    Run("dt = nil collectgarbage('collect')");
}

TEST_F(TimeTextMessagesBindingTest, TheMicrosecondCountIsItsLowWordSigned)
{
    // 2147484 milliseconds are 2147484000 microseconds, just over the largest signed 32-bit
    // number, 2147483647. Less 2^32 that is -2147483296.
    STimeSetTestMilliSecondes(2147484);
    EXPECT_EQ(Eval("SGetMicroSecondesTime()"), "-2147483296");
    STimeSetTestMilliSecondes(1000);
    Run("a = SGetMicroSecondesTime()");
    // Differences stay right as long as the count does not wrap between two readings: 10
    // milliseconds more are 10000 microseconds.
    STimeAdvanceTestMilliSecondes(10);
    EXPECT_EQ(Eval("SGetMicroSecondesTime() - a"), "10000");
    EXPECT_EQ(Eval("SGetMilliSecondes()"), "1010");
}

TEST_F(TimeTextMessagesBindingTest, TheFilterMasksACopyAndReportsListTwoWords)
{
    InstallTables({"0\tbadword\t0", "0\tevil\t2"});
    // The second argument is the character code of the mask: 42 is an asterisk and 35, used below,
    // a hash sign. One mask character replaces each letter, so the text keeps its length.
    Run("text = 'xxbadwordxx' flag, masked = SFilterText(text, 42)");
    EXPECT_EQ(Eval("flag"), "0");
    EXPECT_EQ(Eval("masked"), "xx*******xx");
    // Lua shares equal short strings, so masking in place would change this variable and the
    // literal checked next as well.
    EXPECT_EQ(Eval("text == 'xxbadwordxx'"), "true");
    EXPECT_EQ(Eval("'xxbadwordxx'"), "xxbadwordxx");
    // "evil" is on list 2: it sets the flag to 1 but stays readable. "badword", on list 0, is
    // masked and leaves the flag alone.
    Run("flag, masked = SFilterText('an evil badword', 35)");
    EXPECT_EQ(Eval("flag"), "1");
    EXPECT_EQ(Eval("masked"), "an evil #######");

    EXPECT_EQ(Eval("SIsTextPass('nice', 3)"), "0");
    // An empty text passes as a text but not as a role name.
    EXPECT_EQ(Eval("SIsTextPass('')"), "1");
    EXPECT_EQ(Eval("SIsTextPass('a badword', 0)"), "0");
    EXPECT_EQ(Eval("SIsRoleNamePass('')"), "0");
    EXPECT_EQ(Eval("SIsRoleNamePass('Ayla7')"), "1");
    EXPECT_EQ(Eval("SHashKey('')"), "0");
    // This is the standard CRC-32 of "abc", 0x352441C2, in decimal.
    EXPECT_EQ(Eval("SHashKey('abc')"), "891568578");
}

TEST_F(TimeTextMessagesBindingTest, SystemMessagesReachTheChatScriptWithAFourthZero)
{
    InstallTables();
    // SSysMessageId looks its first argument up in the string table: 5 gives "five", and the blank
    // row 300 still sends a message, with an empty text.
    Run("SSysMessage('hi', 1, 2) SSysMessageId(5, 3, 4) SSysMessageId(300, 1, 2)");
    EXPECT_EQ(Eval("Seen"), "SysMessage(hi, 1, 2, 0) SysMessage(five, 3, 4, 0) "
                            "SysMessage(, 1, 2, 0) ");
    EXPECT_EQ(Eval("SNpcComVar(0)"), "7");
    // An index outside the variables answers -1, below zero as well as above the end.
    EXPECT_EQ(Eval("SNpcComVar(-1)"), "-1");
    EXPECT_EQ(Eval("SNpcComVar(1000)"), "-1");
    Run("SDumpMem('x')");
}

TEST_F(TimeTextMessagesBindingTest, SoundsGoToTheAudioSystemInItsOrder)
{
    // Without an audio system nothing happens.
    Run("SPlaySound('f') SStopSound('f')");

    TSoundRecorder audio;
    SSetClientAudio(&audio);
    // A script passes volume second and loop fourth. In the last call 0.5 arrives as volume 50, 2
    // as 200, 1 as the loop, 3, 7 and 9 as the next three whole numbers and 4 as 400. Left out,
    // they become loop 0, key -1, pause 0 and volume 1.
    Run("SPlaySound('f') SStopSound('f') SPlaySound('g', 0.5, 2, 1, 3, 7, 9, 4)");
    EXPECT_EQ(audio.Calls, (std::vector<std::string>{
                               "PlaySound(f, 0, 0, -1, 0, 100, 100, -100)",
                               "StopSound(f, -1)",
                               "PlaySound(g, 1, 3, 7, 9, 50, 200, 400)",
                           }));
    // The recorder is about to leave its scope, so the global pointer must be cleared before that.
    SSetClientAudio(nullptr);
}

// Host hooks.
int32_t g_waits = 0;
// The callbacks are plain functions without access to the fixture, so they count in globals.
int32_t g_flashes = 0;

int32_t CountWait(void*)
{
    ++g_waits;
    return 1;
}

void CountFlash()
{
    ++g_flashes;
}

TEST_F(TimeTextMessagesBindingTest, TheHostHooksNeedTheClientCore)
{
    // The hooks belong to a running client; before its core exists they are not called.
    g_waits = 0;
    // Globals outlive a test, so both counters start from zero here.
    g_flashes = 0;
    SSetHostWaitCallback(&CountWait, nullptr);
    SSetHostFlashCallback(&CountFlash);
    Run("SGWait() SGFlashWindow() SClientReport()");
    EXPECT_EQ(g_waits, 0);
    EXPECT_EQ(g_flashes, 0);
}
} // namespace
