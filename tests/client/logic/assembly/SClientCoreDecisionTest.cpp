#include <gtest/gtest.h>

#include "client/logic/assembly/SClientCore.h"
#include "client/logic/assembly/SClientCoreFuncs.h"
#include "client/logic/assembly/SClientScriptLoger.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/login/ILoginServices.h"
#include "engine/base/io/SStrOutput.h"
#include "tests/client/logic/support/TNoRepresentUnitServices.h"

namespace
{
TEST(SClientCoreDecisionTest, ALostConnectionIsDecidedByPendingExitReconnectingAndLoginState)
{
    struct Case
    {
        int32_t exitWaiting, conti, state;
        int32_t reconnect, traceNoOp, traceNoMsg, exitFlag;
    };
    const Case cases[] = {
        // Nothing pending and the login reconnects by itself: only the reconnect.
        {0, 1, 0, 1, 0, 0, -1},
        {0, 1, 10, 1, 0, 0, -1},
        // Nothing pending, no reconnect, off-line states: only the trace.
        {0, 0, 0, 0, 1, 0, -1},
        {0, 0, 2, 0, 1, 0, -1},
        // Nothing pending in another state: the exit with the notice, untraced.
        {0, 0, 5, 0, 0, 0, 1},
        // Exit kind 2 always exits with the notice, untraced.
        {2, 1, 10, 0, 0, 0, 1},
        {2, 0, 0, 0, 0, 0, 1},
        {2, 0, 5, 0, 0, 0, 1},
        // Another kind: traced and without the notice while reconnecting or off-line.
        {1, 1, 5, 0, 0, 1, 0},
        {1, 0, 2, 0, 0, 1, 0},
        {1, 0, 5, 0, 0, 0, 1},
        {3, 1, 10, 0, 0, 1, 0},
    };
    for (const Case& c : cases)
    {
        const SLostConnectionPlan plan = SPlanLostConnection(c.exitWaiting, c.conti, c.state);
        SCOPED_TRACE(testing::Message()
                     << "W " << c.exitWaiting << " C " << c.conti << " S " << c.state);
        EXPECT_EQ(plan.Reconnect, c.reconnect);
        EXPECT_EQ(plan.TraceNoOp, c.traceNoOp);
        EXPECT_EQ(plan.TraceNoMsg, c.traceNoMsg);
        EXPECT_EQ(plan.ExitFlag, c.exitFlag);
    }
}

TEST(SClientCoreDecisionTest, TheCoreInstallsTheLoginServicesForItsLife)
{
    ASSERT_EQ(SGetLoginServices(), nullptr);
    // The login scene the services answer from holds models; units of a layer that makes none.
    TNoRepresentUnitServices noUnits;
    SLogicEnv::Get().representUnitServices = &noUnits;
    {
        SClientCore core;
        ILoginServices* services = SGetLoginServices();
        ASSERT_NE(services, nullptr);
        // They answer from the core's modules: no movie loaded, no profession chosen.
        EXPECT_EQ(services->GetCurMovieId(), 0);
        EXPECT_EQ(services->IsMovieLoaded(), 0);
        EXPECT_EQ(services->SceneGetSelectedProfession(), -1);
        EXPECT_EQ(services->HasEditor(), 0);
    }
    EXPECT_EQ(SGetLoginServices(), nullptr);
    SLogicEnv::Get().representUnitServices = nullptr;
}

TEST(SClientCoreDecisionTest, TheCoreFunctionsDoNothingWithoutACore)
{
    ASSERT_EQ(SClientCore::GetInstance(), nullptr);
    SStrOutput log;
    SSetClientLog(&log);
    int32_t waits = 0;
    SSetHostWaitCallback(
        [](void* data) -> int32_t
        {
            ++*static_cast<int32_t*>(data);
            return 1;
        },
        &waits);
    SSetAppType(TVK_APP_TINY);
    EXPECT_EQ(SExit(1), 0);
    EXPECT_EQ(SExcExit(1), 0);
    EXPECT_EQ(SExit2Rolelist(), 0);
    EXPECT_EQ(SExc2Rolelist(), 0);
    EXPECT_EQ(SForceDisconnected(), 0);
    EXPECT_EQ(SGIsTiny(), 0);
    SGWait();
    SGFlashWindow();
    SClientReport();
    SClearScriptStack();
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(log.GetString(), "");
    SSetAppType(TVK_APP_NORMAL);
    SSetHostWaitCallback(nullptr, nullptr);
    SSetClientLog(nullptr);
}

TEST(SClientCoreDecisionTest, TheScriptPrinterWritesNonEmptyTextsAsLines)
{
    SStrOutput log;
    SSetClientLog(&log);
    SClientScriptLoger::Get().PrintMsg("one");
    SClientScriptLoger::Get().PrintMsg("");
    SClientScriptLoger::Get().PrintMsg(nullptr);
    SClientScriptLoger::Get().PrintMsg("two");
    SSetClientLog(nullptr);
    SClientScriptLoger::Get().PrintMsg("none");
    EXPECT_EQ(log.GetString(), "one\ntwo\n");
}
} // namespace
