#include "engine/script/SScriptDbgHooker.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/script/IScriptLoader.h"
#include "engine/script/SScriptRemoteDbgSvr.h"
#include "tests/engine/script/DbgTestSupport.h"
#include "tests/engine/script/ScriptTestSupport.h"

// A front end on a TCP socket debugging an environment that runs its scripts
// on a thread of its own, through the server.

namespace
{
// Runs tasks one after the other on its own thread.
class ScriptThread
{
public:
    ScriptThread() : m_thread([this] { Loop(); }) {}

    ~ScriptThread()
    {
        Post([this] { m_stop = true; }).wait();
        m_thread.join();
    }

    ScriptThread(const ScriptThread&) = delete;
    ScriptThread& operator=(const ScriptThread&) = delete;

    std::future<void> Post(std::function<void()> task)
    {
        std::packaged_task<void()> packaged(std::move(task));
        std::future<void> done = packaged.get_future();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_tasks.push_back(std::move(packaged));
        }
        m_wake.notify_one();
        return done;
    }

    void Run(std::function<void()> task) { Post(std::move(task)).get(); }

private:
    void Loop()
    {
        while (!m_stop)
        {
            std::packaged_task<void()> task;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return !m_tasks.empty(); });
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<void()>> m_tasks;
    bool m_stop = false; // script thread only
    std::thread m_thread;
};

// Chunks supplied from memory.
class MemLoader : public IScriptLoader
{
public:
    int LoadScript(const char* name, const char** data, uint32_t* size) override
    {
        auto found = files.find(name);
        if (found == files.end())
        {
            return 0;
        }
        *data = found->second.data();
        *size = static_cast<uint32_t>(found->second.size());
        return 1;
    }

    std::map<std::string, std::string> files;
};

std::string Local(const std::string& name, const std::string& type, const std::string& value)
{
    return TMessage("Expressions", "@l@" + name + "@" + type + "@" + value);
}

std::string Watch(const std::string& expression, const std::string& type, const std::string& value)
{
    return TMessage("Expressions", "@w@" + expression + "@" + type + "@" + value);
}

std::string OneText(const std::string& command, const std::string& text)
{
    return TCommand(command, TPackString(text));
}

const std::string LIST = std::string(1, '\x02');

// The server, an environment "DbgTest" on its own thread attached to it, and
// a front end logged in and attached to its session.
class DbgHookerThreadsTest : public ::testing::Test
{
protected:
    DbgHookerThreadsTest() : server(SScriptRemoteDbgSvr::Create())
    {
        loader.files["./t.lua"] = "local a = 5\n"
                                  "local b = a + 1\n"
                                  "print(b)\n";
        // Spins until a front end sets the global `ready`: a script that runs
        // for as long as the test needs, stopping in its first line.
        loader.files["./wait.lua"] = "while not ready do\n"
                                     "end\n";
        server->SetValidator(&validator);
        for (int attempt = 0; attempt < 20 && port == 0; ++attempt)
        {
            port = TFreePort();
            if (!server->Start(nullptr, port))
            {
                port = 0;
            }
        }
        EXPECT_NE(port, 0);
        script.Run(
            [this]
            {
                env = SCreateScriptEnv("DbgTest");
                env->SetPrinter(&printer);
                env->SetScriptLoader(&loader);
                EXPECT_EQ(env->AttachDebugger(server), 1);
            });
    }

    ~DbgHookerThreadsTest() override
    {
        script.Run([this] { env->Release(); });
        server->Release();
    }

    // A front end logged in and attached to session 0. The hooker takes the
    // connection over right after the reply; frames sent meanwhile wait.
    std::unique_ptr<TDbgClient> Attach()
    {
        auto client = std::make_unique<TDbgClient>(port);
        EXPECT_TRUE(client->Login());
        EXPECT_TRUE(client->SendFrame(TAttachPayload(0)));
        EXPECT_EQ(client->Next(), TBytes("\x03\x00", 2));
        return client;
    }

    // Runs ./wait.lua on the script thread and stops it with Pause after the
    // commands already sent: once the "Break" arrives the hooker has run
    // them all. Leaves the script stopped; `watches` are the frames expected
    // after the "Break".
    std::future<void> StopWaiting(TDbgClient& client, const std::vector<std::string>& watches)
    {
        std::future<void> done = script.Post(
            [this]
            {
                // Set without running script code, which the hook would see.
                lua_State* L = env->GetLuaState();
                lua_pushnil(L);
                lua_setglobal(L, "ready");
                EXPECT_EQ(env->DoFile("./wait.lua"), 1);
            });
        EXPECT_TRUE(client.SendFrame(TCommand("Pause")));
        EXPECT_EQ(client.Next(), TMessage("Break", "\n@./wait.lua@1@In main chunk"));
        for (const std::string& watch : watches)
        {
            EXPECT_EQ(client.Next(), watch);
        }
        return done;
    }

    // Lets ./wait.lua end and run on.
    void EndWaiting(TDbgClient& client, std::future<void>& done,
                    const std::vector<std::string>& watches)
    {
        EXPECT_TRUE(client.SendFrame(OneText("DoString", "ready = true")));
        for (const std::string& watch : watches)
        {
            EXPECT_EQ(client.Next(), watch);
        }
        EXPECT_TRUE(client.SendFrame(TCommand("Go")));
        done.get();
    }

    TValidator validator;
    SScriptRemoteDbgSvr* server;
    uint16_t port = 0;
    MemLoader loader;         // script thread
    RecordingPrinter printer; // script thread
    IScriptEnv* env = nullptr;
    ScriptThread script;
};
} // namespace

TEST_F(DbgHookerThreadsTest, FrontEndDebugsAScriptOnAnotherThread)
{
    std::unique_ptr<TDbgClient> client = Attach();
    TDbgClient lister(port);
    ASSERT_TRUE(lister.Login());
    ASSERT_TRUE(lister.SendFrame(LIST));
    EXPECT_EQ(lister.Next().substr(134, 5), std::string("test\0", 5));

    ASSERT_TRUE(client->SendFrame(T_ADD_BREAK_POINT));
    std::future<void> waiting = StopWaiting(*client, {});
    // Added while stopped: evaluated at once, here where `a` is no value.
    ASSERT_TRUE(client->SendFrame(OneText("AddWatchExpression", "a+1")));
    EXPECT_EQ(client->Next(), Watch("a+1", "Unkown", "Unkown"));
    EndWaiting(*client, waiting, {Watch("a+1", "Unkown", "Unkown")});

    std::future<void> done = script.Post([this] { env->DoFile("./t.lua"); });
    EXPECT_EQ(client->Next(), T_BREAK);
    EXPECT_EQ(client->Next(), Local("a", "number", "5"));
    EXPECT_EQ(client->Next(), Local("b", "number", "6"));
    EXPECT_EQ(client->Next(), Watch("a+1", "number", "6"));

    ASSERT_TRUE(client->SendFrame(OneText("AddWatchExpression", "a+")));
    EXPECT_EQ(client->Next(), Watch("a+", "Unkown", "Unkown"));
    ASSERT_TRUE(client->SendFrame(OneText("DoString", "print(a)")));
    EXPECT_EQ(client->Next(), TBytes("\x00"
                                     "PrintMsg\x00\x6F\x35",
                                     12));
    EXPECT_EQ(client->Next(), TBytes("\x00"
                                     "PrintMsg\x00\x6F\x0A",
                                     12));
    EXPECT_EQ(client->Next(), Local("a", "number", "5"));
    EXPECT_EQ(client->Next(), Local("b", "number", "6"));
    EXPECT_EQ(client->Next(), Watch("a+", "Unkown", "Unkown"));
    EXPECT_EQ(client->Next(), Watch("a+1", "number", "6"));
    ASSERT_TRUE(client->SendFrame(TCommand("Go")));
    done.get();
    script.Run([this] { EXPECT_EQ(printer.Joined(), "6\n"); });
}

TEST_F(DbgHookerThreadsTest, ClosingTheFrontEndWhileStoppedFreesTheSession)
{
    std::unique_ptr<TDbgClient> client = Attach();
    ASSERT_TRUE(client->SendFrame(OneText("AddWatchExpression", "a")));
    ASSERT_TRUE(
        client->SendFrame(TCommand("AddBreakPoint", TPackString("./t.lua") + TPackUInt(2))));
    std::future<void> waiting = StopWaiting(*client, {Watch("a", "nil", "nil")});
    EndWaiting(*client, waiting, {Watch("a", "nil", "nil")});

    std::future<void> done = script.Post([this] { env->DoFile("./t.lua"); });
    EXPECT_EQ(client->Next(), TMessage("Break", "\n@./t.lua@2@In main chunk"));
    // Stopped: the front end goes, and the script runs on.
    client->Close();
    done.get();

    // The session is free, and the new front end starts without the old
    // breakpoints.
    TDbgClient lister(port);
    ASSERT_TRUE(lister.Login());
    ASSERT_TRUE(lister.SendFrame(LIST));
    EXPECT_EQ(lister.Next().substr(134, 64), std::string(64, '\0'));
    client = Attach();
    script.Run([this] { EXPECT_EQ(env->DoFile("./t.lua"), 1); });
    waiting = StopWaiting(*client, {});
    EndWaiting(*client, waiting, {});
    script.Run([this] { EXPECT_EQ(printer.Joined(), "6\n6\n"); });
}

TEST_F(DbgHookerThreadsTest, StopKeepsAttachedFrontEnds)
{
    std::unique_ptr<TDbgClient> client = Attach();
    TDbgClient waitingToLogIn(port);
    ASSERT_TRUE(waitingToLogIn.IsConnected());
    server->Stop();
    EXPECT_TRUE(waitingToLogIn.ClosedByServer());
    std::future<void> waiting = StopWaiting(*client, {});
    EndWaiting(*client, waiting, {});
}

TEST_F(DbgHookerThreadsTest, OversizedCommandHoldsBackTheCommandsBehindIt)
{
    std::unique_ptr<TDbgClient> client = Attach();
    // A header announcing 4,097 bytes: that frame is never taken, and the
    // Pause behind it never arrives.
    ASSERT_TRUE(client->SendRaw(TBytes("\x01\x10", 2) + std::string(4097, '\0')));
    ASSERT_TRUE(client->SendFrame(TCommand("Pause")));
    script.Run([this] { EXPECT_EQ(env->DoFile("./t.lua"), 1); });
    // The front end goes; the hook notices despite the frame in the way.
    client->Close();
    TDbgClient second(port);
    ASSERT_TRUE(second.Login());
    std::string reply = TBytes("\x03\x03", 2);
    while (reply == TBytes("\x03\x03", 2))
    {
        script.Run([this] { env->DoString("local x = 1"); });
        ASSERT_TRUE(second.SendFrame(TAttachPayload(0)));
        reply = second.Next();
    }
    EXPECT_EQ(reply, TBytes("\x03\x00", 2));
    script.Run([this] { EXPECT_EQ(printer.Joined(), "6\n"); });
}

TEST_F(DbgHookerThreadsTest, FrontEndLeavingMidFrameWhileStoppedLetsTheScriptRunOn)
{
    int runs = 0;
    for (TCloseMode mode : {TCloseMode::Fin, TCloseMode::HalfFin, TCloseMode::Reset})
    {
        for (const std::string& partial : T_PARTIAL_FRAMES)
        {
            SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)) + ", " +
                         std::to_string(partial.size()) + " bytes left");
            // Attaching succeeds only once the session is free again.
            std::unique_ptr<TDbgClient> client = Attach();
            ASSERT_TRUE(client->SendFrame(
                TCommand("AddBreakPoint", TPackString("./t.lua") + TPackUInt(2))));
            std::future<void> done = script.Post([this] { env->DoFile("./t.lua"); });
            ASSERT_EQ(client->Next(), TMessage("Break", "\n@./t.lua@2@In main chunk"));
            ASSERT_TRUE(client->SendRaw(partial));
            client->CloseAs(mode);
            if (mode == TCloseMode::HalfFin)
            {
                EXPECT_TRUE(client->ClosedByServerWithin());
            }
            // A script that stays stopped keeps the test from ending: the
            // runner's time-out reports it.
            done.get();
            ++runs;
        }
    }
    // Every run went on to its end, without the old breakpoints.
    std::string expected;
    for (int i = 0; i < runs; ++i)
    {
        expected += "6\n";
    }
    script.Run([this, &expected] { EXPECT_EQ(printer.Joined(), expected); });
}
