/*
 * Runs the fake_game_server program as a child process, talks to it over a loopback socket and
 * checks four things: the bytes it answers, the lines it prints, the frames it records and its
 * exit status. A message travels as a four-byte little-endian length followed by its payload, so
 * the expected read sizes are 4 plus the payload. A typical test starts the program with options,
 * writes a login, reads the result and the role list, and may then select the role to enter the
 * world. Socket and output are separate channels, so a test waits for the last expected line
 * before it compares the whole output. The tests that start the server share one fixture, which
 * owns the process and a temporary directory.
 */
#include <sys/types.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/codec/SCrc32.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/tools/TLoopbackSocket.h"
#include "tests/tools/TProgramRun.h"
#include "tools/TFakeGameServer.h"
#include "tools/TFakeLoginService.h"
#include "tools/TFakeWorldService.h"

// The program fake_game_server as run-client.sh runs it: its port on the first line, its
// steps as lines, its record of the frames, its end on SIGTERM.
namespace
{
using S = TFakeGameServer;

// A login request of the short form for `account`, version 1.0.3.0; `size` cuts it short.
std::string ShortLogin(const std::string& account, size_t size = 540)
{
    // The payload starts as zeros, so bytes not written below stay zero and each text ends in a
    // NUL. Byte 0 is the message type and byte 1 stays 0, which marks the short form.
    std::string payload(540, '\0');
    payload[0] = 2;
    // Each replace puts in as many bytes as it takes out, so later offsets do not move. The
    // account has 33 bytes before the next field: "sample" fills 2 to 7, while a longer name than
    // that would be overwritten at 35.
    payload.replace(2, account.size(), account);
    payload.replace(35, 4, S::U32(0xFFFFFFFFu));
    payload.replace(39, 6, "digest");
    // The four numbers become 1, 0, 3, 0 at offsets 167, 171, 175 and 179, which ends right before
    // the device text at 183.
    for (uint32_t i = 0; i < 4; ++i)
        payload.replace(167 + 4 * i, 4, S::U32(i == 2 ? 3 : i == 0 ? 1 : 0));
    payload.replace(183, 8, "device-1");
    // These two bytes read back as IsLogin and Platform when the login is parsed.
    payload[439] = 1;
    payload[440] = 2;
    // The cut comes last, since the writes above need the full 540 bytes. With 539 just one
    // trailing zero is lost, and the server must still refuse the form.
    payload.resize(size);
    return payload;
}

// Holds one server process at a time. Tests that loop over cases call Start and Stop once per
// case, so a case begins with a fresh server on its own port.
class TFakeGameServerProgramThreadsTest : public ::testing::Test
{
protected:
    // Also runs after a failed ASSERT has left the test early, so no server outlives its test.
    // SIGKILL does not depend on the program handling the signal.
    void TearDown() override { m_server.Stop(SIGKILL); }

    // Starts the program with `words`; its port, or 0 when it printed none.
    uint16_t Start(const std::vector<std::string>& words)
    {
        // Runs within one test share this output path. Since Lines() is compared whole, a start
        // must not leave the lines of the previous run in it.
        return m_server.Start(FAKE_GAME_SERVER, words, OutPath(), "");
    }
    // Ends the program with SIGTERM; its exit status, or -1.
    int Stop() { return m_server.Stop(); }
    // Waits until the output holds `text`.
    bool WaitOutput(const std::string& text) { return m_server.WaitOutput(text); }
    // The output after the port's line.
    std::string Lines() { return m_server.Lines(); }
    std::string OutPath() const { return m_dir / "out.txt"; }
    std::string RecordPath() const { return m_dir / "record.txt"; }

    // Declared before the process and therefore destroyed after it: the directory with the output
    // and record files outlasts the server that writes them.
    TTempDir m_dir;
    TGameServerProcess m_server;
};

TEST_F(TFakeGameServerProgramThreadsTest, LogsInWithOneRoleAndAnswersPingsAndRequests)
{
    const uint16_t port = Start({"--record", RecordPath()});
    ASSERT_NE(port, 0);
    TLoopbackSocket client(port);
    ASSERT_TRUE(client.IsOpen());
    // The braces build a string from the listed bytes, here 1 and 0; with parentheses the same
    // numbers would mean a count and a character. The ping is 01 00 4d 00 00 00, sent before the
    // login to show that it needs none.
    const std::string ping = std::string{1, 0} + S::U32(77);
    ASSERT_TRUE(client.Write(S::Framed(ping)));
    // Nine bytes are the length prefix and the five of the reply, which carries the ping's number
    // back.
    EXPECT_EQ(client.Read(9), S::Framed(S::PingReply(77)));
    const std::string login = ShortLogin("sample");
    ASSERT_TRUE(client.Write(S::Framed(login)));

    // The length 8 is given because the literal holds NULs, at which a plain conversion would
    // stop. The third byte is the login code.
    const std::string result = S::Framed(std::string("\x03\x01\x01\0\0\0\0\0", 8));
    EXPECT_EQ(client.Read(result.size()), result);
    // Fourteen header bytes, the sixth being the number of roles, then one role of 79: a name
    // field of 35 (8 + 27), then 4 + 6 + 4 + 24 + 1 + 5.
    std::string roles = std::string("\x03\x00\x01\x01\x00\x01", 6) + std::string(8, '\0') +
                        "Sample01" + std::string(27, '\0') + std::string("\0\0\x01\0", 4) +
                        std::string(6, '\0') + std::string(4, '\xFF') + std::string(24, '\0') +
                        "\xFF" + std::string(5, '\0');
    // Checks the hand-made bytes first, so that a slip in the literal is not taken for a wrong
    // answer of the server.
    ASSERT_EQ(roles.size(), 14u + 79u);
    EXPECT_EQ(client.Read(4 + roles.size()), S::Framed(roles));
    // Type 20, a number and the call's bytes. The acknowledgement repeats the number 9, not the
    // content.
    const std::string request = std::string{20} + S::U32(9) + "call";
    ASSERT_TRUE(client.Write(S::Framed(request)));
    EXPECT_EQ(client.Read(9), S::Framed(S::Ack(9)));

    // The client can have its answers before the matching line is in the output file, hence the
    // wait before the exact comparison.
    ASSERT_TRUE(WaitOutput("role list sent (1 role)\n"));
    EXPECT_EQ(Lines(), "fake game server: login from sample\n"
                       "fake game server: role list sent (1 role)\n");
    // The program ends before its record is read, so nothing is added to the file meanwhile.
    EXPECT_EQ(Stop(), 0);
    // Every frame in order; the login reads back as the client wrote it.
    std::istringstream record(TReadFileBytes(RecordPath()));
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(record, line))
        lines.push_back(line);
    // Ping, login and request: the record holds what the client sent and none of the answers.
    ASSERT_EQ(lines.size(), 3u);
    // A record line is "0 " and two hex digits per payload byte, without the length prefix.
    EXPECT_EQ(lines[0], "0 01004d000000");
    // Sixteen characters are the "0 " and seven bytes: 02, 00 and the letters "sampl".
    EXPECT_EQ(lines[1].substr(0, 16), "0 020073616d706c");
    EXPECT_EQ(lines[1].size(), 2u + 2 * 540);
    EXPECT_EQ(lines[2], "0 1409000000" + std::string("63616c6c"));

    TFakeLoginService::SLogin parsed;
    std::string problem;
    // The parser takes the payload without its length prefix. This ties the offsets written by
    // ShortLogin to those the server reads.
    ASSERT_EQ(TFakeLoginService::ParseLogin(login, &parsed, &problem), 1) << problem;
    EXPECT_EQ(parsed.Account, "sample");
    EXPECT_EQ(parsed.Password, "digest");
    EXPECT_EQ(parsed.Tag, 0xFFFFFFFFu);
    EXPECT_EQ(std::vector<int32_t>(parsed.Version, parsed.Version + 4),
              (std::vector<int32_t>{1, 0, 3, 0}));
    EXPECT_EQ(parsed.Device, "device-1");
    EXPECT_EQ(parsed.IsLogin, 1);
    EXPECT_EQ(parsed.Platform, 2);
}

TEST_F(TFakeGameServerProgramThreadsTest, ARefusedLoginGetsItsCodeOnly)
{
    const uint16_t port = Start({"--login-code", "2"});
    ASSERT_NE(port, 0);
    TLoopbackSocket client(port);
    ASSERT_TRUE(client.Write(S::Framed(ShortLogin("sample"))));
    // Differs from the accepted result in the third byte, which is now the code 2.
    const std::string result = S::Framed(std::string("\x03\x01\x02\0\0\0\0\0", 8));
    EXPECT_EQ(client.Read(result.size()), result);
    ASSERT_TRUE(WaitOutput("refused"));
    // The whole output is compared, so a role list sent after the refusal would show up as an
    // extra line.
    EXPECT_EQ(Lines(), "fake game server: login from sample\n"
                       "fake game server: login refused (code 2)\n");
    EXPECT_EQ(Stop(), 0);
}

// Code 18 accepts the login as 1 does: the role list follows the result.
TEST_F(TFakeGameServerProgramThreadsTest, ALoginAcceptedWithCode18GetsTheRoleList)
{
    const uint16_t port = Start({"--login-code", "18"});
    ASSERT_NE(port, 0);
    TLoopbackSocket client(port);
    ASSERT_TRUE(client.Write(S::Framed(ShortLogin("sample"))));
    // The two frames are compared as one run of bytes, since a stream does not keep the borders
    // between writes.
    const std::string answers =
        S::Framed(TFakeLoginService::LoginResult(18)) + S::Framed(TFakeLoginService::RoleList());
    EXPECT_EQ(client.Read(answers.size()), answers);
    ASSERT_TRUE(WaitOutput("role list sent (1 role)\n"));
    EXPECT_EQ(Lines(), "fake game server: login from sample\n"
                       "fake game server: role list sent (1 role)\n");
    EXPECT_EQ(Stop(), 0);
}

TEST_F(TFakeGameServerProgramThreadsTest, ClosesAfterTheRoleListWhenAsked)
{
    const uint16_t port = Start({"--close-after-roles"});
    ASSERT_NE(port, 0);
    TLoopbackSocket client(port);
    ASSERT_TRUE(client.Write(S::Framed(ShortLogin("sample"))));
    // The result frame of 12 bytes (4 + 8), then the role list's prefix, header and single role:
    // 109 in all. Reading exactly these leaves nothing but the end of the stream for the next
    // read.
    EXPECT_EQ(client.Read(12 + 4 + 14 + 79).size(), 12u + 4 + 14 + 79);
    EXPECT_EQ(client.Read(1), "");
    ASSERT_TRUE(WaitOutput("closed\n"));
    EXPECT_EQ(Lines(), "fake game server: login from sample\n"
                       "fake game server: role list sent (1 role)\n"
                       "fake game server: connection closed\n");
    EXPECT_EQ(Stop(), 0);
}

// The selection of the role enters the world that the options ask for: the messages the client
// gets, in order, to the end of the stream when the server closes it.
TEST_F(TFakeGameServerProgramThreadsTest, TheWorldOptionsShapeTheMessagesOfTheSelection)
{
    using W = TFakeWorldService;
    const std::string role = "Sample01";
    // The expected messages come from the builders of TFakeWorldService with its default values. A
    // case below swaps or drops just the message its option affects.
    const std::string player = W::OwnPlayer(W::PLAYER_ID, role, W::SERVER_TIME);
    const std::string body = W::LoginDone(W::PLAYER_SERIAL, W::PLAYER_TEMPLATE, 1, role);
    const std::string map =
        W::SwitchMap(W::MAP_TEMPLATE, W::MAP_INSTANCE, W::PLAYER_X, W::PLAYER_Y, W::PLAYER_Z, 0);
    const std::string npc =
        W::NpcSpawn(W::NPC_SERIAL, W::NPC_SPAWN_ROW, W::NPC_X, W::NPC_Y, W::NPC_Z);
    const std::string start = W::StartGame();
    // A row's options map to the payloads expected in order. "--close-in-map" stops after the
    // switch, "missing" lacks the body message, and the other bodiless ways keep all five messages
    // but change one value: the player's id, the NPC's serial or the body's template.
    const struct
    {
        std::vector<std::string> Words;
        std::vector<std::string> Messages;
        // Goes after a "fake game server: " that the loop adds, so only a second line within a row
        // spells out that prefix itself.
        const char* Lines;
    } cases[] = {
        {{}, {player, body, map, npc, start}, "role Sample01 entered map 1\n"},
        {{"--map", "99"},
         {player, body, W::SwitchMap(99, W::MAP_INSTANCE, W::PLAYER_X, W::PLAYER_Y, W::PLAYER_Z, 0),
          npc, start},
         "role Sample01 entered map 99\n"},
        {{"--close-in-map"},
         {player, body, map},
         "role Sample01 entered map 1\n"
         "fake game server: connection closed while the map loads\n"},
        {{"--no-body", "missing"}, {player, map, npc, start}, "role Sample01 entered map 1\n"},
        {{"--no-body", "player-id-0"},
         {W::OwnPlayer(0, role, W::SERVER_TIME), body, map, npc, start},
         "role Sample01 entered map 1\n"},
        {{"--no-body", "npc-serial"},
         {player, body, map,
          W::NpcSpawn(W::PLAYER_SERIAL, W::NPC_SPAWN_ROW, W::NPC_X, W::NPC_Y, W::NPC_Z), start},
         "role Sample01 entered map 1\n"},
        {{"--no-body", "unknown-template"},
         {player, W::LoginDone(W::PLAYER_SERIAL, W::UNKNOWN_TEMPLATE, 1, role), map, npc, start},
         "role Sample01 entered map 1\n"},
    };
    // The selection is two type bytes and the role's name in a field of 35 bytes, as wide as the
    // name field of the role list. The zero padding brings it to 37.
    std::string selection = std::string("\x02\x03") + role;
    selection.resize(37, '\0');
    for (const auto& c : cases)
    {
        const std::string shown = c.Words.empty() ? "no options" : c.Words[0];
        SCOPED_TRACE(shown + (c.Words.size() > 1 ? " " + c.Words[1] : ""));
        const uint16_t port = Start(c.Words);
        ASSERT_NE(port, 0);
        TLoopbackSocket client(port);
        ASSERT_TRUE(client.Write(S::Framed(ShortLogin("sample"))));
        // The login's answers are read off first, so the next bytes on the stream are the world's
        // messages.
        EXPECT_EQ(client.Read(12 + 4 + 14 + 79).size(), 12u + 4 + 14 + 79);
        ASSERT_TRUE(client.Write(S::Framed(selection)));
        for (const std::string& message : c.Messages)
            EXPECT_EQ(client.Read(4 + message.size()), S::Framed(message));
        const std::string lines = std::string("fake game server: login from sample\n"
                                              "fake game server: role list sent (1 role)\n"
                                              "fake game server: ") +
                                  c.Lines;
        // Waiting for the full text, not just its last line, means the comparison below can fail
        // only on lines that are too many.
        ASSERT_TRUE(WaitOutput(lines)) << Lines();
        // Nothing more: the stream ends where the server closed it, and waits otherwise.
        if (std::string(c.Lines).find("closed") != std::string::npos)
        {
            // The messages were read to their last byte, so an empty read here is the end of the
            // stream.
            EXPECT_EQ(client.Read(1), "");
        }
        EXPECT_EQ(Lines(), lines);
        EXPECT_EQ(Stop(), 0);
    }
}

// --close-in-game keeps the connection through the world's messages and closes it once the
// client says its map is ready.
TEST_F(TFakeGameServerProgramThreadsTest, ClosesInTheGameOnceTheMapIsReady)
{
    const uint16_t port = Start({"--close-in-game"});
    ASSERT_NE(port, 0);
    TLoopbackSocket client(port);
    ASSERT_TRUE(client.Write(S::Framed(ShortLogin("sample"))));
    EXPECT_EQ(client.Read(12 + 4 + 14 + 79).size(), 12u + 4 + 14 + 79);
    std::string selection = std::string("\x02\x03") + "Sample01";
    selection.resize(37, '\0');
    ASSERT_TRUE(client.Write(S::Framed(selection)));
    // Adds up the framed sizes, 4 + payload for each message. Reading one byte too few would leave
    // data for the later read that expects the end of the stream.
    size_t world = 0;
    for (const std::string& message : TFakeWorldService::EnterWorld("Sample01"))
        world += 4 + message.size();
    EXPECT_EQ(client.Read(world).size(), world);
    ASSERT_TRUE(WaitOutput("entered map 1\n"));
    const char* name = "MapLReady";
    // A named request is a zero byte and the CRC-32 of the name, five bytes in all. The checksum
    // covers the nine letters without the NUL; the server turns it back into the name for its
    // line.
    const std::string ready =
        std::string(1, '\0') + S::U32(SToCrc32(name, static_cast<int32_t>(std::strlen(name))));
    ASSERT_TRUE(client.Write(S::Framed(ready)));
    // The connection has to survive until this request: the world's messages and the write above
    // came through on it.
    EXPECT_EQ(client.Read(1), "");
    ASSERT_TRUE(WaitOutput("closed in the game\n"));
    EXPECT_EQ(Lines(), "fake game server: login from sample\n"
                       "fake game server: role list sent (1 role)\n"
                       "fake game server: role Sample01 entered map 1\n"
                       "fake game server: request MapLReady\n"
                       "fake game server: connection closed in the game\n");
    EXPECT_EQ(Stop(), 0);
}

// The hostile ways of the login: what the client reads after its login request, to the end of
// the stream where the server closes it, and the server's lines.
TEST_F(TFakeGameServerProgramThreadsTest, TheHostileWaysBreakTheLoginAsTheySay)
{
    const std::string result = S::Framed(TFakeLoginService::LoginResult(1));
    std::string overDeclared = TFakeLoginService::RoleList();
    // Byte 5 is the number of roles. It now says 2 while the bytes of a single role follow; the
    // frame's own length stays right.
    overDeclared[5] = 2;
    const std::string roles = TFakeLoginService::RoleList();
    // The server's line for "roles-cut" names 93 bytes, and the cut at 46 relies on the same size.
    ASSERT_EQ(roles.size(), 93u);
    // "roles-cut" delivers 50 bytes, the prefix that still promises 93 and the first 46 of them.
    // "oversized-frame" is a bare length with no payload behind it.
    const struct
    {
        const char* Way;
        std::string Bytes; // what follows the login request
        // When false the connection stays open, and the loop goes on to send a ping and an unknown
        // frame on it.
        bool Closes;
        const char* Lines;
    } cases[] = {
        {"close-on-login", "", true, "connection closed, the login unanswered\n"},
        {"close-after-login", result, true, "connection closed after the login result\n"},
        {"roles-over-declared", result + S::Framed(overDeclared), false,
         "role list sent (2 roles declared, 1 carried)\n"},
        {"roles-cut", result + S::Framed(roles).substr(0, 4 + 46), false,
         "role list cut off after 46 of 93 bytes, silent from now on\n"},
        {"oversized-frame", S::U32(0xFFFFFFFFu), false,
         "a frame of length 0xffffffff sent in place of the login result\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Way);
        const uint16_t port = Start({"--hostile", c.Way});
        ASSERT_NE(port, 0);
        TLoopbackSocket client(port);
        ASSERT_TRUE(client.Write(S::Framed(ShortLogin("sample"))));
        // For "close-on-login" this asks for zero bytes; that nothing was sent is shown by the
        // read at the end of the loop.
        EXPECT_EQ(client.Read(c.Bytes.size()), c.Bytes);
        const std::string lines = std::string("fake game server: login from sample\n"
                                              "fake game server: ") +
                                  c.Lines;
        ASSERT_TRUE(WaitOutput(lines)) << Lines();
        // A ping, then a frame the server tells: once that is told, the ping was read too.
        ASSERT_TRUE(c.Closes || client.Write(S::Framed(std::string{1, 0} + S::U32(5))));
        ASSERT_TRUE(c.Closes || client.Write(S::Framed(std::string{42, 1})));
        const std::string told = c.Closes ? lines
                                          : lines + "fake game server: frame 42 of 2 "
                                                    "bytes not answered\n";
        ASSERT_TRUE(WaitOutput(told)) << Lines();
        EXPECT_EQ(Lines(), told);
        // Stopping the server ends the stream for the ways that keep it open, so the last read
        // gets an end instead of waiting.
        EXPECT_EQ(Stop(), 0);
        // To the end of the stream: the ping's answer, unless the server went silent.
        const std::string rest =
            c.Closes || std::string(c.Way) == "roles-cut" ? "" : S::Framed(S::PingReply(5));
        // Asks for one byte more than expected: getting just the expected ones proves that nothing
        // follows them.
        EXPECT_EQ(client.Read(rest.size() + 1), rest);
    }

    // Closed at once: the stream ends before anything is sent.
    const uint16_t port = Start({"--hostile", "close-at-once", "--record", RecordPath()});
    ASSERT_NE(port, 0);
    TLoopbackSocket client(port);
    ASSERT_TRUE(client.IsOpen());
    EXPECT_EQ(client.Read(1), "");
    EXPECT_EQ(Stop(), 0);
    // A connection closed at once leaves no line, and the record exists but holds no frame.
    EXPECT_EQ(Lines(), "");
    EXPECT_EQ(TReadFileBytes(RecordPath()), "");
}

// The hostile ways of the entry into the map: the switch and a malformed message in one write,
// nothing after them; the connection closed a while after the client's MapLReady; the account's
// answer after MapLReady, a kick or an end of the game whose logout is not answered (the
// connection stays and pings are answered).
TEST_F(TFakeGameServerProgramThreadsTest, TheHostileWaysBreakTheEntryIntoTheMapAsTheySay)
{
    const std::vector<std::string> world = TFakeWorldService::EnterWorld("Sample01");
    std::string selection = std::string("\x02\x03") + "Sample01";
    selection.resize(37, '\0');
    const char* name = "MapLReady";
    const std::string ready =
        std::string(1, '\0') + S::U32(SToCrc32(name, static_cast<int32_t>(std::strlen(name))));
    const std::string entered = "fake game server: login from sample\n"
                                "fake game server: role list sent (1 role)\n"
                                "fake game server: role Sample01 entered map 1\n";
    const char* logoutName = "ReqLgout";
    const std::string logout =
        std::string(1, '\0') + S::U32(SToCrc32(logoutName, int32_t(std::strlen(logoutName))));
    // The ways leave the shared path one after another: the first before MapLReady is sent, the
    // second right after it, and the last two run to the end of the loop.
    for (const char* way :
         {"switch-then-malformed", "close-after-ready", "kick-in-map", "exit-unanswered"})
    {
        SCOPED_TRACE(way);
        const uint16_t port = Start({"--hostile", way});
        ASSERT_NE(port, 0);
        TLoopbackSocket client(port);
        ASSERT_TRUE(client.Write(S::Framed(ShortLogin("sample"))));
        EXPECT_EQ(client.Read(12 + 4 + 14 + 79).size(), 12u + 4 + 14 + 79);
        ASSERT_TRUE(client.Write(S::Framed(selection)));
        std::string expected;
        for (const std::string& message : world)
        {
            expected += S::Framed(message);
            if (std::string(way) == "switch-then-malformed" &&
                TFakeWorldService::IsSwitchMap(message))
            {
                // The frame itself is well formed, with a length of 3; it is the message inside
                // that is broken. The break keeps the NPC and the start of the game out of the
                // expected bytes.
                expected += S::Framed(std::string{1, 0, 0});
                break;
            }
        }
        EXPECT_EQ(client.Read(expected.size()), expected);
        if (std::string(way) == "switch-then-malformed")
        {
            const std::string lines =
                entered + "fake game server: a malformed message sent with the switch\n";
            ASSERT_TRUE(WaitOutput(lines)) << Lines();
            EXPECT_EQ(Lines(), lines);
            // The server does not close the connection in this way, so it is stopped first and the
            // end of the stream read afterwards.
            EXPECT_EQ(Stop(), 0);
            EXPECT_EQ(client.Read(1), "");
            continue;
        }
        ASSERT_TRUE(client.Write(S::Framed(ready)));
        if (std::string(way) == "close-after-ready")
        {
            // Here the server closes by itself, so the end of the stream is read while the program
            // still runs.
            EXPECT_EQ(client.Read(1), "");
            const std::string lines = entered + "fake game server: request MapLReady\n"
                                                "fake game server: connection closed 50 ms after "
                                                "MapLReady\n";
            ASSERT_TRUE(WaitOutput(lines)) << Lines();
            EXPECT_EQ(Lines(), lines);
            EXPECT_EQ(Stop(), 0);
            continue;
        }
        const bool kick = std::string(way) == "kick-in-map";
        // Message 10 with its result: 9 for the kick, 2 for the exit. The cast is needed because
        // braces refuse to narrow an int that is not a constant.
        EXPECT_EQ(client.Read(4 + 2), S::Framed(std::string{10, char(kick ? 9 : 2)}));
        // The logout goes unanswered; a ping after it is answered, the connection stays.
        ASSERT_TRUE(client.Write(S::Framed(logout)));
        // The server's reply to this ping is the next thing read, so an answer to the logout sent
        // before it would be noticed.
        ASSERT_TRUE(client.Write(S::Framed(std::string{1, 0} + S::U32(7))));
        EXPECT_EQ(client.Read(4 + 5), S::Framed(S::PingReply(7)));
        // The logout shows up as a request line in both ways although it gets no answer, and the
        // message 10 is told after MapLReady, which triggers it.
        const std::string lines =
            entered + "fake game server: request MapLReady\n" +
            (kick ? "fake game server: a kick (message 10, result 9) sent in the map\n"
                  : "fake game server: an exit (message 10, result 2) sent in the map, its logout "
                    "to be left unanswered\n") +
            "fake game server: request ReqLgout\n";
        ASSERT_TRUE(WaitOutput(lines)) << Lines();
        EXPECT_EQ(Lines(), lines);
        EXPECT_EQ(Stop(), 0);
        EXPECT_EQ(client.Read(1), "");
    }
}

TEST_F(TFakeGameServerProgramThreadsTest, MalformedFramesAreReportedAndTheServerGoesOn)
{
    const uint16_t port = Start({});
    ASSERT_NE(port, 0);
    // A long form whose text lacks its NUL.
    std::string longLogin(420, 'x');
    // The second byte 8 selects the long form; the rest stays 'x', so a search for the end of the
    // text finds none.
    longLogin[0] = 2;
    longLogin[1] = 8;
    // The last two rows are frames the server can read but does not answer, so their lines lack
    // the word "malformed".
    const struct
    {
        std::string Payload;
        const char* Line;
    } cases[] = {
        {"", "malformed frame: empty"},
        {std::string{1, 0, 1}, "malformed frame: a ping of 3 bytes"},
        {std::string{20, 1}, "malformed frame: a request of 2 bytes"},
        {ShortLogin("sample", 539), "malformed frame: a login of 539 bytes"},
        {longLogin, "malformed frame: a long login of 420 bytes without its text"},
        {std::string{2, 6, 0, 0, 0, 0}, "login-phase request of 6 bytes not answered"},
        {std::string{42, 1}, "frame 42 of 2 bytes not answered"},
    };
    // One connection carries the whole table, which shows that none of these frames makes the
    // server drop it.
    TLoopbackSocket client(port);
    std::string expected;
    for (const auto& entry : cases)
    {
        ASSERT_TRUE(client.Write(S::Framed(entry.Payload)));
        expected += std::string("fake game server: ") + entry.Line + "\n";
        // Each line is awaited before the next frame goes out, so a failure names the frame that
        // caused it.
        ASSERT_TRUE(WaitOutput(entry.Line)) << entry.Line;
    }
    // A length past the largest frame closes that connection.
    ASSERT_TRUE(client.Write(S::U32(S::MAX_FRAME + 1) + "abc"));
    EXPECT_EQ(client.Read(1), "");
    ASSERT_TRUE(WaitOutput("connection closed\n"));
    expected += "fake game server: malformed frame: a length over 1048576 bytes, connection "
                "closed\n";
    // A new connection logs in as ever.
    TLoopbackSocket again(port);
    ASSERT_TRUE(again.Write(S::Framed(ShortLogin("sample"))));
    ASSERT_TRUE(WaitOutput("role list sent"));
    expected += "fake game server: login from sample\n"
                "fake game server: role list sent (1 role)\n";
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(Stop(), 0);
}

TEST_F(TFakeGameServerProgramThreadsTest, BadArgumentsEndWithStatusTwoSayingWhatIsWrong)
{
    // The numbers include the first ones too large for one byte (256) and for two (65536), and
    // "1x" has a digit before its rubbish. A value must be a word of its own, and a switch without
    // a value leaves the following "1" as an unknown argument.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--login-code"}, "--login-code needs a value"},
        {{"--login-code=1"}, "unknown argument '--login-code=1'"},
        {{"--port", "1"}, "unknown argument '--port'"},
        {{"--login-code", "256"}, "--login-code does not take '256'"},
        {{"--login-code", "-1"}, "--login-code does not take '-1'"},
        {{"--login-code", "x"}, "--login-code does not take 'x'"},
        {{"--record"}, "--record needs a value"},
        {{"--map"}, "--map needs a value"},
        {{"--map", "0"}, "--map does not take '0'"},
        {{"--map", "65536"}, "--map does not take '65536'"},
        {{"--map", "1x"}, "--map does not take '1x'"},
        {{"--no-body"}, "--no-body needs a value"},
        {{"--no-body", "none"}, "--no-body does not take 'none'"},
        {{"--close-in-map", "1"}, "unknown argument '1'"},
        {{"--hostile"}, "--hostile needs a value"},
        {{"--hostile", "none"}, "--hostile does not take 'none'"},
    };
    const std::string err = m_dir / "err.txt";
    for (const auto& c : cases)
    {
        std::vector<std::string> words = c.first;
        const std::string shown = words[0] + (words.size() > 1 ? " " + words[1] : "");
        words.insert(words.begin(), FAKE_GAME_SERVER);
        // Spawned directly, not through the fixture, because the program is expected to end
        // without a port to report.
        const pid_t child = TSpawnProgram(words, "", err);
        ASSERT_GT(child, 0);
        int status = 0;
        // Blocks until the program has ended, after which its error text is complete.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // WEXITSTATUS has a meaning only after a normal exit, which is why WIFEXITED is asked
        // first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << shown;
        const std::string text = TReadFileBytes(err);
        // Position 0 means the text starts with the message and the usage follows on the next
        // line.
        EXPECT_EQ(0u, text.find("fake_game_server: " + c.second + "\nusage: fake_game_server "))
            << shown << ": " << text;
    }
}

// The help names every option of the usage line on a line of its own, on standard output, and
// the server does not start.
TEST_F(TFakeGameServerProgramThreadsTest, HelpSaysWhatEachOptionDoes)
{
    const std::string out = m_dir / "help.txt";
    const std::string err = m_dir / "err.txt";
    // The bad value of --map stands before --help on purpose: the help still wins, with status 0
    // and nothing on standard error.
    const pid_t child = TSpawnProgram({FAKE_GAME_SERVER, "--map", "x", "--help"}, out, err);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ("", TReadFileBytes(err));
    const std::string help = TReadFileBytes(out);
    ASSERT_EQ(0u, help.find("usage: fake_game_server ")) << help;
    // The search includes the line break, the two spaces before the option and a space after it,
    // so a mention inside the usage line does not count.
    for (const char* option :
         {"--login-code N", "--close-after-roles", "--map N", "--close-in-map", "--close-in-game",
          "--no-body WAY", "--hostile WAY", "--record FILE", "-h, --help"})
        EXPECT_NE(std::string::npos, help.find(std::string("\n  ") + option + " ")) << option;
}
} // namespace
