/*
 * Checks the UI logger through the text that reaches its output. Most tests attach a string
 * output, send messages through the logger's calls, then split the collected text into lines and
 * compare them with a fixed stamp plus the message. That comparison relies on the fixture pinning
 * the clock and the code page before the test body runs. One test attaches the engine log instead
 * and catches its lines through a sink, and the last one looks at the shared logger.
 */
#include "ui/gameui/manager/SUILogger.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/base/io/SLog.h"
#include "engine/base/io/SStrOutput.h"
#include "engine/base/system/STime.h"
#include "ui/third/cegui/base/CodePage.h"

namespace
{
// A logger of its own per test on a string output, the clock fixed at 2015-03-07 09:05:42
// local time and the UI code page UTF-8; both restored afterwards.
class SUILoggerTest : public ::testing::Test
{
protected:
    // The name is copied in the initialiser list, before the body switches the page, so the
    // destructor can put the old one back.
    SUILoggerTest() : m_codePage(CEGUI::getCodePageName())
    {
        SDATETIME stamp;
        stamp.Year = 2015;
        stamp.Month = 3;
        stamp.Day = 7;
        stamp.Hour = 9;
        stamp.Minute = 5;
        stamp.Second = 42;
        STimeSetTestTime(SFromDataTime(&stamp));
        CEGUI::setCodePageName("UTF-8");
    }
    ~SUILoggerTest() override
    {
        STimeClearTestClock();
        CEGUI::setCodePageName(m_codePage);
    }

    // The lines written so far, each without its line feed.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        const std::string& text = m_output.GetString();
        size_t start = 0;
        // For "a\nb\n" this yields "a" and "b" and leaves start at 4, the text's size. A tail
        // without a line feed is not returned, but makes the check below fail.
        for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start))
        {
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        EXPECT_EQ(start, text.size()) << "every line ends";
        return lines;
    }

    const CEGUI::String m_codePage;
    SStrOutput m_output;
    // Declared after the string output, so it is destroyed first, while that output still exists.
    SUILogger m_logger;
};

const char* const STAMP = "< 2015-3-7 | 9:5:42 | > ";

TEST_F(SUILoggerTest, NothingIsWrittenBeforeAnOutputIsSet)
{
    m_logger.WriteLog("x");
    m_logger.WriteText("x");
    m_logger.logEvent("x");
    m_logger.Timing();
    EXPECT_EQ(m_logger.HasWritten(), 0u);
    m_logger.SetOutput(&m_output);
    // With an output set, a null format still writes nothing and leaves the written state at 0.
    m_logger.WriteLog(nullptr);
    EXPECT_EQ(m_logger.HasWritten(), 0u);
    EXPECT_EQ(m_output.GetString(), "");
}

TEST_F(SUILoggerTest, EachMessageIsOneLineStampedWithUnpaddedLocalDateAndTime)
{
    m_logger.SetOutput(&m_output);
    m_logger.WriteLog("window %s missing (%d)", "Main", 7);
    EXPECT_EQ(m_logger.HasWritten(), 1u);
    m_logger.WriteLog("second");
    const std::vector<std::string> expected = {std::string(STAMP) + "window Main missing (7)",
                                               std::string(STAMP) + "second"};
    EXPECT_EQ(Lines(), expected);
    m_logger.SetOutput(nullptr);
    m_logger.WriteLog("gone");
    // Two messages were written by now and the value is still 1, so it is a flag and not a count.
    // Removing the output does not reset it.
    EXPECT_EQ(m_logger.HasWritten(), 1u) << "never cleared";
}

TEST_F(SUILoggerTest, LongMessagesAreCutToTheirFirst2046Characters)
{
    m_logger.SetOutput(&m_output);
    std::string message;
    for (int i = 0; i < 3000; ++i)
        message += static_cast<char>('a' + i % 26);
    m_logger.WriteText(message.c_str());
    // A message of exactly 2046 characters passes whole and must equal the cut one; 2045 shows the
    // length just below the limit. The 24 characters of the stamp come on top, giving lines of
    // 2070.
    m_logger.WriteLog("%s", message.substr(0, 2046).c_str());
    m_logger.WriteLog("%s", message.substr(0, 2045).c_str());
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], STAMP + message.substr(0, 2046));
    EXPECT_EQ(lines[1], lines[0]);
    EXPECT_EQ(lines[2], STAMP + message.substr(0, 2045));
}

TEST_F(SUILoggerTest, TextsOfScriptsAndTheToolkitAreNotReadAsFormats)
{
    m_logger.SetOutput(&m_output);
    m_logger.WriteText("%d%n%s");
    // No arguments follow the text, so reading it as a format would make %d, %n and %s fetch
    // values that were never passed.
    m_logger.logEvent("%d%n%s", CEGUI::Errors);
    const std::vector<std::string> expected = {std::string(STAMP) + "%d%n%s",
                                               std::string(STAMP) + "%d%n%s"};
    EXPECT_EQ(Lines(), expected);
}

TEST_F(SUILoggerTest, ToolkitMessagesOfEveryLevelAreWrittenInTheCodePage)
{
    m_logger.SetOutput(&m_output);
    for (CEGUI::LoggingLevel level :
         {CEGUI::Errors, CEGUI::Warnings, CEGUI::Standard, CEGUI::Informative, CEGUI::Insane})
        m_logger.logEvent("level", level);
    EXPECT_EQ(Lines(), std::vector<std::string>(5, std::string(STAMP) + "level"));

    // The page changes on a logger already in use, and the next message must follow it: three
    // UTF-8 bytes become two.
    CEGUI::setCodePageName("GBK");
    SStrOutput gbk;
    m_logger.SetOutput(&gbk);
    // U+4E2D in UTF-8, written as its two GBK bytes.
    m_logger.logEvent(CEGUI::String(reinterpret_cast<const CEGUI::utf8*>("\xE4\xB8\xAD")));
    EXPECT_EQ(gbk.GetString(), std::string(STAMP) + "\xD6\xD0\n");
    // Naming a log file must leave the current output's text as it was.
    m_logger.setLogFilename("ignored.log", true);
    EXPECT_EQ(gbk.GetString(), std::string(STAMP) + "\xD6\xD0\n");
}

TEST_F(SUILoggerTest, TimingWritesTheProcessorClock)
{
    m_logger.SetOutput(&m_output);
    m_logger.Timing();
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    // The test clock does not fix this number, so just its shape is compared, with an optional
    // minus sign.
    EXPECT_TRUE(
        std::regex_match(lines[0], std::regex("< 2015-3-7 \\| 9:5:42 \\| > time: -?[0-9]+")))
        << lines[0];
}

void CollectLogLine(const char* line, void* userData)
{
    // The line is copied into a string of its own, so the vector does not depend on the caller's
    // buffer. The user data must be the vector given to the sink.
    static_cast<std::vector<std::string>*>(userData)->emplace_back(line);
}

TEST_F(SUILoggerTest, OnTheEngineLogTheLogsStampComesFirst)
{
    std::vector<std::string> lines;
    SLogSetTestSink(&CollectLogLine, &lines);
    {
        SLog log("", 0);
        m_logger.SetOutput(&log);
        m_logger.WriteLog("ready %d", 1);
        // Detached before the block ends, because the log is destroyed there and the logger
        // outlives it.
        m_logger.SetOutput(nullptr);
    }
    SLogSetTestSink(nullptr, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    // The engine's padded stamp comes before the logger's unpadded one. The pattern has no end
    // anchor, so text after "ready 1" is accepted.
    EXPECT_TRUE(std::regex_search(
        lines[0], std::regex("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} -> < "
                             "[0-9]{4}-[0-9]{1,2}-[0-9]{1,2} \\| [0-9]{1,2}:[0-9]{1,2}:[0-9]{1,2} "
                             "\\| > ready 1")))
        << lines[0];
    EXPECT_EQ(lines[0].substr(0, 19), "2015-03-07 09:05:42");
}

TEST(SUILoggerInstanceTest, OneLoggerForTheProgram)
{
    IUiLogger* logger = GetUiLogger();
    ASSERT_NE(logger, nullptr);
    EXPECT_EQ(GetUiLogger(), logger);
    // Both calls return 0 and the same pointer comes back afterwards, so a Release by one user
    // does not replace the shared logger.
    EXPECT_EQ(logger->AddRef(), 0u);
    EXPECT_EQ(logger->Release(), 0u);
    EXPECT_EQ(GetUiLogger(), logger);
}
} // namespace
