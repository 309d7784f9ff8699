/*
 * Checks that the helpers for plain, formatted and short-message texts each write one line, ended
 * by a line feed, to the log set with SSetClientLog. That log is a global pointer, so the fixture
 * points it at its own m_log and clears it before m_log is destroyed.
 */
#include "client/logic/core/SClientLogLine.h"

#include <string>

#include <gtest/gtest.h>

#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/io/SStrOutput.h"

namespace
{
class SClientLogLineTest : public ::testing::Test
{
protected:
    void SetUp() override { SSetClientLog(&m_log); }
    void TearDown() override { SSetClientLog(nullptr); }

    SStrOutput m_log;
};

TEST_F(SClientLogLineTest, WritesEachFormAsOneLine)
{
    struct Case
    {
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*write)();
        const char* line;
    };
    const Case cases[] = {
        {[] { SClientLogLine("svrlist Downloader init failed"); },
         "svrlist Downloader init failed\n"},
        {[] { SClientLogLine(std::string("Skill control data a.bin") + " is malformed"); },
         "Skill control data a.bin is malformed\n"},
        {[] { SClientLogPrintf("SCombatMgr: slot %d of side %d is past the %d slots", 40, 2, 40); },
         "SCombatMgr: slot 40 of side 2 is past the 40 slots\n"},
        {[] { SClientLogShortMessage("SSkillMgr", 7, 3); },
         "SSkillMgr: message 7 of 3 bytes is too short\n"},
        {[] { SClientLogShortMessage("SNpcSet", 255, 4294967295u); },
         "SNpcSet: message 255 of 4294967295 bytes is too short\n"},
    };
    for (const Case& c : cases)
    {
        // Each case gets an empty log of its own, so the comparison covers the whole output and
        // not just its end.
        SStrOutput log;
        SSetClientLog(&log);
        c.write();
        EXPECT_EQ(log.GetString(), c.line);
    }
}

TEST_F(SClientLogLineTest, FormattedLineIsCutBelowTheBuffer)
{
    const std::string longText(400, 'x');
    SClientLogPrintf("%s", longText.c_str());
    // 400 characters are more than the buffer takes, so SCLIENT_LOG_LINE_SIZE - 1 of them remain.
    // The line feed is added after the cut and is not lost with the tail.
    EXPECT_EQ(m_log.GetString(), std::string(SCLIENT_LOG_LINE_SIZE - 1, 'x') + "\n");
}

TEST_F(SClientLogLineTest, NothingWithoutALog)
{
    // m_log stays alive but is no longer the target, so it can show that nothing was written.
    SSetClientLog(nullptr);
    SClientLogLine("dropped");
    SClientLogPrintf("%d", 1);
    SClientLogShortMessage("SStatusMgr", 1, 0);
    EXPECT_EQ(m_log.GetString(), "");
}
} // namespace
