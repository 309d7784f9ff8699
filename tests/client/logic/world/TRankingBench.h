/*
 * Drives one SClientRankingMgr with message bytes and gathers what it does in return. Load writes
 * the tables, has them read and runs Init; after that a test composes a message with Page, Self or
 * InstRecord and passes it to Receive. The effects come out in separate places: script calls
 * through Journal, point values in m_players.Points and packets through Sent. SetUp points the
 * process-wide log, communication and player services at members of the bench, and TearDown takes
 * them back before those members die.
 */
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientModules.h"
#include "client/logic/common/SStringRes.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SCommunication.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/world/SClientRankingMgr.h"
#include "engine/base/io/SStrOutput.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/core/TMemConnection.h"
#include "tests/client/logic/support/TBytes.h"
#include "tests/client/logic/support/TClientScriptEnv.h"
#include "tests/client/logic/support/TNoPlayerServices.h"
#include "tests/client/logic/support/TToluaTypes.h"
#include "tests/client/logic/world/TRankCfgFixture.h"

// The ranking module on the rank tables with a script environment that
// journals the scripts' callbacks, and the server's messages as bytes.

// The own player's point values as the player module would take them.
class TRankPlayers : public TNoPlayerServices
{
public:
    int32_t GetClientPlayer() override { return Own; }
    // A negative Own stands for no own player: with -1, GetClientPlayer answers -1 and no index is
    // valid, not even -1 itself.
    int32_t IsValid(int32_t playerIndex) override { return playerIndex == Own && Own >= 0; }
    void SetPoint(int32_t playerIndex, int32_t index, int32_t value) override
    {
        // One entry per call, so order and repeats show: SetPoint(4, 2, 100) adds "4:2=100".
        Points.push_back(std::to_string(playerIndex) + ":" + std::to_string(index) + "=" +
                         std::to_string(value));
    }
    int32_t Own = 4;
    std::vector<std::string> Points;
};

// A wire rank record of 54 bytes.
inline std::string Wire(uint16_t rank, const std::string& first, const std::string& second,
                        int16_t a, int16_t b, int32_t value)
{
    // The fields take 2 + 17 + 21 + 2 + 2 + 4 = 48 bytes, and the last resize fills the remaining
    // six with 0x7f. A first text of 17 or more characters, or a second of 21 or more, fills its
    // field and leaves no terminating zero.
    std::string record = U16(rank);
    std::string text1 = first.substr(0, 17);
    text1.resize(17, '\0');
    std::string text2 = second.substr(0, 21);
    text2.resize(21, '\0');
    record += text1 + text2 + U16(uint16_t(a)) + U16(uint16_t(b)) + U32(uint32_t(value));
    record.resize(54, '\x7f');
    return record;
}

// A page of a list: a 16-byte header, then the records. `count` is written as given and not taken
// from `records`, so a test can announce more or fewer records than follow; `tail` puts further
// bytes after the last one.
inline std::string Page(uint16_t version, uint8_t dataType, int16_t list, uint8_t count,
                        uint32_t scoreType, int32_t label, const std::vector<std::string>& records,
                        const std::string& tail = "")
{
    std::string message{char(99), char(0)};
    message += U16(version);
    message += char(dataType);
    message += U16(uint16_t(list));
    message += char(count);
    message += U32(scoreType) + U32(uint32_t(label));
    for (const std::string& record : records)
        message += record;
    return message + tail;
}

// The own record's message: 15 header bytes, then one record. Unlike Page it carries no version
// and no count, and its label is 16 bits wide instead of 32.
inline std::string Self(uint8_t dataType, int16_t list, int16_t label, uint32_t scoreType,
                        uint32_t extra, const std::string& record, const std::string& tail = "")
{
    std::string message{char(99), char(4), char(dataType)};
    message += U16(uint16_t(list)) + U16(uint16_t(label)) + U32(scoreType) + U32(extra) + record;
    return message + tail;
}

// Five players of 39 bytes each follow the 14 leading bytes, which makes 209 bytes. The number
// after the name is 1 for the first player and 0 for the others.
inline std::string InstRecord(uint8_t sub, uint32_t key, int32_t members, uint32_t time)
{
    std::string message{char(99), char(sub)};
    message += U32(key) + U32(uint32_t(members)) + U32(time);
    for (int32_t i = 0; i < 5; ++i)
    {
        std::string name = "p" + std::to_string(i);
        // The last player's name fills its field with no zero.
        name.resize(35, i == 4 ? 'z' : '\0');
        message += name + U32(i == 0 ? 1 : 0);
    }
    return message;
}

class TRankingBench : public TRankCfgFixture
{
protected:
    void SetUp() override
    {
        TRankCfgFixture::SetUp();
        // The time zone is pinned so that a date text comes out the same on any machine; tzset
        // makes the C library take the new TZ.
        setenv("TZ", "UTC", 1);
        tzset();
        STimeSetTestMilliSecondes(5000);
        SSetClientLog(&m_log);
        SSetCommunication(&m_comm);
        SLogicEnv::Get().playerServices = &m_players;
        TDeclareToluaTypes(m_script.Env()->GetLuaState(),
                           {"SClientRankingMgr", "SRkLsRecord", "SClientInstRkLsdata"});
        // Each recorder turns a call into one line of its name and arguments. Userdata and tables
        // print as fixed words, since their addresses change from run to run, and select('#')
        // counts nils too: a userdata, 3 and nil passed to Sync give "Sync obj 3 nil". The
        // recorders look up the global Log at call time, which is why replacing that table empties
        // the journal.
        m_script.Run(R"(
            Log = {}
            local function rec(name)
                return function(...)
                    local t = {name}
                    for i = 1, select('#', ...) do
                        local v = select(i, ...)
                        local kind = type(v)
                        t[#t + 1] = kind == 'userdata' and 'obj' or kind == 'table' and 'self'
                                    or tostring(v)
                    end
                    Log[#Log + 1] = table.concat(t, ' ')
                end
            end
            OnPlayerEvent = {}
            for _, n in ipairs{'OnSearchRank', 'OnSearchSelfRank', 'OnInstTime', 'OnFirstKill',
                               'OnNotifyFirstKill', 'OnNotifyInstTime'} do
                OnPlayerEvent[n] = rec(n)
            end
            G_RankMgr = {ProcessSyncRankInfo = rec('Sync'), ProcessSyncSelfRankInfo = rec('SyncSelf'),
                         Unit = rec('Unit'), OnExit = rec('OnExit')}
            G_ChatMgr = {SysMessage = rec('SysMessage')}
        )");
    }

    void TearDown() override
    {
        SLogicEnv::Get().playerServices = nullptr;
        m_comm.Reset();
        SSetCommunication(nullptr);
        SSetClientLog(nullptr);
        STimeClearTestClock();
        TRankCfgFixture::TearDown();
    }

    // The string texts: cell formats 11 to 15, the time text (ranking text 39 is id 611), the
    // "not cached" text (ranking text 1 is id 167) and the date 2218.
    void WriteTexts(const std::string& dateFormat = "%d-%d-%d")
    {
        std::vector<std::string> rows{"STRING", ""};
        for (int32_t id = 1; id <= 2218; ++id)
        {
            std::string text = "t" + std::to_string(id);
            if (id >= 11 && id <= 15)
                text = "c" + std::to_string(id - 11) + "<%s>";
            else if (id == 611)
                text = "%dm%ds";
            else if (id == 2218)
                text = dateFormat;
            rows.push_back(text);
        }
        WriteGameFile("settings/stringres.txt", Rows(rows));
        m_registry->Register("StringRes", SStringResCreator::GetInstance(), 0);
    }

    // List 1 (cached pages, labels of score types 5, 3, 18, 7) and list 2 (disabled); every
    // label's columns use the formats 11 to 15 with string type 0, but label 2's (from 1)
    // column 2 has string type 1 and column 4 string type 2.
    void Load(const std::string& dateFormat = "%d-%d-%d")
    {
        WriteTexts(dateFormat);
        TRankList cached;
        cached.often = 1;
        cached.order = 5;
        // The third number of a label picks its column set, counted from 1: the label "three" has
        // 2 and so gets `mixed`, the others get `formats`.
        cached.labels = {{"five", 5, 1}, {"three", 3, 2}, {"time", 18, 1}, {"arena", 7, 1}};
        TRankList disabled;
        disabled.enable = 0;
        TRankList plain;
        plain.order = 1;
        plain.labels = {{"five", 5, 1}, {"nine", 9, 1}};
        const std::vector<TRankCol> formats{{1, 0, 11, "a", 1},
                                            {1, 0, 12, "b", 1},
                                            {1, 0, 13, "c", 1},
                                            {1, 0, 14, "d", 1},
                                            {1, 0, 15, "e", 1}};
        std::vector<TRankCol> mixed = formats;
        mixed[2].strType = 1;
        mixed[4].strType = 2;
        WriteRankTables({cached, disabled, plain}, {formats, mixed});
        // WriteTexts registered the string table ahead of this load, and its reader is taken after
        // it; Init comes last. A failing ASSERT leaves Load alone, and the calling test goes on
        // unless it checks for a fatal failure.
        ASSERT_EQ(LoadRankTables(), 1);
        ASSERT_EQ(STakeClientCfgReader("StringRes", &SGetClientCfgReaders()->stringRes), 1);
        ASSERT_EQ(m_mgr.Init(), 1);
        m_script.Run("Log = {}");
    }

    // The journal of script calls since the last look, joined by " | ".
    std::string Journal()
    {
        m_script.Run("Journal = table.concat(Log, ' | '); Log = {}");
        return m_script.Text("Journal");
    }

    // Delivers the message in a block of exactly its size, so that a read past it is caught.
    void Receive(const std::string& message)
    {
        const std::vector<uint8_t> bytes(message.begin(), message.end());
        m_mgr.OnMsg(bytes.data(), uint32_t(bytes.size()));
    }

    static std::string Cells(const SRkLsRecord* record)
    {
        if (!record)
            return "<null>";
        std::string text;
        for (int32_t i = 0; i < SRkLsRecord::CELL_COUNT; ++i)
            text += std::string(i ? "," : "") + record->GetColInfo(i);
        return text;
    }

    std::vector<std::string> Sent() const
    {
        // Takes nothing away: unlike Journal, a second call shows the earlier packets again.
        std::vector<std::string> sent;
        for (const std::string& packet : m_connection.Sent)
            sent.push_back(Hex(packet));
        return sent;
    }

    TClientScriptEnv m_script;
    SStrOutput m_log;
    SCommunication m_comm;
    TMemConnection m_connection;
    TRankPlayers m_players;
    SClientRankingMgr m_mgr;
};
