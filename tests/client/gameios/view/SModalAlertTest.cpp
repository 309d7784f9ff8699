/*
 * Checks that SModalAlert::queryWith returns the index of the chosen button, or -1 when the loop
 * ends first. The query runs inside a posted job, and a scripted event answers it or quits the
 * loop.
 */
#include "client/gameios/view/SModalAlert.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/client/gameios/view/TViewFixture.h"

// The modal alert blocks its caller in a nested run of the driver's loop.
namespace
{
using SModalAlertTest = TViewTest;

SPlatformEventScript Script(const std::string& text)
{
    SPlatformEventScript script;
    std::string error;
    EXPECT_EQ(1u, script.Parse(text, "test", &error)) << error;
    return script;
}
} // namespace

TEST_F(SModalAlertTest, ReturnsTheChosenButtonWhileTimersFire)
{
    m_driver.SetEventScript(Script("50 alert 1\n"));
    int32_t answer = -2;
    uint32_t firedBeforeAnswer = 0;
    // The value -2 means no answer yet, as it is neither a button nor -1. Ticks at 10, 20, 30 and
    // 40 ms precede the answer at 50, hence at least four.
    m_driver.AddTimer(10, 10, [&] { firedBeforeAnswer += answer == -2 ? 1 : 0; });
    m_driver.Post(
        [&]
        {
            answer = SModalAlert::queryWith(&m_driver, "Update?", "Later", "Now");
            m_driver.Quit();
        });
    m_driver.Run();
    EXPECT_EQ(1, answer);
    EXPECT_GE(firedBeforeAnswer, 4u) << "the loop served its timers during the wait";
    EXPECT_TRUE(m_console.Contains("Alert: Update? [Later] [Now]"));
}

TEST_F(SModalAlertTest, LoopEndingFirstAnswersMinusOne)
{
    m_driver.SetEventScript(Script("100 alert 0\n20 quit\n"));
    int32_t answer = -2;
    m_driver.Post([&] { answer = SModalAlert::queryWith(&m_driver, "Quit?", "OK", nullptr); });
    m_driver.Run();
    EXPECT_EQ(-1, answer);
}
