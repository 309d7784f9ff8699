/*
 * Checks the Lua debugger hook mostly by comparing the exact frames it sends while scripts run:
 * breakpoints, stepping, pausing, stack layers, watches, malformed commands and the loss of the
 * front end. Scripts come from an in-memory loader, commands from a queue, and sent frames collect
 * in a vector. The last tests call the Lua bindings of the hook and of the front-end client
 * directly. Line numbers inside the small scripts and the order of queued commands are part of
 * what is expected, so changing either means tracing the frames again.
 */
#include "engine/script/SScriptDbgHooker.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/script/IScriptDbgNetConnection.h"
#include "engine/script/IScriptLoader.h"
#include "engine/script/SScriptRemoteDbgClient.h"
#include "engine/script/SScriptRemoteDbgSvr.h"
#include "tests/engine/script/DbgTestSupport.h"
#include "tests/engine/script/ScriptTestSupport.h"

// The debugger hook driven by a front end that answers each stop with the
// next list of commands. Everything runs on the test's thread: while the
// script is stopped, the hook polls the scripted connection.

namespace
{
// A connection whose incoming frames are queued by the test and whose sent
// frames are recorded. The test owns it; Release only records the call.
class FakeConnection : public IScriptDbgNetConnection
{
public:
    int32_t IsConnected() override { return connected; }

    int32_t Send(const void* data, uint32_t length) override
    {
        if (data == nullptr || length == 0 || length > 65535)
        {
            return 0;
        }
        sent.emplace_back(static_cast<const char*>(data), length);
        // Runs while the hook is still inside Send, after the frame is recorded. The callback
        // receives a reference into sent, so it must not append to that vector.
        if (onSend)
        {
            onSend(sent.back());
        }
        return 1;
    }

    int32_t Recv(void* buffer, uint32_t capacity) override
    {
        // A frame too large for the caller's buffer stays at the front and holds back everything
        // behind it. The caller sees the same 0 as for an empty queue.
        if (inbox.empty() || inbox.front().size() > capacity)
        {
            return 0;
        }
        std::string frame = inbox.front();
        inbox.pop_front();
        memcpy(buffer, frame.data(), frame.size());
        return static_cast<int32_t>(frame.size());
    }

    void Release() override { ++released; }

    std::deque<std::string> inbox;
    std::vector<std::string> sent;
    std::function<void(const std::string&)> onSend;
    int32_t connected = 1;
    int released = 0;
};

// Chunks supplied from memory.
class MemLoader : public IScriptLoader
{
public:
    int LoadScript(const char* name, const char** data, uint32_t* size) override
    {
        // The caller gets a pointer into the stored string, not a copy, so an entry must not be
        // changed or removed while its text is being loaded.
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

std::string BreakAt(const std::string& stack)
{
    return TMessage("Break", stack);
}

// One frame carries one variable: a local a holding 5 becomes "@l@a@number@5". Watches differ in
// the letter, w in place of l.
std::string Local(const std::string& name, const std::string& type, const std::string& value)
{
    return TMessage("Expressions", "@l@" + name + "@" + type + "@" + value);
}

std::string Watch(const std::string& expression, const std::string& type, const std::string& value)
{
    return TMessage("Expressions", "@w@" + expression + "@" + type + "@" + value);
}

// The packed arguments follow one another in the order of the method's parameters, file first and
// then line.
std::string AddBreakPoint(const std::string& file, uint32_t line)
{
    return TCommand("AddBreakPoint", TPackString(file) + TPackUInt(line));
}

std::string OneText(const std::string& command, const std::string& text)
{
    return TCommand(command, TPackString(text));
}

class DbgHookerTest : public ::testing::Test
{
protected:
    DbgHookerTest() : env(SCreateScriptEnv("DbgTest")), server(SScriptRemoteDbgSvr::Create())
    {
        EXPECT_NE(env.env, nullptr);
        env->SetPrinter(&printer);
        env->SetScriptLoader(&loader);
        hooker = new SScriptDbgHooker(env.env, 0, server);
        hooker->SetConnection(&connection);
        // Each "Break" is answered by the next list of commands; without
        // one the front end goes away, so that no test waits forever.
        connection.onSend = [this](const std::string& frame)
        {
            // Locals, watches and prints pass through here too and must not use up an answer. The
            // prefix is a zero byte, five letters and another zero byte, 7 in all, and needs its
            // length spelled out because of the zeros.
            if (frame.compare(0, 7, TBytes("\0Break\0", 7)) != 0)
            {
                return;
            }
            if (breaks < onBreak.size())
            {
                for (const std::string& command : onBreak[breaks])
                {
                    connection.inbox.push_back(command);
                }
            }
            else
            {
                connection.connected = 0;
            }
            // Serves both as the index of the next answer and as the number of stops so far; the
            // stop that found no answer is counted as well.
            ++breaks;
        };
    }

    ~DbgHookerTest() override
    {
        // The hook goes first, while the server, the connection and the environment it was given
        // all still exist; the members are destroyed after this body.
        delete hooker;
        server->Release();
    }

    void Run(const char* file) { EXPECT_EQ(env->DoFile(file), 1) << printer.Joined(); }

    // Reads the global through the Lua API and not by a script, which would run the hook again. A
    // global that is missing or no number gives 0.
    double Number(const char* name)
    {
        lua_State* L = env->GetLuaState();
        lua_getglobal(L, name);
        double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }

    // The printer and the loader come before env so that they outlive the environment that points
    // to them.
    RecordingPrinter printer;
    MemLoader loader;
    EnvHolder env;
    SScriptRemoteDbgSvr* server;
    SScriptDbgHooker* hooker;
    FakeConnection connection;
    std::vector<std::vector<std::string>> onBreak;
    size_t breaks = 0;
};

const char* const T_LUA = "local a = 5\n"
                          "local b = a + 1\n"
                          "print(b)\n";
} // namespace

TEST_F(DbgHookerTest, BreakpointReportsStackLocalsAndWatches)
{
    loader.files["./t.lua"] = T_LUA;
    // The breakpoint as a front end sends it, byte for byte.
    connection.inbox.push_back(T_ADD_BREAK_POINT);
    connection.inbox.push_back(OneText("AddWatchExpression", "a+1"));
    connection.inbox.push_back(OneText("AddWatchExpression", "a+"));
    // The statement runs in the scope of the stop, so print sees the local a. Its output goes to
    // the front end as two messages, the text and the newline, and then all locals and watches are
    // sent again, since a statement may have changed them.
    onBreak = {{OneText("DoString", "print(a)"), TCommand("Go")}};
    Run("./t.lua");

    // Two things to note in the watches: "a+" is no valid expression and is reported with the
    // placeholder in both fields, and it comes before "a+1" although it was added later.
    const std::vector<std::string> expected = {
        T_BREAK,
        Local("a", "number", "5"),
        Local("b", "number", "6"),
        Watch("a+", "Unkown", "Unkown"),
        Watch("a+1", "number", "6"),
        TBytes("\x00"
               "PrintMsg\x00\x6F\x35",
               12),
        TBytes("\x00"
               "PrintMsg\x00\x6F\x0A",
               12),
        Local("a", "number", "5"),
        Local("b", "number", "6"),
        Watch("a+", "Unkown", "Unkown"),
        Watch("a+1", "number", "6"),
    };
    EXPECT_EQ(connection.sent, expected);
    // 7 bytes of head, 25 of stack text and 4 of framing.
    EXPECT_EQ(T_BREAK.size(), 36u);
    EXPECT_EQ(BreakAt("\n@./t.lua@3@In main chunk"), T_BREAK);
    // After Go the script prints through its own printer again.
    EXPECT_EQ(printer.Joined(), "6\n");
}

TEST_F(DbgHookerTest, InternalLocalsAreNeverSent)
{
    loader.files["./loop.lua"] = "function empty()\n"
                                 "  return 1\n"
                                 "end\n"
                                 "for i = 1, 2 do\n"
                                 "  local sq = i * i\n"
                                 "end\n"
                                 "empty()\n";
    connection.inbox.push_back(AddBreakPoint("./loop.lua", 5));
    connection.inbox.push_back(AddBreakPoint("./loop.lua", 2));
    onBreak = {
        {TCommand("RemoveBreakPoint", TPackString("./loop.lua") + TPackUInt(5)), TCommand("Go")},
        {TCommand("Go")}};
    Run("./loop.lua");
    const std::vector<std::string> expected = {
        BreakAt("\n@./loop.lua@5@In main chunk"),
        Local("i", "number", "1"),
        // A function without locals sends none.
        BreakAt("\n@./loop.lua@2@In function empty\n@./loop.lua@7@In main chunk"),
    };
    EXPECT_EQ(connection.sent, expected);
}

namespace
{
const char* const CALLS_LUA = "local top = 7\n"         // 1
                              "function f(p)\n"         // 2
                              "  local inner = p * 2\n" // 3
                              "  return inner\n"        // 4
                              "end\n"                   // 5
                              "local r = f(3)\n"        // 6
                              "result = r + top\n";     // 7
} // namespace

TEST_F(DbgHookerTest, SteppingFollowsTheCallDepth)
{
    loader.files["./c.lua"] = CALLS_LUA;
    struct Case
    {
        const char* name;
        std::vector<uint32_t> breakpoints;
        std::vector<std::string> steps; // one command per stop
        std::vector<std::string> stops;
    };
    const std::string in6 = "\n@./c.lua@6@In main chunk";
    const std::string in3 = "\n@./c.lua@3@In function f" + in6;
    const std::string in4 = "\n@./c.lua@4@In function f" + in6;
    const Case cases[] = {
        {"over the call", {6}, {"StepOver", "Go"}, {in6, "\n@./c.lua@7@In main chunk"}},
        {"over into a breakpoint", {6, 4}, {"StepOver", "Go"}, {in6, in4}},
        {"into the call", {6}, {"StepInto", "StepInto", "Go"}, {in6, in3, in4}},
        {"out of the call", {3}, {"StepOut", "Go"}, {in3, "\n@./c.lua@7@In main chunk"}},
        {"over inside the callee", {4}, {"StepOver", "Go"}, {in4, "\n@./c.lua@7@In main chunk"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the frames, the commands and the count of stops from the
        // case before have to go first.
        connection.sent.clear();
        connection.inbox.clear();
        breaks = 0;
        onBreak.clear();
        for (uint32_t line : c.breakpoints)
        {
            connection.inbox.push_back(AddBreakPoint("./c.lua", line));
        }
        // Each line runs once: the breakpoints need not go while it runs.
        for (const std::string& step : c.steps)
        {
            onBreak.push_back({TCommand(step)});
        }
        Run("./c.lua");
        std::vector<std::string> stops;
        // Locals are sent at these stops as well; only the places where the script stopped matter
        // here.
        for (const std::string& frame : connection.sent)
        {
            if (frame.compare(0, 7, TBytes("\0Break\0", 7)) == 0)
            {
                stops.push_back(frame);
            }
        }
        std::vector<std::string> expected;
        for (const std::string& stop : c.stops)
        {
            expected.push_back(BreakAt(stop));
        }
        EXPECT_EQ(stops, expected);
        // f(3) gives 6 and top is 7: the script ran to its end with the right values.
        EXPECT_EQ(Number("result"), 13);
        // One stop more than there are steps would have found no answer and set this to 0.
        EXPECT_EQ(connection.connected, 1);
        // Remove whatever breakpoint is left for the next case.
        connection.inbox.clear();
        for (uint32_t line : c.breakpoints)
        {
            connection.inbox.push_back(
                TCommand("RemoveBreakPoint", TPackString("./c.lua") + TPackUInt(line)));
        }
        // The hook reads commands only while a script runs. This short chunk gives it the chance
        // to take the removals, which the next case would otherwise clear from the queue unread.
        EXPECT_EQ(env->DoString("local x = 1"), 1);
    }
}

TEST_F(DbgHookerTest, PauseStopsAtTheNextLineAndCommandsNeedTheirState)
{
    loader.files["./p.lua"] = "local n = 0\n"
                              "for i = 1, 3 do\n"
                              "  n = n + i\n"
                              "end\n"
                              "total = n\n";
    // While running, the commands of the paused state do nothing.
    connection.inbox = {TCommand("Go"),
                        TCommand("StepInto"),
                        TCommand("StepOver"),
                        TCommand("StepOut"),
                        OneText("DoString", "total = 99"),
                        TCommand("ChangeCurStackLayer", TPackUInt(0))};
    Run("./p.lua");
    EXPECT_TRUE(connection.sent.empty());
    EXPECT_EQ(Number("total"), 6);

    // Pause is read at the first line and stops there; Pause again while
    // paused changes nothing, Go runs on.
    connection.inbox = {TCommand("Pause")};
    onBreak = {{TCommand("Pause"), TCommand("Go")}};
    Run("./p.lua");
    ASSERT_FALSE(connection.sent.empty());
    EXPECT_EQ(connection.sent[0], BreakAt("\n@./p.lua@1@In main chunk"));
    EXPECT_EQ(breaks, 1u);
}

TEST_F(DbgHookerTest, LayersSelectTheCallersScope)
{
    loader.files["./c.lua"] = CALLS_LUA;
    connection.inbox.push_back(AddBreakPoint("./c.lua", 4));
    // Layer 0 is the function that stopped and layer 1 its caller. Each valid change sends the
    // locals and watches of the new layer, and the watch and the statement work in whichever layer
    // is current, so "top = 9" reaches the main chunk's local.
    onBreak = {{
        TCommand("ChangeCurStackLayer", TPackUInt(1)),
        OneText("AddWatchExpression", "top"),
        // No such level: nothing is sent.
        TCommand("ChangeCurStackLayer", TPackUInt(5)),
        OneText("DoString", "top = 9"),
        TCommand("ChangeCurStackLayer", TPackUInt(0)),
        TCommand("Go"),
    }};
    Run("./c.lua");
    const std::vector<std::string> expected = {
        BreakAt("\n@./c.lua@4@In function f\n@./c.lua@6@In main chunk"),
        Local("p", "number", "3"),
        Local("inner", "number", "6"),
        // The caller: main chunk, stopped in the line of the call.
        Local("top", "number", "7"),
        Watch("top", "number", "7"),
        Local("top", "number", "9"),
        Watch("top", "number", "9"),
        Local("p", "number", "3"),
        Local("inner", "number", "6"),
        // In f, top is an upvalue-free global lookup: nil.
        Watch("top", "nil", "nil"),
    };
    EXPECT_EQ(connection.sent, expected);
    // The change made in the caller's scope stayed.
    EXPECT_EQ(Number("result"), 15);
}

TEST_F(DbgHookerTest, StopInsideACoroutineShowsItsStack)
{
    // A coroutine inherits the hook of the thread that creates it, which is why a breakpoint in
    // its body works. The stack sent covers the coroutine alone, without the main chunk that
    // resumed it.
    loader.files["./co.lua"] = "local co = coroutine.create(function(x)\n" // 1
                               "  local inside = x + 1\n"                  // 2
                               "  return inside\n"                         // 3
                               "end)\n"                                    // 4
                               "local ok, v = coroutine.resume(co, 4)\n"   // 5
                               "result = v\n";                             // 6
    connection.inbox.push_back(AddBreakPoint("./co.lua", 3));
    onBreak = {{TCommand("ChangeCurStackLayer", TPackUInt(0)), OneText("AddWatchExpression", "x"),
                TCommand("Go")}};
    Run("./co.lua");
    const std::vector<std::string> expected = {
        BreakAt("\n@./co.lua@3@In function <./co.lua,1"),
        Local("x", "number", "4"),
        Local("inside", "number", "5"),
        Local("x", "number", "4"),
        Local("inside", "number", "5"),
        // The coroutine's frame is not published: its locals are out of
        // the evaluation's reach.
        Watch("x", "nil", "nil"),
    };
    EXPECT_EQ(connection.sent, expected);
    EXPECT_EQ(Number("result"), 5);
}

TEST_F(DbgHookerTest, BadCommandsAreDropped)
{
    loader.files["./t.lua"] = T_LUA;
    connection.inbox = {
        // Not a call: first byte not 0, no terminated name, empty name.
        TBytes("\x01"
               "Pause\x00",
               7),
        TBytes("\x00"
               "Pause",
               6),
        TBytes("\x00\x00", 2),
        // No such method, or a path rather than a method.
        TCommand("NoSuchCommand"),
        TCommand("Pause.x"),
        TCommand("Go:Pause"),
        // Arguments that do not decode.
        TCommand("AddBreakPoint", TBytes("\x73\x30\x00", 3)),
        // Arguments of the wrong type: the binding's error is printed.
        TCommand("AddBreakPoint", TBytes("\x74\x6E", 2) + TPackUInt(3)),
        // A frame longer than 4,096 bytes is never taken: the Pause behind
        // it waits as well.
        std::string(4097, '\0'),
        TCommand("Pause"),
    };
    Run("./t.lua");
    // None of the commands stopped the script or drew a reply; the binding's error went to the
    // script's own printer.
    EXPECT_TRUE(connection.sent.empty());
    EXPECT_NE(printer.Joined().find("error in function 'AddBreakPoint'."), std::string::npos)
        << printer.Joined();
    EXPECT_EQ(connection.inbox.size(), 2u);
}

TEST_F(DbgHookerTest, MessagesAreBuiltIn4096Bytes)
{
    loader.files["./t.lua"] = T_LUA;
    connection.inbox = {TCommand("Pause")};
    // 4,082 bytes fill the buffer exactly: 10 bytes of head, 4 of framing.
    onBreak = {{OneText("DoString", "Tolvek.Print(string.rep('x', 4082))"),
                OneText("DoString", "Tolvek.Print(string.rep('y', 4083))"), TCommand("Go")}};
    Run("./t.lua");
    std::vector<std::string> prints;
    for (const std::string& frame : connection.sent)
    {
        if (frame.compare(0, 10, TBytes("\0PrintMsg\0", 10)) == 0)
        {
            prints.push_back(frame);
        }
    }
    // Each Print sends its text and then a newline as messages of their own, so two calls make
    // four.
    ASSERT_EQ(prints.size(), 4u);
    EXPECT_EQ(prints[0].size(), 4096u);
    EXPECT_EQ(prints[0], TMessage("PrintMsg", std::string(4082, 'x')));
    EXPECT_EQ(prints[1], TMessage("PrintMsg", "\n"));
    // Too long: the message goes without its text.
    EXPECT_EQ(prints[2], TBytes("\0PrintMsg\0", 10));
}

TEST_F(DbgHookerTest, LosingTheFrontEndWhileStoppedRunsTheScriptOn)
{
    // onBreak stays empty here, which makes the fixture drop the connection at the first stop.
    loader.files["./t.lua"] = T_LUA;
    connection.inbox = {AddBreakPoint("./t.lua", 2), OneText("AddWatchExpression", "a")};
    // No answer: the front end goes away at the first stop.
    Run("./t.lua");
    EXPECT_EQ(breaks, 1u);
    EXPECT_EQ(printer.Joined(), "6\n");
    EXPECT_EQ(connection.released, 1);
    // The breakpoints and watches went with the front end: a new one starts
    // afresh.
    connection.connected = 1;
    connection.sent.clear();
    hooker->SetConnection(&connection);
    Run("./t.lua");
    EXPECT_TRUE(connection.sent.empty());
    EXPECT_EQ(breaks, 1u);
}

TEST_F(DbgHookerTest, DestructorUnhooksAndReleasesTheConnection)
{
    lua_State* L = env->GetLuaState();
    EXPECT_NE(lua_gethook(L), nullptr);
    // Equality also rules out a count hook, which a test of single bits would miss.
    EXPECT_EQ(lua_gethookmask(L), LUA_MASKCALL | LUA_MASKRET | LUA_MASKLINE);
    delete hooker;
    // The fixture's destructor deletes this pointer too, and deleting null does nothing.
    hooker = nullptr;
    EXPECT_EQ(lua_gethook(L), nullptr);
    // The hook's entry in the registry has to go with it, or Lua would still hold a pointer to a
    // deleted object.
    lua_getfield(L, LUA_REGISTRYINDEX, "SDbgHooker");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(connection.released, 1);
}

TEST_F(DbgHookerTest, BindingsCheckTheirArguments)
{
    // Hands the live hook to scripts as a global, so that its methods can be called without going
    // through command frames.
    ASSERT_EQ(env->PushObject(SSCRIPTOBJARG(static_cast<void*>(hooker), "SScriptDbgHooker")), 1);
    lua_setglobal(env->GetLuaState(), "gate");
    struct Case
    {
        const char* call;
        const char* message;
    };
    // The cases cover an argument of the wrong type, a missing one, one too many, and a nil self,
    // which takes a call with a dot through the class table.
    const Case cases[] = {
        {"gate:AddBreakPoint({}, 2)", "error in function 'AddBreakPoint'."},
        {"gate:RemoveBreakPoint('f')", "error in function 'RemoveBreakPoint'."},
        {"gate:AddWatchExpression({})", "error in function 'AddWatchExpression'."},
        {"gate:Go(1)", "error in function 'Go'."},
        {"gate:ChangeCurStackLayer('x')", "error in function 'ChangeCurStackLayer'."},
        {"SScriptDbgHooker.StepInto(nil)", "invalid 'self' in function 'StepInto'"},
        {"SScriptDbgHooker.DoString(nil, 'x')", "invalid 'self' in function 'DoString'"},
    };
    for (const Case& c : cases)
    {
        // Emptied for each case so that a message printed by an earlier one cannot satisfy the
        // search.
        printer.pieces.clear();
        EXPECT_EQ(env->DoString(c.call), 0) << c.call;
        EXPECT_NE(printer.Joined().find(c.message), std::string::npos) << printer.Joined();
    }
}

namespace
{
// Records the two overridden calls in one list, with a prefix to tell them apart, so their order
// shows as well. PrintMsg is left to the base class, which sends over the connection.
class TFrontEnd : public SScriptRemoteDbgClient
{
public:
    void Break(const char* text) override { received.push_back(std::string("B:") + text); }
    void Expressions(const char* text) override { received.push_back(std::string("E:") + text); }

    std::vector<std::string> received;
};
} // namespace

TEST_F(DbgHookerTest, FrontEndBindingsReachTheClient)
{
    TFrontEnd client;
    FakeConnection frontConnection;
    client.SetConnection(&frontConnection);
    ASSERT_EQ(env->PushObject(SSCRIPTOBJARG(static_cast<void*>(&client), "SScriptRemoteDbgClient")),
              1);
    lua_setglobal(env->GetLuaState(), "client");
    ASSERT_EQ(env->DoString("client:Break('b') client:Expressions('e') client:PrintMsg('early')"),
              1);
    // PrintMsg depends on this state: "early" was dropped before it was set. Afterwards "text" is
    // sent as it is, and the empty text sends nothing.
    client.SetState(SScriptRemoteDbgClient::STATE_CONNECTED);
    ASSERT_EQ(env->DoString("client:PrintMsg('text') client:PrintMsg('')"), 1);
    EXPECT_EQ(client.received, (std::vector<std::string>{"B:b", "E:e"}));
    EXPECT_EQ(frontConnection.sent, std::vector<std::string>{"text"});
    EXPECT_EQ(env->DoString("client:Break(1, 2)"), 0);
    EXPECT_NE(printer.Joined().find("error in function 'Break'."), std::string::npos);
    EXPECT_EQ(env->DoString("SScriptRemoteDbgClient.PrintMsg(nil, 'x')"), 0);
    EXPECT_NE(printer.Joined().find("invalid 'self' in function 'PrintMsg'"), std::string::npos);
}
