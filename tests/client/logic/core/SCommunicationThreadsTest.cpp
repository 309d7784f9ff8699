#include "client/logic/core/SCommunication.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientModules.h"
#include "client/logic/core/IClient.h"
#include "client/logic/core/IClientLogicModule.h"
#include "client/logic/core/IConnection.h"
#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/codec/SMLZOCompressor.h"
#include "engine/base/io/SStrOutput.h"
#include "engine/base/system/SSleep.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/core/TCoreEvents.h"
#include "tests/client/logic/support/TBytes.h"
#include "tests/client/logic/support/TClientScriptEnv.h"
#include "tests/client/logic/support/TScriptLoader.h"
#include "tools/TFakeGameServer.h"

// The communication over the real transport against the loopback fake
// server. The logic's clocks are test clocks; only the bytes' way through the
// sockets takes real time, and the tests wait for it with limits.

namespace
{
constexpr uint32_t START_MS = 200000;
constexpr int64_t START_TIME = 1500000000;
// How long a test waits for bytes to travel before it gives up.
constexpr int WAIT_MS = 10000;

using TServer = TFakeGameServer;

// Records the messages routed to it as "id:length".
class TRecModule : public IClientLogicModule
{
public:
    int32_t Init() override { return 1; }
    void UnInit() override {}
    uint32_t DumpMemory(SOutput*) override { return 0; }
    void OnMsg(const uint8_t* message, uint32_t length) override
    {
        Messages.push_back(std::to_string(message[0]) + ":" + std::to_string(length));
    }

    std::vector<std::string> Messages;
};

class SCommunicationThreadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        STimeSetTestMilliSecondes(START_MS);
        STimeSetTestTime(START_TIME);
        SRefreshUnixTimeStamp();
        SSetClientLog(&m_log);
        SSetCommunication(&m_comm);
        SSetClientModules(&m_modules);
        SSetLZOCompressor(&m_lzo);
        SSetCurNetState(1);
        m_comm.OpenHighIds();
        m_modules.Register(&m_module, 4, 255);
        m_loader.Chunks["./scripts/s2crpc.lua"] = R"(
            Calls = {}
            S2C = {}
            S2C[7] = function(...) Calls[#Calls + 1] = '7:' .. table.concat({...}, ' ') end
            S2C[1] = function(...) Calls[#Calls + 1] = '1:' .. table.concat({...}, ' ') end
        )";
        m_script.Env()->SetScriptLoader(&m_loader);
        ASSERT_EQ(m_comm.LoadS2CScript(), 1);
        InstallCoreEventRecorder(m_script);
        ASSERT_EQ(m_server.Start(), 1);
        m_client = SCreateClient();
        ASSERT_NE(m_client, nullptr);
        ASSERT_EQ(m_client->Start(73728, 524288, 24576, 3), 1);
    }
    void TearDown() override
    {
        m_comm.Reset();
        if (m_client)
        {
            m_client->Stop();
            m_client->Release();
        }
        m_server.Stop();
        SSetLZOCompressor(nullptr);
        SSetClientModules(nullptr);
        SSetCommunication(nullptr);
        SSetClientLog(nullptr);
        m_script.Env()->SetScriptLoader(nullptr);
        STimeClearTestClock();
    }

    // Runs `call` in Lua and gives its result as text.
    std::string Call(const std::string& call)
    {
        m_script.Run(("Result = " + call).c_str());
        return m_script.Text("Result");
    }

    // Opens a connection to the server, counts it as the login does, and
    // installs it; forgets the events that raised.
    IConnection* Connect()
    {
        uint32_t before = m_server.GetConnectionCount();
        IConnection* connection = m_client->AllocateClient("127.0.0.1", m_server.GetPort(), 0);
        EXPECT_NE(connection, nullptr);
        if (!connection)
            return nullptr;
        SAddConnectionCounter(1);
        m_comm.SetConnection(connection);
        EXPECT_EQ(m_server.WaitConnections(before + 1), 1);
        Events();
        return connection;
    }
    // Polls until the condition holds or the wait limit passed; the result
    // of the last poll that dropped the connection is kept in m_dropped.
    bool PollUntil(const std::function<bool()>& condition)
    {
        for (int i = 0; i < WAIT_MS; ++i)
        {
            if (m_comm.Poll())
                m_dropped = true;
            if (condition())
                return true;
            SSleepOneMs();
        }
        return false;
    }
    // Sends the payloads, then a marker message behind them, and polls until
    // the marker arrived (or the connection went): everything before it has
    // been handled.
    bool Deliver(const std::vector<std::string>& payloads)
    {
        for (const std::string& payload : payloads)
            EXPECT_EQ(m_server.Send(payload), 1);
        std::string marker = Bytes("FE") + U32(++m_markers);
        EXPECT_EQ(m_server.Send(marker), 1);
        std::string seen = "254:5";
        size_t before = CountOf(seen);
        return PollUntil([&] { return m_dropped || CountOf(seen) > before; });
    }
    size_t CountOf(const std::string& text) const
    {
        size_t n = 0;
        for (const std::string& message : m_module.Messages)
            n += message == text;
        return n;
    }
    // The frames the server received that are not pings, as hexadecimal texts.
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> requests;
        for (const TServer::SFrame& frame : m_server.GetFrames())
            if (frame.Payload.empty() || frame.Payload[0] != 1)
                requests.push_back(Hex(frame.Payload));
        return requests;
    }
    // Polls once, then sends a marker request and waits until the server has
    // it: every request the poll sent has arrived too.
    bool FlushRequests()
    {
        m_comm.Poll();
        const std::string marker = Bytes("FD") + U32(++m_markers);
        EXPECT_EQ(SSendMsgToServer(marker.data(), uint32_t(marker.size())), 1);
        return PollUntil(
            [&]
            {
                for (const TServer::SFrame& frame : m_server.GetFrames())
                    if (frame.Payload == marker)
                        return true;
                return false;
            });
    }
    // The requests, without the markers.
    std::vector<std::string> RealRequests() const
    {
        std::vector<std::string> requests;
        for (const std::string& request : Requests())
            if (request.compare(0, 2, "FD") != 0)
                requests.push_back(request);
        return requests;
    }
    std::string Events() { return TakeCoreEvents(m_script); }
    std::string TakeLog()
    {
        std::string text = m_log.GetString().substr(m_logTaken);
        m_logTaken = m_log.GetString().size();
        return text;
    }

    TClientScriptEnv m_script;
    TScriptLoader m_loader;
    SStrOutput m_log;
    size_t m_logTaken = 0;
    SCommunication m_comm;
    SClientModules m_modules;
    SMLZOCompressor m_lzo;
    TRecModule m_module;
    TServer m_server;
    IClient* m_client = nullptr;
    bool m_dropped = false;
    uint32_t m_markers = 0;
};

TEST_F(SCommunicationThreadsTest, LengthChecksOverTheTransport)
{
    Connect();
    int32_t counter = SGetConnectionCounter();
    // A zero length on the stream delivers nothing; the packet behind it goes.
    EXPECT_EQ(m_server.SendRaw(Bytes("00 00 00 00")), 1);
    ASSERT_TRUE(Deliver({std::string(278, '\x0C'), Bytes("60"), std::string(300, '\x60'),
                         Bytes("C8 01 02"), std::string(277, '\x0C')}));
    EXPECT_TRUE(m_dropped);
    EXPECT_EQ(m_module.Messages, (std::vector<std::string>{"12:278", "96:1", "96:300", "200:3"}));
    EXPECT_EQ(TakeLog(), "Invalid protocol s2c\n");
    EXPECT_EQ(Events(), "ConRefresh 0");
    EXPECT_EQ(SGetConnectionCounter(), counter - 1);
    // The client shut the connection down.
    EXPECT_EQ(m_server.WaitClosed(0), 1);
}

TEST_F(SCommunicationThreadsTest, ContainersOverTheTransport)
{
    m_comm.ResetPingSamples(1);
    STimeAdvanceTestMilliSecondes(10100);
    Connect();
    const uint32_t stamp = START_MS + 10000;
    const std::vector<std::string> messages = {TServer::PingReply(stamp),
                                               Bytes("0C") + std::string(9, 'z'), Bytes("60 05")};
    EXPECT_EQ(Hex(TServer::Container(messages)).substr(0, 35),
              "00 00 05 00 01 " + Hex(U32(stamp)) + " 0A 00 0C");
    ASSERT_TRUE(Deliver({TServer::Container(messages), TServer::PackedContainer(messages)}));
    EXPECT_FALSE(m_dropped);
    EXPECT_EQ(Events(), "Ping 100, Ping 100");
    EXPECT_EQ(m_module.Messages, (std::vector<std::string>{"96:2", "96:2", "254:5"}));

    // Each broken container breaks the protocol.
    const std::string big(SCommunication::UNPACK_SIZE - 1, '\x60');
    std::string nested = Bytes("60 01");
    for (int level = 0; level < 5; ++level)
        nested = TServer::Container({nested});
    const std::vector<std::string> broken = {
        Bytes("00"),
        Bytes("00 00") + TServer::ContainerBody({Bytes("60")}) + Bytes("07 00 60"),
        TServer::PackedContainer({big}),
        TServer::PackedContainerOf(Bytes("01 02 03 04")),
    };
    for (const std::string& message : broken)
    {
        m_dropped = false;
        m_module.Messages.clear();
        Connect();
        ASSERT_TRUE(Deliver({message})) << Hex(message.substr(0, 16));
        EXPECT_TRUE(m_dropped) << Hex(message.substr(0, 16));
        EXPECT_TRUE(m_module.Messages.empty());
        EXPECT_EQ(TakeLog(), "Invalid protocol s2c\n");
    }
    // Five levels: the fifth is refused like a bad sub-message; the packet
    // is still accepted.
    m_dropped = false;
    m_module.Messages.clear();
    Connect();
    ASSERT_TRUE(Deliver({nested}));
    EXPECT_FALSE(m_dropped);
    EXPECT_EQ(m_module.Messages, std::vector<std::string>{"254:5"});
}

TEST_F(SCommunicationThreadsTest, PingsOverTheTransport)
{
    m_server.SetAutoPingReply(true);
    Connect();
    // The first ping goes out at the first poll.
    m_comm.Poll();
    ASSERT_EQ(m_server.WaitFrames(1), 1);
    EXPECT_EQ(Hex(m_server.GetFrames()[0].Payload), "01 01 " + Hex(U32(START_MS)));
    // Measuring is off: the echo is taken and ignored.
    ASSERT_TRUE(Deliver({}));
    EXPECT_EQ(Events(), "");

    SResetPingSamples(1);
    STimeAdvanceTestMilliSecondes(10000);
    STimeSetTestTime(START_TIME + 5);
    SRefreshUnixTimeStamp();
    ASSERT_TRUE(Deliver({}));
    EXPECT_EQ(m_server.GetFrames().size(), 1u);
    STimeSetTestTime(START_TIME + 6);
    SRefreshUnixTimeStamp();
    m_comm.Poll();
    ASSERT_EQ(m_server.WaitFrames(2), 1);
    EXPECT_EQ(Hex(m_server.GetFrames()[1].Payload), "01 01 " + Hex(U32(START_MS + 10000)));
    // The echo arrives 1500 ms later by the test clock: sampled.
    STimeAdvanceTestMilliSecondes(1500);
    ASSERT_TRUE(PollUntil([&] { return !Events().empty() || m_dropped; }));
    EXPECT_EQ(m_comm.GetPingSamples(), std::deque<int32_t>{1500});
}

TEST_F(SCommunicationThreadsTest, ScriptCallsOverTheTransport)
{
    lua_State* L = m_script.Env()->GetLuaState();
    int top = lua_gettop(L);
    Connect();
    EXPECT_EQ(Hex(TServer::ScriptCall(1, Bytes("52 01 6F 61"))), "02 01 00 00 00 52 01 6F 61");
    ASSERT_TRUE(Deliver({TServer::ScriptCall(7, ""), Bytes("02 07 00 00"),
                         TServer::ScriptCall(1, Bytes("52 01 6F 61")),
                         TServer::ScriptCall(1, Bytes("52 01 73 05 00 61")),
                         TServer::Container({TServer::ScriptCall(7, Bytes("53 00 00 72 FF"))})}));
    EXPECT_FALSE(m_dropped);
    m_script.Run("CallList = table.concat(Calls, ',')");
    EXPECT_EQ(m_script.Text("CallList"), "7:,1:1 a,7: -1");
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(SCommunicationThreadsTest, ConnectionChanges)
{
    IConnection* connection = Connect();
    int32_t counter = SGetConnectionCounter();
    m_comm.SetConnection(connection);
    EXPECT_EQ(TakeLog(), "SetConnection dumplication\n");
    EXPECT_EQ(Events(), "");

    // Silence by the test clock.
    STimeAdvanceTestMilliSecondes(60000);
    EXPECT_EQ(m_comm.Poll(), 0);
    STimeAdvanceTestMilliSecondes(1);
    EXPECT_EQ(m_comm.Poll(), 1);
    EXPECT_EQ(TakeLog(), "Ping time out\n");
    EXPECT_EQ(Events(), "ConRefresh 0");
    EXPECT_EQ(SGetConnectionCounter(), counter - 1);
    EXPECT_EQ(m_server.WaitClosed(0), 1);

    // The peer closes: what it sent before still arrives, then the drop.
    Connect();
    EXPECT_EQ(m_server.Send(Bytes("60 07")), 1);
    EXPECT_EQ(m_server.CloseConnection(), 1);
    ASSERT_TRUE(PollUntil([&] { return m_dropped; }));
    EXPECT_EQ(m_module.Messages, std::vector<std::string>{"96:2"});
    EXPECT_EQ(TakeLog(), "Disconnected\n");
    EXPECT_EQ(Events(), "ConRefresh 0");
    EXPECT_EQ(SGetConnectionCounter(), counter - 1);

    // SDisconnected shuts the connection down.
    Connect();
    SDisconnected();
    EXPECT_EQ(Events(), "ConRefresh 0");
    EXPECT_EQ(m_server.WaitClosed(2), 1);
    EXPECT_EQ(SGetConnectionCounter(), counter - 1);
}

TEST_F(SCommunicationThreadsTest, NamedCallsOverTheTransport)
{
    EXPECT_EQ(Call("SCallSvr('FetchRolels')"), "0");
    Connect();
    EXPECT_EQ(Call("SCallSvr('FetchRolels')"), "1");
    EXPECT_EQ(Call("SCallSvr()"), "0");
    EXPECT_EQ(Call("SCallSvr('X', 1, 'a')"), "1");
    ASSERT_TRUE(FlushRequests());
    EXPECT_EQ(RealRequests(),
              (std::vector<std::string>{"00 4A 96 4A 4C", "00 4B 36 B2 B7 52 01 6F 61"}));
}

TEST_F(SCommunicationThreadsTest, QueueOverTheTransport)
{
    m_modules.GetLoginMgr().SetLoginState(10);
    Connect();
    EXPECT_EQ(Call("SCallSvrET('X', 1)"), "1");
    EXPECT_EQ(Call("SCallSvrET('X', 1)"), "1");
    ASSERT_TRUE(FlushRequests());
    EXPECT_EQ(RealRequests(), std::vector<std::string>{"14 01 00 00 00 00 4B 36 B2 B7 52 01"});
    // A resend after 30,000 ms is byte for byte the same.
    STimeAdvanceTestMilliSecondes(30000);
    m_comm.TouchReceive();
    ASSERT_TRUE(FlushRequests());
    EXPECT_EQ(RealRequests(), (std::vector<std::string>{"14 01 00 00 00 00 4B 36 B2 B7 52 01",
                                                        "14 01 00 00 00 00 4B 36 B2 B7 52 01"}));
    // The acknowledgement sends the next.
    ASSERT_TRUE(Deliver({TServer::Ack(1)}));
    ASSERT_TRUE(FlushRequests());
    EXPECT_EQ(RealRequests().back(), "14 02 00 00 00 00 4B 36 B2 B7 52 01");
    EXPECT_EQ(Events(), "RequestingData");

    // Acknowledged by the server by itself; after a reconnect the numbers go on.
    m_server.SetAutoAck(true);
    ASSERT_TRUE(Deliver({TServer::Ack(2)}));
    EXPECT_EQ(Events(), "RequestingDataFinished 0");
    SDisconnected();
    EXPECT_EQ(Call("SCallSvrENT('X', 1)"), "1");
    EXPECT_EQ(Events(), "ConRefresh 0, Disconnected");
    Connect();
    ASSERT_TRUE(PollUntil([&] { return m_comm.GetQueueSize() == 0; }));
    EXPECT_EQ(Events(), "RequestingDataFinished 0");
    std::vector<TServer::SFrame> frames = m_server.GetFrames();
    EXPECT_EQ(frames.back().Connection, 1u);
    EXPECT_EQ(RealRequests().back(), "14 03 00 00 00 00 4B 36 B2 B7 52 01");
}

TEST_F(SCommunicationThreadsTest, QueueOutsideTheGameTimesOut)
{
    Connect();
    EXPECT_EQ(Call("SCallSvrET('X', 1)"), "1");
    STimeAdvanceTestMilliSecondes(30000);
    m_comm.TouchReceive();
    ASSERT_TRUE(FlushRequests());
    EXPECT_EQ(m_comm.GetQueueSize(), 1u);
    STimeAdvanceTestMilliSecondes(1);
    m_comm.Poll();
    EXPECT_EQ(m_comm.GetQueueSize(), 0u);
    EXPECT_EQ(Events(), "RequestingData, RequestingDataFinished 1");
    ASSERT_TRUE(FlushRequests());
    EXPECT_TRUE(RealRequests().empty());
}
} // namespace
