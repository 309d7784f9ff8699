#include "client/logic/core/SEfStatMgr.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SEfStatScope.h"
#include "client/logic/core/SLogicEnv.h"
#include "engine/base/system/STime.h"
#include "engine/script/SScriptCallHelper.h"
#include "tests/client/logic/core/TLogicGraphicRecorder.h"
#include "tests/client/logic/support/TClientScriptEnv.h"

namespace
{
class SEfStatMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        STimeSetTestMilliSecondes(1000);
        SSetEFStatMgr(&m_stats);
        SLogicEnv::Get().logicGraphic = &m_graphic;
        SChgGlobalEFStatMod(1);
        m_stats.Reset();
    }
    void TearDown() override
    {
        SChgGlobalEFStatMod(0);
        SLogicEnv::Get().logicGraphic = nullptr;
        SSetEFStatMgr(nullptr);
        STimeClearTestClock();
    }

    // A scope of `ms` milliseconds on the counter.
    void Scope(int32_t counter, uint32_t ms)
    {
        SEfStatScope scope(counter);
        STimeAdvanceTestMilliSecondes(ms);
    }

    // One frame of `ms` milliseconds.
    void Frame(uint32_t ms)
    {
        m_stats.BeginFrame();
        STimeAdvanceTestMilliSecondes(ms);
        m_stats.EndFrame();
    }

    SEfStatMgr m_stats;
    TLogicGraphicRecorder m_graphic;
};

TEST_F(SEfStatMgrTest, OffSendsNothing)
{
    SChgGlobalEFStatMod(0);
    EXPECT_EQ(SGetGlobalEFStatMod(), 0);
    m_stats.AddCounter(3, 7000);
    STimeAdvanceTestMilliSecondes(6000);
    m_stats.EndFrame();
    EXPECT_TRUE(m_graphic.Lines.empty());
    EXPECT_EQ(m_stats.GetCounter(3)->Total, 7000);
    EXPECT_EQ(m_stats.GetPeak(3)->Total, 0);
}

TEST_F(SEfStatMgrTest, SlowestFrameReportedAfterFiveSeconds)
{
    Frame(50); // ends at 1050
    Frame(40); // ends at 1090
    EXPECT_EQ(m_stats.GetSlowestFrame(), 50u);
    EXPECT_TRUE(m_graphic.TextsOf(8000).empty());
    // The period started at 0: more than 5000 ms have passed at 5001.
    STimeSetTestMilliSecondes(5000);
    Frame(0);
    EXPECT_TRUE(m_graphic.TextsOf(8000).empty());
    Frame(1);
    EXPECT_EQ(m_graphic.TextsOf(8000), std::vector<std::string>{"MaxLogicFrame:50\n"});
    EXPECT_EQ(m_stats.GetSlowestFrame(), 0u);
    // The next report comes 5000 ms later with the slowest frame since.
    Frame(30);
    STimeSetTestMilliSecondes(10001);
    Frame(0);
    EXPECT_EQ(m_graphic.TextsOf(8000).size(), 1u);
    Frame(1);
    EXPECT_EQ(m_graphic.TextsOf(8000),
              (std::vector<std::string>{"MaxLogicFrame:50\n", "MaxLogicFrame:30\n"}));
}

TEST_F(SEfStatMgrTest, ScopesReportedAsCounterLines)
{
    Scope(SEFSTAT_CLIENT_SCRIPT, 0);
    Scope(SEFSTAT_CLIENT_SCRIPT, 1);
    Scope(SEFSTAT_CLIENT_SCRIPT, 2);
    Scope(SEFSTAT_CLIENT_MOTION, 1234567);
    EXPECT_EQ(m_stats.GetCounter(1)->Count, 3);
    EXPECT_EQ(m_stats.GetCounter(1)->Total, 3000);
    EXPECT_EQ(m_stats.GetCounter(1)->Max, 2000);
    m_stats.EndFrame();

    EXPECT_EQ(m_graphic.TextsOf(1001), std::vector<std::string>{"client_script:T:3M:2T: 3"});
    EXPECT_EQ(m_graphic.TextsOf(1000), std::vector<std::string>{"client_ctr:T:0M:0T: 0"});
    // Six significant digits, as a stream writes a double.
    EXPECT_EQ(m_graphic.TextsOf(1008),
              std::vector<std::string>{"client_motion:T:1.23457e+06M:1.23457e+06T: 1"});
    const char* names[] = {"client_ctr",  "client_script", "client_logicbreathe",
                           "client_rpc",  "client_svrmsg", "client_combat",
                           "client_chat", "client_movie",  "client_motion"};
    for (int32_t i = 0; i < 9; ++i)
    {
        ASSERT_EQ(m_graphic.TextsOf(1000 + i).size(), 1u) << i;
        EXPECT_EQ(m_graphic.TextsOf(1000 + i)[0].rfind(std::string(names[i]) + ":T:", 0), 0u);
        EXPECT_STREQ(SEfStatMgr::GetCounterName(i), names[i]);
    }
    EXPECT_EQ(SEfStatMgr::GetCounterName(9), nullptr);
    // The counters start again at 0; the peak record keeps the frame.
    EXPECT_EQ(m_stats.GetCounter(1)->Count, 0);
    EXPECT_EQ(m_stats.GetPeak(1)->Total, 3000);
}

TEST_F(SEfStatMgrTest, PeakRecordsKeepTheBusiestFrame)
{
    Scope(SEFSTAT_CLIENT_RPC, 5);
    m_stats.EndFrame();
    Scope(SEFSTAT_CLIENT_RPC, 2);
    Scope(SEFSTAT_CLIENT_RPC, 2);
    m_stats.EndFrame(); // total 4 < 5: the record stays
    EXPECT_EQ(m_graphic.TextsOf(1003).back(), "client_rpc:T:5M:5T: 1");
    // Zero-length stretches: a larger count replaces a record whose total is 0.
    Scope(SEFSTAT_CLIENT_CHAT, 0);
    m_stats.EndFrame();
    Scope(SEFSTAT_CLIENT_CHAT, 0);
    Scope(SEFSTAT_CLIENT_CHAT, 0);
    m_stats.EndFrame();
    EXPECT_EQ(m_graphic.TextsOf(1006).back(), "client_chat:T:0M:0T: 2");
}

TEST_F(SEfStatMgrTest, ChangedRecordRestartsTheSlowestFramePeriod)
{
    STimeSetTestMilliSecondes(4000);
    Scope(SEFSTAT_CLIENT_RPC, 1);
    m_stats.EndFrame(); // record changed at 4001
    STimeSetTestMilliSecondes(9001);
    Frame(0);
    EXPECT_TRUE(m_graphic.TextsOf(8000).empty());
    Frame(1);
    EXPECT_EQ(m_graphic.TextsOf(8000).size(), 1u);
    // The report emptied the records.
    EXPECT_EQ(m_stats.GetPeak(3)->Total, 0);
}

TEST_F(SEfStatMgrTest, ScriptCallLineWithoutScriptEnvironment)
{
    STimeSetTestMilliSecondes(5000);
    m_stats.EndFrame();
    EXPECT_TRUE(m_graphic.TextsOf(8001).empty());
    STimeSetTestMilliSecondes(5001);
    m_stats.EndFrame();
    EXPECT_EQ(m_graphic.TextsOf(8001), std::vector<std::string>{"ScriptCall Per seconds:0\n"});
}

TEST_F(SEfStatMgrTest, ScriptCallsPerSecond)
{
    TClientScriptEnv client;
    client.Run("function f() end");
    auto calls = [&](int count)
    {
        for (int i = 0; i < count; ++i)
        {
            SScriptCallHelper call(client.Env(), "f", 0);
            EXPECT_EQ(call.Call(), 1);
        }
    };
    calls(3); // before the first frame: counted with it
    Frame(10);
    calls(4);
    STimeSetTestMilliSecondes(3000);
    Frame(10);
    calls(5);
    STimeSetTestMilliSecondes(5001);
    m_stats.EndFrame();
    // 12 calls in the period: 12 / 5 = 2 per second.
    EXPECT_EQ(m_graphic.TextsOf(8001), std::vector<std::string>{"ScriptCall Per seconds:2\n"});
    // The next period counts from 0 again.
    calls(9);
    STimeSetTestMilliSecondes(10002);
    m_stats.EndFrame();
    EXPECT_EQ(m_graphic.TextsOf(8001), (std::vector<std::string>{"ScriptCall Per seconds:2\n",
                                                                 "ScriptCall Per seconds:1\n"}));
}

TEST_F(SEfStatMgrTest, ResetZeroesCountersAndReportTime)
{
    Frame(70);
    m_stats.AddCounter(4, 10);
    STimeSetTestMilliSecondes(6000);
    m_stats.EndFrame(); // both reports at 6000
    EXPECT_EQ(m_graphic.TextsOf(8001).size(), 1u);
    m_stats.AddCounter(4, 10);
    m_stats.Reset();
    EXPECT_EQ(m_stats.GetCounter(4)->Count, 0);
    EXPECT_EQ(m_stats.GetSlowestFrame(), 0u);
    // The script-call report time is 0 again: the next frame reports.
    m_stats.EndFrame();
    EXPECT_EQ(m_graphic.TextsOf(8001).size(), 2u);
}

TEST_F(SEfStatMgrTest, WrappedStampIsReportedAndDropped)
{
    // 4,294,967 ms is the last millisecond whose stamp fits 32 bits.
    STimeSetTestMilliSecondes(4294967);
    ::testing::internal::CaptureStdout();
    Scope(SEFSTAT_CLIENT_SCRIPT, 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Huge counter!!-4294966296\n");
    EXPECT_EQ(m_stats.GetCounter(1)->Count, 0);
    EXPECT_EQ(SEfStatScope::Stamp(), 704);
}

TEST_F(SEfStatMgrTest, ScopesThatRecordNothing)
{
    // Begun while off, ended while on.
    SChgGlobalEFStatMod(0);
    {
        SEfStatScope scope(SEFSTAT_CLIENT_SCRIPT);
        SChgGlobalEFStatMod(1);
        STimeAdvanceTestMilliSecondes(3);
    }
    // Begun while on, ended while off.
    {
        SEfStatScope scope(SEFSTAT_CLIENT_SCRIPT);
        SChgGlobalEFStatMod(0);
        STimeAdvanceTestMilliSecondes(3);
    }
    SChgGlobalEFStatMod(1);
    EXPECT_EQ(m_stats.GetCounter(1)->Count, 0);
    // Counters outside 0 to 127.
    Scope(128, 1);
    Scope(-1, 1);
    Scope(127, 1);
    EXPECT_EQ(m_stats.GetCounter(127)->Count, 1);
    EXPECT_EQ(m_stats.GetCounter(128), nullptr);
    // Ended explicitly: the destructor adds nothing more.
    {
        SEfStatScope scope;
        scope.Begin(SEFSTAT_CLIENT_LOGICBREATHE);
        STimeAdvanceTestMilliSecondes(4);
        scope.End();
        STimeAdvanceTestMilliSecondes(4);
    }
    EXPECT_EQ(m_stats.GetCounter(2)->Count, 1);
    EXPECT_EQ(m_stats.GetCounter(2)->Total, 4000);
    // Without a core's statistics object nothing is recorded anywhere.
    SSetEFStatMgr(nullptr);
    Scope(2, 1);
    SSetEFStatMgr(&m_stats);
    EXPECT_EQ(m_stats.GetCounter(2)->Count, 1);
}
} // namespace
