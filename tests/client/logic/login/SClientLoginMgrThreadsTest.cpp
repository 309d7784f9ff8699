#include "client/logic/login/SClientLoginMgr.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/IClient.h"
#include "client/logic/core/IConnection.h"
#include "engine/base/system/SSleep.h"
#include "tests/client/logic/login/TLoginFixture.h"
#include "tests/client/logic/login/TLoginMessages.h"
#include "tests/client/logic/login/TStruct.h"
#include "tests/client/logic/support/TBytes.h"
#include "tests/engine/base/support/TWaitUntil.h"
#include "tools/TFakeGameServer.h"

// The login over the real transport against the loopback fake game server,
// with the connect threads running. The logic's clocks are test clocks: the
// tests move them to let the connect thread make its attempts, and wait
// (with limits) only for the bytes' way through the sockets and for the
// thread to have read the clocks.

namespace
{
// The TCP client, with every connection request recorded with the test clock's time.
class TRecordingClient : public IClient
{
public:
    explicit TRecordingClient(IClient* inner) : m_inner(inner) {}

    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 0; }
    uint32_t GetRefCount() override { return 1; }
    int32_t Start(uint32_t sendSize, uint32_t recvSize, uint32_t largestPacket,
                  uint32_t slotCount) override
    {
        return m_inner->Start(sendSize, recvSize, largestPacket, slotCount);
    }
    void Stop() override { m_inner->Stop(); }
    IConnection* AllocateClient(const char* address, int32_t port, int32_t asynchronous) override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_attempts.push_back(SGetMilliSecondes());
            m_targets.push_back(std::string(address) + ":" + std::to_string(port) + "/" +
                                std::to_string(asynchronous));
        }
        return m_inner->AllocateClient(address, port, asynchronous);
    }

    std::vector<uint32_t> Attempts()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_attempts;
    }
    std::vector<std::string> Targets()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_targets;
    }

private:
    IClient* m_inner;
    std::mutex m_lock; // guards the records
    std::vector<uint32_t> m_attempts;
    std::vector<std::string> m_targets;
};

class SClientLoginMgrThreadsTest : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        ASSERT_EQ(m_server.Start(), 1);
        m_port = m_server.GetPort();
        m_inner = SCreateClient();
        ASSERT_NE(m_inner, nullptr);
        m_client = std::make_unique<TRecordingClient>(m_inner);
        ASSERT_EQ(m_client->Start(73728, 524288, 24576, 3), 1);
        SSetTcpClient(m_client.get());
        m_counterBefore = SGetConnectionCounter();
    }
    void TearDown() override
    {
        Login().ClearConnections();
        m_comm.Reset();
        SSetTcpClient(nullptr);
        if (m_inner)
        {
            m_inner->Stop();
            m_inner->Release();
        }
        m_server.Stop();
        TLoginFixture::TearDown();
    }

    // Waits until the connect thread has paused `count` more times: it has read the clocks since.
    bool WaitPolls(uint32_t count = 3)
    {
        const uint32_t start = Login().GetConnectPollCount();
        return TWaitUntil([&] { return Login().GetConnectPollCount() - start >= count; });
    }
    // Runs the routine until the state is `state`.
    bool RoutineUntil(int32_t state)
    {
        return TWaitUntil(
            [&]
            {
                Login().Routine();
                return Login().GetCurState() == state;
            });
    }
    // Polls the communication until the state is `state`.
    bool PollUntil(int32_t state)
    {
        return TWaitUntil(
            [&]
            {
                m_comm.Poll();
                return Login().GetCurState() == state;
            });
    }
    // The login requests the server received (byte 0 is 2; pings left out), in order.
    std::vector<std::string> Frames()
    {
        std::vector<std::string> payloads;
        for (const TFakeGameServer::SFrame& frame : m_server.GetFrames())
        {
            if (!frame.Payload.empty() && frame.Payload[0] == 2)
                payloads.push_back(frame.Payload);
        }
        return payloads;
    }
    // Waits until `count` login requests arrived.
    bool WaitRequests(size_t count)
    {
        return TWaitUntil([&] { return Frames().size() >= count; });
    }
    // Lets the connect thread make its first attempt (once it has taken its start time) and waits
    // for the request to arrive.
    bool Connects(size_t frames)
    {
        if (!WaitPolls())
            return false;
        STimeAdvanceTestMilliSecondes(SClientLoginMgr::RETRY_GAP_MS + 1);
        return WaitRequests(frames);
    }
    // A closed port of this machine.
    static int32_t ClosedPort()
    {
        TFakeGameServer closed;
        EXPECT_EQ(closed.Start(), 1);
        const int32_t port = closed.GetPort();
        closed.Stop();
        return port;
    }

    TFakeGameServer m_server;
    int32_t m_port = 0;
    IClient* m_inner = nullptr;
    std::unique_ptr<TRecordingClient> m_client;
    int32_t m_counterBefore = 0;
};

TEST_F(SClientLoginMgrThreadsTest, LoginRoleListSelectionRefusalAndKick)
{
    const std::string digest = Login().TransPwd("Player", "secret");
    Login().StartLogin("127.0.0.1", m_port, "Player", digest.c_str(), -1, 3);
    EXPECT_EQ(Login().GetCurState(), 1);
    EXPECT_EQ(m_services.Take(), "SceneReset");
    ASSERT_TRUE(Connects(1));
    const std::vector<std::string> f = TUnpack("<BB33sI128s4i256sBBB50s32s8H", Frames()[0]);
    ASSERT_EQ(f.size(), 23u);
    EXPECT_EQ(f[0] + f[1], "20");
    EXPECT_EQ(TCString(f[2]), "player");
    EXPECT_EQ(f[3], "4294967295");
    EXPECT_EQ(TCString(f[4]), digest);
    EXPECT_EQ(f[10] + f[11] + f[12], "123");
    EXPECT_EQ(m_client->Targets(),
              std::vector<std::string>{"127.0.0.1:" + std::to_string(m_port) + "/1"});

    ASSERT_TRUE(RoutineUntil(4));
    EXPECT_EQ(Login().HasConnectThread(), 1);
    EXPECT_EQ(m_comm.IsConnected(), 1);
    EXPECT_EQ(SGetConnectionCounter(), m_counterBefore + 1);

    ASSERT_EQ(m_server.Send(TFakeGameServer::LoginAnswer(1, TResult(1).substr(2))), 1);
    ASSERT_TRUE(PollUntil(9));
    EXPECT_EQ(Events(), "LoginAccountRet 1");
    ASSERT_EQ(m_server.Send(TRoleList(1, 2, 0, {TNamedRole("hero", 2), TNamedRole("alt", 1)})), 1);
    ASSERT_TRUE(PollUntil(5));
    EXPECT_EQ(m_services.Take(), "ScenePrepareSelRole");

    ASSERT_EQ(Login().SelectRole("hero"), 1);
    EXPECT_EQ(Login().GetCurState(), 8);
    ASSERT_TRUE(WaitRequests(2));
    EXPECT_EQ(Hex(Frames()[1]), Hex(Bytes("02 03") + "hero" + std::string(31, '\0')));

    ASSERT_EQ(m_server.Send(TResult(12)), 1);
    ASSERT_TRUE(PollUntil(5));
    EXPECT_EQ(Events(), "ShowErrorMsg t325");

    ASSERT_EQ(m_server.Send(TResult(40)), 1);
    ASSERT_TRUE(PollUntil(0));
    EXPECT_EQ(Events(), "Core.Disconnect 40");
    EXPECT_EQ(m_comm.GetConnection(), nullptr);
    EXPECT_EQ(m_server.WaitClosed(0), 1);
    EXPECT_EQ(SGetConnectionCounter(), m_counterBefore);
    EXPECT_EQ(Login().HasConnectThread(), 0);
}

TEST_F(SClientLoginMgrThreadsTest, AttemptsComeAfterASecondAndWaitEightSeconds)
{
    const int32_t closed = ClosedPort();
    const uint32_t start = SGetMilliSecondes();
    Login().StartLogin("127.0.0.1", closed, "a", "b");
    ASSERT_TRUE(WaitPolls());
    STimeSetTestMilliSecondes(start + 1000);
    ASSERT_TRUE(WaitPolls());
    EXPECT_TRUE(m_client->Attempts().empty());
    STimeSetTestMilliSecondes(start + 1001);
    ASSERT_TRUE(TWaitUntil([&] { return m_client->Attempts().size() == 1; }));
    EXPECT_EQ(m_client->Attempts()[0], start + 1001);
    // The attempt's wait has begun; at 7,999 ms it goes on, at 8,000 it ends.
    ASSERT_TRUE(WaitPolls());
    STimeSetTestMilliSecondes(start + 1001 + 7999);
    ASSERT_TRUE(WaitPolls());
    STimeSetTestMilliSecondes(start + 1001 + 8000);
    ASSERT_TRUE(WaitPolls());
    // The next attempt comes more than 1,000 ms after the failed one.
    STimeSetTestMilliSecondes(start + 1001 + 8000 + 1000);
    ASSERT_TRUE(WaitPolls());
    EXPECT_EQ(m_client->Attempts().size(), 1u);
    STimeSetTestMilliSecondes(start + 1001 + 8000 + 1001);
    ASSERT_TRUE(TWaitUntil([&] { return m_client->Attempts().size() == 2; }));
    EXPECT_EQ(m_client->Attempts()[1], start + 1001 + 8000 + 1001);
    EXPECT_EQ(SGetConnectionCounter(), m_counterBefore);
    EXPECT_EQ(Login().GetCurState(), 1);

    // Cancelling stops the thread within its wait; the thread still reports that it ended
    // without a connection.
    ASSERT_TRUE(WaitPolls());
    Login().CancelLogin();
    EXPECT_EQ(Login().HasConnectThread(), 0);
    EXPECT_EQ(Login().GetCurState(), 0);
    EXPECT_EQ(SGetConnectionCounter(), m_counterBefore);
    Login().Routine();
    EXPECT_EQ(Events(), "ConnectTimeout");
}

TEST_F(SClientLoginMgrThreadsTest, TheBudgetEndsTheThreadWithATimeOut)
{
    Login().StartLogin("127.0.0.1", m_port, "a", "b", 0);
    ASSERT_TRUE(TWaitUntil(
        [&]
        {
            Login().Routine();
            return Events() == "ConnectTimeout";
        }));
    EXPECT_TRUE(m_client->Attempts().empty());
    EXPECT_EQ(Login().GetCurState(), 1);

    // A budget of two seconds of frame time: attempts until the frame's clock has moved on.
    const int32_t closed = ClosedPort();
    Login().StartLogin("127.0.0.1", closed, "a", "b", 2);
    ASSERT_TRUE(WaitPolls());
    STimeAdvanceTestMilliSecondes(1001);
    ASSERT_TRUE(TWaitUntil([&] { return m_client->Attempts().size() == 1; }));
    ASSERT_TRUE(WaitPolls());
    STimeAdvanceTestMilliSecondes(8000);
    STimeSetTestTime(START_TIME + 1);
    SRefreshUnixTimeStamp();
    ASSERT_TRUE(WaitPolls());
    Login().Routine();
    EXPECT_EQ(Events(), "");
    STimeSetTestTime(START_TIME + 2);
    SRefreshUnixTimeStamp();
    ASSERT_TRUE(TWaitUntil(
        [&]
        {
            Login().Routine();
            return Events() == "ConnectTimeout";
        }));
}

TEST_F(SClientLoginMgrThreadsTest, AnExchangeLoginGoesToItsServerQuietly)
{
    Login().ExchgLogin("127.0.0.1", m_port, 0, "switch-token", 0);
    EXPECT_EQ(Login().IsExchgingConnecting(), 1);
    EXPECT_EQ(Login().ContiConnecting(), 0);
    EXPECT_EQ(m_services.Take(), "");
    ASSERT_TRUE(Connects(1));
    const std::vector<std::string> f = TUnpack("<BB33sI128s4i256sBBB50s32s8H", Frames()[0]);
    ASSERT_EQ(f.size(), 23u);
    EXPECT_EQ(TCString(f[13]), "switch-token");
    ASSERT_TRUE(RoutineUntil(4));
    EXPECT_EQ(Login().IsExchgingConnecting(), 0);
    ASSERT_EQ(m_server.Send(TResult(1)), 1);
    ASSERT_TRUE(PollUntil(9));
    EXPECT_EQ(Events(), "");
}

TEST_F(SClientLoginMgrThreadsTest, AccountRequestsAndRegistrationConnectFirst)
{
    Login().ReqAccount("127.0.0.1", m_port, 9);
    ASSERT_TRUE(Connects(1));
    EXPECT_EQ(Hex(Frames()[0]), "02 06 09 00 00 00");
    ASSERT_TRUE(RoutineUntil(2));
    ASSERT_EQ(m_server.Send(TResult(1)), 1);
    ASSERT_TRUE(PollUntil(0));
    EXPECT_EQ(Events(), "RegisterResult 1");

    // A request in a state other than 0 drops what is under way first.
    Login().SetLoginState(3);
    TakeLog();
    Login().ReqRegister("NEW", "pw", "127.0.0.1", m_port, 1);
    EXPECT_EQ(TakeLog(), "ReqRegister\nSetConnection dumplication\n");
    ASSERT_TRUE(Connects(2));
    const std::vector<std::string> f = TUnpack("<BB33s33s95sI", Frames()[1]);
    ASSERT_EQ(f.size(), 6u);
    EXPECT_EQ(TCString(f[2]) + "/" + TCString(f[3]) + "/" + f[5], "new/pw/1");
    ASSERT_TRUE(RoutineUntil(2));
}

TEST_F(SClientLoginMgrThreadsTest, AConnectionHandedOverBesideAnotherIsDropped)
{
    Login().StartAuth("127.0.0.1", m_port, "a", "b");
    ASSERT_TRUE(Connects(1));
    // Meanwhile the communication got a connection of its own.
    IConnection* other = m_inner->AllocateClient("127.0.0.1", m_port, 0);
    ASSERT_NE(other, nullptr);
    SAddConnectionCounter(1);
    m_comm.SetConnection(other);
    ASSERT_TRUE(RoutineUntil(3));
    EXPECT_EQ(m_comm.GetConnection(), other);
    EXPECT_EQ(SGetConnectionCounter(), m_counterBefore + 1);
    EXPECT_EQ(m_server.WaitClosed(0), 1);
}

TEST_F(SClientLoginMgrThreadsTest, AReconnectInGameReturnsToTheRole)
{
    Login().StartLogin("127.0.0.1", m_port, "Player", "pw", -1, 0, "", "", 0, "", 0, 5);
    ASSERT_TRUE(Connects(1));
    ASSERT_TRUE(RoutineUntil(4));
    ASSERT_EQ(m_server.Send(TResult(1)), 1);
    ASSERT_TRUE(PollUntil(9));
    ASSERT_EQ(m_server.Send(TRoleList(1, 1, 0, {TNamedRole("hero")})), 1);
    ASSERT_TRUE(PollUntil(5));
    ASSERT_EQ(Login().SelectRole("hero"), 1);
    ASSERT_TRUE(WaitRequests(2));
    Login().EnterMainUI();
    Events();
    m_services.Take();

    // The connection is lost; the script leaves the reconnect to the login.
    m_server.CloseConnection();
    ASSERT_TRUE(TWaitUntil([&] { return m_comm.Poll() == 1; }));
    Login().OrderReconnect();
    EXPECT_EQ(Events(), "ReqReconnect");
    EXPECT_EQ(Login().IsGameReconnecting(), 1);
    EXPECT_EQ(Login().GetCurState(), 1);
    ASSERT_TRUE(Connects(3));
    const std::vector<std::string> f = TUnpack("<BB33sI128s4i256sBBB50s32s8H", Frames()[2]);
    ASSERT_EQ(f.size(), 23u);
    EXPECT_EQ(TCString(f[2]) + "/" + f[3] + "/" + TCString(f[4]), "player/5/pw");
    ASSERT_TRUE(RoutineUntil(4));
    ASSERT_EQ(m_server.Send(TResult(1)), 1);
    ASSERT_TRUE(PollUntil(9));
    ASSERT_EQ(m_server.Send(TRoleList(1, 1, 0, {TNamedRole("hero")})), 1);
    ASSERT_TRUE(PollUntil(10));
    ASSERT_TRUE(WaitRequests(4));
    EXPECT_EQ(Hex(Frames()[3]), Hex(Bytes("02 03") + "hero" + std::string(31, '\0')));
    // No loading effect while the game reconnects.
    EXPECT_EQ(m_services.Take(), "SceneReset");
}
} // namespace
