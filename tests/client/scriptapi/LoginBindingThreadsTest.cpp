#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/core/IClient.h"
#include "client/logic/login/SClientLoginMgr.h"
#include "client/scriptapi/ClientAllOpen.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/login/TLoginFixture.h"
#include "tests/client/logic/login/TStruct.h"
#include "tests/engine/base/support/TWaitUntil.h"
#include "tools/TFakeGameServer.h"

// A login a script starts through the global LoginMgr, over the real
// transport to the loopback fake game server: the binding's defaults reach
// the module and show in the login request the server receives.

namespace
{
constexpr int WAIT_MS = 30000;

class LoginBindingThreadsTest : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        ASSERT_EQ(tolua_client_all_open(m_script.Env()->GetLuaState()), 1);
        ASSERT_EQ(m_server.Start(), 1);
        m_client = SCreateClient();
        ASSERT_NE(m_client, nullptr);
        ASSERT_EQ(m_client->Start(73728, 524288, 24576, 3), 1);
        SSetTcpClient(m_client);
    }
    void TearDown() override
    {
        Login().ClearConnections();
        m_comm.Reset();
        SSetTcpClient(nullptr);
        if (m_client)
        {
            m_client->Stop();
            m_client->Release();
        }
        m_server.Stop();
        TLoginFixture::TearDown();
    }

    // The login requests the server received (byte 0 is 2; pings left out).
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
    // Lets the connect thread take its start time, then make its first attempt, and waits for
    // the request.
    bool FirstRequest()
    {
        const uint32_t polls = Login().GetConnectPollCount();
        if (!TWaitUntil([&] { return Login().GetConnectPollCount() - polls >= 3; }, WAIT_MS))
            return false;
        STimeAdvanceTestMilliSecondes(SClientLoginMgr::RETRY_GAP_MS + 1);
        return TWaitUntil([&] { return !Frames().empty(); }, WAIT_MS);
    }

    TFakeGameServer m_server;
    IClient* m_client = nullptr;
};

TEST_F(LoginBindingThreadsTest, StartLoginWithFourArgumentsUsesTheDefaults)
{
    m_script.Run(("LoginMgr:StartLogin('127.0.0.1', " + std::to_string(m_server.GetPort()) +
                  ", 'MiXed', 'digest')")
                     .c_str());
    EXPECT_EQ(Login().GetCurState(), SClientLoginMgr::STATE_CONNECTING);
    EXPECT_STREQ(Login().GetAccount(), "mixed");
    // Without a time limit the thread keeps trying past the first second.
    ASSERT_TRUE(FirstRequest());
    const std::vector<std::string> f = TUnpack("<BB33sI128s4i256sBBB50s32s8H", Frames()[0]);
    ASSERT_EQ(f.size(), 23u);
    // The short request of login mode 0.
    EXPECT_EQ(f[0] + f[1], "20");
    EXPECT_EQ(TCString(f[2]), "mixed");
    // Server id -1.
    EXPECT_EQ(f[3], "4294967295");
    EXPECT_EQ(TCString(f[4]), "digest");
    // A login (not an authentication) of login type 0.
    EXPECT_EQ(f[10], "1");
    EXPECT_EQ(f[12], "0");
}

TEST_F(LoginBindingThreadsTest, StartLoginPassesEveryArgumentOn)
{
    m_script.Run(("LoginMgr:StartLogin('127.0.0.1', " + std::to_string(m_server.GetPort()) +
                  ", 'MiXed', 'digest', 4294967295, 3, 'a', 'b', 1, 'c', 2, 7, 0, '', 0)")
                     .c_str());
    EXPECT_STREQ(Login().GetAccount(), "MiXed");
    ASSERT_TRUE(FirstRequest());
    const std::vector<std::string> f = TUnpack("<BB33sI128s4i256sBBB50s32s8H", Frames()[0]);
    ASSERT_EQ(f.size(), 23u);
    EXPECT_EQ(TCString(f[2]), "MiXed");
    EXPECT_EQ(f[3], "7");
    EXPECT_EQ(f[12], "3");
}
} // namespace
