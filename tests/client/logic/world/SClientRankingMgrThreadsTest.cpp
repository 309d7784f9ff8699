#include "client/logic/world/SClientRankingMgr.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientModules.h"
#include "client/logic/core/IClient.h"
#include "client/logic/core/IConnection.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SCommunication.h"
#include "tests/client/logic/support/TBytes.h"
#include "tests/client/logic/world/TRankCfgFixture.h"
#include "tools/TFakeGameServer.h"

// The rank request over the real transport, caught by the loopback fake game
// server. Only the bytes' way through the sockets takes real time; the test
// waits for them with a limit.

namespace
{
class SClientRankingMgrThreadsTest : public TRankCfgFixture
{
protected:
    void SetUp() override
    {
        TRankCfgFixture::SetUp();
        SSetCommunication(&m_comm);
        SSetClientModules(&m_modules);
        // Queued requests go out in game.
        m_modules.GetLoginMgr().SetLoginState(10);
        ASSERT_EQ(m_server.Start(), 1);
        m_client = SCreateClient();
        ASSERT_NE(m_client, nullptr);
        ASSERT_EQ(m_client->Start(73728, 524288, 24576, 3), 1);
        IConnection* connection = m_client->AllocateClient("127.0.0.1", m_server.GetPort(), 0);
        ASSERT_NE(connection, nullptr);
        m_comm.SetConnection(connection);
        ASSERT_EQ(m_server.WaitConnections(1), 1);
    }

    void TearDown() override
    {
        // The connection goes with the client: forget it first, then stop
        // the client's threads before the server.
        m_comm.Reset();
        if (m_client)
        {
            m_client->Stop();
            m_client->Release();
        }
        m_server.Stop();
        SSetClientModules(nullptr);
        SSetCommunication(nullptr);
        TRankCfgFixture::TearDown();
    }

    TFakeGameServer m_server;
    SCommunication m_comm;
    SClientModules m_modules;
    IClient* m_client = nullptr;
};

TEST_F(SClientRankingMgrThreadsTest, RequestCarriesTheCachedVersion)
{
    // List 2 is cached; its label 0 ranks score type 5.
    TRankList other;
    TRankList cached;
    cached.often = 1;
    cached.labels = {{"five", 5, 0}};
    WriteRankTables({other, cached}, {{{1, 0, 0, "a", 1}}});
    ASSERT_EQ(LoadRankTables(), 1);
    SClientRankingMgr& ranking = m_modules.GetRankingMgr();

    // A cached page of version 7 for score type 5.
    std::string page{char(99), char(0)};
    page += U16(7) + std::string(1, '\0') + U16(2) + std::string(1, '\0') + U32(5) + U32(0);
    const std::vector<uint8_t> bytes(page.begin(), page.end());
    ranking.OnMsg(bytes.data(), uint32_t(bytes.size()));

    EXPECT_EQ(ranking.ReqRkLs(2, 0), 1);
    ASSERT_EQ(m_server.WaitFrames(1), 1);
    const std::vector<TFakeGameServer::SFrame> frames = m_server.GetFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Hex(frames[0].Payload),
              "14 01 00 00 00 00 11 B3 EB 05 52 02 52 05 72 07 52 01 72 00");
}
} // namespace
