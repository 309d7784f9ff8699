/*
 * Calls script functions through Run and Eval and checks what they change with C++ getters, or
 * sets a value in C++ and reads it from a script. SetUp installs the environment, a log, a test
 * clock and Lua handlers that write core events down as text; tests add a scheduler, a
 * communication or a statistics manager as needed. These parts sit behind process-wide setters, so
 * TearDown puts them back for the next test. Messages start as bytes in script memory and end
 * either in the communication's queue or in the list of packets kept by the memory connection.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tolua++.h>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SCommunication.h"
#include "client/logic/core/SEfStatMgr.h"
#include "client/logic/core/SLogicRand.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "engine/base/io/SStrOutput.h"
#include "engine/base/system/STime.h"
#include "engine/base/system/SVERSION.h"
#include "engine/script/SBinaryPacker.h"
#include "engine/script/SToluaObjectCache.h"
#include "tests/client/logic/core/TMemConnection.h"
#include "tests/client/scriptapi/ClientScriptTestSupport.h"

// The root functions of random numbers, bits, delayed tasks, the connection
// and the statistics and version records, on the core's parts installed one
// by one: a scheduler on a test clock, a communication over a connection
// without a socket. The whole core with a real server is tested elsewhere.

namespace
{
constexpr uint32_t START_MS = 50000;

class CoreFunctionBindingTest : public ClientScriptTest
{
protected:
    void SetUp() override
    {
        // The clock is set first, so that schedulers built in the test bodies start from a known
        // time.
        STimeSetTestMilliSecondes(START_MS);
        // Kept so that TearDown can bring the process-wide counter back to this value.
        m_connectionCounter = SGetConnectionCounter();
        SSetClientScriptEnv(env.env);
        SSetClientLog(&m_log);
        // Each handler appends its name and arguments as one line, for example "ConRefresh 1".
        // select('#', ...) also counts nil arguments, so these would show up as text and not
        // vanish.
        Run("Events = {} OnCoreEvent = {} "
            "for _, name in ipairs({'ConRefresh', 'Disconnected', 'RequestingData', "
            "'RequestingDataFinished', 'OnChgTimeScale'}) do "
            "  OnCoreEvent[name] = function(...) "
            "    local text = name "
            "    for i = 1, select('#', ...) do text = text .. ' ' .. tostring(select(i, ...)) end "
            "    Events[#Events + 1] = text "
            "  end "
            "end");
    }

    void TearDown() override
    {
        // Frees the blocks that Bytes allocated; tests that never called it have no ByteBlocks,
        // hence the fallback to an empty table.
        Run("for _, block in ipairs(ByteBlocks or {}) do SCFree(block) end ByteBlocks = nil");
        // Must come before the counter is put right, because dropping the connection here changes
        // it.
        m_comm.Reset();
        // Dropping a connection lowers the process's counter, which no test here raised.
        SAddConnectionCounter(m_connectionCounter - SGetConnectionCounter());
        SSetCommunication(nullptr);
        // Tests install schedulers and managers that are local variables, gone once the body ends,
        // so the globals must not keep their addresses.
        SSetTimeTaskScheduler(nullptr);
        SSetEFStatMgr(nullptr);
        SChgGlobalEFStatMod(0);
        // A refused count such as -1 leaves no seed table behind, which makes it a way to clear
        // one.
        SCreateRandomSeed(-1);
        SSetCurNetState(0);
        SSetAppType(TVK_APP_NORMAL);
        SSetCurVersionInfo(0, 0, 0, 0);
        SSetClientLog(nullptr);
        SSetClientScriptEnv(nullptr);
        STimeClearTestClock();
    }

    // The core events raised since the last call, joined by ", ".
    std::string Events()
    {
        std::string text = Eval("table.concat(Events, ', ')");
        // Emptied after reading, so that each check sees only the events raised since the one
        // before.
        Run("Events = {}");
        return text;
    }

    // Makes the global `name` an engine-owned object of the type at `object`.
    void PushObject(const char* name, void* object, const char* type)
    {
        // The push leaves one value on the Lua stack and lua_setglobal takes it off again. The C++
        // object must live as long as scripts use the global.
        SToluaPushUserType(L, object, type);
        lua_setglobal(L, name);
    }

    // Makes the global `name` a byte holder of a block of exactly the bytes given, made as a
    // script makes one: only memory a script may use is sent.
    void Bytes(const char* name, const std::string& bytes)
    {
        // The length is passed explicitly, so zero bytes inside the text would be kept.
        lua_pushlstring(L, bytes.data(), bytes.size());
        lua_setglobal(L, "ByteText");
        // Builds the 64-bit size from two 32-bit writes: "abc" gives 3 and then 0. The block is
        // noted in ByteBlocks for TearDown, and a second packer laid over it copies the text in
        // byte by byte. Its size is exactly n, which lets tests ask for one byte too many.
        Run("local n = #ByteText local s = SBinaryPacker() s:ChkReinit(8) s:WriteUInt(n) "
            "s:WriteUInt(0) local b = SCMalloc(tolua.cast(s:GetPtr(), 'size_t')) "
            "ByteBlocks = ByteBlocks or {} ByteBlocks[#ByteBlocks + 1] = b "
            "local w = SBinaryPacker() w:Reinit(b, n) "
            "for i = 1, n do w:WriteByte(ByteText:byte(i)) end " +
            std::string(name) + " = SCastUtility:PCastPByte(b)");
    }

    void InstallConnection()
    {
        // The communication has to be in place first, since SSetClientConnection passes the
        // connection on to it.
        SSetCommunication(&m_comm);
        PushObject("conn", &m_connection, "IConnection");
        Run("SSetClientConnection(conn)");
        // Throws away the ConRefresh event raised by connecting, so that tests start with an empty
        // list.
        Events();
    }

    SStrOutput m_log;
    SCommunication m_comm;
    TMemConnection m_connection;
    int32_t m_connectionCounter = 0;
};

TEST_F(CoreFunctionBindingTest, SharedSeedDrawsFollowTheGenerator)
{
    Run("SSetCurSeed(1)");
    // One step makes 1 * 214013 + 2531011 = 2745024, whose bits 16 to 30 are 41. The draw fits
    // scaling, 41 * 100 / 32768 rounded down to 0; a remainder would have given 41.
    EXPECT_EQ(Eval("SLogicRand(100)"), "0");
    EXPECT_EQ(SGetCurSeed(), 2745024u);
    // The next step yields 18467, and 18467 * 100 / 32768 rounds down to 56.
    EXPECT_EQ(Eval("SLogicRand(100)"), "56");
    const uint32_t seed = SGetCurSeed();
    // A range of 0 returns 0 without a step, so code sharing the seed stays in line.
    EXPECT_EQ(Eval("SLogicRand(0)"), "0");
    EXPECT_EQ(SGetCurSeed(), seed);

    // Both ends of the percentage draw and still step the seed.
    EXPECT_EQ(Eval("SLogicRandPercent(100)"), "1");
    EXPECT_NE(SGetCurSeed(), seed);
    const uint32_t afterFull = SGetCurSeed();
    EXPECT_EQ(Eval("SLogicRandPercent(0)"), "0");
    EXPECT_NE(SGetCurSeed(), afterFull);

    // A negative range draws from 0 down to -9. low and high start at the opposite ends, so the
    // check passes only if draws really reached both.
    Run("low, high = 0, -9 for i = 1, 1000 do local r = SLogicRand(-10) "
        "low = math.min(low, r) high = math.max(high, r) end");
    EXPECT_EQ(Eval("low .. ' ' .. high"), "-9 0");

    // The largest 32-bit value must arrive whole, not cut off at the signed maximum.
    Run("SSetCurSeed(4294967295)");
    EXPECT_EQ(SGetCurSeed(), 4294967295u);
}

TEST_F(CoreFunctionBindingTest, SeedTableDrawsAndItsRefusedCounts)
{
    // Three seeds have indexes 0 to 2, so index 5 below lies outside.
    Run("SCreateRandomSeed(3) SSetCurSeed(1)");
    // An index outside the table draws from the shared seed.
    EXPECT_EQ(Eval("SLogicRandBySeedIdx(100, 5)"), "0");
    EXPECT_EQ(SGetCurSeed(), 2745024u);
    // Slot 1 still holds its starting 0: the draw with a bad index left it alone.
    EXPECT_EQ(SGetRandomSeeds()[1], 0);

    // 7 * 214013 + 2531011 = 4029102; its bits 16 to 30 are 61.
    Run("SSetRandomSeed(1, 7)");
    EXPECT_EQ(Eval("SLogicRandBySeedIdx(32768, 1)"), "61");
    EXPECT_EQ(SGetRandomSeeds()[1], 4029102);
    // Drawing from a table slot steps that slot only; the shared seed keeps its value.
    EXPECT_EQ(SGetCurSeed(), 2745024u);
    Run("SSetRandomSeed(0, 4294967295)");
    // Table seeds are signed, so 4294967295 reads back as -1 with the same 32 bits.
    EXPECT_EQ(SGetRandomSeeds()[0], -1);

    // Once the table is gone, setting a seed has no effect and does not create a new one; draws by
    // index then use the shared seed.
    Run("SDestroyRandomSeed() SSetRandomSeed(1, 7)");
    EXPECT_EQ(SGetRandomSeeds(), nullptr);
    Run("SSetCurSeed(1)");
    EXPECT_EQ(Eval("SLogicRandBySeedIdx(100, 1)"), "0");
    EXPECT_EQ(SGetCurSeed(), 2745024u);

    for (const char* refused : {"-1", "65537"})
    {
        // A table is created on each pass, so the null below shows that the refused call also
        // dropped the existing one.
        Run("SCreateRandomSeed(3)");
        Run(std::string("SCreateRandomSeed(") + refused + ")");
        EXPECT_EQ(SGetRandomSeeds(), nullptr) << refused;
        EXPECT_EQ(SGetRandomSeedCount(), 0) << refused;
    }
}

TEST_F(CoreFunctionBindingTest, SeedReferencesStepTheSeedTheyStandFor)
{
    SlPSeed seed = 7;
    PushObject("ref", &seed, "SlPSeed");
    Run("SSetCurSeed(1)");
    // Starts from seed 7 like the table test above and gives the same 61, but the step is written
    // to the C++ variable behind ref.
    EXPECT_EQ(Eval("SLogicRandBySeed(32768, ref)"), "61");
    EXPECT_EQ(seed, 4029102u);
    EXPECT_EQ(SGetCurSeed(), 1u);

    // nil draws from the shared seed.
    EXPECT_EQ(Eval("SLogicRandBySeed(100, nil)"), "0");
    EXPECT_EQ(SGetCurSeed(), 2745024u);
    EXPECT_EQ(Eval("SLogicRandBySeed(100, nil)"), "56");
    EXPECT_EQ(seed, 4029102u);

    // A plain number is no seed reference and raises an error, unlike nil.
    EXPECT_NE(ErrorOf("SLogicRandBySeed(100, 7)").find("error in function 'SLogicRandBySeed'"),
              std::string::npos);
}

TEST_F(CoreFunctionBindingTest, BitOperationsOnSignedThirtyTwoBits)
{
    struct Case
    {
        const char* code;
        const char* value;
    };
    // Positive counts shift left, negative ones right with the sign kept: -8 by -1 is -4. Counts
    // work modulo 32, so 32 changes nothing, 33 acts as 1, and -2147483648, a multiple of 32,
    // leaves 5 as it is. 3 shifted by 30 sets bits 30 and 31, which reads as -1073741824.
    // Arguments may be written signed or unsigned: 4294967295 and -1 have the same bits.
    for (const Case& test : {
             Case{"BitAsh(1, 31)", "-2147483648"},
             Case{"BitAsh(1, 32)", "1"},
             Case{"BitAsh(1, 33)", "2"},
             Case{"BitAsh(3, 30)", "-1073741824"},
             Case{"BitAsh(-1, -40)", "-1"},
             Case{"BitAsh(-8, -1)", "-4"},
             Case{"BitAsh(-8, 0)", "-8"},
             Case{"BitAsh(-2147483648, -31)", "-1"},
             Case{"BitAsh(2147483647, -30)", "1"},
             Case{"BitAsh(5, -2147483648)", "5"},
             Case{"BitNot(0)", "-1"},
             Case{"BitNot(-2147483648)", "2147483647"},
             Case{"BitAnd(-1, 255)", "255"},
             Case{"BitAnd(4294967295, 255)", "255"},
             Case{"BitAnd(-256, -2147483647)", "-2147483648"},
             Case{"BitOr(-2147483648, 1)", "-2147483647"},
             Case{"BitOr(12, 3)", "15"},
         })
    {
        EXPECT_EQ(Eval(test.code), test.value) << test.code;
    }
    EXPECT_NE(ErrorOf("BitAnd(1)").find("error in function 'BitAnd'"), std::string::npos);
}

TEST_F(CoreFunctionBindingTest, DelayedTasksRunOnTheSchedulersClock)
{
    STimeTaskScheduler scheduler;
    SSetTimeTaskScheduler(&scheduler);
    Run("Ran = ''");

    Run("SPushDlyTimeTask('Ran = Ran .. \"a\"', 0)");
    Run("SPushDlyTimeTask('Ran = Ran .. \"never\"', -1)");
    Run("SPushDlyTimeTask('', 0)");
    // Only the first of the three is queued: a negative delay and an empty chunk are both ignored.
    EXPECT_EQ(scheduler.GetDelayTaskCount(), 1u);
    // The clock has not moved, so a delay of 0 is due at the very next tick.
    scheduler.Tick();
    EXPECT_EQ(Eval("Ran"), "a");
    EXPECT_EQ(scheduler.GetDelayTaskCount(), 0u);

    // Equal due times run in the order queued; nothing before the due time.
    Run("SPushDlyTimeTask('Ran = Ran .. \"b\"', 100) SPushDlyTimeTask('Ran = Ran .. \"c\"', 100)");
    // One millisecond short of the delay of 100, so neither task may run yet.
    STimeAdvanceTestMilliSecondes(99);
    scheduler.Tick();
    EXPECT_EQ(Eval("Ran"), "a");
    STimeAdvanceTestMilliSecondes(1);
    scheduler.Tick();
    EXPECT_EQ(Eval("Ran"), "abc");

    // A paused class keeps its task until the class runs again.
    Run("STimeTaskEnablePause(1, 2) SPushDlyTimeTask('Ran = Ran .. \"d\"', 0, 2)");
    scheduler.Tick();
    EXPECT_EQ(Eval("Ran"), "abc");
    // The task is due but its class is paused, so it waits in the queue and is not lost.
    EXPECT_EQ(scheduler.GetDelayTaskCount(), 1u);
    Run("STimeTaskEnablePause(0, 2)");
    scheduler.Tick();
    EXPECT_EQ(Eval("Ran"), "abcd");

    // The default class is 0; a flag above 2^31 still pauses.
    Run("STimeTaskEnablePause(4294967295)");
    EXPECT_EQ(scheduler.IsPaused(0), 1);
    Run("STimeTaskEnablePause(0)");
    EXPECT_EQ(scheduler.IsPaused(0), 0);

    // A class outside 0 to 4 is stored as 0.
    Run("SPushDlyTimeTask('Ran = Ran .. \"e\"', 100, 7) SPushDlyTimeTask('Ran = 1', 0, 2)");
    // ASSERT, because index 1 is read next. The task due at once sits at index 0, ahead of the one
    // queued first but due 100 later.
    ASSERT_EQ(scheduler.GetDelayTaskCount(), 2u);
    EXPECT_EQ(scheduler.GetDelayTask(1)->PauseClass, 0);
    // The argument is a pause class, not an index: 0 removes the task at index 1, and the class 2
    // task remains.
    Run("SDelDlyTimeTask(0)");
    ASSERT_EQ(scheduler.GetDelayTaskCount(), 1u);
    EXPECT_EQ(scheduler.GetDelayTask(0)->PauseClass, 2);
    Run("SDelDlyTimeTask(2)");
    EXPECT_EQ(scheduler.GetDelayTaskCount(), 0u);

    // A failing chunk is reported and gone.
    Run("SPushDlyTimeTask('error(\"task failed here\")', 0)");
    scheduler.Tick();
    EXPECT_EQ(scheduler.GetDelayTaskCount(), 0u);
    EXPECT_NE(printer.Joined().find("task failed here"), std::string::npos) << printer.Joined();
    // Unchanged, so the tasks deleted above never ran either.
    EXPECT_EQ(Eval("Ran"), "abcd");
}

TEST_F(CoreFunctionBindingTest, TimeScaleChangesRaiseTheirEvent)
{
    STimeTaskScheduler scheduler;
    SSetTimeTaskScheduler(&scheduler);
    Run("SChgTimeScale(0, 1000)");
    // A scale of 0 is not taken over and the scheduler stays at 1, yet the event is still raised
    // with the value asked for.
    EXPECT_EQ(scheduler.GetTimeScale(), 1.0f);
    EXPECT_EQ(Events(), "OnChgTimeScale 0 1000");

    // 2.5 has an exact float form, so the equality check below needs no tolerance.
    Run("SChgTimeScale(2.5, 1000)");
    EXPECT_EQ(scheduler.GetTimeScale(), 2.5f);
    EXPECT_EQ(scheduler.GetTimeScaleEnd(), 1000);
    EXPECT_EQ(Events(), "OnChgTimeScale 2.5 1000");
}

TEST_F(CoreFunctionBindingTest, WithoutACoreNothingIsSent)
{
    Bytes("msg", "abc");
    EXPECT_EQ(Eval("SSendMsgToServer(msg, 3, 1, 30000, 1)"), "0");
    // Without a communication the net does not count as busy; with one but no connection, the next
    // test gets 1.
    EXPECT_EQ(Eval("SIsNetBusy() .. SChkConnection()"), "00");
    EXPECT_EQ(Events(), "");
    // There is no result to compare: both calls just have to return when nothing is installed.
    Run("SDisconnected() SSetClientConnection(nil)");
}

TEST_F(CoreFunctionBindingTest, RequestsGoThroughTheCommunication)
{
    SSetCommunication(&m_comm);
    Bytes("msg", "abc");
    EXPECT_EQ(Eval("SChkConnection() .. SIsNetBusy()"), "01");

    // Without a connection a reliable request is refused unless it never times out.
    EXPECT_EQ(Eval("SSendMsgToServer(msg, 3, 1, 30000, 1)"), "0");
    EXPECT_EQ(Events(), "Disconnected");
    EXPECT_EQ(m_comm.GetQueueSize(), 0u);
    // A timeout of -1 puts the request in the queue while offline, and Disconnected is raised all
    // the same. The sequence becomes 1, so the refused request before it used no number.
    EXPECT_EQ(Eval("SSendMsgToServer(msg, 3, 1, -1, 1)"), "1");
    EXPECT_EQ(Events(), "Disconnected");
    EXPECT_EQ(m_comm.GetQueueSize(), 1u);
    EXPECT_EQ(m_comm.GetSequence(), 1u);
    // Sent without the queue, a message has nowhere to wait and is refused while there is no
    // connection.
    EXPECT_EQ(Eval("SSendMsgToServer(msg, 3)"), "0");
    // Queue and events are emptied so that the checks after connecting see only what the
    // connection causes.
    m_comm.ClearQueue();
    Events();

    PushObject("conn", &m_connection, "IConnection");
    Run("SSetClientConnection(conn)");
    EXPECT_EQ(m_comm.GetConnection(), &m_connection);
    EXPECT_EQ(Events(), "ConRefresh 1");
    // Setting the same connection again is only logged; a second ConRefresh would tell scripts of
    // a change that did not happen.
    Run("SSetClientConnection(conn)");
    EXPECT_NE(m_log.GetString().find("SetConnection dumplication"), std::string::npos);
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(Eval("SChkConnection() .. SIsNetBusy()"), "10");

    // Unqueued: the bytes as one packet, at once.
    EXPECT_EQ(Eval("SSendMsgToServer(msg, 3)"), "1");
    ASSERT_EQ(m_connection.Sent.size(), 1u);
    EXPECT_EQ(m_connection.Sent[0], "abc");
    // Queued: busy while it waits for its acknowledgement.
    EXPECT_EQ(Eval("SSendMsgToServer(msg, 2, 1)"), "1");
    EXPECT_EQ(m_comm.GetQueueSize(), 1u);
    EXPECT_EQ(Eval("SIsNetBusy()"), "1");

    // The connection object is still set but reports itself as down, and SChkConnection follows
    // that state. SDisconnected then removes it from the communication.
    m_connection.Connected = 0;
    EXPECT_EQ(Eval("SChkConnection()"), "0");
    Run("SDisconnected()");
    EXPECT_EQ(m_comm.GetConnection(), nullptr);
}

TEST_F(CoreFunctionBindingTest, LengthsAPacketCannotCarryAreRefused)
{
    // The longest send below, 24572 bytes, must lie inside this block, since a length past its end
    // is refused for that reason alone.
    Bytes("msg", std::string(SCommunication::MAX_SEND_PAYLOAD, 'x'));
    // Disconnected: a refused length raises nothing either.
    SSetCommunication(&m_comm);
    for (const char* code :
         {"SSendMsgToServer(msg, -1, 1, -1, 1)", "SSendMsgToServer(msg, -2147483648, 1, -1, 1)",
          "SSendMsgToServer(msg, 30000, 1, -1, 1)", "SSendMsgToServer(msg, 24568, 1, -1, 1)",
          "SSendMsgToServer(nil, 3, 1, -1, 1)"})
    {
        // The timeout of -1 would let a valid request into the queue even offline, so each 0 comes
        // from the length or the nil pointer.
        EXPECT_EQ(Eval(code), "0") << code;
    }
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(m_comm.GetQueueSize(), 0u);
    // A refused message uses up no sequence number.
    EXPECT_EQ(m_comm.GetSequence(), 0u);

    InstallConnection();
    // The largest of each kind goes; one byte more does not.
    EXPECT_EQ(Eval("SSendMsgToServer(msg, 24567, 1)"), "1");
    // Queued messages may hold 24567 bytes and unqueued ones 24572, so queueing costs 5 bytes of
    // room.
    EXPECT_EQ(Eval("SSendMsgToServer(msg, 24568, 1)"), "0");
    EXPECT_EQ(m_comm.GetQueueSize(), 1u);
    EXPECT_EQ(Eval("SSendMsgToServer(msg, 24572)"), "1");
    EXPECT_EQ(Eval("SSendMsgToServer(msg, 24573)"), "0");
    EXPECT_EQ(Eval("SSendMsgToServer(msg, -1)"), "0");
    // Only the unqueued message is here; the queued one counts in the queue and has not gone out
    // as a packet.
    ASSERT_EQ(m_connection.Sent.size(), 1u);
    EXPECT_EQ(m_connection.Sent[0].size(), 24572u);

    // A byte holder with a null address is a valid argument and gives 0, whereas a plain number is
    // the wrong type and raises an error.
    SPBYTE empty = nullptr;
    PushObject("empty", &empty, "SPBYTE");
    EXPECT_EQ(Eval("SSendMsgToServer(empty, 3)"), "0");
    EXPECT_NE(ErrorOf("SSendMsgToServer(3, 3)").find("error in function 'SSendMsgToServer'"),
              std::string::npos);
}

TEST_F(CoreFunctionBindingTest, OnlyBytesInsideMemoryAScriptMayUseAreSent)
{
    InstallConnection();
    Bytes("msg", "abcd");
    // Another object's bytes, and more bytes than the block holds (reliable or not).
    for (const char* code : {"SSendMsgToServer(SCastUtility:PCastPByte(Env), 64)",
                             "SSendMsgToServer(msg, 5)", "SSendMsgToServer(msg, 64, 1, -1, 1)"})
    {
        EXPECT_EQ(Eval(code), "0") << code;
    }
    EXPECT_TRUE(m_connection.Sent.empty());
    EXPECT_EQ(m_comm.GetQueueSize(), 0u);
    // Exactly the size of the block, the longest length allowed for it.
    EXPECT_EQ(Eval("SSendMsgToServer(msg, 4)"), "1");
    ASSERT_EQ(m_connection.Sent.size(), 1u);
    EXPECT_EQ(m_connection.Sent[0], "abcd");
}

TEST_F(CoreFunctionBindingTest, HostValuesReachTheScripts)
{
    EXPECT_EQ(Eval("SGetCurNetState() .. SGAppType()"), "00");
    SSetCurNetState(2);
    SSetAppType(TVK_APP_PARSER);
    EXPECT_EQ(Eval("SGetCurNetState() .. SGAppType()"), "23");
    // The script constants must equal the C++ values set above: 2 for the net state and 3 for the
    // application type.
    EXPECT_EQ(Eval("net_state_mobile .. TVK_APP_PARSER"), "23");
    // The tiny test asks the core, which does not exist here.
    EXPECT_EQ(Eval("SGIsTiny()"), "0");
}

TEST_F(CoreFunctionBindingTest, TheVersionRecordIsTheClientsOwn)
{
    SSetCurVersionInfo(1, 2, 3, 4);
    EXPECT_EQ(Eval("SGetCurVersionInfo().Major .. SGetCurVersionInfo().Minor .. "
                   "SGetCurVersionInfo().Revision .. SGetCurVersionInfo().Build"),
              "1234");
    // Both calls give the same Lua object, so a change made through one is seen through the other.
    EXPECT_EQ(Eval("rawequal(SGetCurVersionInfo(), SGetCurVersionInfo())"), "true");
    EXPECT_EQ(Eval("tolua.type(SGetCurVersionInfo())"), "SVERSION");

    // Writes go straight to the C++ record and not to a copy, as the two reads below show.
    // 4294967295 checks that the fields take the full unsigned range.
    Run("local v = SGetCurVersionInfo() v.Minor = 9 v.Build = 4294967295");
    EXPECT_EQ(SGetCurVersionInfo()->Minor, 9u);
    EXPECT_EQ(SGetCurVersionInfo()->Build, 4294967295u);
    EXPECT_EQ(Eval("SGetCurVersionInfo().Minor .. ' ' .. SGetCurVersionInfo().Build"),
              "9 4294967295");
    // A record without a constructor: scripts cannot make their own.
    EXPECT_EQ(Eval("SVERSION.new"), "nil");
    EXPECT_NE(ErrorOf("SGetCurVersionInfo().Major = 'x'").find("invalid type"), std::string::npos);
}

TEST_F(CoreFunctionBindingTest, StatisticsManagerAndSwitch)
{
    // With no manager installed, scripts get nil and must test for it.
    EXPECT_EQ(Eval("SGetEFStatMgr()"), "nil");
    SEfStatMgr statMgr;
    SSetEFStatMgr(&statMgr);
    EXPECT_EQ(Eval("rawequal(SGetEFStatMgr(), SGetEFStatMgr())"), "true");
    EXPECT_EQ(statMgr.GetStatBlock(), 0u);
    // All 32 bits set: the value must arrive unsigned and whole.
    Run("SGetEFStatMgr():EnableStatBlock(4294967295)");
    EXPECT_EQ(statMgr.GetStatBlock(), 4294967295u);
    Run("SGetEFStatMgr():EnableStatBlock(0)");
    EXPECT_EQ(statMgr.GetStatBlock(), 0u);
    EXPECT_EQ(Eval("SEfStatMgr.new"), "nil");

    // This switch is separate from the manager's block value, and TearDown sets it back to 0.
    Run("SChgGlobalEFStatMod(1)");
    EXPECT_EQ(SGetGlobalEFStatMod(), 1);
    Run("SChgGlobalEFStatMod(0)");
    EXPECT_EQ(SGetGlobalEFStatMod(), 0);
}
} // namespace
