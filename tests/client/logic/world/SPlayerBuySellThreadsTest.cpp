#include "client/logic/world/SPlayerBuySell.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/IClient.h"
#include "client/logic/core/IConnection.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SCommunication.h"
#include "tests/client/logic/support/TBytes.h"
#include "tools/TFakeGameServer.h"

// The purchase request over the real transport, caught by the loopback fake
// game server. Only the bytes' way through the sockets takes real time; the
// test waits for them with a limit.

namespace
{
class SPlayerBuySellThreadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SSetCommunication(&m_comm);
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
        SSetCommunication(nullptr);
    }

    std::vector<std::string> Frames() const
    {
        std::vector<std::string> frames;
        for (const TFakeGameServer::SFrame& frame : m_server.GetFrames())
            frames.push_back(Hex(frame.Payload));
        return frames;
    }

    TFakeGameServer m_server;
    SCommunication m_comm;
    IClient* m_client = nullptr;
};

TEST_F(SPlayerBuySellThreadsTest, BuyRequestReachesTheServerUnqueued)
{
    SPlayerBuySell shop;
    shop.Attach(0);
    shop.ReqBuy(1, 2, 3);
    ASSERT_EQ(m_server.WaitFrames(1), 1);
    // The named call as is, without the envelope of a queued request.
    EXPECT_EQ(Frames(), std::vector<std::string>{"00 97 C4 CE F7 72 01 52 02 72 03"});
    EXPECT_EQ(m_comm.GetQueueSize(), 0u);
}
} // namespace
