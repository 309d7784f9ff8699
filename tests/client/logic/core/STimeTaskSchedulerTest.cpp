/*
 * Steps a test clock by hand and checks what a single Tick of the scheduler then does. Triggers
 * repeat at the period of their rate class and catch up missed periods up to a limit; delayed
 * tasks are Lua texts that run once, sorted by due time. Both carry a pause class, and a time
 * scale, which may expire, shortens or stretches the trigger periods. Scheduler times are
 * milliseconds since its base time, so the numbers in the tests are relative to the clock's start
 * value. The global functions act on whichever scheduler is installed, which the fixture sets up
 * before each test.
 */
#include "client/logic/core/STimeTaskScheduler.h"

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/core/TLogicGraphicRecorder.h"
#include "tests/client/logic/support/TClientScriptEnv.h"

namespace
{
// The test clock starts here, away from 0 so that relative and absolute
// times differ.
constexpr uint32_t SCHEDULER_START_MS = 50000;

// Passed to the triggers as their void* object, so it must live as long as ticks are made.
struct TCounter
{
    int32_t Calls = 0;
    // Moves the test clock on by this much on each call.
    uint32_t AdvanceMs = 0;
};

void CountCall(void* object)
{
    TCounter* counter = static_cast<TCounter*>(object);
    ++counter->Calls;
    // Moving the clock inside the call stands for work that takes time, which the scheduler may
    // notice when it reads the clock again.
    if (counter->AdvanceMs)
        STimeAdvanceTestMilliSecondes(counter->AdvanceMs);
}

// Does the same counting under another address, because a reset finds its trigger by function and
// needs one that does not match.
void OtherCall(void* object)
{
    ++static_cast<TCounter*>(object)->Calls;
}

class STimeTaskSchedulerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock must be set before the scheduler is built, since the constructor takes its
        // base time from it.
        STimeSetTestMilliSecondes(SCHEDULER_START_MS);
        m_scheduler = std::make_unique<STimeTaskScheduler>();
        SSetTimeTaskScheduler(m_scheduler.get());
        SLogicEnv::Get().logicGraphic = &m_graphic;
    }
    void TearDown() override
    {
        // The globals are cleared before the members they point to are destroyed.
        SLogicEnv::Get().logicGraphic = nullptr;
        SSetTimeTaskScheduler(nullptr);
        STimeClearTestClock();
    }

    // Moves the clock on and ticks once.
    void TickAfter(uint32_t ms)
    {
        STimeAdvanceTestMilliSecondes(ms);
        m_scheduler->Tick();
    }

    std::unique_ptr<STimeTaskScheduler> m_scheduler;
    TLogicGraphicRecorder m_graphic;
};

TEST_F(STimeTaskSchedulerTest, PeriodsOfTheRateClasses)
{
    // Indexed by rate class, so the values must stay in the order of the STTL constants. A class
    // past the end has period 0.
    const int64_t periods[STTL_NUM] = {10, 25, 41, 50, 100, 200, 300, 500, 1000};
    for (int32_t c = 0; c < STTL_NUM; ++c)
        EXPECT_EQ(m_scheduler->GetPeriod(c), periods[c]) << c;
    EXPECT_EQ(m_scheduler->GetPeriod(STTL_NUM), 0);
    EXPECT_EQ(m_scheduler->GetBaseTime(), SCHEDULER_START_MS);
    EXPECT_EQ(m_scheduler->GetTimeScale(), 1.0f);
    EXPECT_EQ(m_scheduler->GetTimeScaleEnd(), 0);
}

// One trigger, a time scale, and a sequence of clock steps each followed by
// one tick with the calls it must make.
struct TStep
{
    uint32_t AdvanceMs;
    // Calls expected in this one tick, not in total; the counter is zeroed before each step.
    int32_t Calls;
    int32_t Pause = -1; // before the step: 1 pauses class 1, 0 resumes it
};

struct TRateCase
{
    // Also becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* Name;
    int32_t RateClass;
    // Exactly 1 means that the scale is never touched.
    float Scale;
    std::vector<TStep> Steps;
};

// gtest finds this by the type's namespace and prints the name instead of the raw bytes of the
// parameter.
void PrintTo(const TRateCase& test, std::ostream* out)
{
    *out << test.Name;
}

class STimeTaskSchedulerRateTest : public STimeTaskSchedulerTest,
                                   public ::testing::WithParamInterface<TRateCase>
{
};

TEST_P(STimeTaskSchedulerRateTest, CallsPerTick)
{
    const TRateCase& test = GetParam();
    TCounter counter;
    // Registered in pause class 1, the class that the steps' Pause values switch.
    ASSERT_EQ(m_scheduler->RegTimeTrigger(test.RateClass, &CountCall, &counter, 1), 1);
    if (test.Scale != 1.0f)
        m_scheduler->ChgTimeScale(-1, test.Scale);
    for (size_t i = 0; i < test.Steps.size(); ++i)
    {
        const TStep& step = test.Steps[i];
        if (step.Pause >= 0)
            m_scheduler->EnablePause(step.Pause, 1);
        // Zeroed after the pause change and before the tick, so only the calls of this step are
        // counted.
        counter.Calls = 0;
        TickAfter(step.AdvanceMs);
        EXPECT_EQ(counter.Calls, step.Calls) << "step " << i;
    }
}

// The steps follow from the last-run time. After 1000 ms at a 100 ms period it stands at 1000, so
// 1099 gives no call and 1100 gives one. Scale 2 turns 1000 ms into 500, scale 0.5 into 2000. In
// the pause case the tick at 400 makes no call but moves the last run to 400, so 450 is too early
// and 500 gives one call instead of the missed ones as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, STimeTaskSchedulerRateTest,
    ::testing::Values(
        // 10 periods late: at most 5 calls, the rest dropped, the phase kept.
        TRateCase{"CatchUpAtMostFive", STTL_10FPS, 1.0f, {{1000, 5}, {99, 0}, {1, 1}, {100, 1}}},
        TRateCase{"ScaleTwoHalvesThePeriod", STTL_1FPS, 2.0f, {{499, 0}, {1, 1}, {500, 1}}},
        TRateCase{
            "ScaleHalfDoublesThePeriod", STTL_1FPS, 0.5f, {{1000, 0}, {999, 0}, {1, 1}, {2000, 1}}},
        // 10 / 1000 truncates to 0 and becomes 1.
        TRateCase{"HugeScaleGivesPeriodOne", STTL_100FPS, 1000.0f, {{0, 0}, {1, 1}, {3, 3}}},
        // A scale so small that the period exceeds every integer: kept at
        // 2^31 - 1 ms, nothing runs.
        TRateCase{"TinyScaleGivesLongestPeriod", STTL_1FPS, 1e-30f, {{4000000, 0}}},
        // Paused: the period is lost but the phase moves on, so resuming does
        // not burst.
        TRateCase{"PausedEntryDoesNotBurst",
                  STTL_10FPS,
                  1.0f,
                  {{100, 1}, {300, 0, 1}, {50, 0, 0}, {50, 1}}}),
    [](const ::testing::TestParamInfo<TRateCase>& info) { return info.param.Name; });

TEST_F(STimeTaskSchedulerTest, ClockReadAgainAfterSeveralCalls)
{
    // Each call takes 2 ms of the clock. One call: the next phase counts from
    // the tick's start; several: from the clock after them.
    TCounter counter;
    counter.AdvanceMs = 2;
    m_scheduler->RegTimeTrigger(STTL_10FPS, &CountCall, &counter, 0);
    TickAfter(130); // 1 call; last run 130 - 30 = 100
    EXPECT_EQ(counter.Calls, 1);
    EXPECT_EQ(m_scheduler->GetTrigger(STTL_10FPS, 0)->LastRun, 100);
    // The clock stands at 132. At 400: elapsed 300, 3 calls, clock 406 after
    // them; last run 406 - 0.
    TickAfter(268);
    EXPECT_EQ(counter.Calls, 4);
    // The next call is therefore due at 506, not at 500: time spent in several calls delays the
    // phase instead of being caught up.
    EXPECT_EQ(m_scheduler->GetTrigger(STTL_10FPS, 0)->LastRun, 406);
    EXPECT_EQ(m_scheduler->GetLastTickTime(), 406);
}

// Spreading divides the period by the number of triggers in the class, here 300 / 3 = 100, and
// sets the last runs to 1000 - 300 + 100 * k. They come due at 1000, 1100 and 1200 instead of all
// in one tick.
TEST_F(STimeTaskSchedulerTest, SpreadPhasesOfThreeTriggers)
{
    TCounter counters[3];
    for (TCounter& counter : counters)
        m_scheduler->RegTimeTrigger(STTL_3FPS, &CountCall, &counter, 0);
    STimeAdvanceTestMilliSecondes(1234);
    m_scheduler->SpreadPhases();
    // Spreading also restarts the scheduler's time: now becomes the new base, and the 1234 ms
    // before it no longer count.
    EXPECT_EQ(m_scheduler->GetBaseTime(), SCHEDULER_START_MS + 1234);
    EXPECT_EQ(m_scheduler->GetLastTickTime(), 0);
    EXPECT_EQ(m_scheduler->GetTrigger(STTL_3FPS, 0)->LastRun, 700);
    EXPECT_EQ(m_scheduler->GetTrigger(STTL_3FPS, 1)->LastRun, 800);
    EXPECT_EQ(m_scheduler->GetTrigger(STTL_3FPS, 2)->LastRun, 900);

    // The first tick right after runs nothing: last-run times lie ahead.
    m_scheduler->Tick();
    // At 999 the earliest trigger has waited 999 - 700 = 299 of its 300 ms.
    TickAfter(999);
    for (TCounter& counter : counters)
        EXPECT_EQ(counter.Calls, 0);
    TickAfter(1); // 1000
    EXPECT_EQ(counters[0].Calls, 1);
    EXPECT_EQ(counters[1].Calls, 0);
    TickAfter(100); // 1100
    EXPECT_EQ(counters[1].Calls, 1);
    EXPECT_EQ(counters[2].Calls, 0);
    TickAfter(100); // 1200
    // Trigger 0 last ran at 1000, so only 200 of its 300 ms have passed.
    EXPECT_EQ(counters[0].Calls, 1);
    EXPECT_EQ(counters[2].Calls, 1);
}

// With 40 triggers, 100 / 40 would give a step of 2, which is raised to 3. The last of them starts
// at 900 + 117 = 1017, beyond the usual 1000. A lone trigger of 1000 ms starts at 0.
TEST_F(STimeTaskSchedulerTest, SpreadPhasesStepIsAtLeastThree)
{
    TCounter counter;
    for (int i = 0; i < 40; ++i)
        m_scheduler->RegTimeTrigger(STTL_10FPS, &CountCall, &counter, 0);
    TCounter single;
    m_scheduler->RegTimeTrigger(STTL_1FPS, &CountCall, &single, 0);
    m_scheduler->SpreadPhases();
    for (uint32_t k = 0; k < 40; ++k)
        EXPECT_EQ(m_scheduler->GetTrigger(STTL_10FPS, k)->LastRun, 900 + 3 * int64_t(k)) << k;
    EXPECT_EQ(m_scheduler->GetTrigger(STTL_1FPS, 0)->LastRun, 0);
}

TEST_F(STimeTaskSchedulerTest, RegistrationChecks)
{
    TCounter counter;
    EXPECT_EQ(m_scheduler->RegTimeTrigger(-1, &CountCall, &counter, 0), 0);
    EXPECT_EQ(m_scheduler->RegTimeTrigger(STTL_NUM, &CountCall, &counter, 0), 0);
    EXPECT_EQ(m_scheduler->RegTimeTrigger(STTL_1FPS, nullptr, &counter, 0), 0);
    // The refused registrations above must leave no entry behind.
    EXPECT_EQ(m_scheduler->GetTriggerCount(STTL_1FPS), 0u);

    // Pause classes outside 0 to 4 become 0.
    EXPECT_EQ(SRegTimeTrigger(STTL_1FPS, &CountCall, &counter, 7), 1);
    EXPECT_EQ(SRegTimeTrigger(STTL_1FPS, &CountCall, &counter, -2), 1);
    EXPECT_EQ(SRegTimeTrigger(STTL_1FPS, &CountCall, &counter, 4), 1);
    ASSERT_EQ(m_scheduler->GetTriggerCount(STTL_1FPS), 3u);
    EXPECT_EQ(m_scheduler->GetTrigger(STTL_1FPS, 0)->PauseClass, 0);
    EXPECT_EQ(m_scheduler->GetTrigger(STTL_1FPS, 1)->PauseClass, 0);
    EXPECT_EQ(m_scheduler->GetTrigger(STTL_1FPS, 2)->PauseClass, 4);
    EXPECT_EQ(m_scheduler->GetTrigger(STTL_1FPS, 2)->Object, &counter);
    EXPECT_EQ(m_scheduler->GetTrigger(STTL_1FPS, 2)->LastRun, 0);
    EXPECT_EQ(m_scheduler->GetTrigger(STTL_1FPS, 3), nullptr);

    SSetTimeTaskScheduler(nullptr);
    EXPECT_EQ(SRegTimeTrigger(STTL_1FPS, &CountCall, &counter, 0), 0);
}

// The match is by function within one rate class and ignores the object, so of a and b, which
// share CountCall, only the earlier one restarts.
TEST_F(STimeTaskSchedulerTest, ResetTimeTriggerRestartsTheFirstMatch)
{
    TCounter a, b, other;
    m_scheduler->RegTimeTrigger(STTL_10FPS, &OtherCall, &other, 0);
    m_scheduler->RegTimeTrigger(STTL_10FPS, &CountCall, &a, 0);
    m_scheduler->RegTimeTrigger(STTL_10FPS, &CountCall, &b, 0);
    STimeAdvanceTestMilliSecondes(70);
    SResetTimeTrigger(STTL_10FPS, &CountCall);
    SResetTimeTrigger(STTL_NUM, &CountCall); // ignored
    SResetTimeTrigger(-1, &CountCall);       // ignored
    EXPECT_EQ(m_scheduler->GetTrigger(STTL_10FPS, 0)->LastRun, 0);
    EXPECT_EQ(m_scheduler->GetTrigger(STTL_10FPS, 1)->LastRun, 70);
    EXPECT_EQ(m_scheduler->GetTrigger(STTL_10FPS, 2)->LastRun, 0);
    // At 100 b has its full period behind it, while a has waited only 30 ms since its reset at 70
    // and comes due at 170.
    TickAfter(30); // 100
    EXPECT_EQ(a.Calls, 0);
    EXPECT_EQ(b.Calls, 1);
    TickAfter(70); // 170
    EXPECT_EQ(a.Calls, 1);
}

TEST_F(STimeTaskSchedulerTest, PauseClassOneStopsOnlyItsTriggers)
{
    TCounter login, other;
    m_scheduler->RegTimeTrigger(STTL_10FPS, &CountCall, &login, 1);
    m_scheduler->RegTimeTrigger(STTL_10FPS, &CountCall, &other, 0);
    STimeTaskEnablePause(1, 1);
    // Classes run from 0 to 4; anything else must not disturb the flags of the valid ones.
    STimeTaskEnablePause(1, 5);  // ignored
    STimeTaskEnablePause(1, -1); // ignored
    EXPECT_EQ(m_scheduler->IsPaused(1), 1);
    EXPECT_EQ(m_scheduler->IsPaused(0), 0);
    TickAfter(100);
    EXPECT_EQ(login.Calls, 0);
    EXPECT_EQ(other.Calls, 1);
    STimeTaskEnablePause(0, 1);
    TickAfter(100);
    // One call and not two: the period that passed during the pause is lost.
    EXPECT_EQ(login.Calls, 1);
    EXPECT_EQ(other.Calls, 2);
}

// Registers a second trigger from inside the first one's call.
struct TRegistering
{
    TCounter Added;
    int32_t RateClass = 0;
    // Counts the calls and doubles as the guard that lets only the first one register.
    int32_t Done = 0;
};

// Growing the list in mid-tick means that the scheduler must not rely on a pointer or reference
// into it across a call.
void RegisterAnother(void* object)
{
    TRegistering* self = static_cast<TRegistering*>(object);
    if (self->Done++)
        return;
    // Many entries, so that the list's storage moves.
    for (int i = 0; i < 64; ++i)
        SRegTimeTrigger(self->RateClass, &CountCall, &self->Added, 0);
}

// Both triggers run twice in this tick and register on their first call. Entries appended to the
// list being walked are still reached, and so are those of a class that comes later in the walk.
// All of them count from 0, so 200 ms give two calls at 100 ms and one at 200 ms.
TEST_F(STimeTaskSchedulerTest, TriggersAddedDuringATickRunInIt)
{
    TRegistering sameList;
    sameList.RateClass = STTL_10FPS;
    TRegistering laterList;
    laterList.RateClass = STTL_5FPS;
    m_scheduler->RegTimeTrigger(STTL_10FPS, &RegisterAnother, &sameList, 0);
    m_scheduler->RegTimeTrigger(STTL_10FPS, &RegisterAnother, &laterList, 0);
    // Elapsed 200: the new 100 ms entries run twice each, the 200 ms ones once.
    TickAfter(200);
    EXPECT_EQ(sameList.Done, 2);
    EXPECT_EQ(sameList.Added.Calls, 64 * 2);
    EXPECT_EQ(laterList.Added.Calls, 64);
}

// A duration of 0 sets the end to the current time, 40, and the scale is dropped only when a tick
// finds the time past that end. So 40 still has scale 2 and 41 is back to 1.
TEST_F(STimeTaskSchedulerTest, TimeScaleEndsAtTheFirstTickAfterIt)
{
    STimeAdvanceTestMilliSecondes(40);
    m_scheduler->ChgTimeScale(0, 2.0f);
    EXPECT_EQ(SGetScriptTimeScale(), 2.0f);
    EXPECT_EQ(SGetScriptTimeScaleEnd(), 40);
    m_scheduler->Tick(); // the same millisecond: still 2
    EXPECT_EQ(m_scheduler->GetTimeScale(), 2.0f);
    TickAfter(1);
    EXPECT_EQ(m_scheduler->GetTimeScale(), 1.0f);
    EXPECT_EQ(m_scheduler->GetTimeScaleEnd(), 0);
    // The graphic side is told of both changes, the start and the automatic return to 1.
    EXPECT_EQ(m_graphic.Dilations, (std::vector<float>{2.0f, 1.0f}));
    EXPECT_EQ(m_graphic.PlayRates, (std::vector<float>{2.0f, 1.0f}));
}

// The end value alone cannot tell an expiring scale from a lasting one, as both can read 0, so the
// scheduler has to keep that difference apart from it.
TEST_F(STimeTaskSchedulerTest, TimeScaleEndingRightAtTheBaseTime)
{
    // Now minus base is 0, so the end is 0 as well: still an end, not
    // "until changed".
    m_scheduler->ChgTimeScale(0, 2.0f);
    EXPECT_EQ(m_scheduler->GetTimeScaleEnd(), 0);
    m_scheduler->Tick();
    EXPECT_EQ(m_scheduler->GetTimeScale(), 2.0f);
    TickAfter(1);
    EXPECT_EQ(m_scheduler->GetTimeScale(), 1.0f);
    // A negative duration other than -1 ends at the next tick.
    STimeAdvanceTestMilliSecondes(5);
    m_scheduler->ChgTimeScale(-6, 2.0f);
    // The time is 6 here, so the end is 6 - 6 = 0, already past, and the next tick drops the scale
    // without the clock moving.
    EXPECT_EQ(m_scheduler->GetTimeScaleEnd(), 0);
    m_scheduler->Tick();
    EXPECT_EQ(m_scheduler->GetTimeScale(), 1.0f);
}

TEST_F(STimeTaskSchedulerTest, TimeScaleWithDurationAndUntilChanged)
{
    m_scheduler->ChgTimeScale(300, 0.5f);
    EXPECT_EQ(m_scheduler->GetTimeScaleEnd(), 300);
    TickAfter(300);
    EXPECT_EQ(m_scheduler->GetTimeScale(), 0.5f);
    TickAfter(1);
    EXPECT_EQ(m_scheduler->GetTimeScale(), 1.0f);

    // A duration of -1 is the one value that means no expiry, and its end reads as 0.
    m_scheduler->ChgTimeScale(-1, 3.0f);
    EXPECT_EQ(m_scheduler->GetTimeScaleEnd(), 0);
    TickAfter(1000000);
    EXPECT_EQ(m_scheduler->GetTimeScale(), 3.0f);
    // Ticks that change nothing report nothing, so there is one entry per actual change.
    EXPECT_EQ(m_graphic.Dilations, (std::vector<float>{0.5f, 1.0f, 3.0f}));
}

// An unusable scale leaves the current one and its end untouched and tells the graphic side
// nothing. NaN needs care because every ordered comparison with it is false, so a plain test for
// zero or less lets it pass.
TEST_F(STimeTaskSchedulerTest, UnusableScalesAreIgnored)
{
    m_scheduler->ChgTimeScale(-1, 2.0f);
    const float bad[] = {0.0f,
                         -0.0f,
                         -1.0f,
                         std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (float scale : bad)
    {
        m_scheduler->ChgTimeScale(100, scale);
        EXPECT_EQ(m_scheduler->GetTimeScale(), 2.0f) << scale;
        EXPECT_EQ(m_scheduler->GetTimeScaleEnd(), 0) << scale;
    }
    EXPECT_EQ(m_graphic.Dilations, (std::vector<float>{2.0f}));
}

// A new task goes behind those with the same due time, which keeps push order among equals: b3,
// pushed at 50 with a delay of 50, lands after b1 and b2, both due at 100. Null or empty texts and
// negative delays are refused.
TEST_F(STimeTaskSchedulerTest, DelayTasksKeptInDueOrder)
{
    m_scheduler->PushDelayTask("b1", 100, 0);
    m_scheduler->PushDelayTask("a", 50, 2);
    m_scheduler->PushDelayTask("b2", 100, 7); // pause class becomes 0
    STimeAdvanceTestMilliSecondes(50);
    m_scheduler->PushDelayTask("b3", 50, 1); // due with b1 and b2, pushed later
    m_scheduler->PushDelayTask(nullptr, 10, 0);
    m_scheduler->PushDelayTask("", 10, 0);
    m_scheduler->PushDelayTask("neg", -1, 0);
    ASSERT_EQ(m_scheduler->GetDelayTaskCount(), 4u);
    const char* order[] = {"a", "b1", "b2", "b3"};
    const int64_t due[] = {50, 100, 100, 100};
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(m_scheduler->GetDelayTask(i)->Text, order[i]);
        EXPECT_EQ(m_scheduler->GetDelayTask(i)->DueTime, due[i]);
    }
    EXPECT_EQ(m_scheduler->GetDelayTask(1)->PauseClass, 0);
    EXPECT_EQ(m_scheduler->GetDelayTask(2)->PauseClass, 0);
    EXPECT_EQ(m_scheduler->GetDelayTask(3)->PauseClass, 1);

    // Deletes by pause class. This takes b2 as well, because its class 7 was stored as 0, and
    // leaves a in class 2 and b3 in class 1.
    SDelDlyTimeTask(0);
    ASSERT_EQ(m_scheduler->GetDelayTaskCount(), 2u);
    EXPECT_EQ(m_scheduler->GetDelayTask(0)->Text, "a");
    EXPECT_EQ(m_scheduler->GetDelayTask(1)->Text, "b3");
    SPushDlyTimeTask("c", 0); // due 50, behind "a"
    ASSERT_EQ(m_scheduler->GetDelayTaskCount(), 3u);
    EXPECT_EQ(m_scheduler->GetDelayTask(1)->Text, "c");
    EXPECT_EQ(m_scheduler->GetDelayTask(1)->PauseClass, 0);
}

// Script functions of the scheduler for the tests' chunks:
// Push(text, delay[, class]), Del(class), Pause(flag, class).
const luaL_Reg SCHEDULER_FUNCTIONS[] = {
    {"Push",
     [](lua_State* L) -> int
     {
         // Lua arguments count from 1, and a missing class means 0, as in the C++ function.
         SPushDlyTimeTask(lua_tostring(L, 1), int32_t(lua_tointeger(L, 2)),
                          int32_t(luaL_optinteger(L, 3, 0)));
         return 0;
     }},
    {"Del",
     [](lua_State* L) -> int
     {
         SDelDlyTimeTask(int32_t(lua_tointeger(L, 1)));
         return 0;
     }},
    {"Pause",
     [](lua_State* L) -> int
     {
         // The flag comes first and the class second, the same order as in the C++ call.
         STimeTaskEnablePause(int32_t(lua_tointeger(L, 1)), int32_t(lua_tointeger(L, 2)));
         return 0;
     }},
    {nullptr, nullptr},
};

class STimeTaskSchedulerScriptTest : public STimeTaskSchedulerTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, so clock and scheduler are in place before the script
        // environment; TearDown undoes this in reverse.
        STimeTaskSchedulerTest::SetUp();
        m_client = std::make_unique<TClientScriptEnv>();
        // Registered without a table name, so the chunks call Push, Del and Pause as globals.
        ASSERT_EQ(m_client->Env()->RegisterFunctions(nullptr, SCHEDULER_FUNCTIONS), 1);
        // Must start as a string, because the chunks append to it and Lua cannot concatenate nil.
        m_client->Run("log = ''");
    }
    void TearDown() override
    {
        m_client.reset();
        STimeTaskSchedulerTest::TearDown();
    }

    std::unique_ptr<TClientScriptEnv> m_client;
};

TEST_F(STimeTaskSchedulerScriptTest, ScriptCallbacksRunInClient)
{
    EXPECT_EQ(SRegScriptCallback("log = log .. 'a'", STTL_10FPS), 1);
    EXPECT_EQ(SRegScriptCallback("log = log .. 'b'", STTL_5FPS), 1);
    EXPECT_EQ(SRegScriptCallback(nullptr, STTL_10FPS), 0);
    EXPECT_EQ(SRegScriptCallback("log = 'x'", STTL_NUM), 0);
    EXPECT_EQ(SRegScriptCallback("log = 'x'", -1), 0);
    // Only the valid registration is in the list; the null text added nothing.
    EXPECT_EQ(m_scheduler->GetTriggerCount(STTL_10FPS), 1u);
    EXPECT_EQ(m_scheduler->GetTrigger(STTL_10FPS, 0)->PauseClass, 0);
    TickAfter(100);
    EXPECT_EQ(m_client->Text("log"), "a");
    TickAfter(300); // 4 periods of 100, 2 of 200: classes in order
    // One a from the first tick and three from this one, then two b: a class finishes its calls
    // before the next class starts.
    EXPECT_EQ(m_client->Text("log"), "aaaabb");
    // The text was copied; pause class 0 stops it.
    STimeTaskEnablePause(1, 0);
    TickAfter(1000);
    EXPECT_EQ(m_client->Text("log"), "aaaabb");
    // Without the environment the entries run nothing.
    STimeTaskEnablePause(0, 0);
    SSetClientScriptEnv(nullptr);
    TickAfter(100);
    // Put back before the log is read and for the rest of the test; the tick in between consumed
    // the periods without running any text.
    SSetClientScriptEnv(m_client->Env());
    EXPECT_EQ(m_client->Text("log"), "aaaabb");
    SSetTimeTaskScheduler(nullptr);
    EXPECT_EQ(SRegScriptCallback("log = 'x'", STTL_1FPS), 0);
}

TEST_F(STimeTaskSchedulerScriptTest, DelayedTasksRunWhenDueInOrder)
{
    // Pushed out of order on purpose: the 20 ms task must run first, and the two at 30 ms in the
    // order they were pushed.
    SPushDlyTimeTask("log = log .. '2'", 30);
    SPushDlyTimeTask("log = log .. '1'", 20);
    SPushDlyTimeTask("log = log .. '3'", 30);
    TickAfter(19);
    EXPECT_EQ(m_client->Text("log"), "");
    EXPECT_EQ(m_scheduler->GetDelayTaskCount(), 3u);
    TickAfter(11);
    EXPECT_EQ(m_client->Text("log"), "123");
    EXPECT_EQ(m_scheduler->GetDelayTaskCount(), 0u);
    // Without the environment due tasks wait.
    SSetClientScriptEnv(nullptr);
    SPushDlyTimeTask("log = log .. '4'", 0);
    TickAfter(5);
    EXPECT_EQ(m_scheduler->GetDelayTaskCount(), 1u);
    SSetClientScriptEnv(m_client->Env());
    // The task has been due since 30 and kept its place in the queue, so a tick without any clock
    // movement runs it.
    TickAfter(0);
    EXPECT_EQ(m_client->Text("log"), "1234");
}

TEST_F(STimeTaskSchedulerScriptTest, PauseClassOneStopsItsTriggersAndTasksOnly)
{
    TCounter login, other;
    m_scheduler->RegTimeTrigger(STTL_10FPS, &CountCall, &login, 1);
    m_scheduler->RegTimeTrigger(STTL_10FPS, &CountCall, &other, 0);
    SPushDlyTimeTask("log = log .. 'p'", 10, 1);
    SPushDlyTimeTask("log = log .. 'q'", 20, 2);
    SPushDlyTimeTask("log = log .. 'r'", 150, 1);
    STimeTaskEnablePause(1, 1);
    TickAfter(100);
    // The paused task stays queued; the later one of class 2 runs.
    EXPECT_EQ(m_client->Text("log"), "q");
    // The two left are p, which is due but paused, and r, which is paused and due only at 150.
    EXPECT_EQ(m_scheduler->GetDelayTaskCount(), 2u);
    EXPECT_EQ(login.Calls, 0);
    EXPECT_EQ(other.Calls, 1);
    STimeTaskEnablePause(0, 1);
    TickAfter(100);
    // Paused tasks are only held back and run late, in due order, whereas the trigger below loses
    // its paused period and makes a single call.
    EXPECT_EQ(m_client->Text("log"), "qpr");
    EXPECT_EQ(login.Calls, 1);
    EXPECT_EQ(other.Calls, 2);
}

// A task leaves the queue even when its text raises an error; otherwise it would fail again on
// each tick. The tasks behind it still run.
TEST_F(STimeTaskSchedulerScriptTest, FailingTaskPrintsItsErrorAndIsGone)
{
    SPushDlyTimeTask("error('boom')", 0);
    SPushDlyTimeTask("log = log .. 'after'", 0);
    TickAfter(0);
    EXPECT_NE(m_client->Printed.find("boom"), std::string::npos) << m_client->Printed;
    EXPECT_EQ(m_client->Text("log"), "after");
    EXPECT_EQ(m_scheduler->GetDelayTaskCount(), 0u);
}

TEST_F(STimeTaskSchedulerScriptTest, TasksThatPushAndDeleteTasks)
{
    // A task that deletes the other due tasks of its class: they never run.
    SPushDlyTimeTask("log = log .. 'd'; Del(0)", 0);
    // Due in the same tick as the task that deletes class 0, so the tick must look at the live
    // queue after each task and not at a list gathered beforehand.
    SPushDlyTimeTask("log = log .. 'x'", 0);
    SPushDlyTimeTask("log = log .. 'k'", 0, 3);
    TickAfter(0);
    EXPECT_EQ(m_client->Text("log"), "dk");
    // A task that pushes itself without a delay runs once per tick.
    m_client->Run("log = ''; function again() log = log .. 'a'; Push('again()', 0) end");
    SPushDlyTimeTask("again()", 0);
    TickAfter(1);
    // The task pushed during the tick is due at once but waits for the next tick; running it in
    // the same one would never end.
    EXPECT_EQ(m_client->Text("log"), "a");
    TickAfter(0);
    EXPECT_EQ(m_client->Text("log"), "aa");
    EXPECT_EQ(m_scheduler->GetDelayTaskCount(), 1u);
    // Clears the task that keeps pushing itself, which would otherwise write into the next part's
    // log.
    SDelDlyTimeTask(0);
    // A task that pauses the class of the tasks behind it.
    m_client->Run("log = ''");
    SPushDlyTimeTask("log = log .. '1'; Pause(1, 2)", 0);
    SPushDlyTimeTask("log = log .. '2'", 0, 2);
    SPushDlyTimeTask("log = log .. '3'", 0);
    TickAfter(0);
    EXPECT_EQ(m_client->Text("log"), "13");
    // The task paused from within the tick is still queued, and the one behind it was not held up.
    EXPECT_EQ(m_scheduler->GetDelayTaskCount(), 1u);
}

// Scheduler time is 64 bits wide and gathered from differences of the 32-bit clock, which come out
// right across a wrap as long as each step is shorter than 2^32 ms.
TEST_F(STimeTaskSchedulerScriptTest, TriggersAndTasksGoOnBeyondTheMillisecondClocksRange)
{
    TCounter counter;
    m_scheduler->RegTimeTrigger(STTL_1FPS, &CountCall, &counter, 0);
    m_scheduler->SpreadPhases();
    // 2^32 - 500 ms later, in steps the 32-bit clock can tell apart (it wraps
    // on the way, START_MS after the base time); each tick catches up 5 calls.
    const int64_t quarter = int64_t(1) << 30;
    for (int i = 0; i < 3; ++i)
        TickAfter(uint32_t(quarter));
    TickAfter(uint32_t(quarter - 500));
    // Four ticks, each far behind and so limited to 5 calls; the missed rest is dropped.
    EXPECT_EQ(counter.Calls, 20);
    EXPECT_EQ(m_scheduler->GetLastTickTime(), 4 * quarter - 500);
    // Due past 2^32 ms of the scheduler's time.
    SPushDlyTimeTask("log = log .. 't'", 1000);
    EXPECT_EQ(m_scheduler->GetDelayTask(0)->DueTime, 4 * quarter + 500);
    counter.Calls = 0;
    TickAfter(600);
    // The time is now 2^32 + 100 = 4294967396, past the whole second 4294967000, which makes one
    // call.
    EXPECT_EQ(counter.Calls, 1);
    TickAfter(399);
    EXPECT_EQ(m_client->Text("log"), "");
    // Reaches 2^32 + 500 exactly, the due time, and a task runs when the time equals it.
    TickAfter(1);
    EXPECT_EQ(m_client->Text("log"), "t");
    // The trigger keeps its rate and its phase: whole seconds after the base time.
    for (int i = 0; i < 10; ++i)
        TickAfter(500);
    // Five more whole seconds, 4294968000 to 4294972000, on top of the earlier call.
    EXPECT_EQ(counter.Calls, 6);
    EXPECT_EQ(m_scheduler->GetTrigger(STTL_1FPS, 0)->LastRun, int64_t(4294972000));
    EXPECT_EQ(m_scheduler->GetLastTickTime(), 4 * quarter + 5500);
}

// The global function takes the scale first and the duration second, the reverse of the
// scheduler's method, and the script handler receives them in the global function's order.
TEST_F(STimeTaskSchedulerScriptTest, ChgTimeScaleRaisesTheScriptEvent)
{
    // Without OnCoreEvent nothing is called and nothing printed.
    SChgTimeScale(2.0f, 0);
    EXPECT_EQ(m_client->Printed, "");
    EXPECT_EQ(m_graphic.Dilations, (std::vector<float>{2.0f}));
    EXPECT_EQ(m_graphic.PlayRates, (std::vector<float>{2.0f}));
    TickAfter(1);
    EXPECT_EQ(m_graphic.Dilations, (std::vector<float>{2.0f, 1.0f}));
    EXPECT_EQ(m_graphic.PlayRates, (std::vector<float>{2.0f, 1.0f}));

    m_client->Run(
        "OnCoreEvent = { OnChgTimeScale = function(s, d) log = log .. s .. ',' .. d .. ';'"
        " end }");
    SChgTimeScale(0.5f, -1);
    EXPECT_EQ(m_client->Text("log"), "0.5,-1;");
    EXPECT_EQ(SGetScriptTimeScale(), 0.5f);
    EXPECT_EQ(SGetScriptTimeScaleEnd(), 0);
    SChgTimeScale(4.0f, 250);
    EXPECT_EQ(m_client->Text("log"), "0.5,-1;4,250;");
    // The clock stands at 1 after the earlier tick, so the end is 1 + 250.
    EXPECT_EQ(SGetScriptTimeScaleEnd(), 251);

    // Without a scheduler nothing happens at all.
    SSetTimeTaskScheduler(nullptr);
    SChgTimeScale(3.0f, 0);
    // The script event is not raised either when no scheduler is installed.
    EXPECT_EQ(m_client->Text("log"), "0.5,-1;4,250;");
}

TEST_F(STimeTaskSchedulerTest, ScriptFunctionsWithoutScheduler)
{
    // The fixture's scheduler still exists and is only no longer installed, so the last two checks
    // can show that none of these calls reached it.
    SSetTimeTaskScheduler(nullptr);
    SPushDlyTimeTask("a", 0, 0);
    SDelDlyTimeTask(0);
    STimeTaskEnablePause(1, 0);
    // Without a scheduler the scale reads 0, which a scheduler never accepts as a scale, so a
    // caller can tell the two apart.
    EXPECT_EQ(SGetScriptTimeScale(), 0.0f);
    EXPECT_EQ(SGetScriptTimeScaleEnd(), 0);
    EXPECT_EQ(m_scheduler->GetDelayTaskCount(), 0u);
    EXPECT_EQ(m_scheduler->IsPaused(0), 0);
}
} // namespace
