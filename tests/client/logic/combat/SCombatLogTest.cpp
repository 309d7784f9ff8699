/*
 * Checks the combat log through the file it writes and the debug text it sends to stderr. The
 * fixture moves the process into a temporary folder before it opens the log, because the log is
 * created in the current folder. The tests then switch channels, trace, and compare the whole
 * file. Channel switches would carry over from one test to the next, so TearDown turns them off.
 */
#include "client/logic/combat/SCombatLog.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/base/support/TTempDir.h"

namespace
{
// Each test opens the combat log in a folder of its own and switches its
// channels off again.
class SCombatLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        SOpenCombatLog();
    }
    void TearDown() override
    {
        for (int32_t channel = 0; channel < 10; ++channel)
            SEnableCombatLog(0, channel);
        SOpenCombatLog(); // closes the file in this folder before it goes
        // The working folder has to be left before m_dir is destroyed, which happens after
        // TearDown.
        std::filesystem::current_path(m_oldCwd);
    }

    std::string LogText() const
    {
        std::ifstream in(m_dir / "vxc_combat.log", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TTempDir m_dir;
    std::filesystem::path m_oldCwd;
};

TEST_F(SCombatLogTest, AnEnabledChannelWritesAContinuationLineAndTheDebugText)
{
    SEnableCombatLog(1, 2);
    testing::internal::CaptureStderr();
    STraceCombatLog("abc", 2);
    const std::string debug = testing::internal::GetCapturedStderr();
    EXPECT_EQ(LogText(), std::string(19, ' ') + " -> (2)abc\n");
    EXPECT_EQ(debug, "abc\n");
}

TEST_F(SCombatLogTest, ChannelsOffOrOutsideWriteNothing)
{
    STraceCombatLog("off", 0); // channels start off
    SEnableCombatLog(1, 10);
    STraceCombatLog("ten", 10);
    SEnableCombatLog(1, -1);
    STraceCombatLog("minus", -1);
    SEnableCombatLog(1, 9);
    SEnableCombatLog(0, 9);
    STraceCombatLog("nine", 9);
    EXPECT_EQ(LogText(), "");
    // Both calls leave the channel out and use 0; the null text is written as an empty one.
    SEnableCombatLog(1);
    STraceCombatLog(nullptr);
    EXPECT_EQ(LogText(), std::string(19, ' ') + " -> (0)\n");
}

TEST_F(SCombatLogTest, OpeningAgainEmptiesTheLog)
{
    SEnableCombatLog(1, 0);
    STraceCombatLog("first");
    // Opening again empties the file but leaves channel 0 on: the second trace is written without
    // a new switch.
    SOpenCombatLog();
    STraceCombatLog("second");
    EXPECT_EQ(LogText(), std::string(19, ' ') + " -> (0)second\n");
}
} // namespace
