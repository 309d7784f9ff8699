/*
 * Drives SLogicModuleList with fake modules that append to one shared log, so the order and
 * content of that log is what most tests compare. Registering a module appends it to an ordered
 * list and can also claim a range of message ids in a 256-entry table, which Dispatch looks up by
 * a message's first byte. InitAll, UnInitAll and OnExit walk the list instead, in registration
 * order. The exit tests also need a Lua environment, a fixed clock and a statistics manager
 * installed first, because OnExit ends by calling a script function.
 */
#include "client/logic/core/SLogicModuleList.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/IClientLogicModule.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SEfStatMgr.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/support/TClientScriptEnv.h"

namespace
{
// Records its calls as "name:Init", "name:UnInit", "name:OnExit" and the
// messages routed to it as "name:id:length"; its OnExit also appends its name
// to the Lua global ExitLog when an environment is given.
class TNamedModule : public IClientLogicModule
{
public:
    // The log is kept by reference, so it must outlive the module; the tests declare it first.
    TNamedModule(const char* name, std::vector<std::string>& log, int32_t initResult = 1,
                 IScriptEnv* env = nullptr)
        : m_name(name), m_log(log), m_initResult(initResult), m_env(env)
    {
    }
    int32_t Init() override
    {
        m_log.push_back(m_name + ":Init");
        return m_initResult;
    }
    void UnInit() override { m_log.push_back(m_name + ":UnInit"); }
    uint32_t DumpMemory(SOutput*) override { return 0; }
    void OnMsg(const uint8_t* message, uint32_t length) override
    {
        // Reads message[0] without looking at the length, which relies on Dispatch dropping null
        // and empty messages.
        m_log.push_back(m_name + ":" + std::to_string(message[0]) + ":" + std::to_string(length));
    }
    void OnExit() override
    {
        m_log.push_back(m_name + ":OnExit");
        // The name goes into a Lua global too, so that one string shows the order of module exits
        // and the script's own exit, which the C++ log could not.
        if (m_env)
            m_env->DoString(("ExitLog = (ExitLog or '') .. '" + m_name + ";'").c_str());
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
    int32_t m_initResult;
    IScriptEnv* m_env;
};

// A module that keeps the interface's defaults.
class TQuietModule : public IClientLogicModule
{
public:
    int32_t Init() override { return 1; }
    void UnInit() override {}
    uint32_t DumpMemory(SOutput*) override { return 0; }
};

// Counts the calls of the host's wait callback, recording the log size at each.
struct TWaitRecorder
{
    static int32_t Callback(void* data)
    {
        auto* self = static_cast<TWaitRecorder*>(data);
        // The log size tells when the wait happened: 1, 2, 3 for three modules means one call
        // after each Init.
        self->logSizes.push_back(self->log->size());
        return 1;
    }
    // Must be set before the callback is installed, since Callback dereferences it unchecked.
    std::vector<std::string>* log = nullptr;
    std::vector<size_t> logSizes;
};

TEST(SLogicModuleListTest, RegisterFillsListAndTable)
{
    std::vector<std::string> log;
    TNamedModule login("login", log), players("players", log), quiet("quiet", log),
        late("late", log);
    SLogicModuleList modules;
    modules.Register(&login, 3, 3);
    // A null module is refused whole: it neither counts as an entry nor claims an id, even with a
    // range that covers the full table.
    modules.Register(nullptr, 0, 255);
    modules.Register(&players, 4, 22);
    modules.Register(&quiet, 0, -1); // no messages
    modules.Register(&late, 22, 23); // takes 22 over
    ASSERT_EQ(modules.GetModuleCount(), 4u);
    EXPECT_EQ(modules.GetModule(0), &login);
    EXPECT_EQ(modules.GetModule(2), &quiet);
    EXPECT_EQ(modules.GetModule(4), nullptr);
    // The counter is an int because a uint8_t could never reach 256 and the loop would not end.
    for (int id = 0; id < 256; ++id)
    {
        IClientLogicModule* expected = id == 3                ? &login
                                       : id >= 4 && id <= 21  ? &players
                                       : id == 22 || id == 23 ? &late
                                                              : nullptr;
        EXPECT_EQ(modules.GetMsgModule(uint8_t(id)), expected) << id;
    }

    // The ids sit on the borders of the ranges: 21 is the last one left to players, 22 has moved
    // to late, and 24, 96 and 255 belong to nobody and are dropped.
    const uint8_t messages[][3] = {{3, 1, 2},  {21, 0, 0}, {22, 9, 9},
                                   {24, 0, 0}, {96, 0, 0}, {255, 0, 0}};
    for (const auto& message : messages)
        modules.Dispatch(message, 3);
    modules.Dispatch(nullptr, 3);
    modules.Dispatch(messages[0], 0);
    EXPECT_EQ(log, (std::vector<std::string>{"login:3:3", "players:21:3", "late:22:3"}));
}

// A range that leaves 0 to 255 or runs backwards is refused whole, not clipped: 250 to 256 does
// not claim 250 to 255. The module still joins the list, so it takes part in the list-wide calls.
TEST(SLogicModuleListTest, RangesOutsideTheTableOnlyJoinTheList)
{
    std::vector<std::string> log;
    TNamedModule a("a", log), b("b", log), c("c", log), d("d", log), e("e", log);
    SLogicModuleList modules;
    modules.Register(&a, 250, 256);
    modules.Register(&b, -1, 2);
    modules.Register(&c, 255, 255);
    modules.Register(&d, 10, 5);
    // Registered after c, yet 255 stays with c, because 300 lies outside the table.
    modules.Register(&e, 250, 300);
    EXPECT_EQ(modules.GetModuleCount(), 5u);
    for (int id = 0; id < 255; ++id)
        EXPECT_EQ(modules.GetMsgModule(uint8_t(id)), nullptr) << id;
    EXPECT_EQ(modules.GetMsgModule(255), &c);
}

TEST(SLogicModuleListTest, DefaultOperationsDoNothing)
{
    TQuietModule module;
    SLogicModuleList modules;
    modules.Register(&module, 96, 96);
    const uint8_t message[] = {96, 1};
    modules.Dispatch(message, 2);
    module.OnExit();
    module.OnHook();
    IClientLogicModule* asInterface = &module;
    EXPECT_EQ(asInterface->Init(), 1);
}

// A module whose Init returns 0 does not stop the others; it only turns the overall result into 0.
TEST(SLogicModuleListTest, InitAllCallsEveryModuleAndTheWaitCallbackAfterEach)
{
    std::vector<std::string> log;
    TNamedModule first("first", log), failing("failing", log, 0), last("last", log);
    SLogicModuleList modules;
    modules.Register(&first, 0, -1);
    modules.Register(&failing, 5, 5);
    modules.Register(&last, 0, -1);
    TWaitRecorder waits;
    waits.log = &log;
    // The callback keeps a pointer to the local recorder, so it has to be cleared again before
    // this function ends.
    SSetHostWaitCallback(&TWaitRecorder::Callback, &waits);

    EXPECT_EQ(modules.InitAll(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"first:Init", "failing:Init", "last:Init"}));
    EXPECT_EQ(waits.logSizes, (std::vector<size_t>{1, 2, 3}));

    // Without a failing module, and without a wait callback.
    SSetHostWaitCallback(nullptr, nullptr);
    SLogicModuleList good;
    good.Register(&first, 0, -1);
    good.Register(&last, 0, -1);
    EXPECT_EQ(good.InitAll(), 1);
    // An empty list has nothing that can fail and reports 1.
    EXPECT_EQ(SLogicModuleList().InitAll(), 1);
}

// The order c, a, b is neither sorted by name nor its own reverse, so only a walk in registration
// order produces this log.
TEST(SLogicModuleListTest, UnInitAllRunsInListOrder)
{
    std::vector<std::string> log;
    TNamedModule a("a", log), b("b", log), c("c", log);
    SLogicModuleList modules;
    modules.Register(&c, 0, -1);
    modules.Register(&a, 0, -1);
    modules.Register(&b, 0, -1);
    modules.UnInitAll();
    EXPECT_EQ(log, (std::vector<std::string>{"c:UnInit", "a:UnInit", "b:UnInit"}));
}

class SLogicModuleListExitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fixes the time before the statistics are switched on, so the timed script exit does not
        // depend on the real clock.
        STimeSetTestMilliSecondes(1000);
        SSetEFStatMgr(&m_stats);
        SChgGlobalEFStatMod(1);
    }
    void TearDown() override
    {
        SChgGlobalEFStatMod(0);
        // The global pointer is withdrawn before the member it points to is destroyed.
        SSetEFStatMgr(nullptr);
        STimeClearTestClock();
    }

    TClientScriptEnv m_env;
    SEfStatMgr m_stats;
};

TEST_F(SLogicModuleListExitTest, ModulesExitInListOrderThenTheScriptExitAsMethod)
{
    std::vector<std::string> log;
    IScriptEnv* env = m_env.Env();
    TNamedModule login("login", log, 1, env), players("players", log, 1, env),
        data("data", log, 1, env);
    SLogicModuleList modules;
    modules.Register(&login, 3, 3);
    modules.Register(&players, 4, 22);
    modules.Register(&data, 0, -1);
    // The colon form receives the table as self, so the comparison gives true only when Exit is
    // called as a method of G_LogicEnv.
    m_env.Run("G_LogicEnv = {}\n"
              "function G_LogicEnv:Exit()\n"
              "    ExitLog = (ExitLog or '') .. 'Exit:' .. tostring(self == G_LogicEnv)\n"
              "end");
    int32_t top = env->GetTop();

    modules.OnExit();
    EXPECT_EQ(m_env.Text("ExitLog"), "login;players;data;Exit:true");
    EXPECT_EQ(log, (std::vector<std::string>{"login:OnExit", "players:OnExit", "data:OnExit"}));
    // An equal stack top shows that the lookup and call of the script function left nothing behind
    // on the Lua stack.
    EXPECT_EQ(env->GetTop(), top);
    // The script's exit is timed on the script counter.
    EXPECT_EQ(m_stats.GetCounter(SEFSTAT_CLIENT_SCRIPT)->Count, 1);
}

// Each OnExit call must log the module once, whatever state the script side is in: no table, a
// number in its place, a function that raises, or no environment.
TEST_F(SLogicModuleListExitTest, ExitWithoutAScriptExitStillExitsTheModules)
{
    std::vector<std::string> log;
    TNamedModule only("only", log);
    SLogicModuleList modules;
    modules.Register(&only, 0, -1);
    int32_t top = m_env.Env()->GetTop();

    modules.OnExit(); // no G_LogicEnv
    m_env.Run("G_LogicEnv = 5");
    modules.OnExit(); // not a table
    m_env.Run("G_LogicEnv = { Exit = function() error('exit failed') end }");
    modules.OnExit(); // the error is printed, not raised
    EXPECT_EQ(log, (std::vector<std::string>{"only:OnExit", "only:OnExit", "only:OnExit"}));
    EXPECT_NE(m_env.Printed.find("exit failed"), std::string::npos);
    // Covers all three calls above, including the one whose script function raised an error.
    EXPECT_EQ(m_env.Env()->GetTop(), top);

    // Without an environment at all.
    SSetClientScriptEnv(nullptr);
    modules.OnExit();
    EXPECT_EQ(log.size(), 4u);
}
} // namespace
