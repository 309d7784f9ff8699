/*
 * Runs OpenIE against a local server and reads the outcome from the journal that the recording
 * fakes fill. An accepted reply shows up as a ui.Execute call followed by client.KeepAlive, a
 * failed fetch as KeepAlive alone, and a refused address as no call. Serve puts a file where the
 * server finds it, and THostJournal::Take hands over the calls and empties the journal, so the
 * tests can compare whole lists after each fetch.
 */
#include "client/gameios/host/SIOSApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/system/SDir.h"
#include "tests/client/gameios/host/THelperRoot.h"
#include "tests/client/gameios/host/THostFixture.h"
#include "tests/client/gameios/host/TLuaRun.h"
#include "tests/client/gameios/transfer/THttpServer.h"
#include "tests/engine/base/support/TFileBytes.h"

// OpenIE's fetch against the test HTTP server on 127.0.0.1: the reply
// reaches the UI state as one quoted Lua string, whatever it holds, and the
// client is kept alive after the blocking wait. One host per process.
namespace
{
class SIOSAppOpenIETest : public THostTest
{
protected:
    void SetUp() override
    {
        TClearProxies();
        THostTest::SetUp();
        SDirCreate((m_dir / "srv").c_str(), 0);
        m_server = std::make_unique<THttpServer>(m_dir / "srv", m_dir.Path());
        ASSERT_GT(m_server->Port(), 0);
        m_delegate->setViewController(&m_root2);
        m_app = StartHost();
        // Drops the calls recorded while the host started, so that a test sees just those of its
        // own fetches.
        THostJournal::Take();
    }

    void TearDown() override
    {
        // The server was given paths inside m_dir, so it stops before the base class cleans up.
        // The reset does nothing if a test has already stopped it.
        m_server.reset();
        THostTest::TearDown();
    }

    void Serve(const std::string& name, const std::string& bytes)
    {
        TWriteFileBytes(m_dir / ("srv/" + name), bytes);
    }

    std::unique_ptr<THttpServer> m_server;
    THelperRoot m_root2;
    SIOSApp* m_app = nullptr;
};

using TCalls = std::vector<std::string>;
} // namespace

TEST_F(SIOSAppOpenIETest, AReplyHoldingQuotesReachesTheScriptAsExactlyThatText)
{
    // Holds what could end or change a Lua string: both quotes, a backslash, a line break, a
    // closing long bracket and a comment mark.
    const std::string reply = "a'b\")\\\n]] --";
    Serve("reply.txt", reply);
    m_app->OpenIE(m_server->Url("/reply.txt").c_str(), 0);
    const TCalls calls = THostJournal::Take();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("client.KeepAlive", calls[1]) << "after the reply was handed on";
    const std::string prefix = "ui.Execute ";
    ASSERT_EQ(0u, calls[0].find(prefix));
    const std::string script = calls[0].substr(prefix.size());
    EXPECT_EQ(0u, script.find("OnPlayerEvent.IERet('"));
    EXPECT_TRUE(m_console.Contains(script + "\n"));
    EXPECT_EQ(TCalls{"GET /reply.txt"}, m_server->Gets());
    EXPECT_EQ(TCalls{}, m_root2.m_calls);

    // Run in Lua, the script hands IERet exactly the reply and runs nothing else.
    lua_State* state = luaL_newstate();
    ASSERT_NE(nullptr, state);
    // The stub stores its argument in a global for the later chunk to return. The new state has no
    // standard libraries loaded, and the stub needs none.
    EXPECT_EQ("", TLuaRun(state, "OnPlayerEvent = {} "
                                 "function OnPlayerEvent.IERet(text) got = text end"));
    EXPECT_EQ("", TLuaRun(state, script));
    EXPECT_EQ(reply, TLuaRun(state, "return got"));
    lua_close(state);
}

TEST_F(SIOSAppOpenIETest, RepliesTooLongOrNotUtf8CountAsNoReply)
{
    // 65536 bytes is the longest reply accepted. One byte more drops the reply as a whole; it is
    // not cut to the limit.
    Serve("limit.txt", std::string(64 * 1024, 'x'));
    Serve("big.txt", std::string(64 * 1024 + 1, 'x'));
    // Neither of these bytes can occur in UTF-8.
    Serve("bad.txt", "\xFF\xFE");
    Serve("empty.txt", "");

    m_app->OpenIE(m_server->Url("/limit.txt").c_str(), 0);
    TCalls calls = THostJournal::Take();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(0u, calls[0].find("ui.Execute OnPlayerEvent.IERet('xxx"));

    for (const char* name : {"/big.txt", "/bad.txt"})
    {
        m_app->OpenIE(m_server->Url(name).c_str(), 0);
        EXPECT_EQ(TCalls{"client.KeepAlive"}, THostJournal::Take()) << name;
    }
    // An empty body is still a reply: the script runs with an empty string, unlike the two cases
    // above.
    m_app->OpenIE(m_server->Url("/empty.txt").c_str(), 0);
    const TCalls empty = {"ui.Execute OnPlayerEvent.IERet('')", "client.KeepAlive"};
    EXPECT_EQ(empty, THostJournal::Take());
}

TEST_F(SIOSAppOpenIETest, NoServerOnlyKeepsAliveAndOtherSchemesAreRefused)
{
    // The address is built while the server still exists, since the port comes from it.
    const std::string closed = m_server->Url("/x");
    m_server.reset(); // nothing listens on that port any more
    m_app->OpenIE(closed.c_str(), 0);
    EXPECT_EQ(TCalls{"client.KeepAlive"}, THostJournal::Take());

    // These four calls leave the journal empty, without even a KeepAlive: they are turned away
    // before the fetch and its wait.
    m_app->OpenIE("ftp://127.0.0.1/file", 0);
    m_app->OpenIE("file:///etc/passwd", 0);
    // The first byte of a two-byte UTF-8 sequence with nothing after it.
    m_app->OpenIE("\xC3", 0);
    m_app->OpenIE(nullptr, 0);
    EXPECT_EQ(TCalls{}, THostJournal::Take());
    const std::vector<std::string> entries = LogEntries();
    // Guards the subtraction below from wrapping. As the file address is the last entry, the
    // broken text and the null pointer after it added no line to the log.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ("OpenIE refused address: ftp://127.0.0.1/file", entries[entries.size() - 2]);
    EXPECT_EQ("OpenIE refused address: file:///etc/passwd", entries.back());
    EXPECT_EQ(TCalls{}, m_root2.m_calls);
}
