/*
 * Follows a remote call from C++ or Lua down to the bytes handed to the connection: a five-byte
 * head, the packed values behind it, then a send or a place in the queue. The fixture makes its
 * log, core and modules global for one test, so script functions run through Call act on the same
 * m_comm, whose packets land in m_connection and are read back as hex by Sent. A test starts
 * without a connection until it calls Connect, because some calls are refused or queued before
 * that point.
 */
#include "client/logic/core/SC2SRPCCaller.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/assembly/SClientModules.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SCommunication.h"
#include "engine/base/io/SStrOutput.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/core/TCoreEvents.h"
#include "tests/client/logic/core/TMemConnection.h"
#include "tests/client/logic/support/TBytes.h"
#include "tests/client/logic/support/TClientScriptEnv.h"
#include "tests/client/logic/support/TScriptLoader.h"

namespace
{
TEST(SPackRPCHeadTest, HeadIsZeroAndTheNameCrc)
{
    char buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    // The buffer is exactly as long as the head, which is enough. The sixth byte must still be 78,
    // the 'x' it was filled with, so nothing is written past the fifth.
    EXPECT_EQ(SPackRPCHead("FetchRolels", buffer, 5), 5);
    EXPECT_EQ(Hex(std::string(buffer, 6)), "00 4A 96 4A 4C 78");
    EXPECT_EQ(SPackRPCHead("X", buffer, 8), 5);
    EXPECT_EQ(Hex(std::string(buffer, 5)), "00 4B 36 B2 B7");
    EXPECT_EQ(SPackRPCHead("", buffer, 8), 5);
    EXPECT_EQ(Hex(std::string(buffer, 5)), "00 00 00 00 00");
    EXPECT_EQ(SPackRPCHead(nullptr, buffer, 8), -1);
    EXPECT_EQ(SPackRPCHead("X", nullptr, 8), -1);
    // Four bytes cannot hold the zero byte and the four-byte CRC, so the call is refused with -1.
    EXPECT_EQ(SPackRPCHead("X", buffer, 4), -1);
}

class SC2SRPCCallerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        STimeSetTestMilliSecondes(5000);
        SSetClientLog(&m_log);
        SSetCommunication(&m_comm);
        SSetClientModules(&m_modules);
        m_loader.Chunks["./scripts/s2crpc.lua"] = "S2C = {}";
        m_script.Env()->SetScriptLoader(&m_loader);
        ASSERT_EQ(m_comm.LoadS2CScript(), 1);
        InstallCoreEventRecorder(m_script);
    }
    void TearDown() override
    {
        // The members are destroyed after TearDown, so the global pointers to them are cleared
        // here. The environment also lets go of m_loader, which is destroyed before m_script.
        m_script.Env()->SetScriptLoader(nullptr);
        SSetClientModules(nullptr);
        SSetCommunication(nullptr);
        SSetClientLog(nullptr);
        STimeClearTestClock();
    }

    // Runs `call` in Lua and gives its result as text.
    std::string Call(const std::string& call)
    {
        m_script.Run(("Result = " + call).c_str());
        return m_script.Text("Result");
    }
    std::vector<std::string> Sent() const
    {
        std::vector<std::string> sent;
        for (const std::string& packet : m_connection.Sent)
            sent.push_back(Hex(packet));
        return sent;
    }
    void Connect()
    {
        m_comm.SetConnection(&m_connection);
        // Events raised by attaching are taken out here, so that a test sees just those of its own
        // calls.
        TakeCoreEvents(m_script);
    }

    TClientScriptEnv m_script;
    TScriptLoader m_loader;
    SCommunication m_comm;
    SClientModules m_modules;
    TMemConnection m_connection;
    SStrOutput m_log;
};

TEST_F(SC2SRPCCallerTest, CallerPacksBehindTheHead)
{
    Connect();
    SC2SRPCCaller<SRPC_NATIVE_SIZE> caller("X");
    EXPECT_EQ(caller.GetHeadLength(), 5);
    EXPECT_EQ(caller.PushVal(1, 200u, "ab"), 1);
    EXPECT_EQ(caller.DoCall(0, 30000, 1), 1);
    // Behind the head, 1 is 72 01, 200 takes two bytes with the low one first (48 C8 00), and "ab"
    // is 73, the length 02 00, the text and a closing zero.
    EXPECT_EQ(Sent(), std::vector<std::string>{"00 4B 36 B2 B7 72 01 48 C8 00 73 02 00 61 62 00"});

    // N - 5 bytes of values: a string of N - 9 bytes fills it exactly.
    SC2SRPCCaller<SRPC_NATIVE_SIZE> full("X");
    // A string costs 4 bytes beyond its text: the tag, a two-byte length and the closing zero. N -
    // 9 characters therefore take N - 5 bytes, and the head of 5 brings the packet to N.
    std::string text(SRPC_NATIVE_SIZE - 9, 'a');
    EXPECT_EQ(full.PushString(text.c_str()), 1);
    EXPECT_EQ(full.GetLength(), SRPC_NATIVE_SIZE - 5);
    // Not even a nil fits now. The refused push leaves the packed values as they were, so the call
    // still goes out at full size.
    EXPECT_EQ(full.PushNil(), 0);
    EXPECT_EQ(full.DoCall(0, 30000, 1), 1);
    EXPECT_EQ(m_connection.Sent.back().size(), size_t(SRPC_NATIVE_SIZE));

    // Without a name nothing is packed or sent.
    SC2SRPCCaller<SRPC_SCRIPT_SIZE> nameless(nullptr);
    EXPECT_EQ(nameless.GetHeadLength(), -1);
    EXPECT_EQ(nameless.PushInt(1), 0);
    EXPECT_EQ(nameless.DoCall(0, 30000, 1), 0);
    EXPECT_EQ(m_connection.Sent.size(), 2u);

    // The script-sized caller holds more than the transport carries.
    SC2SRPCCaller<SRPC_SCRIPT_SIZE> large("X");
    std::string big(SRPC_SCRIPT_SIZE - 9, 'b');
    EXPECT_EQ(large.PushString(big.c_str()), 1);
    // Packing succeeded, so the refusal shows only in the result of DoCall.
    EXPECT_EQ(large.DoCall(0, 30000, 1), 0);
}

TEST_F(SC2SRPCCallerTest, SCallSvrSendsNamedCalls)
{
    EXPECT_EQ(Call("SCallSvr('FetchRolels')"), "0");
    Connect();
    EXPECT_EQ(Call("SCallSvr('FetchRolels')"), "1");
    EXPECT_EQ(Call("SCallSvr('X', 1, 'a', -2.5, nil, {7})"), "1");
    // A missing name, a number as the name, and a boolean or a function as a value each give 0 and
    // send nothing, so Sent lists just the two good calls.
    EXPECT_EQ(Call("SCallSvr()"), "0");
    EXPECT_EQ(Call("SCallSvr(5)"), "0");
    EXPECT_EQ(Call("SCallSvr('X', true)"), "0");
    EXPECT_EQ(Call("SCallSvr('X', print)"), "0");
    // -2.5 goes out as 72 FE, which is -2: the fraction is dropped toward zero. The nil keeps its
    // place as 6E, and {7} travels as key 1 and value 7 between 74 and 6E.
    EXPECT_EQ(Sent(), (std::vector<std::string>{
                          "00 4A 96 4A 4C",
                          "00 4B 36 B2 B7 52 01 6F 61 72 FE 6E 74 52 01 52 07 6E",
                      }));
    lua_State* L = m_script.Env()->GetLuaState();
    // The refused calls must leave the Lua stack balanced too.
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(TakeCoreEvents(m_script), "");

    // Without a core the request is refused.
    SSetCommunication(nullptr);
    EXPECT_EQ(Call("SCallSvr('X')"), "0");
    EXPECT_EQ(m_connection.Sent.size(), 2u);
}

TEST_F(SC2SRPCCallerTest, QueuedScriptCalls)
{
    // Without a connection: ET refused, ENT queued, both with Disconnected;
    // SENT queued silently.
    EXPECT_EQ(Call("SCallSvrET('X', 1)"), "0");
    EXPECT_EQ(Call("SCallSvrENT('X', 2)"), "1");
    EXPECT_EQ(TakeCoreEvents(m_script), "Disconnected, Disconnected");
    EXPECT_EQ(Call("SCallSvrSENT('X', 3)"), "1");
    EXPECT_EQ(TakeCoreEvents(m_script), "");
    EXPECT_EQ(m_comm.GetQueueSize(), 2u);
    // Both calls wait in the queue, but only the one from SCallSvrENT counts as requesting.
    EXPECT_EQ(m_comm.GetRequestingCount(), 1);

    m_modules.GetLoginMgr().SetLoginState(10);
    Connect();
    EXPECT_EQ(Call("SCallSvrET('X', 1)"), "1");
    m_comm.Poll();
    std::vector<std::string> requests;
    for (const std::string& packet : Sent())
        if (packet.compare(0, 2, "01") != 0)
            requests.push_back(packet);
    // Behind 14 stands the call's number in four bytes, low byte first, then the head and the
    // values. Number 1 is the ENT call with value 2; the calls behind it wait for its
    // acknowledgement.
    EXPECT_EQ(requests, std::vector<std::string>{"14 01 00 00 00 00 4B 36 B2 B7 52 02"});
    m_comm.OnRequestAck(1, 0);
    m_comm.OnRequestAck(2, 0);
    // Acknowledging 1 and 2 lets number 3 out, the ET call made last with value 1. It stays in the
    // queue until it is acknowledged itself, hence the size of 1.
    EXPECT_EQ(Sent().back(), "14 03 00 00 00 00 4B 36 B2 B7 52 01");
    EXPECT_EQ(m_comm.GetQueueSize(), 1u);
}

// Calls SCallSvr registered as a plain C function in a state of no
// environment; the number of results is returned through the state.
int CallFromForeignState(lua_State* L)
{
    // The count is right only if the stack is empty on entry: lua_call takes off the function and
    // its argument and leaves just the results.
    lua_pushcfunction(L, SCallSvr);
    lua_pushstring(L, "X");
    lua_call(L, 1, LUA_MULTRET);
    return lua_gettop(L);
}

TEST_F(SC2SRPCCallerTest, StatesOfNoEnvironmentAreLeftAloneWithALogLine)
{
    Connect();
    std::unique_ptr<lua_State, void (*)(lua_State*)> state(luaL_newstate(), lua_close);
    ASSERT_NE(state, nullptr);
    // This 0 counts results: the foreign state gets no value at all, while a script of the
    // environment gets the number 0.
    EXPECT_EQ(CallFromForeignState(state.get()), 0);
    EXPECT_TRUE(m_connection.Sent.empty());
    EXPECT_EQ(m_log.GetString(),
              "SCallSvr refused: the calling Lua state belongs to no script environment\n");
    // Nor does a foreign state get in by naming an environment.
    lua_pushlightuserdata(state.get(), m_script.Env());
    // Setting the global also pops the value, so the stack is empty again for the second call.
    lua_setglobal(state.get(), "Env");
    EXPECT_EQ(CallFromForeignState(state.get()), 0);
    EXPECT_TRUE(m_connection.Sent.empty());
}

TEST_F(SC2SRPCCallerTest, CoroutinesSendTheirOwnValues)
{
    Connect();
    m_modules.GetLoginMgr().SetLoginState(10);
    // The main stack holds other values while the coroutine calls.
    m_script.Run("function Send(f) return coroutine.wrap(function(...) "
                 "local r = f(...) coroutine.yield(r) end) end "
                 "Result = table.concat({Send(SCallSvr)('X', 1, 'a'), "
                 "Send(SCallSvrET)('X', 2), Send(SCallSvrENT)('X', 3), "
                 "Send(SCallSvrSENT)('X', 4)}, ' ')");
    EXPECT_EQ(m_script.Text("Result"), "1 1 1 1");
    // The values must come from the stack of the calling coroutine; reading the main stack would
    // pack other ones. Of the three queued calls only the first is out, as nothing has
    // acknowledged it.
    EXPECT_EQ(Sent(), (std::vector<std::string>{
                          "00 4B 36 B2 B7 52 01 6F 61",
                          "14 01 00 00 00 00 4B 36 B2 B7 52 02",
                      }));
    EXPECT_EQ(m_comm.GetQueueSize(), 3u);
    EXPECT_EQ(m_comm.GetRequestingCount(), 2);
    EXPECT_EQ(m_log.GetString(), "");
}
} // namespace
