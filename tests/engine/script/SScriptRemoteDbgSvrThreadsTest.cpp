#include "engine/script/SScriptRemoteDbgSvr.h"

#include <dirent.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/base/system/STime.h"
#include "engine/script/IScriptEnv.h"
#include "tests/engine/script/DbgTestSupport.h"
#include "tests/engine/script/ScriptTestSupport.h"

namespace
{
// Releases a server at the end of a scope.
struct ServerHolder
{
    ServerHolder() : server(SScriptRemoteDbgSvr::Create()) {}
    ~ServerHolder()
    {
        if (server != nullptr)
        {
            server->Release();
        }
    }
    ServerHolder(const ServerHolder&) = delete;
    ServerHolder& operator=(const ServerHolder&) = delete;

    SScriptRemoteDbgSvr* operator->() const { return server; }

    SScriptRemoteDbgSvr* server;
};

// Starts the server on 127.0.0.1 (no address given) with a free port; the
// port, or 0.
uint16_t StartOnFreePort(SScriptRemoteDbgSvr* server)
{
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        uint16_t port = TFreePort();
        if (port != 0 && server->Start(nullptr, port) == 1)
        {
            return port;
        }
    }
    return 0;
}

// The address of this process's listening socket on `port`, as dotted text;
// "" when there is none.
std::string ListeningAddress(uint16_t port)
{
    std::string found;
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr)
    {
        return found;
    }
    while (dirent* entry = readdir(fds))
    {
        int fd = atoi(entry->d_name);
        int listening = 0;
        socklen_t size = sizeof(listening);
        sockaddr_in address{};
        socklen_t length = sizeof(address);
        if (entry->d_name[0] == '.' ||
            getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            address.sin_family != AF_INET || ntohs(address.sin_port) != port)
        {
            continue;
        }
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
        found = text;
    }
    closedir(fds);
    return found;
}

// One session record of a list reply.
std::string ListRecord(uint32_t id, const std::string& envName, const std::string& userName)
{
    std::string record(196, '\0');
    for (int i = 0; i < 4; ++i)
    {
        record[i] = static_cast<char>((id >> (8 * i)) & 0xFF);
    }
    record.replace(4, envName.size(), envName);
    record.replace(132, userName.size(), userName);
    return record;
}

const std::string LIST_COMMAND = std::string(1, '\x02');
const std::string LOGIN_OK = TBytes("\x01\x00", 2);
const std::string LOGIN_REFUSED = TBytes("\x01\x02", 2);
const std::string ATTACH_OK = TBytes("\x03\x00", 2);
const std::string ATTACH_UNKNOWN = TBytes("\x03\x02", 2);
const std::string ATTACH_TAKEN = TBytes("\x03\x03", 2);
const std::string EMPTY_LIST = TBytes("\x02\x00", 2);

// Removes the test clock at the end of a scope.
struct TestClockHolder
{
    explicit TestClockHolder(uint32_t ms) { STimeSetTestMilliSecondes(ms); }
    ~TestClockHolder() { STimeClearTestClock(); }
    TestClockHolder(const TestClockHolder&) = delete;
    TestClockHolder& operator=(const TestClockHolder&) = delete;
};

// Sends a login the validator refuses and reads the reply: true when it came,
// so the server has taken the connection and it waits to log in.
bool WaitingToLogIn(TDbgClient& client)
{
    return client.SendFrame(TLoginPayload("test", "wrong")) && client.Next() == LOGIN_REFUSED;
}

class RemoteDbgSvrTest : public ::testing::Test
{
protected:
    RemoteDbgSvrTest()
    {
        server->SetValidator(&validator);
        port = StartOnFreePort(server.server);
        EXPECT_NE(port, 0);
    }

    TValidator validator;
    ServerHolder server;
    uint16_t port = 0;
};
} // namespace

TEST_F(RemoteDbgSvrTest, StartListensOnLoopbackOnlyAndStopEndsTheThread)
{
    EXPECT_EQ(server->IsRunning(), 1);
    EXPECT_EQ(ListeningAddress(port), "127.0.0.1");
    // Running already: 1, and nothing changes.
    EXPECT_EQ(server->Start("127.0.0.1", static_cast<uint16_t>(port + 1)), 1);
    EXPECT_EQ(ListeningAddress(static_cast<uint16_t>(port + 1)), "");
    TDbgClient before(port);
    ASSERT_TRUE(before.IsConnected());
    ASSERT_TRUE(before.Login());

    server->Stop();
    EXPECT_EQ(server->IsRunning(), 0);
    EXPECT_EQ(ListeningAddress(port), "");
    // The thread closed the connections it had not handed on.
    EXPECT_TRUE(before.ClosedByServer());
    TDbgClient after(port);
    EXPECT_FALSE(after.IsConnected());
    server->Stop();

    // It starts again, on an address given.
    EXPECT_EQ(server->Start("127.0.0.1", port), 1);
    EXPECT_EQ(ListeningAddress(port), "127.0.0.1");
    TDbgClient again(port);
    EXPECT_TRUE(again.Login());
}

TEST(RemoteDbgSvrStart, FailuresLeaveTheServerStopped)
{
    ServerHolder server;
    uint16_t port = TFreePort();
    EXPECT_EQ(server->Start("localhost", port), 0);
    EXPECT_EQ(server->Start("127.0.0.256", port), 0);
    EXPECT_EQ(server->IsRunning(), 0);

    ServerHolder first;
    uint16_t taken = StartOnFreePort(first.server);
    ASSERT_NE(taken, 0);
    EXPECT_EQ(server->Start("", taken), 0);
    EXPECT_EQ(server->IsRunning(), 0);
    // An empty address means 127.0.0.1 as well.
    EXPECT_EQ(server->Start("", port), 1);
    EXPECT_EQ(ListeningAddress(port), "127.0.0.1");
}

TEST_F(RemoteDbgSvrTest, LoginAcceptsOnlyWhatTheValidatorAccepts)
{
    TDbgClient client(port);
    ASSERT_TRUE(client.IsConnected());
    // Refused logins leave the connection open for another try.
    ASSERT_TRUE(client.SendFrame(TLoginPayload("test", "wrong")));
    EXPECT_EQ(client.Next(), LOGIN_REFUSED);
    ASSERT_TRUE(client.SendFrame(TLoginPayload("", "pw")));
    EXPECT_EQ(client.Next(), LOGIN_REFUSED);
    ASSERT_TRUE(client.SendFrame(TLoginPayload("other", "pw")));
    EXPECT_EQ(client.Next(), LOGIN_REFUSED);
    ASSERT_TRUE(client.SendFrame(TLoginPayload("test", "pw")));
    EXPECT_EQ(client.Next(), LOGIN_OK);
    // An empty user name is refused before the validator is asked.
    EXPECT_EQ(validator.asked.load(), 3);

    // A second login gets no reply: the list answered next is the next frame.
    ASSERT_TRUE(client.SendFrame(TLoginPayload("test", "pw")));
    ASSERT_TRUE(client.SendFrame(LIST_COMMAND));
    EXPECT_EQ(client.Next(), EMPTY_LIST);
    EXPECT_EQ(validator.asked.load(), 3);
}

TEST_F(RemoteDbgSvrTest, LoginFieldsEndAtTheirLastByte)
{
    // 64 bytes of user name and password: byte 64 and byte 128 become 0, so
    // 63 of each arrive.
    struct Capture : public IScriptDbgValidator
    {
        int32_t Validate(const char* user, const char* password) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            this->user = user;
            this->password = password;
            return 1;
        }
        std::mutex mutex; // the server's thread writes, the test reads
        std::string user;
        std::string password;
    } capture;
    server->SetValidator(&capture);
    TDbgClient client(port);
    ASSERT_TRUE(client.SendFrame(TLoginPayload(std::string(64, 'u'), std::string(64, 'p'))));
    EXPECT_EQ(client.Next(), LOGIN_OK);
    std::lock_guard<std::mutex> lock(capture.mutex);
    EXPECT_EQ(capture.user, std::string(63, 'u'));
    EXPECT_EQ(capture.password, std::string(63, 'p'));
}

TEST_F(RemoteDbgSvrTest, WithoutValidatorEveryLoginIsRefused)
{
    server->SetValidator(nullptr);
    TDbgClient client(port);
    ASSERT_TRUE(client.SendFrame(TLoginPayload("test", "pw")));
    EXPECT_EQ(client.Next(), LOGIN_REFUSED);
    ASSERT_TRUE(client.SendFrame(TLoginPayload("anyone", "")));
    EXPECT_EQ(client.Next(), LOGIN_REFUSED);
    // Still connected, and not logged in: the list is ignored.
    server->SetValidator(&validator);
    ASSERT_TRUE(client.SendFrame(LIST_COMMAND));
    ASSERT_TRUE(client.SendFrame(TLoginPayload("test", "pw")));
    EXPECT_EQ(client.Next(), LOGIN_OK);
}

TEST_F(RemoteDbgSvrTest, MessagesBeforeLoginAreIgnored)
{
    TDbgClient client(port);
    ASSERT_TRUE(client.SendFrame(LIST_COMMAND));
    ASSERT_TRUE(client.SendFrame(TAttachPayload(0)));
    ASSERT_TRUE(client.SendFrame(TLoginPayload("test", "pw")));
    EXPECT_EQ(client.Next(), LOGIN_OK);
}

TEST_F(RemoteDbgSvrTest, MalformedMessagesCloseTheConnection)
{
    const std::string cases[] = {
        TLoginPayload("test", "pw").substr(0, 128),
        TLoginPayload("test", "pw") + std::string(1, '\0'),
        TBytes("\x02\x00", 2),
        TAttachPayload(0).substr(0, 4),
        TAttachPayload(0) + std::string(1, '\0'),
        std::string(1, '\x07'),
        std::string(1, '\x04'),
        TBytes("\xFF\x01\x02", 3),
        std::string(1, '\0'),
    };
    for (const std::string& payload : cases)
    {
        SCOPED_TRACE(testing::PrintToString(payload.size()) + " bytes, code " +
                     std::to_string(static_cast<uint8_t>(payload[0])));
        TDbgClient client(port);
        ASSERT_TRUE(client.Login());
        ASSERT_TRUE(client.SendFrame(payload));
        EXPECT_TRUE(client.ClosedByServer());
    }
    // Before login as well.
    TDbgClient early(port);
    ASSERT_TRUE(early.SendFrame(TLoginPayload("test", "pw").substr(0, 128)));
    EXPECT_TRUE(early.ClosedByServer());
}

TEST_F(RemoteDbgSvrTest, EmptyFrameIsSkipped)
{
    TDbgClient client(port);
    ASSERT_TRUE(client.Login());
    ASSERT_TRUE(client.SendRaw(TBytes("\x00\x00", 2)));
    ASSERT_TRUE(client.SendFrame(LIST_COMMAND));
    EXPECT_EQ(client.Next(), EMPTY_LIST);
}

TEST_F(RemoteDbgSvrTest, ListShowsSessionsInIdOrder)
{
    EnvHolder env(SCreateScriptEnv("DbgTest"));
    ASSERT_NE(env.env, nullptr);
    ASSERT_EQ(env->AttachDebugger(server.server), 1);
    TDbgClient client(port);
    ASSERT_TRUE(client.Login());
    ASSERT_TRUE(client.SendFrame(LIST_COMMAND));
    std::string reply = client.Next();
    EXPECT_EQ(reply.size(), 198u);
    EXPECT_EQ(reply, TBytes("\x02\x01", 2) + ListRecord(0, "DbgTest", ""));

    // A name longer than the field keeps its last byte 0; after attach the
    // user name shows.
    EnvHolder second(SCreateScriptEnv(std::string(200, 'n').c_str()));
    ASSERT_EQ(second->AttachDebugger(server.server), 1);
    ASSERT_TRUE(client.SendFrame(TAttachPayload(0)));
    EXPECT_EQ(client.Next(), ATTACH_OK);
    TDbgClient lister(port);
    ASSERT_TRUE(lister.Login());
    ASSERT_TRUE(lister.SendFrame(LIST_COMMAND));
    EXPECT_EQ(lister.Next(), TBytes("\x02\x02", 2) + ListRecord(0, "DbgTest", "test") +
                                 ListRecord(1, std::string(127, 'n'), ""));

    // Detached sessions leave the list.
    ASSERT_EQ(env->AttachDebugger(nullptr), 1);
    ASSERT_EQ(second->AttachDebugger(nullptr), 1);
    ASSERT_TRUE(lister.SendFrame(LIST_COMMAND));
    EXPECT_EQ(lister.Next(), EMPTY_LIST);
}

TEST_F(RemoteDbgSvrTest, ListHoldsAtMost64Sessions)
{
    std::vector<std::unique_ptr<EnvHolder>> envs;
    for (int i = 0; i < 65; ++i)
    {
        envs.push_back(
            std::make_unique<EnvHolder>(SCreateScriptEnv(("Env" + std::to_string(i)).c_str())));
        ASSERT_EQ((*envs.back())->AttachDebugger(server.server), 1);
    }
    TDbgClient client(port);
    ASSERT_TRUE(client.Login());
    ASSERT_TRUE(client.SendFrame(LIST_COMMAND));
    std::string reply = client.Next();
    ASSERT_EQ(reply.size(), 12546u);
    EXPECT_EQ(static_cast<uint8_t>(reply[1]), 64);
    EXPECT_EQ(reply.substr(2 + 63 * 196), ListRecord(63, "Env63", ""));
}

TEST_F(RemoteDbgSvrTest, AttachTakesAFreeSessionOnly)
{
    EnvHolder env(SCreateScriptEnv("DbgTest"));
    ASSERT_EQ(env->AttachDebugger(server.server), 1);
    TDbgClient first(port);
    TDbgClient second(port);
    ASSERT_TRUE(first.Login());
    ASSERT_TRUE(second.Login());
    ASSERT_TRUE(first.SendFrame(TAttachPayload(7)));
    EXPECT_EQ(first.Next(), ATTACH_UNKNOWN);
    ASSERT_TRUE(first.SendFrame(TAttachPayload(0)));
    EXPECT_EQ(first.Next(), ATTACH_OK);
    ASSERT_TRUE(second.SendFrame(TAttachPayload(0)));
    EXPECT_EQ(second.Next(), ATTACH_TAKEN);

    // The first front end goes; the hook notices when the script runs, and
    // the session is free again.
    first.Close();
    std::string reply = ATTACH_TAKEN;
    while (reply == ATTACH_TAKEN)
    {
        ASSERT_EQ(env->DoString("local x = 1\nlocal y = x"), 1);
        ASSERT_TRUE(second.SendFrame(TAttachPayload(0)));
        reply = second.Next();
    }
    EXPECT_EQ(reply, ATTACH_OK);
}

TEST(RemoteDbgSvrRelease, DetachesTheEnvironmentsStillAttached)
{
    EnvHolder env(SCreateScriptEnv("DbgTest"));
    SScriptRemoteDbgSvr* server = SScriptRemoteDbgSvr::Create();
    ASSERT_EQ(env->AttachDebugger(server), 1);
    EXPECT_EQ(env->IsDebuggerAttached(), 1);
    server->Release();
    EXPECT_EQ(env->IsDebuggerAttached(), 0);
    // The hook went with the session.
    EXPECT_EQ(lua_gethook(env->GetLuaState()), nullptr);
    EXPECT_EQ(env->DoString("local x = 1"), 1);
}

TEST_F(RemoteDbgSvrTest, FrontEndsLeavingMidFrameAreDropped)
{
    for (int loggedIn = 0; loggedIn < 2; ++loggedIn)
    {
        for (TCloseMode mode : {TCloseMode::Fin, TCloseMode::HalfFin, TCloseMode::Reset})
        {
            for (const std::string& partial : T_PARTIAL_FRAMES)
            {
                SCOPED_TRACE("logged in " + std::to_string(loggedIn) + ", mode " +
                             std::to_string(static_cast<int>(mode)) + ", " +
                             std::to_string(partial.size()) + " bytes left");
                int before = TOpenDescriptors();
                TDbgClient client(port);
                ASSERT_TRUE(loggedIn ? client.Login() : WaitingToLogIn(client));
                ASSERT_TRUE(client.SendRaw(partial));
                client.CloseAs(mode);
                if (mode == TCloseMode::HalfFin)
                {
                    ASSERT_TRUE(client.ClosedByServerWithin());
                    client.Close();
                }
                // The server lets go of the connection's descriptor.
                ASSERT_TRUE(TWaitFor([&] { return TOpenDescriptors() == before; }))
                    << TOpenDescriptors() << " descriptors, " << before << " before";
            }
        }
    }
    TDbgClient after(port);
    EXPECT_TRUE(after.Login());
}

TEST(RemoteDbgSvrLogin, FrontEndsThatDoNotLogInAreLetGo)
{
    TestClockHolder clock(5000);
    TValidator validator;
    ServerHolder server;
    server->SetValidator(&validator);
    uint16_t port = StartOnFreePort(server.server);
    ASSERT_NE(port, 0);

    // 30 s after connecting, a front end that has not logged in is closed,
    // whatever it sent meanwhile; one that logged in stays.
    TDbgClient quiet(port);
    TDbgClient busy(port);
    TDbgClient member(port);
    ASSERT_TRUE(WaitingToLogIn(quiet));
    ASSERT_TRUE(WaitingToLogIn(busy));
    ASSERT_TRUE(member.Login());
    STimeAdvanceTestMilliSecondes(29999);
    ASSERT_TRUE(busy.SendFrame(LIST_COMMAND));
    ASSERT_TRUE(WaitingToLogIn(busy));
    STimeAdvanceTestMilliSecondes(1);
    EXPECT_TRUE(quiet.ClosedByServerWithin());
    EXPECT_TRUE(busy.ClosedByServerWithin());
    ASSERT_TRUE(member.SendFrame(LIST_COMMAND));
    EXPECT_EQ(member.Next(), EMPTY_LIST);

    // At most 16 wait to log in; one more is closed at once. A login makes
    // room, and so does one that leaves.
    std::vector<std::unique_ptr<TDbgClient>> waiting;
    for (int i = 0; i < 16; ++i)
    {
        waiting.push_back(std::make_unique<TDbgClient>(port));
        ASSERT_TRUE(WaitingToLogIn(*waiting.back())) << i;
    }
    TDbgClient refused(port);
    EXPECT_TRUE(refused.ClosedByServerWithin());
    ASSERT_TRUE(waiting[0]->Login());
    TDbgClient next(port);
    ASSERT_TRUE(WaitingToLogIn(next));
    waiting[1]->Close();
    // Taken only once the server has seen the other go; until then each new
    // one is closed.
    std::unique_ptr<TDbgClient> another;
    EXPECT_TRUE(TWaitFor(
        [&]
        {
            another = std::make_unique<TDbgClient>(port);
            return WaitingToLogIn(*another);
        }));
    TDbgClient last(port);
    EXPECT_TRUE(last.ClosedByServerWithin());
}
