/*
 * Checks TFakeGameServer inside the test process: first the exact bytes its message builders make,
 * then a running server with real loopback connections. The server works alongside the test, so
 * each step waits for a connection, a number of frames or a closing before it relies on the
 * result. Sending goes to the newest open connection, and the second test follows that target as
 * connections come and go.
 */
#include "tools/TFakeGameServer.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/base/codec/SMLZOCompressor.h"
#include "tests/tools/TLoopbackSocket.h"

namespace
{
// Undoes the LZO packing for comparison. The length goes in as the room available and comes back
// as the size unpacked, so `capacity` must be large enough; a failure gives a text no expected
// body equals.
std::string Unpacked(const std::string& packed, uint32_t capacity)
{
    SMLZOCompressor lzo;
    std::string out(capacity, '\0');
    uint32_t length = capacity;
    if (!lzo.Decompress(&out[0], &length, packed.data(), uint32_t(packed.size())))
        return "<broken>";
    out.resize(length);
    return out;
}

TEST(TFakeGameServerThreadsTest, BuildersMakeTheServerMessages)
{
    using S = TFakeGameServer;
    EXPECT_EQ(S::Framed("ab"), std::string("\x02\0\0\0ab", 6));
    EXPECT_EQ(S::PingReply(0x04030201), std::string("\x01\x01\x02\x03\x04", 5));
    EXPECT_EQ(S::Ack(1), std::string("\x67\x01\0\0\0", 5));
    EXPECT_EQ(S::ScriptCall(7, "\x52\x01"), std::string("\x02\x07\0\0\0\x52\x01", 7));
    EXPECT_EQ(S::LoginAnswer(1, "\x05"), std::string("\x03\x01\x05", 3));
    // The first thousand indices count up from -1000 to -1, and index 1000 goes on with 1, leaving
    // out 0.
    EXPECT_EQ(S::PredictStatusId(0), uint32_t(-1000));
    EXPECT_EQ(S::PredictStatusId(999), uint32_t(-1));
    EXPECT_EQ(S::PredictStatusId(1000), 1u);
    // 0xFFFFFC18 is -1000 as a signed number, the first predicted id, and appears as 18 FC FF FF.
    EXPECT_EQ(S::RmvStatus(0x04030201, 0xFFFFFC18),
              std::string("\x58\x01\x02\x03\x04\x18\xFC\xFF\xFF", 9));
    EXPECT_EQ(S::ChgStatus(1, 0, -2), std::string("\x59\x01\0\0\0\0\xFE\xFF\xFF\xFF", 10));
    // After two zero bytes each message has a two-byte length: 01 00 60, then 02 00 61 62.
    EXPECT_EQ(S::Container({"\x60", "\x61\x62"}), std::string("\0\0\x01\0\x60\x02\0\x61\x62", 9));
    // The packed form is marked 00 01 and is compared after unpacking, so the test does not depend
    // on the exact compressed bytes.
    std::string packed = S::PackedContainer({"\x60", "\x61\x62"});
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(packed.substr(0, 2), std::string("\0\x01", 2));
    EXPECT_EQ(Unpacked(packed.substr(2), 64), S::ContainerBody({"\x60", "\x61\x62"}));
}

TEST(TFakeGameServerThreadsTest, RecordsFramesAndAnswers)
{
    TFakeGameServer server;
    ASSERT_EQ(server.Start(), 1);
    EXPECT_EQ(server.Start(), 0);
    EXPECT_EQ(server.Send("x"), 0);
    TLoopbackSocket first(server.GetPort());
    ASSERT_TRUE(first.IsOpen());
    // A client can be connected before the server has taken the connection on, hence the wait.
    ASSERT_EQ(server.WaitConnections(1), 1);

    // Frames split across writes are put together; a zero length is a frame.
    server.SetAutoAck(true);
    server.SetAutoPingReply(true);
    // Declares six bytes but brings two. The next write supplies the other four and a whole frame
    // of length zero.
    ASSERT_TRUE(first.Write(std::string("\x06\0\0\0\x01\x02", 6)));
    ASSERT_TRUE(first.Write(std::string("\x09\x08\x07\x06\0\0\0\0", 8)));
    ASSERT_TRUE(first.Write(std::string("\x06\0\0\0\x14\x05\0\0\0\x00", 10)));
    ASSERT_EQ(server.WaitFrames(3), 1);
    std::vector<TFakeGameServer::SFrame> frames = server.GetFrames();
    EXPECT_EQ(frames[0].Payload, std::string("\x01\x02\x09\x08\x07\x06", 6));
    EXPECT_EQ(frames[1].Payload, "");
    EXPECT_EQ(frames[2].Payload, std::string("\x14\x05\0\0\0\0", 6));
    // Two replies of 4 + 5 bytes, in the order of the frames; the empty one gets none. The ping's
    // number bytes 09 08 07 06 read as 0x06070809.
    EXPECT_EQ(first.Read(18), TFakeGameServer::Framed(TFakeGameServer::PingReply(0x06070809)) +
                                  TFakeGameServer::Framed(TFakeGameServer::Ack(5)));

    // Silent: nothing goes out.
    server.SetSilent(true);
    EXPECT_EQ(server.Send("x"), 0);
    ASSERT_TRUE(first.Write(std::string("\x05\0\0\0\x14\x06\0\0\0", 9)));
    // Frames are still recorded while silent. The wait must come before the silence ends, or this
    // request could be handled late and acknowledged.
    ASSERT_EQ(server.WaitFrames(4), 1);
    server.SetSilent(false);

    // A second connection becomes the one sent to; raw bytes go as they are.
    TLoopbackSocket second(server.GetPort());
    ASSERT_EQ(server.WaitConnections(2), 1);
    // The prefix claims 7 bytes with one behind it, and goes out uncorrected.
    EXPECT_EQ(server.SendRaw(std::string("\x07\0\0\0z", 5)), 1);
    EXPECT_EQ(second.Read(5), std::string("\x07\0\0\0z", 5));
    ASSERT_TRUE(second.Write(TFakeGameServer::Framed("b")));
    ASSERT_EQ(server.WaitFrames(5), 1);
    EXPECT_EQ(server.GetFrames()[4].Connection, 1u);
    EXPECT_EQ(server.CloseConnection(), 1);
    EXPECT_EQ(second.Read(1), "");
    EXPECT_EQ(server.WaitClosed(1), 1);
    // The first is the newest open one again.
    EXPECT_EQ(server.Send("y"), 1);
    // The next bytes here are "y", so the request made during the silence was not acknowledged
    // later either.
    EXPECT_EQ(first.Read(5), TFakeGameServer::Framed("y"));
    server.Stop();
    EXPECT_EQ(first.Read(1), "");
}
} // namespace
