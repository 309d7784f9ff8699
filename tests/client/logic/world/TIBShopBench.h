/*
 * Surrounds the shop module with fakes that record what it does. A server message is built with
 * Good and Result and handed over by Receive; the module's reaction then shows in the script
 * journal, in the call list of the NPC fake or as frames on the memory connection. TakeSent and
 * Call both return hex text, so a sent request can be compared directly with the expected one.
 * SetUp installs the globals before the module is initialized, and TearDown clears them while the
 * fixture's members still exist.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientModules.h"
#include "client/logic/common/SStringRes.h"
#include "client/logic/core/SC2SRPCCaller.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SCommunication.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/world/SClientIBShop.h"
#include "engine/base/io/SStrOutput.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/common/TCoreCfgFixture.h"
#include "tests/client/logic/core/TMemConnection.h"
#include "tests/client/logic/support/TBytes.h"
#include "tests/client/logic/support/TClientScriptEnv.h"
#include "tests/client/logic/support/TNoNpcServices.h"
#include "tests/client/logic/support/TNoPlayerServices.h"
#include "tests/client/logic/support/TToluaTypes.h"

// The item-bill shop module on a core with the string table, a script
// environment that journals the scripts' callbacks, and the server's
// messages as bytes.

// The own player (index 0) and its NPC 7.
class TShopPlayers : public TNoPlayerServices
{
public:
    int32_t GetClientPlayer() override { return 0; }
    int32_t GetNpc(int32_t playerIndex) override { return playerIndex == 0 ? OwnNpc : -1; }
    // A test can change this to give the player another NPC; TShopNpcs then reports that index as
    // invalid and its template as 0.
    int32_t OwnNpc = 7;
};

// NPC 7 of template 55 with figure parts 100 .. 103; the model NPC of a slot is 9. Model calls
// are journaled.
class TShopNpcs : public TNoNpcServices
{
public:
    int32_t IsValid(int32_t npcIndex) override { return npcIndex == 7; }
    int32_t GetTemplateId(int32_t npcIndex) override { return npcIndex == 7 ? 55 : 0; }
    int32_t InitModel(int32_t slot, int32_t templateId) override
    {
        Calls.push_back("init " + std::to_string(slot) + " " + std::to_string(templateId));
        // Differs from the player's NPC 7, so the journal tells a figure change on the model from
        // one on the player.
        return 9;
    }
    void UnitModel(int32_t slot) override { Calls.push_back("unit " + std::to_string(slot)); }
    int32_t GetFigure(int32_t npcIndex, int32_t part) override
    {
        return npcIndex == 7 ? 100 + part : 0;
    }
    void ChgFigure(int32_t npcIndex, int32_t part, int32_t resourceId) override
    {
        // Giving the model part 1 of NPC 7 is journaled as "figure 9 1 101".
        Calls.push_back("figure " + std::to_string(npcIndex) + " " + std::to_string(part) + " " +
                        std::to_string(resourceId));
    }
    std::vector<std::string> Calls;
};

// A goods entry of 362 bytes and its tail.
inline std::string Good(uint32_t sellId, const std::string& name, int16_t price,
                        const std::string& tail = "")
{
    std::string entry = U32(sellId);
    std::string text = name;
    // The name field is always 32 bytes: a shorter name is filled up with zeros, a longer one is
    // cut and has no closing zero.
    text.resize(32, '\0');
    entry += text;
    entry += U32(11) + U32(12) + U32(13) + U32(14); // template id
    entry += U16(0xFFFE);                           // limit 0: -2
    entry += char(3);                               // tag
    entry += char(4);                               // cut
    // The cast keeps the bits of a negative price, so -1 is sent as 0xFFFF.
    entry += U16(uint16_t(price));
    entry += char(0);
    entry += U16(0) + U16(0); // limits A and B
    entry += U32(3600);       // limit time
    entry += U16(5);          // limit C
    entry += char(1);         // can use bind
    // The fields up to here take 70 bytes, and zeros fill the entry to 102, where the description
    // starts. With its 256 bytes and the 4 of the tail length this makes 362.
    entry.resize(102, '\0');
    entry += std::string(256, 'd'); // description without a zero
    // The length goes ahead of the tail, so an entry without a tail ends in a zero length and the
    // next entry follows at once.
    entry += U32(uint32_t(tail.size())) + tail;
    return entry;
}

// A server answer with a head of nine bytes before the entries. The count is written as given and
// not taken from goods, so a test can announce more or fewer entries than it sends.
inline std::string Result(uint8_t count, uint8_t mode, const std::vector<std::string>& goods)
{
    // The braces build a string of exactly two characters, the second of them zero; a plain text
    // literal would stop at that zero.
    std::string message{char(100), char(0)};
    message += U16(1) + U16(2);
    message += char(count);
    message += char(3);
    message += char(mode);
    for (const std::string& good : goods)
        message += good;
    return message;
}

class TIBShopBench : public TCoreCfgFixture
{
protected:
    void SetUp() override
    {
        TCoreCfgFixture::SetUp();
        // Each text carries its own number, t1 to t400, so a test can tell from a message which
        // string was looked up.
        std::vector<std::string> rows{"STRING", ""};
        for (int32_t id = 1; id <= 400; ++id)
            rows.push_back("t" + std::to_string(id));
        WriteGameFile("settings/stringres.txt", Rows(rows));
        ASSERT_EQ(Install("StringRes", SStringResCreator::GetInstance(),
                          &SGetClientCfgReaders()->stringRes),
                  1);
        // A set clock makes times in the module's output the same on every run.
        STimeSetTestMilliSecondes(5000);
        SSetClientLog(&m_log);
        SSetTimeTaskScheduler(&m_scheduler);
        SSetCommunication(&m_comm);
        SSetClientModules(&m_modules);
        m_modules.GetLoginMgr().SetLoginState(10);
        m_comm.SetConnection(&m_connection);
        SLogicEnv::Get().playerServices = &m_players;
        SLogicEnv::Get().npcServices = &m_npcs;
        TDeclareToluaTypes(m_script.Env()->GetLuaState(), {"SClientIBShop", "SClientIbItemDesc"});
        // rec returns a function that logs its name and arguments as one line. Objects become obj
        // and any table becomes self, so a method call with the number 7 reads "OnBuySuc self 7".
        // Counting with select keeps nil arguments in the line.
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
            OnIBEvent = {}
            for _, n in ipairs{'OnSearchRet', 'OnSearchIBRet', 'OnBuySuc', 'OnOpRet',
                               'OnIBOperRet'} do
                OnIBEvent[n] = rec(n)
            end
            G_IbMgr = {SyncSearchData = rec('Sync')}
            G_ChatMgr = {SysMessage = rec('SysMessage')}
        )");
        // Comes last, when the string table, the script callbacks and the global services are all
        // in place.
        ASSERT_EQ(m_shop.Init(), 1);
    }

    void TearDown() override
    {
        // The fixture's members are destroyed only after TearDown, so no global is left pointing
        // at a destroyed one. The connection is dropped from m_comm while both still exist.
        SLogicEnv::Get().npcServices = nullptr;
        SLogicEnv::Get().playerServices = nullptr;
        m_comm.Reset();
        SSetClientModules(nullptr);
        SSetCommunication(nullptr);
        SSetTimeTaskScheduler(nullptr);
        SSetClientLog(nullptr);
        STimeClearTestClock();
        TCoreCfgFixture::TearDown();
    }

    // Returns the callbacks since the last call, joined with " | ", or an empty text when there
    // were none. The recorders look up the global Log on each call, so they go on writing into the
    // fresh table.
    std::string Journal()
    {
        m_script.Run("Journal = table.concat(Log, ' | '); Log = {}");
        return m_script.Text("Journal");
    }

    // Delivers the message in a block of exactly its size, so that a read past it is caught.
    void Receive(const std::string& message)
    {
        const std::vector<uint8_t> bytes(message.begin(), message.end());
        m_shop.OnMsg(bytes.data(), uint32_t(bytes.size()));
    }

    // The named calls sent so far, without their envelope, acknowledging each so that the next
    // queued one goes out.
    std::vector<std::string> TakeSent()
    {
        std::vector<std::string> calls;
        // The size is read anew on each round, because an acknowledgement can add the next queued
        // frame to Sent.
        while (m_taken < m_connection.Sent.size())
        {
            const std::string& frame = m_connection.Sent[m_taken++];
            // The hex text is made before the acknowledgement, since frame refers into Sent, which
            // may grow then. A frame shorter than five bytes would make substr throw.
            calls.push_back(Hex(frame.substr(5)));
            m_comm.OnRequestAck(++m_acked, 0);
        }
        return calls;
    }

    // A named call as the module should send it: the head, then the values `pack` writes.
    static std::string Call(const char* name, const std::function<void(SScriptValPacker&)>& pack)
    {
        // The real caller class does the packing, so the expected bytes follow its format. The
        // five bytes added to the length bring the head into the text.
        SC2SRPCCaller<SRPC_NATIVE_SIZE> caller(name);
        pack(caller);
        return Hex(std::string(caller.GetBuffer(), size_t(5 + caller.GetLength())));
    }

    // The request expected for SearchWith with a2 = 2 and the default a8. The mask takes the third
    // place, and the fifth and tenth values are packed as unsigned.
    static std::string SearchCall(int32_t mask)
    {
        return Call("IBSpSrch",
                    [mask](SScriptValPacker& p)
                    {
                        p.PushInt(1);
                        p.PushInt(2);
                        p.PushInt(mask);
                        p.PushInt(4);
                        p.PushUInt(5);
                        p.PushInt(6);
                        p.PushInt(7);
                        p.PushString("x");
                        p.PushString("y");
                        p.PushUInt(10);
                    });
    }

    // Varies only the second, third and eighth arguments; the fixed ones match the values in
    // SearchCall.
    void SearchWith(int32_t a2, int32_t a3, const char* a8 = "x")
    {
        m_shop.Search(1, a2, a3, 4, 5, 6, 7, a8, "y", 10);
    }

    TClientScriptEnv m_script;
    SStrOutput m_log;
    STimeTaskScheduler m_scheduler;
    SCommunication m_comm;
    SClientModules m_modules;
    TMemConnection m_connection;
    TShopPlayers m_players;
    TShopNpcs m_npcs;
    // Declared last and so destroyed first, while the other members still exist but the globals
    // are already cleared.
    SClientIBShop m_shop;
    // Both counters run on through the whole test: m_taken is the next frame to read, and m_acked
    // the last request number acknowledged, starting with 1.
    size_t m_taken = 0;
    uint32_t m_acked = 0;
};
