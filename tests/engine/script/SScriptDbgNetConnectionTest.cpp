#include "engine/script/SScriptDbgNetConnection.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/script/SScriptDbgNetServer.h"
#include "tests/engine/script/DbgTestSupport.h"

namespace
{
// A listener on 127.0.0.1, a client connected to it and the accepted
// connection, all on the test's thread.
class DbgNetConnectionTest : public ::testing::Test
{
protected:
    DbgNetConnectionTest() : listener(SScriptDbgNetServer::Create())
    {
        for (int attempt = 0; attempt < 20 && port == 0; ++attempt)
        {
            port = TFreePort();
            if (!listener->Listen("127.0.0.1", port))
            {
                port = 0;
            }
        }
        EXPECT_NE(port, 0);
        EXPECT_EQ(listener->Accept(), nullptr);
        client = std::make_unique<TDbgClient>(port);
        EXPECT_TRUE(client->IsConnected());
        // connect has returned, so the connection waits in the backlog.
        connection = listener->Accept();
        EXPECT_NE(connection, nullptr);
    }

    ~DbgNetConnectionTest() override
    {
        if (connection != nullptr)
        {
            connection->Release();
        }
        listener->Release();
    }

    // Receives until a frame arrives; its payload.
    std::string RecvWhole(uint32_t capacity)
    {
        std::string buffer(capacity, '\0');
        int32_t length = 0;
        while (length == 0 && connection->IsConnected())
        {
            length = connection->Recv(&buffer[0], capacity);
        }
        return buffer.substr(0, static_cast<size_t>(length));
    }

    SScriptDbgNetServer* listener;
    uint16_t port = 0;
    std::unique_ptr<TDbgClient> client;
    IScriptDbgNetConnection* connection = nullptr;
};
} // namespace

TEST(DbgNetServer, ListenRefusesASecondSocketAndBadAddresses)
{
    SScriptDbgNetServer* listener = SScriptDbgNetServer::Create();
    EXPECT_EQ(listener->Accept(), nullptr);
    EXPECT_EQ(listener->Listen(nullptr, TFreePort()), 0);
    EXPECT_EQ(listener->Listen("::1", TFreePort()), 0);
    EXPECT_EQ(listener->Listen("127.0.0.1 ", TFreePort()), 0);
    uint16_t port = TFreePort();
    ASSERT_EQ(listener->Listen("127.0.0.1", port), 1);
    EXPECT_EQ(listener->Listen("127.0.0.1", TFreePort()), 0);
    // The port is taken while the socket listens.
    SScriptDbgNetServer* other = SScriptDbgNetServer::Create();
    EXPECT_EQ(other->Listen("127.0.0.1", port), 0);
    listener->Close();
    EXPECT_EQ(listener->Accept(), nullptr);
    EXPECT_EQ(other->Listen("127.0.0.1", port), 1);
    other->Release();
    listener->Release();
}

TEST_F(DbgNetConnectionTest, RecvTakesOnlyWholeFrames)
{
    ASSERT_NE(connection, nullptr);
    char buffer[16];
    EXPECT_EQ(connection->Recv(buffer, sizeof(buffer)), 0);
    // Half a header, then half a payload: nothing is taken yet.
    ASSERT_TRUE(client->SendRaw(TBytes("\x03", 1)));
    EXPECT_EQ(connection->Recv(buffer, sizeof(buffer)), 0);
    ASSERT_TRUE(client->SendRaw(TBytes("\x00"
                                       "ab",
                                       3)));
    EXPECT_EQ(connection->Recv(buffer, sizeof(buffer)), 0);
    ASSERT_TRUE(client->SendRaw("c"));
    EXPECT_EQ(RecvWhole(16), "abc");
    EXPECT_EQ(connection->IsConnected(), 1);

    // An empty frame is skipped; the next one is read normally.
    ASSERT_TRUE(client->SendRaw(TBytes("\x00\x00", 2)));
    ASSERT_TRUE(client->SendFrame("next"));
    EXPECT_EQ(RecvWhole(16), "next");
}

TEST_F(DbgNetConnectionTest, OversizedFrameStaysInTheWay)
{
    ASSERT_NE(connection, nullptr);
    std::string big(4097, 'b');
    ASSERT_TRUE(client->SendFrame(big));
    ASSERT_TRUE(client->SendFrame("after"));
    std::string buffer(8192, '\0');
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(connection->Recv(&buffer[0], 4096), 0);
    }
    // Only a larger buffer takes it; the later frame waited behind it.
    EXPECT_EQ(RecvWhole(8192), big);
    EXPECT_EQ(RecvWhole(4096), "after");
}

TEST_F(DbgNetConnectionTest, PeerClosingIsNoticedEvenBehindAnOversizedFrame)
{
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(client->SendFrame(std::string(100, 'x')));
    client->Close();
    char buffer[16];
    while (connection->IsConnected())
    {
        EXPECT_EQ(connection->Recv(buffer, sizeof(buffer)), 0);
    }
    EXPECT_EQ(connection->Recv(buffer, sizeof(buffer)), 0);
}

TEST_F(DbgNetConnectionTest, PeerClosingIsNoticed)
{
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(client->SendFrame("last"));
    client->Close();
    // What was sent before the close is still delivered.
    EXPECT_EQ(RecvWhole(16), "last");
    EXPECT_EQ(RecvWhole(16), "");
    EXPECT_EQ(connection->IsConnected(), 0);
}

TEST_F(DbgNetConnectionTest, PeerLeavingMidFrameIsNoticed)
{
    // A whole frame first, then part of another: the whole one is still
    // delivered, then the connection reports the peer gone, however it left.
    for (TCloseMode mode : {TCloseMode::Fin, TCloseMode::HalfFin, TCloseMode::Reset})
    {
        for (const std::string& partial : T_PARTIAL_FRAMES)
        {
            SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)) + ", " +
                         std::to_string(partial.size()) + " bytes left");
            TDbgClient peer(port);
            ASSERT_TRUE(peer.IsConnected());
            IScriptDbgNetConnection* accepted = listener->Accept();
            ASSERT_NE(accepted, nullptr);
            ASSERT_TRUE(peer.SendFrame("whole"));
            ASSERT_TRUE(peer.SendRaw(partial));
            char buffer[16];
            EXPECT_TRUE(TWaitFor([&] { return accepted->Recv(buffer, sizeof(buffer)) == 5; }));
            EXPECT_EQ(std::string(buffer, 5), "whole");
            peer.CloseAs(mode);
            bool noticed = TWaitFor(
                [&]
                {
                    EXPECT_EQ(accepted->Recv(buffer, sizeof(buffer)), 0);
                    return accepted->IsConnected() == 0;
                });
            accepted->Release();
            ASSERT_TRUE(noticed);
        }
    }
}

TEST_F(DbgNetConnectionTest, SendWritesOneFrameOfAtMost65535Bytes)
{
    ASSERT_NE(connection, nullptr);
    std::string largest(65535, 'q');
    largest[0] = 'a';
    largest[65534] = 'z';
    EXPECT_EQ(connection->Send(nullptr, 3), 0);
    EXPECT_EQ(connection->Send("x", 0), 0);
    std::string tooLong(65536, 'x');
    EXPECT_EQ(connection->Send(tooLong.data(), 65536), 0);
    EXPECT_EQ(connection->Send("hi", 2), 1);
    EXPECT_EQ(connection->Send(largest.data(), 65535), 1);
    std::string header;
    EXPECT_EQ(client->Next(), "hi");
    EXPECT_EQ(client->Next(), largest);
    // A send leaves the socket blocking; a receive still never waits.
    char buffer[4];
    EXPECT_EQ(connection->Recv(buffer, sizeof(buffer)), 0);
    EXPECT_EQ(connection->IsConnected(), 1);
}
