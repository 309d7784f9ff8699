/*
 * Checks that trace texts reach both stderr and the client log, using gtest's capture for the
 * first and m_log for the second. Reading a capture also ends it, so each further check starts a
 * new one.
 */
#include "client/logic/core/SClientTestHooks.h"

#include <string>

#include <gtest/gtest.h>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/STraceLog.h"
#include "engine/base/io/SStrOutput.h"

namespace
{
class SClientTestHooksTest : public ::testing::Test
{
protected:
    void SetUp() override { SSetClientLog(&m_log); }
    void TearDown() override { SSetClientLog(nullptr); }

    SStrOutput m_log;
};

TEST_F(SClientTestHooksTest, PlatformTestTracesTheValue)
{
    ::testing::internal::CaptureStderr();
    SPlatformTest(5);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "uVal:5 nTransed -1\n\n");
    // The text carries its own line end; the log ends the line once more.
    EXPECT_EQ(m_log.GetString(), "uVal:5 nTransed -1\n\n");

    ::testing::internal::CaptureStderr();
    // The smallest int is written as a subtraction because 2147483648 does not fit an int. The
    // value must be printed with its sign.
    SPlatformTest(-2147483647 - 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "uVal:-2147483648 nTransed -1\n\n");
}

TEST_F(SClientTestHooksTest, TraceLogWritesOneLine)
{
    ::testing::internal::CaptureStderr();
    STraceLog("No oping disconnectd");
    // Empty and null texts write nothing, not even a line end, so both outputs hold just the first
    // line.
    STraceLog("");
    STraceLog(nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "No oping disconnectd\n");
    EXPECT_EQ(m_log.GetString(), "No oping disconnectd\n");

    // Without a client log the text still reaches the debug console.
    SSetClientLog(nullptr);
    ::testing::internal::CaptureStderr();
    STraceLog("x");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "x\n");
}
} // namespace
