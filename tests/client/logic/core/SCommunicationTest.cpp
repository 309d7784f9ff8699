/*
 * Feeds raw message bytes to an SCommunication and checks what it routes, sends, logs and raises
 * as script events. Incoming traffic enters either through Dispatch, which returns 1 for accepted
 * and 0 for refused, or through Poll, which drains a TMemConnection. Outgoing requests go through
 * SSendMsgToServer, either unchanged or through a queue that numbers them and sends one at a time
 * until it is acknowledged. The fixture installs the core, the modules, the log and the compressor
 * as globals, because the free functions under test reach them that way. Time moves only when a
 * test sets the millisecond clock or the calendar clock, so limits are checked to the exact unit.
 */
#include "client/logic/core/SCommunication.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientModules.h"
#include "client/logic/assembly/SClientServices.h"
#include "client/logic/core/IClientLogicModule.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SEfStatMgr.h"
#include "engine/base/codec/SMLZOCompressor.h"
#include "engine/base/io/SStrOutput.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/core/TCoreEvents.h"
#include "tests/client/logic/core/TMemConnection.h"
#include "tests/client/logic/support/TBytes.h"
#include "tests/client/logic/support/TClientScriptEnv.h"
#include "tests/client/logic/support/TScriptLoader.h"

namespace
{
// The test clocks start here: milliseconds, and the calendar seconds.
constexpr uint32_t START_MS = 100000;
constexpr int64_t START_TIME = 1400000000;

// Records the messages routed to it as "id:length".
class TRecModule : public IClientLogicModule
{
public:
    int32_t Init() override { return 1; }
    void UnInit() override {}
    uint32_t DumpMemory(SOutput*) override { return 0; }
    void OnMsg(const uint8_t* message, uint32_t length) override
    {
        // Reading message[0] needs at least one byte, which holds because Dispatch refuses a
        // length of 0.
        Messages.push_back(std::to_string(message[0]) + ":" + std::to_string(length));
        // Drops the connection from inside a handler, while the core is still walking the packet
        // or container that held the message.
        if (DropOnMsg)
            SDisconnected();
    }

    std::vector<std::string> Messages;
    bool DropOnMsg = false;
};

// LZO1X-packs bytes with the engine's compressor.
std::string Packed(const std::string& bytes)
{
    SMLZOCompressor lzo;
    // The buffer starts at the worst-case size because packing can make short input longer.
    // Compress takes the room in length and leaves the packed size there, and the resize cuts the
    // unused tail, which would otherwise count as part of the message.
    std::string out(SMLZOCompressor::GetWorstCaseSize(uint32_t(bytes.size())), '\0');
    uint32_t length = uint32_t(out.size());
    EXPECT_EQ(lzo.Compress(&out[0], &length, bytes.data(), uint32_t(bytes.size())), 1);
    out.resize(length);
    return out;
}

// A container body of sub-messages, each behind its 16-bit length.
std::string Body(const std::vector<std::string>& messages)
{
    // The length counts the message alone, not its own two bytes, so 60 AA takes four bytes in the
    // body.
    std::string body;
    for (const std::string& message : messages)
        body += U16(uint32_t(message.size())) + message;
    return body;
}

std::string Container(const std::vector<std::string>& messages)
{
    // Id 0 marks a container. The second byte tells a plain body (00) from a packed one (01).
    return Bytes("00 00") + Body(messages);
}

std::string PackedContainer(const std::vector<std::string>& messages)
{
    // Only the body is packed. The two leading bytes stay readable, since they decide whether to
    // unpack at all.
    return Bytes("00 01") + Packed(Body(messages));
}

std::string PingReply(uint32_t stamp)
{
    // One id byte and a 32-bit stamp make 5 bytes, the fixed length of id 1. The core subtracts
    // the stamp from the millisecond clock to get the delay.
    return Bytes("01") + U32(stamp);
}

class SCommunicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        STimeSetTestMilliSecondes(START_MS);
        STimeSetTestTime(START_TIME);
        // Must follow STimeSetTestTime, so that the cached stamp matches the test calendar. Tests
        // that move the calendar later repeat this pair of calls.
        SRefreshUnixTimeStamp();
        SSetClientLog(&m_log);
        SSetCommunication(&m_comm);
        SSetClientModules(&m_modules);
        // The player module serves the others as in the client: the world clearing it routes
        // asks the NPC set, which asks it for the own player.
        SClientServices::InstallModuleServices(&m_modules.GetPlayerSet());
        SSetLZOCompressor(&m_lzo);
        SSetCurNetState(0);
        // Without this call ids 104 to 255 have the fixed length 0, which refuses them. Tests of
        // that state build a second SCommunication and leave the call out.
        m_comm.OpenHighIds();
        InstallCoreEventRecorder(m_script);
    }
    void TearDown() override
    {
        // The globals point at members of this fixture, so they are cleared before those members
        // are destroyed. The clearing does not depend on what a test left installed, so a test may
        // set the core or the compressor to null itself.
        SSetLZOCompressor(nullptr);
        SClientServices::UninstallModuleServices(&m_modules.GetPlayerSet());
        SSetClientModules(nullptr);
        SSetCommunication(nullptr);
        SSetClientLog(nullptr);
        STimeClearTestClock();
    }

    // From a copy of exactly the message's size, so that a read past it is caught.
    int32_t Dispatch(const std::string& message)
    {
        std::vector<uint8_t> bytes(message.begin(), message.end());
        return m_comm.Dispatch(bytes.data(), uint32_t(bytes.size()));
    }
    // Returns the events raised since the last call, joined by commas, and forgets them. A second
    // call with nothing in between gives an empty text.
    std::string Events() { return TakeCoreEvents(m_script); }
    std::string TakeLog()
    {
        // The log only grows, so m_logTaken remembers how much was handed out and each call
        // returns just the text added since.
        std::string text = m_log.GetString().substr(m_logTaken);
        m_logTaken = m_log.GetString().size();
        return text;
    }
    // The sent packets that are not pings, as hexadecimal texts.
    std::vector<std::string> SentRequests(const TMemConnection& connection)
    {
        // Poll may add a ping (first byte 1) of its own. Leaving pings out keeps the expected
        // lists of requests independent of the ping period.
        std::vector<std::string> sent;
        for (const std::string& packet : connection.Sent)
            if (packet[0] != 1)
                sent.push_back(Hex(packet));
        return sent;
    }
    // Installs the connection and forgets the events that raised.
    void Connect(TMemConnection& connection)
    {
        m_comm.SetConnection(&connection);
        Events();
    }

    // Declared first, so it is built before the core and the modules and destroyed after them.
    TClientScriptEnv m_script;
    SStrOutput m_log;
    size_t m_logTaken = 0;
    SCommunication m_comm;
    SClientModules m_modules;
    SMLZOCompressor m_lzo;
    TRecModule m_module;
};

// The lengths include the id byte, so {14, 1} is a message of the id alone. An id outside the
// table gives -1, meaning that the length is not fixed.
TEST_F(SCommunicationTest, FixedLengthTable)
{
    const std::map<int, int> fixed = {
        {1, 5},   {4, 78},  {7, 9},   {8, 13},  {10, 2},   {11, 74}, {12, 278}, {13, 9},  {14, 1},
        {15, 7},  {16, 3},  {17, 2},  {18, 6},  {19, 505}, {20, 5},  {22, 1},   {26, 6},  {27, 21},
        {28, 8},  {32, 36}, {33, 5},  {34, 32}, {35, 22},  {36, 21}, {37, 12},  {38, 13}, {39, 15},
        {40, 13}, {41, 12}, {42, 13}, {43, 5},  {44, 27},  {45, 19}, {46, 34},  {47, 9},  {48, 21},
        {49, 41}, {50, 29}, {51, 27}, {53, 25}, {54, 11},  {55, 5},  {56, 17},  {57, 26}, {58, 26},
        {59, 20}, {60, 11}, {61, 8},  {62, 5},  {63, 17},  {66, 7},  {67, 7},   {68, 9},  {69, 20},
        {70, 17}, {71, 9},  {72, 25}, {73, 6},  {75, 7},   {77, 17}, {78, 47},  {79, 52}, {80, 27},
        {82, 22}, {84, 5},  {86, 11}, {87, 12}, {88, 9},   {89, 10}, {91, 4},   {93, 10}, {103, 5}};
    // OpenHighIds is left out for this one. Its high ids report 0, and as Dispatch refuses empty
    // messages, no real length can equal that.
    SCommunication fresh;
    for (int id = 0; id < 256; ++id)
    {
        auto entry = fixed.find(id);
        int expected = entry != fixed.end() ? entry->second : -1;
        EXPECT_EQ(m_comm.GetFixedLength(uint8_t(id)), expected) << id;
        // Before the network set-up no message of ids 104 to 255 can match.
        EXPECT_EQ(fresh.GetFixedLength(uint8_t(id)), id >= 104 ? 0 : expected) << id;
    }
}

TEST_F(SCommunicationTest, LengthsRefusedOrRouted)
{
    m_modules.Register(&m_module, 12, 12);
    // 0x0C is id 12, whose fixed length is 278. One byte less or more is refused before the module
    // sees it, and only the exact length is delivered.
    EXPECT_EQ(Dispatch(std::string(277, '\x0C')), 0);
    EXPECT_EQ(Dispatch(std::string(279, '\x0C')), 0);
    EXPECT_TRUE(m_module.Messages.empty());
    EXPECT_EQ(Dispatch(std::string(278, '\x0C')), 1);
    EXPECT_EQ(m_module.Messages, std::vector<std::string>{"12:278"});

    // Ids without a fixed length and without a module: accepted, dropped.
    for (uint8_t id : {96, 101, 200, 255})
        for (size_t length : {1, 7, 300})
            EXPECT_EQ(Dispatch(std::string(length, char(id))), 1) << int(id) << " " << length;
    EXPECT_EQ(m_module.Messages.size(), 1u);

    EXPECT_EQ(m_comm.Dispatch(nullptr, 5), 0);
    // Id 96 has no fixed length, so the length 0 is the only reason for the refusal.
    uint8_t byte = 96;
    EXPECT_EQ(m_comm.Dispatch(&byte, 0), 0);

    // Before the network set-up the high ids are refused.
    SCommunication fresh;
    // The set-up core accepted id 200 in the loop above. Here its fixed length is 0, which a
    // 3-byte message does not match.
    std::vector<uint8_t> message(3, 200);
    EXPECT_EQ(fresh.Dispatch(message.data(), 3), 0);
}

TEST_F(SCommunicationTest, ContainersRouteTheirSubMessages)
{
    m_modules.Register(&m_module, 12, 12);
    m_modules.Register(&m_module, 96, 96);
    m_comm.ResetPingSamples(1);
    // Measuring starts to accept stamps at START_MS + 10000. The clock goes to START_MS + 10100,
    // so a stamp right at the accept time counts and gives a delay of 100.
    STimeAdvanceTestMilliSecondes(10100);
    uint32_t stamp = START_MS + 10000;
    // The ping is handled, the id-12 message of the wrong length skipped.
    const std::vector<std::string> messages = {PingReply(stamp), Bytes("0C") + std::string(9, 'x'),
                                               Bytes("60 01 02")};
    // A sub-message refused for its own length does not fail the container: the result is still 1,
    // and the id-96 message behind it is routed.
    EXPECT_EQ(Dispatch(Container(messages)), 1);
    EXPECT_EQ(Events(), "Ping 100");
    EXPECT_EQ(m_module.Messages, std::vector<std::string>{"96:3"});

    EXPECT_EQ(Dispatch(PackedContainer(messages)), 1);
    EXPECT_EQ(Events(), "Ping 100");
    EXPECT_EQ(m_module.Messages, (std::vector<std::string>{"96:3", "96:3"}));

    // An empty container is accepted.
    EXPECT_EQ(Dispatch(Bytes("00 00")), 1);
    EXPECT_EQ(Dispatch(Bytes("00 01") + Packed("")), 1);
}

// Where the lengths in a body do not add up, nothing is routed, not even the valid sub-message in
// front. The body therefore has to be checked to its end before the first sub-message goes out.
TEST_F(SCommunicationTest, BrokenContainersAreRefusedWhole)
{
    m_modules.Register(&m_module, 96, 96);
    const std::string good = Bytes("60 AA");
    // Two bytes short of the unpack size, which leaves room for the length in front. The body is
    // then exactly 12286 + 2 = 12288 bytes, and one more byte in the message exceeds the room.
    const std::string big(SCommunication::UNPACK_SIZE - 2, '\x60');
    // In the plain case a length of 5 is followed by only 2 bytes, and in the packed one a length
    // of 9 by a single byte. Both put a good sub-message first, to show that it is held back as
    // well.
    const struct
    {
        const char* name;
        std::string message;
    } cases[] = {
        {"one byte", Bytes("00")},
        {"length past the body", Bytes("00 00") + Body({good}) + Bytes("05 00 60 01")},
        {"a single byte where a length is due", Bytes("00 00") + Body({good}) + Bytes("03")},
        {"packed without a valid body", Bytes("00 01 11 22 33")},
        {"packed past the unpack size", Bytes("00 01") + Packed(Body({big + "x"}))},
        {"packed with a length past the body",
         Bytes("00 01") + Packed(Body({good}) + Bytes("09 00 60"))},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Dispatch(c.message), 0) << c.name;
        // The list is not cleared between the cases, so a message routed by one of them would also
        // fail those after it.
        EXPECT_TRUE(m_module.Messages.empty()) << c.name;
    }
    // A body that fills the unpack room exactly is routed.
    EXPECT_EQ(Dispatch(Bytes("00 01") + Packed(Body({big}))), 1);
    EXPECT_EQ(m_module.Messages, std::vector<std::string>{"96:12286"});

    // Without a compressor a packed container breaks the protocol.
    SSetLZOCompressor(nullptr);
    EXPECT_EQ(Dispatch(Bytes("00 01") + Packed(Body({good}))), 0);
}

TEST_F(SCommunicationTest, ContainersNestFourDeep)
{
    m_modules.Register(&m_module, 96, 96);
    // Levels 1 .. depth, alternating packed and plain, with a message inside.
    auto nested = [](int depth)
    {
        // Built from the inside out: the loop ends with level 1, which becomes the outermost
        // container. Odd levels are plain and even ones packed, so the depth limit is seen to
        // count both kinds together.
        std::string message = Bytes("60 01");
        for (int level = depth; level >= 1; --level)
            message = level % 2 ? Container({message, Bytes("60 02")})
                                : PackedContainer({message, Bytes("60 02")});
        return message;
    };
    EXPECT_EQ(Dispatch(nested(4)), 1);
    // One 60 02 from each of the four levels and the innermost 60 01 make five messages.
    EXPECT_EQ(m_module.Messages.size(), 5u);
    m_module.Messages.clear();
    // The fifth level is refused like a bad sub-message; the four around it
    // still route the rest.
    EXPECT_EQ(Dispatch(nested(5)), 1);
    // The fifth container is lost with both messages inside it. The 60 02 of each of the four
    // outer levels remains.
    EXPECT_EQ(m_module.Messages.size(), 4u);
    // A broken sub-container is skipped, the sub-messages around it go.
    m_module.Messages.clear();
    // The middle sub-message is a container of one byte, too short for its second header byte. It
    // is skipped and the result stays 1, while the same byte sent as a whole message is refused.
    EXPECT_EQ(Dispatch(Container({Bytes("60"), Bytes("00"), Bytes("60")})), 1);
    EXPECT_EQ(m_module.Messages.size(), 2u);
}

TEST_F(SCommunicationTest, PingRepliesMeasured)
{
    // Measuring is off from the start.
    EXPECT_EQ(Dispatch(PingReply(START_MS - 100)), 1);
    EXPECT_EQ(Events(), "");

    // Turns measuring on and sets the accept time to 10000 ms from now. Replies stamped before
    // that time are not measured.
    SResetPingSamples(1);
    EXPECT_EQ(m_comm.GetPingAcceptTime(), START_MS + 10000);
    STimeAdvanceTestMilliSecondes(10000 + 1501);
    uint32_t now = START_MS + 11501;
    // The stamp is START_MS + 10000, which meets the accept time, so the delay of 1501 alone rules
    // it out. The next reply carries a stamp ahead of the clock and gives no sample either.
    Dispatch(PingReply(now - 1501));
    Dispatch(PingReply(now + 1));
    EXPECT_EQ(Events(), "");
    STimeSetTestMilliSecondes(now + 10000);
    // Below the accept time, though young enough: ignored.
    Dispatch(PingReply(START_MS + 9999));
    EXPECT_EQ(Events(), "");
    STimeSetTestMilliSecondes(now);
    // A delay of 1500 is the longest that counts. Its stamp, START_MS + 10001, lies past the
    // accept time.
    Dispatch(PingReply(now - 1500));
    EXPECT_EQ(Events(), "Ping 1500");

    // Starts over with an empty list and moves the accept time to START_MS + 21501. After the
    // advance the clock is at START_MS + 31501, so even the oldest stamp below, 700 ms back, is
    // accepted.
    SResetPingSamples(1);
    STimeAdvanceTestMilliSecondes(20000);
    now = START_MS + 31501;
    for (uint32_t delay : {100, 200, 300, 400, 500, 600, 700})
        Dispatch(PingReply(now - delay));
    // The events match the mean of the samples kept, at most six. After 600 that is (100 + ... +
    // 600) / 6 = 350. The seventh pushes out the 100, leaving 200 to 700 with a mean of 450.
    EXPECT_EQ(Events(), "Ping 100, Ping 150, Ping 200, Ping 250, Ping 300, Ping 350, Ping 450");
    EXPECT_EQ(m_comm.GetPingSamples(), (std::deque<int32_t>{200, 300, 400, 500, 600, 700}));

    SResetPingSamples(0);
    EXPECT_EQ(m_comm.GetPingAcceptTime(), 0u);
    EXPECT_TRUE(m_comm.GetPingSamples().empty());
    Dispatch(PingReply(now - 10));
    EXPECT_EQ(Events(), "");
}

TEST_F(SCommunicationTest, ClientPingEverySixSeconds)
{
    TMemConnection connection;
    Connect(connection);
    SSetCurNetState(2);
    EXPECT_EQ(m_comm.Poll(), 0);
    ASSERT_EQ(connection.Sent.size(), 1u);
    // A ping is the id 1, the current net state and the millisecond clock as a 32-bit stamp.
    EXPECT_EQ(Hex(connection.Sent[0]), "01 02 " + Hex(U32(START_MS)));

    // The period runs on the calendar clock and the stamp on the millisecond clock. At 5 calendar
    // seconds nothing is sent. At 6 a ping goes out although the millisecond clock has moved only
    // 5000, and that is the stamp it carries.
    STimeSetTestTime(START_TIME + 5);
    SRefreshUnixTimeStamp();
    STimeAdvanceTestMilliSecondes(5000);
    m_comm.Poll();
    EXPECT_EQ(connection.Sent.size(), 1u);
    STimeSetTestTime(START_TIME + 6);
    SRefreshUnixTimeStamp();
    SSetCurNetState(1);
    m_comm.Poll();
    ASSERT_EQ(connection.Sent.size(), 2u);
    EXPECT_EQ(Hex(connection.Sent[1]), "01 01 " + Hex(U32(START_MS + 5000)));
    // SendPing alone (the host's keep-alive) follows the same period.
    m_comm.SendPing();
    EXPECT_EQ(connection.Sent.size(), 2u);
}

TEST_F(SCommunicationTest, ScriptCallsRunS2CFunctions)
{
    m_script.Run(R"(
        Calls = {}
        S2C = {}
        S2C[7] = function(...) Calls[#Calls + 1] = '7:' .. select('#', ...) end
        S2C[4000000000] = function() Calls[#Calls + 1] = 'big' end
        S2C[8] = 5
        S2C[9] = setmetatable({}, {__call = function() Calls[#Calls + 1] = 'callable' end})
        S2C[10] = function() error('boom') end
        function CallText() CallList = table.concat(Calls, ',') Calls = {} end
    )");
    lua_State* L = m_script.Env()->GetLuaState();
    // With this value on the stack, comparing the top afterwards shows both a value left behind by
    // a call and one popped too many.
    lua_pushinteger(L, 42); // a value of the caller's below the call
    int top = lua_gettop(L);
    // CallText joins the recorded calls into CallList and empties the record, so each check sees
    // only the calls since the last one.
    auto calls = [&]
    {
        m_script.Run("CallText()");
        return m_script.Text("CallList");
    };

    EXPECT_EQ(Dispatch(Bytes("02 07 00 00 00")), 1);
    EXPECT_EQ(calls(), "7:0");
    // The bytes 00 28 6B EE are 0xEE6B2800, that is 4000000000, lowest byte first. The number lies
    // above the signed 32-bit range, so the function id has to reach Lua as an unsigned value.
    EXPECT_EQ(Dispatch(Bytes("02 00 28 6B EE")), 1);
    EXPECT_EQ(calls(), "big");
    // Guarded globals and a metatable on S2C without __index change nothing.
    EXPECT_EQ(m_script.Env()->SetGlobalModiMode(0), 1);
    m_script.Run("setmetatable(S2C, {__newindex = rawset})");
    EXPECT_EQ(Dispatch(Bytes("02 07 00 00 00")), 1);
    EXPECT_EQ(Dispatch(Bytes("02 00 28 6B EE")), 1);
    EXPECT_EQ(calls(), "7:0,big");
    EXPECT_EQ(m_script.Env()->SetGlobalModiMode(1), 1);
    // Shorter than 5 bytes: ignored, still accepted.
    EXPECT_EQ(Dispatch(Bytes("02 07 00 00")), 1);
    EXPECT_EQ(calls(), "");
    // Not callable, missing: no call; a callable table is called.
    for (const char* message : {"02 08 00 00 00", "02 0B 00 00 00", "02 09 00 00 00"})
        EXPECT_EQ(Dispatch(Bytes(message)), 1) << message;
    EXPECT_EQ(calls(), "callable");
    EXPECT_EQ(m_script.Printed, "");
    // An error is reported through the printer, inside the protected call.
    EXPECT_EQ(Dispatch(Bytes("02 0A 00 00 00")), 1);
    EXPECT_NE(m_script.Printed.find("boom"), std::string::npos);
    EXPECT_EQ(lua_gettop(L), top);

    // S2C that is not a table, or whose lookup raises an error: no call, no
    // error escapes.
    m_script.Printed.clear();
    m_script.Run("S2C = 5");
    EXPECT_EQ(Dispatch(Bytes("02 07 00 00 00")), 1);
    // An error raised by the lookup is swallowed: Printed is still empty at the end of this group,
    // unlike after an error in the called function itself.
    m_script.Run("S2C = setmetatable({}, {__index = function() error('lookup') end})");
    EXPECT_EQ(Dispatch(Bytes("02 07 00 00 00")), 1);
    // The lookup honours __index: the function for id 3 exists only as the result of the
    // metamethod, and it is called.
    m_script.Run("S2C = setmetatable({}, {__index = function(t, k) return function() "
                 "Calls[#Calls + 1] = 'index' .. k end end})");
    EXPECT_EQ(Dispatch(Bytes("02 03 00 00 00")), 1);
    m_script.Run("S2C = nil");
    EXPECT_EQ(Dispatch(Bytes("02 07 00 00 00")), 1);
    EXPECT_EQ(calls(), "index3");
    EXPECT_EQ(m_script.Printed, "");
    EXPECT_EQ(lua_gettop(L), top);
    lua_settop(L, 0);

    // Without the logic's environment nothing happens.
    SSetClientScriptEnv(nullptr);
    EXPECT_EQ(Dispatch(Bytes("02 07 00 00 00")), 1);
    SSetClientScriptEnv(m_script.Env());
}

TEST_F(SCommunicationTest, AFinaliserThatRaisesDuringAScriptCallIsReportedAndTheNextCallRuns)
{
    // An object whose finaliser raises, and a collector that ends a whole
    // cycle at each allocation; the object goes without an allocation after
    // it, so that the next one is the dispatch's.
    m_script.Run("Calls = {} S2C = {[7] = function() Calls[#Calls + 1] = 'seven' end} "
                 "collectgarbage('setpause', 0) collectgarbage('setstepmul', 1000000) "
                 "collectgarbage() Planted = newproxy(true) "
                 "getmetatable(Planted).__gc = function() error('finaliser failed', 0) end");
    // The global is cleared through the C API rather than with Run, because compiling a chunk
    // allocates. With the collector tuned this tightly, that could run the finaliser before the
    // dispatch does.
    lua_State* L = m_script.Env()->GetLuaState();
    const int top = lua_gettop(L);
    lua_pushnil(L);
    lua_setglobal(L, "Planted");
    m_script.Printed.clear();
    EXPECT_EQ(Dispatch(Bytes("02 07 00 00 00")), 1);
    EXPECT_NE(m_script.Printed.find("finaliser failed"), std::string::npos) << m_script.Printed;
    // Puts the collector back to its usual pace, finishes the pending work and empties Calls. The
    // 'seven' found below can then come only from the second dispatch.
    m_script.Run("collectgarbage('setpause', 200) collectgarbage('setstepmul', 200) "
                 "collectgarbage() Calls = {}");
    EXPECT_EQ(Dispatch(Bytes("02 07 00 00 00")), 1);
    m_script.Run("First = Calls[1]");
    EXPECT_EQ(m_script.Text("First"), "seven");
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(SCommunicationTest, ScriptCallsCountedAsRpc)
{
    SEfStatMgr stats;
    SSetEFStatMgr(&stats);
    SChgGlobalEFStatMod(1);
    stats.Reset();
    m_script.Run("S2C = {[1] = function() end}");
    // The full 5-byte call is counted. The 4-byte one after it is too short to name a function, is
    // ignored, and leaves the count at 1.
    Dispatch(Bytes("02 01 00 00 00"));
    Dispatch(Bytes("02 01 00 00"));
    EXPECT_EQ(stats.GetCounter(SEFSTAT_CLIENT_RPC)->Count, 1);
    // The manager is a local of this test, so the global pointer to it is cleared before it goes
    // out of scope.
    SChgGlobalEFStatMod(0);
    SSetEFStatMgr(nullptr);
}

TEST_F(SCommunicationTest, SameConnectionTwiceIsLogged)
{
    TMemConnection connection;
    // The counter is shared by the whole process, so the tests compare against its value at the
    // start. Installing a connection leaves it alone, and each shut-down by the core lowers it by
    // one.
    int32_t counter = SGetConnectionCounter();
    m_comm.SetConnection(&connection);
    EXPECT_EQ(Events(), "ConRefresh 1");
    m_comm.SetConnection(&connection);
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(TakeLog(), "SetConnection dumplication\n");
    EXPECT_EQ(connection.ShutdownCalls, 0);

    // Another connection replaces it: the old one is shut down and counted.
    TMemConnection other;
    m_comm.SetConnection(&other);
    EXPECT_EQ(Events(), "ConRefresh 1");
    EXPECT_EQ(connection.ShutdownCalls, 1);
    EXPECT_EQ(SGetConnectionCounter(), counter - 1);
    SDisconnected();
    EXPECT_EQ(Events(), "ConRefresh 0");
    EXPECT_EQ(other.ShutdownCalls, 1);
    EXPECT_EQ(SGetConnectionCounter(), counter - 2);
    EXPECT_EQ(m_comm.GetConnection(), nullptr);
    SSetClientConnection(&connection);
    EXPECT_EQ(m_comm.GetConnection(), &connection);
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(SCommunicationTest, SilenceDropsTheConnection)
{
    TMemConnection connection;
    int32_t counter = SGetConnectionCounter();
    Connect(connection);
    // Exactly 60000 ms of silence is still allowed. The connection drops at 60001.
    STimeAdvanceTestMilliSecondes(60000);
    EXPECT_EQ(m_comm.Poll(), 0);
    // A received packet renews the time.
    connection.Incoming.push_back(Bytes("60"));
    EXPECT_EQ(m_comm.Poll(), 0);
    STimeAdvanceTestMilliSecondes(59000);
    // Renews the receive time without a packet. Otherwise the next poll would see 119000 ms of
    // silence and drop the connection.
    m_comm.TouchReceive();
    STimeAdvanceTestMilliSecondes(60000);
    EXPECT_EQ(m_comm.Poll(), 0);
    EXPECT_EQ(TakeLog(), "");
    STimeAdvanceTestMilliSecondes(1);
    connection.Incoming.push_back(Bytes("60"));
    // The silence check comes before reading: the waiting packet stays in Incoming and does not
    // save the connection.
    EXPECT_EQ(m_comm.Poll(), 1);
    EXPECT_EQ(TakeLog(), "Ping time out\n");
    EXPECT_EQ(Events(), "ConRefresh 0");
    EXPECT_EQ(connection.ShutdownCalls, 1);
    EXPECT_EQ(SGetConnectionCounter(), counter - 1);
    EXPECT_EQ(connection.Incoming.size(), 1u);
    // Without a connection the poll has nothing to do.
    EXPECT_EQ(m_comm.Poll(), 0);
}

TEST_F(SCommunicationTest, ClosedSocketDeliversWhatArrivedThenDrops)
{
    m_modules.Register(&m_module, 96, 96);
    TMemConnection connection;
    Connect(connection);
    connection.Incoming = {Bytes("60 01"), Bytes("60 02")};
    // The socket is closed before the first poll, yet both packets are already there. Poll has to
    // drain them before it acts on the closed state, or the last messages of the server would be
    // lost.
    connection.Connected = 0;
    EXPECT_EQ(m_comm.Poll(), 1);
    EXPECT_EQ(m_module.Messages, (std::vector<std::string>{"96:2", "96:2"}));
    EXPECT_EQ(TakeLog(), "Disconnected\n");
    EXPECT_EQ(Events(), "ConRefresh 0");
    // Nothing is sent on a closed socket.
    EXPECT_TRUE(connection.Sent.empty());
}

TEST_F(SCommunicationTest, ProtocolErrorDropsAndDiscards)
{
    m_modules.Register(&m_module, 12, 12);
    m_modules.Register(&m_module, 96, 96);
    TMemConnection connection;
    int32_t counter = SGetConnectionCounter();
    Connect(connection);
    // The first packet is routed, the second has a wrong length for id 12 and drops the
    // connection, and the third is discarded unread. Only the first reaches the module.
    connection.Incoming = {Bytes("60"), std::string(277, '\x0C'), Bytes("60")};
    EXPECT_EQ(m_comm.Poll(), 1);
    EXPECT_EQ(TakeLog(), "Invalid protocol s2c\n");
    EXPECT_EQ(Events(), "ConRefresh 0");
    EXPECT_EQ(m_module.Messages, std::vector<std::string>{"96:1"});
    EXPECT_EQ(connection.ShutdownCalls, 1);
    EXPECT_EQ(SGetConnectionCounter(), counter - 1);
    EXPECT_TRUE(connection.Sent.empty());
}

TEST_F(SCommunicationTest, HandlerDroppingTheConnectionEndsThePoll)
{
    m_modules.Register(&m_module, 96, 96);
    m_module.DropOnMsg = true;
    TMemConnection connection;
    Connect(connection);
    // The handler drops the connection at 60 01. The core has to notice this between sub-messages
    // as well as between packets, or it would go on routing for a connection that is gone. As the
    // drop was asked for, no log line is written.
    connection.Incoming = {Container({Bytes("60 01"), Bytes("60 02")}), Bytes("60 03")};
    EXPECT_EQ(m_comm.Poll(), 1);
    // The rest of the container and the packets behind it went with it.
    EXPECT_EQ(m_module.Messages, std::vector<std::string>{"96:2"});
    EXPECT_EQ(TakeLog(), "");
    EXPECT_EQ(Events(), "ConRefresh 0");
}

TEST_F(SCommunicationTest, TraceRecordsRoutedMessages)
{
    m_comm.SetTraceSwitch(1);
    m_script.Run("S2C = {}");
    Dispatch(PingReply(5));
    Dispatch(Bytes("02 07 00 00 00"));
    Dispatch(Bytes("0E"));
    Dispatch(Bytes("67 01 00 00 00"));
    Dispatch(Container({Bytes("60 33")}));
    // An entry holds the first byte of the message in the low half and the second in the high
    // half: 60 33 becomes 0x3360, and a message of one byte has 0 above, as in 0x000E. The
    // acknowledgement (id 0x67) and the container leave no entry, while the sub-message inside
    // does.
    EXPECT_EQ(m_comm.GetTrace(), (std::deque<uint16_t>{0x0501, 0x0702, 0x000E, 0x3360}));
    for (int i = 0; i < 100; ++i)
        Dispatch(Bytes("60") + char(i));
    // The 4 entries from before and 100 new ones exceed the limit of 100, so the oldest four fall
    // out. The front is then the message with i = 0 and the back the one with i = 99, which is
    // 0x63.
    EXPECT_EQ(m_comm.GetTrace().size(), 100u);
    EXPECT_EQ(m_comm.GetTrace().front(), 0x0060);
    EXPECT_EQ(m_comm.GetTrace().back(), 0x6360);

    // Off (the game's setting), nothing is recorded; Reset empties it.
    m_comm.SetTraceSwitch(0);
    Dispatch(Bytes("60 FF"));
    EXPECT_EQ(m_comm.GetTrace().back(), 0x6360);
    TMemConnection connection;
    Connect(connection);
    m_comm.Reset();
    EXPECT_TRUE(m_comm.GetTrace().empty());
}

TEST_F(SCommunicationTest, UnqueuedRequests)
{
    const std::string request = Bytes("00 4A 96 4A 4C");
    EXPECT_EQ(SSendMsgToServer(request.data(), 5), 0);
    TMemConnection connection;
    Connect(connection);
    // Without the queue arguments the bytes go out unchanged and carry no sequence number.
    EXPECT_EQ(SSendMsgToServer(request.data(), 5), 1);
    EXPECT_EQ(SentRequests(connection), std::vector<std::string>{"00 4A 96 4A 4C"});
    const std::string largest(SCommunication::MAX_SEND_PAYLOAD + 1, 'x');
    EXPECT_EQ(SSendMsgToServer(largest.data(), uint32_t(largest.size())), 0);
    EXPECT_EQ(SSendMsgToServer(largest.data(), uint32_t(largest.size() - 1)), 1);
    EXPECT_EQ(SSendMsgToServer(nullptr, 5), 0);
    EXPECT_EQ(SSendMsgToServer(request.data(), 0), 0);
    // An unqueued request never raises Disconnected.
    connection.Connected = 0;
    // The result is 1 even though the socket is closed, so it does not tell the caller that the
    // server got the request.
    EXPECT_EQ(SSendMsgToServer(request.data(), 5), 1);
    EXPECT_EQ(Events(), "");

    SSetCommunication(nullptr);
    EXPECT_EQ(SSendMsgToServer(request.data(), 5), 0);
}

TEST_F(SCommunicationTest, QueueSendsOneAtATimeInGame)
{
    // State 10 lets the queue send. In any other test that leaves the login state alone, queued
    // requests wait instead.
    m_modules.GetLoginMgr().SetLoginState(10);
    TMemConnection connection;
    Connect(connection);
    const std::string request = Bytes("00 4B 36 B2 B7 52 01");
    // The last three arguments queue the request, give it a time-out of 30000 ms and mark it as
    // requesting, which makes it count for the waiting notices. The envelope puts 0x14 and the
    // 32-bit sequence number in front, so these 7 bytes travel as 12. The second request waits for
    // the acknowledgement of the first.
    EXPECT_EQ(SSendMsgToServer(request.data(), 7, 1, 30000, 1), 1);
    EXPECT_EQ(SSendMsgToServer(request.data(), 7, 1, 30000, 1), 1);
    EXPECT_EQ(SentRequests(connection),
              std::vector<std::string>{"14 01 00 00 00 00 4B 36 B2 B7 52 01"});
    EXPECT_EQ(m_comm.GetQueueSize(), 2u);
    EXPECT_EQ(SIsNetBusy(), 1);

    // A stale number is ignored; the head's number sends the next.
    Dispatch(Bytes("67 02 00 00 00"));
    EXPECT_EQ(m_comm.GetQueueSize(), 2u);
    STimeAdvanceTestMilliSecondes(500);
    // Id 0x67 acknowledges by sequence number. Number 1 matches the head, which leaves the queue,
    // and number 2 is sent in the same call without waiting for a poll.
    Dispatch(Bytes("67 01 00 00 00"));
    EXPECT_EQ(SentRequests(connection),
              (std::vector<std::string>{"14 01 00 00 00 00 4B 36 B2 B7 52 01",
                                        "14 02 00 00 00 00 4B 36 B2 B7 52 01"}));
    EXPECT_EQ(Events(), "");

    // Resent byte for byte every 30,000 ms until acknowledged.
    STimeAdvanceTestMilliSecondes(29999);
    m_comm.TouchReceive();
    // The head has waited more than 1000 ms: the notice is raised once.
    m_comm.Poll();
    EXPECT_EQ(SentRequests(connection).size(), 2u);
    STimeAdvanceTestMilliSecondes(1);
    m_comm.Poll();
    EXPECT_EQ(SentRequests(connection).size(), 3u);
    EXPECT_EQ(SentRequests(connection)[2], SentRequests(connection)[1]);
    EXPECT_EQ(Events(), "RequestingData");
    EXPECT_EQ(m_comm.IsRequesting(), 1);

    Dispatch(Bytes("67 02 00 00 00"));
    EXPECT_EQ(m_comm.GetQueueSize(), 0u);
    EXPECT_EQ(m_comm.GetRequestingCount(), 0);
    EXPECT_EQ(Events(), "RequestingDataFinished 0");
    EXPECT_EQ(m_comm.IsRequesting(), 0);
    EXPECT_EQ(SIsNetBusy(), 0);
    // An acknowledgement for an empty queue still finishes.
    Dispatch(Bytes("67 09 00 00 00"));
    EXPECT_EQ(Events(), "RequestingDataFinished 0");
}

TEST_F(SCommunicationTest, HeadSentAtTheClocksLastMillisecondWaitsForItsResend)
{
    m_modules.GetLoginMgr().SetLoginState(10);
    TMemConnection connection;
    Connect(connection);
    // The send time is the largest 32-bit value, so every later reading of the clock is smaller.
    // It must still count as a real send time, and the elapsed time has to be an unsigned
    // difference: at clock 29998 that is 29999, one short of a resend.
    STimeSetTestMilliSecondes(0xFFFFFFFFu);
    m_comm.TouchReceive();
    const std::string request = Bytes("00 4B 36 B2 B7 52 01");
    EXPECT_EQ(SSendMsgToServer(request.data(), 7, 1, -1, 1), 1);
    EXPECT_EQ(SentRequests(connection).size(), 1u);
    // The polls after it, the clock wrapped, leave it until 30,000 ms have passed.
    for (uint32_t step : {1u, 29998u})
    {
        STimeAdvanceTestMilliSecondes(step);
        m_comm.TouchReceive();
        m_comm.Poll();
        EXPECT_EQ(SentRequests(connection).size(), 1u) << step;
    }
    STimeAdvanceTestMilliSecondes(1);
    m_comm.TouchReceive();
    m_comm.Poll();
    EXPECT_EQ(SentRequests(connection).size(), 2u);
}

TEST_F(SCommunicationTest, QueueHeadTimesOutOutsideTheGame)
{
    TMemConnection connection;
    Connect(connection);
    const std::string request = Bytes("00 11 22 33 44");
    // The login state is left as it starts, so the request is queued but not sent. It still waits,
    // raises the notice and times out like one that was.
    EXPECT_EQ(SSendMsgToServer(request.data(), 5, 1, 30000, 1), 1);
    EXPECT_TRUE(SentRequests(connection).empty());
    // At exactly 1000 ms there is no notice, as it needs more than that. In the same way the
    // time-out of 30000 still holds at 30000 and drops the head at 30001.
    STimeAdvanceTestMilliSecondes(1000);
    m_comm.Poll();
    EXPECT_EQ(Events(), "");
    STimeAdvanceTestMilliSecondes(29000);
    m_comm.TouchReceive();
    m_comm.Poll();
    EXPECT_EQ(Events(), "RequestingData");
    EXPECT_EQ(m_comm.GetQueueSize(), 1u);
    STimeAdvanceTestMilliSecondes(1);
    m_comm.Poll();
    EXPECT_EQ(m_comm.GetQueueSize(), 0u);
    // The 1 tells the scripts that the wait ended in a time-out. An acknowledgement or a Reset
    // reports 0.
    EXPECT_EQ(Events(), "RequestingDataFinished 1");
    EXPECT_TRUE(SentRequests(connection).empty());
}

TEST_F(SCommunicationTest, QueueWithoutConnection)
{
    m_modules.GetLoginMgr().SetLoginState(10);
    const std::string request = Bytes("00 11 22 33 44");
    // With a time-out: Disconnected, refused, no number taken.
    EXPECT_EQ(SSendMsgToServer(request.data(), 5, 1, 30000, 1), 0);
    EXPECT_EQ(Events(), "Disconnected");
    EXPECT_EQ(m_comm.GetSequence(), 0u);
    // Without one: Disconnected, queued, sent once a connection exists.
    EXPECT_EQ(SSendMsgToServer(request.data(), 5, 1, -1, 1), 1);
    EXPECT_EQ(Events(), "Disconnected");
    // Not requesting: silently queued.
    EXPECT_EQ(SSendMsgToServer(request.data(), 5, 1, -1, 0), 1);
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(m_comm.GetQueueSize(), 2u);
    // Two entries are queued, but only the one marked as requesting is counted.
    EXPECT_EQ(m_comm.GetRequestingCount(), 1);

    TMemConnection connection;
    Connect(connection);
    // Installing a connection sends nothing by itself. The waiting head goes out at the next poll.
    EXPECT_TRUE(SentRequests(connection).empty());
    m_comm.Poll();
    EXPECT_EQ(SentRequests(connection), std::vector<std::string>{"14 01 00 00 00 00 11 22 33 44"});
    // A new connection sends the head again at its first poll.
    TMemConnection second;
    Connect(second);
    m_comm.Poll();
    // The head was sent on the first connection but not acknowledged, so it is repeated with the
    // same number 1 and not a new one.
    EXPECT_EQ(SentRequests(second), std::vector<std::string>{"14 01 00 00 00 00 11 22 33 44"});
    Dispatch(Bytes("67 01 00 00 00"));
    EXPECT_EQ(SentRequests(second).back(), "14 02 00 00 00 00 11 22 33 44");
    EXPECT_EQ(m_comm.GetRequestingCount(), 0);
    Dispatch(Bytes("67 02 00 00 00"));
    // Numbers go on after reconnects.
    EXPECT_EQ(SSendMsgToServer(request.data(), 5, 1, 30000, 1), 1);
    EXPECT_EQ(SentRequests(second).back(), "14 03 00 00 00 00 11 22 33 44");
}

TEST_F(SCommunicationTest, TimedHeadsDropWhenTheConnectionIsGone)
{
    m_modules.GetLoginMgr().SetLoginState(10);
    TMemConnection connection;
    Connect(connection);
    const std::string request = Bytes("00 11 22 33 44");
    // The queue now holds numbers 1 and 2 with a time-out and number 3 without one. Acknowledging
    // 1 on the closed socket makes 2 the head, which is dropped at once, and 3 stays for a later
    // connection. As 3 is still requesting, no finished event is raised.
    SSendMsgToServer(request.data(), 5, 1, 30000, 1);
    SSendMsgToServer(request.data(), 5, 1, 30000, 1);
    SSendMsgToServer(request.data(), 5, 1, -1, 1);
    Events();
    connection.Connected = 0;
    // The next head with a time-out is dropped at once; the one without stays.
    m_comm.OnRequestAck(1, 0);
    EXPECT_EQ(m_comm.GetQueueSize(), 1u);
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(m_comm.GetRequestingCount(), 1);
}

TEST_F(SCommunicationTest, OversizedEnvelopeRefused)
{
    m_modules.GetLoginMgr().SetLoginState(10);
    TMemConnection connection;
    Connect(connection);
    // The envelope adds 5 bytes, so a request of the maximum less 4 ends up one byte too long. A
    // byte less fills the limit exactly.
    std::string request(SCommunication::MAX_SEND_PAYLOAD - 4, 'x');
    EXPECT_EQ(SSendMsgToServer(request.data(), uint32_t(request.size()), 1, -1, 1), 0);
    // The size is checked before the number is taken. A refusal changes neither the sequence nor
    // the queue, so the next request gets number 1.
    EXPECT_EQ(m_comm.GetSequence(), 0u);
    EXPECT_EQ(m_comm.GetQueueSize(), 0u);
    EXPECT_EQ(m_comm.GetRequestingCount(), 0);
    request.pop_back();
    EXPECT_EQ(SSendMsgToServer(request.data(), uint32_t(request.size()), 1, -1, 1), 1);
    ASSERT_EQ(connection.Sent.size(), 1u);
    EXPECT_EQ(connection.Sent[0].size(), SCommunication::MAX_SEND_PAYLOAD);
}

TEST_F(SCommunicationTest, ResetEndsTheGame)
{
    m_modules.GetLoginMgr().SetLoginState(10);
    TMemConnection connection;
    int32_t counter = SGetConnectionCounter();
    Connect(connection);
    const std::string request = Bytes("00 11 22 33 44");
    SSendMsgToServer(request.data(), 5, 1, -1, 1);
    SSendMsgToServer(request.data(), 5, 1, -1, 1);
    m_comm.Reset();
    EXPECT_EQ(connection.ShutdownCalls, 1);
    EXPECT_EQ(m_comm.GetConnection(), nullptr);
    EXPECT_EQ(SGetConnectionCounter(), counter - 1);
    EXPECT_EQ(m_comm.GetQueueSize(), 0u);
    EXPECT_EQ(m_comm.GetRequestingCount(), 0);
    // Only one finished event comes for the two dropped requests.
    EXPECT_EQ(Events(), "RequestingDataFinished 0");
    EXPECT_EQ(SChkConnection(), 0);
    // Having no connection counts as busy, even with an empty queue.
    EXPECT_EQ(SIsNetBusy(), 1);
    // Without a connection Reset only empties the queue.
    m_comm.Reset();
    EXPECT_EQ(Events(), "RequestingDataFinished 0");
    EXPECT_EQ(SGetConnectionCounter(), counter - 1);
}

TEST_F(SCommunicationTest, ConnectionChecks)
{
    EXPECT_EQ(SChkConnection(), 0);
    TMemConnection connection;
    Connect(connection);
    EXPECT_EQ(SChkConnection(), 1);
    EXPECT_EQ(SIsNetBusy(), 0);
    connection.Connected = 0;
    EXPECT_EQ(SChkConnection(), 0);
    EXPECT_EQ(SIsNetBusy(), 1);
    SSetCommunication(nullptr);
    EXPECT_EQ(SChkConnection(), 0);
    // Without a core the answer turns to not busy, the opposite of a core that has no open
    // connection.
    EXPECT_EQ(SIsNetBusy(), 0);
    // Without a core the script functions do nothing.
    SDisconnected();
    SSetClientConnection(nullptr);
    SResetPingSamples(1);
    // The core itself was only uninstalled. It keeps its connection, and its ping measuring stays
    // off, which shows that the calls above did not reach it.
    EXPECT_EQ(m_comm.GetConnection(), &connection);
    EXPECT_EQ(m_comm.GetPingAcceptTime(), 0u);
}
} // namespace

namespace
{
TEST_F(SCommunicationTest, ScriptCallsTakePackedArguments)
{
    // The function records the argument count and then each value as text. It uses select because
    // a trailing nil would be lost in the length of a table, and the second case expects exactly
    // such a nil as its third argument.
    m_script.Run(R"(
        Calls = {}
        S2C = {}
        S2C[1] = function(...)
            local text = select('#', ...) .. ':'
            for i = 1, select('#', ...) do
                local value = select(i, ...)
                if type(value) == 'table' then
                    value = 'table ' .. tostring(value[1]) .. ' ' .. tostring(value[2])
                end
                text = text .. ' ' .. tostring(value)
            end
            Calls[#Calls + 1] = text
        end
        function CallText() CallList = table.concat(Calls, ',') Calls = {} end
    )");
    lua_State* L = m_script.Env()->GetLuaState();
    int top = lua_gettop(L);
    // Each argument starts with a type byte: 52 01 arrives as 1, 72 FF as -1, and 73 takes a
    // 16-bit length before its text. A table (74) lists keys and values in turn up to a closing
    // 6E, so 52 01 52 0A sets [1] to 10. The last three cases ask for 9 bytes of text where 2
    // follow, use a type byte that is not accepted, and end inside a table.
    const struct
    {
        const char* message;
        const char* call;
    } cases[] = {
        {"02 01 00 00 00 52 01 6F 61", "2: 1 a"},
        {"02 01 00 00 00 72 FF 73 03 00 61 62 63 00 6E", "3: -1 abc nil"},
        {"02 01 00 00 00 74 52 01 52 0A 52 02 52 14 6E", "1: table 10 20"},
        // Arguments that do not decode skip the call.
        {"02 01 00 00 00 52 01 73 09 00 61 62", ""},
        {"02 01 00 00 00 52 01 7A", ""},
        {"02 01 00 00 00 74 52 01", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Dispatch(Bytes(c.message)), 1) << c.message;
        m_script.Run("CallText()");
        // A valid argument in front of a bad one is thrown away with it: the function is not
        // called with part of its arguments. The message still counts as accepted, and nothing is
        // printed.
        EXPECT_EQ(m_script.Text("CallList"), c.call) << c.message;
        EXPECT_EQ(lua_gettop(L), top) << c.message;
    }
    EXPECT_EQ(m_script.Printed, "");
}

TEST_F(SCommunicationTest, LoadS2CScriptRunsAndResets)
{
    TScriptLoader loader;
    m_script.Env()->SetScriptLoader(&loader);
    // Without the script the communication does not start.
    EXPECT_EQ(m_comm.LoadS2CScript(), 0);
    loader.Chunks["./scripts/s2crpc.lua"] = "S2C = {";
    EXPECT_EQ(m_comm.LoadS2CScript(), 0);
    EXPECT_EQ(m_script.Text("SCallSvr"), "<nil>");

    loader.Chunks["./scripts/s2crpc.lua"] = "S2C = {[3] = function(n) Got = n end}";
    // Builds up state for the load to clear or keep: a request already sent as number 1, running
    // ping measuring, a switched-on trace, and a last receive time 59000 ms back.
    TMemConnection connection;
    Connect(connection);
    m_modules.GetLoginMgr().SetLoginState(10);
    const std::string request = Bytes("00 11 22 33 44");
    SSendMsgToServer(request.data(), 5, 1, -1, 1);
    m_comm.ResetPingSamples(1);
    m_comm.SetTraceSwitch(1);
    STimeAdvanceTestMilliSecondes(59000);
    EXPECT_EQ(m_comm.LoadS2CScript(), 1);
    EXPECT_EQ(m_comm.GetPingAcceptTime(), 0u);
    // The waiting count returns to 0, but the request itself stays queued. The sequence is kept
    // too, so numbers already used are not given out again.
    EXPECT_EQ(m_comm.GetRequestingCount(), 0);
    EXPECT_EQ(m_comm.GetSequence(), 1u);
    // The last-receive time is now: no silence time-out 2 s later.
    STimeAdvanceTestMilliSecondes(2000);
    // 61000 ms have passed since the connection was installed, more than the 60000 allowed. The
    // poll succeeds only because the load renewed the receive time.
    EXPECT_EQ(m_comm.Poll(), 0);
    // The head counts as not sent: it goes out again.
    EXPECT_EQ(SentRequests(connection),
              (std::vector<std::string>{"14 01 00 00 00 00 11 22 33 44",
                                        "14 01 00 00 00 00 11 22 33 44"}));
    Dispatch(Bytes("02 03 00 00 00 52 09"));
    EXPECT_EQ(m_script.Text("Got"), "9");
    // The call just dispatched would have left an entry, so the load has also switched the trace
    // off.
    EXPECT_TRUE(m_comm.GetTrace().empty());
    m_script.Run("Kind = type(SCallSvr) .. type(SCallSvrET) .. type(SCallSvrENT) .. "
                 "type(SCallSvrSENT)");
    EXPECT_EQ(m_script.Text("Kind"), "functionfunctionfunctionfunction");
    // The loader is a local of this test, so the environment gives up its pointer before the
    // loader goes out of scope.
    m_script.Env()->SetScriptLoader(nullptr);

    SSetClientScriptEnv(nullptr);
    EXPECT_EQ(m_comm.LoadS2CScript(), 0);
    SSetClientScriptEnv(m_script.Env());
}
} // namespace
