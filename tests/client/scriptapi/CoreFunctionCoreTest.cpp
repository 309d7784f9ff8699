#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include "client/logic/assembly/SClientCore.h"
#include "client/logic/core/IClient.h"
#include "client/logic/core/IConnection.h"
#include "client/logic/core/SC2SRPCCaller.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SEfStatMgr.h"
#include "engine/base/system/SVERSION.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SBinaryPacker.h"
#include "engine/script/SToluaObjectCache.h"
#include "tests/client/logic/assembly/TClientCoreFixture.h"
#include "tools/TFakeGameServer.h"

// The core-function bindings in the Client environment of a running client
// core, against the loopback fake game server. One scenario per process (the
// core belongs to the process).

namespace
{
constexpr uint32_t WAIT_MS = 30000;

class CoreFunctionCoreTest : public TClientCoreFixture
{
protected:
    void TearDown() override
    {
        if (m_madeBytes)
            Run("for _, block in ipairs(ByteBlocks) do SCFree(block) end ByteBlocks = nil");
        SSetAppType(TVK_APP_NORMAL);
        SChgGlobalEFStatMod(0);
        TClientCoreFixture::TearDown();
    }

    lua_State* State() { return m_client->GetScriptState(); }

    void Run(const std::string& code)
    {
        ASSERT_EQ(SClientCore::GetInstance()->GetScriptEnv()->DoString(code.c_str()), 1)
            << code << "\n"
            << Log();
    }

    // The Lua expression as text.
    std::string Eval(const std::string& expression)
    {
        Run("EvalResult = tostring(" + expression + ")");
        return Global("EvalResult");
    }

    // Makes the global `name` an engine-owned object of the type at `object`.
    void PushObject(const char* name, void* object, const char* type)
    {
        SToluaPushUserType(State(), object, type);
        lua_setglobal(State(), name);
    }

    // Makes the global `name` a byte holder of a block of exactly the bytes given, made as a
    // script makes one: only memory a script may use is sent.
    void Bytes(const char* name, const std::string& bytes)
    {
        lua_pushlstring(State(), bytes.data(), bytes.size());
        lua_setglobal(State(), "ByteText");
        Run("local n = #ByteText local s = SBinaryPacker() s:ChkReinit(8) s:WriteUInt(n) "
            "s:WriteUInt(0) local b = SCMalloc(tolua.cast(s:GetPtr(), 'size_t')) "
            "ByteBlocks = ByteBlocks or {} ByteBlocks[#ByteBlocks + 1] = b "
            "local w = SBinaryPacker() w:Reinit(b, n) "
            "for i = 1, n do w:WriteByte(ByteText:byte(i)) end " +
            std::string(name) + " = SCastUtility:PCastPByte(b)");
        m_madeBytes = true;
    }

    // A connection to the server as the global `conn`; the login module in `loginState`.
    void Connect(int32_t loginState)
    {
        ASSERT_EQ(m_server.Start(), 1);
        IConnection* connection =
            SGetTcpClient()->AllocateClient("127.0.0.1", m_server.GetPort(), 0);
        ASSERT_NE(connection, nullptr);
        ASSERT_EQ(m_server.WaitConnections(1, WAIT_MS), 1);
        PushObject("conn", connection, "IConnection");
        SClientCore::GetInstance()->GetModules().GetLoginMgr().SetLoginState(loginState);
    }

    // The payloads the server received that are not pings, once there are
    // `count` of them (fewer when they did not come in time).
    std::vector<std::string> Requests(size_t count)
    {
        std::vector<std::string> requests;
        for (size_t frames = count; requests.size() < count; ++frames)
        {
            if (m_server.WaitFrames(frames, WAIT_MS) != 1)
                break;
            requests.clear();
            for (const TFakeGameServer::SFrame& frame : m_server.GetFrames())
                if (frame.Payload.empty() || frame.Payload[0] != 1)
                    requests.push_back(frame.Payload);
        }
        return requests;
    }

    // The head of a named request without arguments.
    static std::string Request(const char* name)
    {
        char head[SRPC_HEAD_SIZE];
        SPackRPCHead(name, head, SRPC_HEAD_SIZE);
        return std::string(head, SRPC_HEAD_SIZE);
    }

    // Runs frames until the line is in the log (at most 30 s of real time).
    bool FramesUntilLogged(const std::string& line)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
        while (!Logged(line) && std::chrono::steady_clock::now() < end)
        {
            m_client->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return Logged(line);
    }

    TFakeGameServer m_server;
    bool m_madeBytes = false;
};

TEST_F(CoreFunctionCoreTest, ScriptRequestsReachTheServer)
{
    Start();
    Connect(10);
    Run("function OnCoreEvent.Disconnected() print('Core.Disconnected') end");
    Run("SSetClientConnection(conn)");
    EXPECT_FALSE(Logged("SetConnection dumplication")) << Log();
    Run("SSetClientConnection(conn)");
    EXPECT_TRUE(Logged("SetConnection dumplication")) << Log();
    EXPECT_EQ(Eval("SChkConnection() .. SIsNetBusy()"), "10");

    Bytes("msg", "abc");
    EXPECT_EQ(Eval("SSendMsgToServer(msg, 3, 0)"), "1");
    EXPECT_EQ(Eval("SSendMsgToServer(msg, 3, 1)"), "1");
    const uint32_t sequence = SClientCore::GetInstance()->GetCommunication().GetSequence();
    std::string envelope("\x14", 1);
    for (int32_t i = 0; i < 4; ++i)
        envelope += static_cast<char>((sequence >> (8 * i)) & 0xFF);
    envelope += "abc";
    const std::vector<std::string> requests = Requests(2);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], "abc");
    EXPECT_EQ(requests[1], envelope);
    // The request waits for its acknowledgement.
    EXPECT_EQ(Eval("SIsNetBusy()"), "1");

    // Lengths a packet cannot carry are refused before anything is copied.
    EXPECT_EQ(Eval("SSendMsgToServer(msg, -1, 1)"), "0");
    EXPECT_EQ(Eval("SSendMsgToServer(msg, 30000, 1)"), "0");
    EXPECT_EQ(Eval("SSendMsgToServer(msg, 30000)"), "0");
    EXPECT_EQ(SClientCore::GetInstance()->GetCommunication().GetQueueSize(), 1u);

    Run("SDisconnected()");
    EXPECT_EQ(SClientCore::GetInstance()->GetCommunication().GetConnection(), nullptr);
    EXPECT_EQ(Eval("SChkConnection() .. SIsNetBusy()"), "01");
    EXPECT_EQ(Eval("SSendMsgToServer(msg, 3, 1, 30000, 1)"), "0");
    EXPECT_TRUE(Logged("Core.Disconnected")) << Log();
    EXPECT_EQ(Eval("SSendMsgToServer(msg, 3, 1, -1, 1)"), "1");
    ASSERT_EQ(m_server.WaitClosed(0, WAIT_MS), 1);
}

TEST_F(CoreFunctionCoreTest, AnOrderedExitAsksTheServerInGameAndLeavesAtOnceBefore)
{
    Start();
    Connect(10);
    Run("SSetClientConnection(conn)");
    Run("SExit2Rolelist()");
    Run("SExit()");
    const std::vector<std::string> requests = Requests(2);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], Request("ReqLgRoLs"));
    EXPECT_EQ(requests[1], Request("ReqLgout"));
    EXPECT_EQ(SClientCore::GetInstance()->GetExitWaiting(), 1);
    EXPECT_FALSE(Logged("ExcExit")) << Log();

    // Before the role list has been reached the game is left at once.
    SClientCore::GetInstance()->GetModules().GetLoginMgr().SetLoginState(4);
    Run("SExit()");
    EXPECT_TRUE(Logged("ExcExit")) << Log();
    EXPECT_TRUE(Logged("Login.ExitGame")) << Log();
    EXPECT_EQ(SClientCore::GetInstance()->GetCommunication().GetConnection(), nullptr);
    ASSERT_EQ(m_server.WaitClosed(0, WAIT_MS), 1);
}

TEST_F(CoreFunctionCoreTest, AForcedDisconnectInGameOrdersAReconnect)
{
    Start();
    Connect(10);
    Run("SSetClientConnection(conn)");
    Run("SForceDisconnected()");
    EXPECT_EQ(SClientCore::GetInstance()->GetCommunication().GetConnection(), nullptr);
    EXPECT_TRUE(Logged("Login.ReqReconnect")) << Log();
    EXPECT_FALSE(Logged("ExcExit")) << Log();
    ASSERT_EQ(m_server.WaitClosed(0, WAIT_MS), 1);
}

TEST_F(CoreFunctionCoreTest, ImmediateExitsFromScripts)
{
    Start();
    Run("SExc2Rolelist()");
    EXPECT_TRUE(Logged("Login.ExitGame")) << Log();
    EXPECT_TRUE(Logged("LogicEnv.Exit")) << Log();
    EXPECT_FALSE(Logged("ExcExit")) << Log();
    EXPECT_EQ(SClientCore::GetInstance()->GetModules().GetLoginMgr().GetCuLogoutChoice(), 1);

    Run("SExcExit()");
    EXPECT_TRUE(Logged("ExcExit")) << Log();
    // The exit without the disconnect notice.
    EXPECT_FALSE(Logged("Core.Disconnect 15")) << Log();
}

TEST_F(CoreFunctionCoreTest, TheCoresValuesReachTheScripts)
{
    Start();
    EXPECT_EQ(Eval("SGAppType() .. SGIsTiny()"), "00");
    SSetAppType(TVK_APP_PARSER);
    EXPECT_EQ(Eval("SGAppType() .. SGIsTiny()"), "31");
    SSetCurNetState(2);
    EXPECT_EQ(Eval("SGetCurNetState()"), "2");

    // The version of version.ini, as the record the client itself reads.
    EXPECT_EQ(Eval("SGetCurVersionInfo().Major .. SGetCurVersionInfo().Minor .. "
                   "SGetCurVersionInfo().Revision .. SGetCurVersionInfo().Build"),
              "1234");
    EXPECT_EQ(Eval("rawequal(SGetCurVersionInfo(), SGetCurVersionInfo())"), "true");
    Run("SGetCurVersionInfo().Minor = 9");
    EXPECT_EQ(SGetCurVersionInfo()->Minor, 9u);
    EXPECT_EQ(Eval("SGetCurVersionInfo().Minor"), "9");

    // A task queued without a delay runs in the next tick of the core's scheduler.
    Run("SPushDlyTimeTask('print(\"delayed task ran\")', 0)");
    EXPECT_FALSE(Logged("delayed task ran")) << Log();
    EXPECT_TRUE(FramesUntilLogged("delayed task ran")) << Log();
}

TEST_F(CoreFunctionCoreTest, StatisticsAreMeasuredOnlyWhileSwitchedOn)
{
    Start();
    SEfStatMgr* statMgr = SGetEFStatMgr();
    ASSERT_NE(statMgr, nullptr);
    PushObject("expected", statMgr, "SEfStatMgr");
    EXPECT_EQ(Eval("rawequal(SGetEFStatMgr(), expected)"), "true");
    Run("SGetEFStatMgr():EnableStatBlock(1)");
    EXPECT_EQ(statMgr->GetStatBlock(), 1u);

    // Each measured frame times its logic once; the frame's end keeps the
    // record of the frame and starts the counters again.
    const SEfStatMgr::SCounter* record = statMgr->GetPeak(SEFSTAT_CLIENT_LOGICBREATHE);
    for (int i = 0; i < 3; ++i)
        m_client->Update();
    EXPECT_EQ(record->Count, 0);

    Run("SChgGlobalEFStatMod(1)");
    for (int i = 0; i < 3; ++i)
        m_client->Update();
    EXPECT_EQ(record->Count, 1);
    EXPECT_EQ(statMgr->GetCounter(SEFSTAT_CLIENT_LOGICBREATHE)->Count, 0);

    Run("SChgGlobalEFStatMod(0)");
    const SEfStatMgr::SCounter kept = *record;
    for (int i = 0; i < 3; ++i)
        m_client->Update();
    EXPECT_EQ(record->Count, kept.Count);
    EXPECT_EQ(record->Total, kept.Total);
}
} // namespace
