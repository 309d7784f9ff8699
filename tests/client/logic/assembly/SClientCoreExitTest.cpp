#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientCore.h"
#include "client/logic/assembly/SClientCoreFuncs.h"
#include "client/logic/core/IClient.h"
#include "client/logic/core/IConnection.h"
#include "client/logic/core/SC2SRPCCaller.h"
#include "client/logic/core/SClientCoreValues.h"
#include "tests/client/logic/assembly/TClientCoreFixture.h"
#include "tools/TFakeGameServer.h"

namespace
{
// A started game connected to the loopback game server, in login state 10.
class SClientCoreExitTest : public TClientCoreFixture
{
protected:
    void Connect(int32_t loginState)
    {
        ASSERT_EQ(m_server.Start(), 1);
        IConnection* connection =
            SGetTcpClient()->AllocateClient("127.0.0.1", m_server.GetPort(), 0);
        ASSERT_NE(connection, nullptr);
        ASSERT_EQ(m_server.WaitConnections(1, 30000), 1);
        SClientCore::GetInstance()->GetCommunication().SetConnection(connection);
        SClientCore::GetInstance()->GetModules().GetLoginMgr().SetLoginState(loginState);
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
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!Logged(line) && std::chrono::steady_clock::now() < end)
        {
            m_client->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return Logged(line);
    }

    TFakeGameServer m_server;
};

TEST_F(SClientCoreExitTest, AnExitInGameWaitsForTheServerToCloseTheConnection)
{
    Start();
    Connect(10);
    EXPECT_EQ(SExit(1), 1);
    EXPECT_EQ(SClientCore::GetInstance()->GetExitWaiting(), 1);
    ASSERT_EQ(m_server.WaitFrames(1, 30000), 1);
    EXPECT_EQ(m_server.GetFrames()[0].Payload, Request("ReqLgout"));
    EXPECT_FALSE(Logged("ExcExit")) << Log();

    ASSERT_EQ(m_server.CloseConnection(), 1);
    ASSERT_TRUE(FramesUntilLogged("ExcExit")) << Log();
    // Exit kind 1 in state 10: traced, then the exit without the disconnect notice.
    EXPECT_TRUE(Logged("No Msg out:m_ExitWating:1 LgState:10\n")) << Log();
    EXPECT_TRUE(Logged("Login.ExitGame")) << Log();
    EXPECT_FALSE(Logged("Core.Disconnect 15")) << Log();
    EXPECT_TRUE(Logged("LogicEnv.Exit")) << Log();
    EXPECT_EQ(SClientCore::GetInstance()->GetExitWaiting(), 0);
    EXPECT_EQ(SClientCore::GetInstance()->GetCommunication().GetConnection(), nullptr);
}

TEST_F(SClientCoreExitTest, ALostConnectionWhileExitKindTwoWaitsExitsWithTheNotice)
{
    Start();
    Connect(10);
    EXPECT_EQ(SExit(2), 1);
    ASSERT_EQ(m_server.WaitFrames(1, 30000), 1);
    ASSERT_EQ(m_server.CloseConnection(), 1);
    ASSERT_TRUE(FramesUntilLogged("ExcExit")) << Log();
    EXPECT_TRUE(Logged("Core.Disconnect 15")) << Log();
    EXPECT_EQ(Log().find("No Msg out"), std::string::npos) << Log();
    EXPECT_EQ(SClientCore::GetInstance()->GetExitWaiting(), 0);
}

TEST_F(SClientCoreExitTest, AnExitBeforeLoginStateFiveHappensAtOnce)
{
    Start();
    Connect(4);
    EXPECT_EQ(SExit(1), 1);
    EXPECT_TRUE(Logged("ExcExit")) << Log();
    EXPECT_TRUE(Logged("Login.ExitGame")) << Log();
    EXPECT_EQ(SClientCore::GetInstance()->GetExitWaiting(), 0);
    EXPECT_EQ(SClientCore::GetInstance()->GetCommunication().GetConnection(), nullptr);
    // The connection went without a request on it.
    ASSERT_EQ(m_server.WaitClosed(0, 30000), 1);
    EXPECT_TRUE(m_server.GetFrames().empty());
}

TEST_F(SClientCoreExitTest, TheRoleListRequestAndTheReportGoThroughTheCore)
{
    Start();
    Connect(10);
    EXPECT_EQ(SExit2Rolelist(), 1);
    ASSERT_EQ(m_server.WaitFrames(1, 30000), 1);
    EXPECT_EQ(m_server.GetFrames()[0].Payload, Request("ReqLgRoLs"));
    SClientReport();
    EXPECT_TRUE(Logged("Connected:1")) << Log();
    EXPECT_TRUE(Logged("IsConnecting:10")) << Log();
    EXPECT_EQ(SExc2Rolelist(), 1);
    EXPECT_TRUE(Logged("Login.ExitGame")) << Log();
    EXPECT_TRUE(Logged("LogicEnv.Exit")) << Log();
    EXPECT_EQ(SClientCore::GetInstance()->GetModules().GetLoginMgr().GetCuLogoutChoice(), 1);
}

TEST_F(SClientCoreExitTest, AForcedDisconnectWithoutAPendingExitOrdersAReconnectInGame)
{
    Start();
    Connect(10);
    EXPECT_EQ(SForceDisconnected(), 1);
    EXPECT_EQ(SClientCore::GetInstance()->GetCommunication().GetConnection(), nullptr);
    // The login module repairs it (the script takes the reconnect over): no exit.
    EXPECT_TRUE(Logged("Login.ReqReconnect")) << Log();
    EXPECT_FALSE(Logged("ExcExit")) << Log();
    ASSERT_EQ(m_server.WaitClosed(0, 30000), 1);
}

// A connection lost while the login waits for no answer (states 0 and 2) only notes it: in the
// client log, not on standard error, where the run's one line of its cause belongs.
TEST_F(SClientCoreExitTest, ALostConnectionWithNothingAwaitedIsNotedInTheClientLogOnly)
{
    Start();
    Connect(0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(SForceDisconnected(), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(Logged("No oping disconnectd")) << Log();
    EXPECT_FALSE(Logged("ExcExit")) << Log();
    EXPECT_FALSE(Logged("Login.ReqReconnect")) << Log();
}
} // namespace
