#include "client/gameios/host/SAppDelegate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/system/STime.h"
#include "platform/crash/SPlatformCrashHandler.h"
#include "platform/device/SPlatformTrace.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/platform/TConsoleCapture.h"

namespace
{
class SAppDelegateMainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        STimeSetTestMilliSecondes(0);
        SPlatformTrace::SetTestTraced(1);
    }
    void TearDown() override
    {
        STimeClearTestClock();
        SPlatformTrace::SetTestTraced(-1);
    }

    int32_t RunMain(std::vector<std::string> words)
    {
        words.insert(words.begin(), "tolvek");
        std::vector<char*> arguments;
        for (std::string& word : words)
            arguments.push_back(word.data());
        arguments.push_back(nullptr);
        return SAppDelegate::Main(static_cast<int>(words.size()), arguments.data());
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = m_dir / name;
        std::ofstream(path) << text;
        return path;
    }

    TTempDir m_dir;
};
} // namespace

TEST_F(SAppDelegateMainTest, RunsTheLaunchThenTheLoopUntilTerminate)
{
    TConsoleCapture console;
    const std::string events = Write("events.txt", "100 background\n250 terminate\n");
    const std::string profile = Write("profile.json", R"({"idiom": 1, "netState": 1})");
    EXPECT_EQ(0, RunMain({"--data-root", m_dir / "data", "--bundle", m_dir / "bundle", "--profile",
                          profile, "--events", events}));
    const std::string text = console.Text();
    const size_t entered = text.find("application enteir \n");
    const size_t base = text.find("base init done \n");
    const size_t done = text.find("App delegete done \n");
    const size_t terminate = text.find("Will terminate\n");
    ASSERT_NE(std::string::npos, entered);
    EXPECT_LT(entered, base);
    EXPECT_LT(base, done);
    EXPECT_LT(done, terminate);
    EXPECT_NE(std::string::npos, terminate);
    EXPECT_EQ(250u, SGetMilliSecondes());
    // A bundle without its information file does not stop the launch.
    EXPECT_TRUE(console.Contains("Bundle information: "));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "data/Documents"));
    EXPECT_EQ(nullptr, SAppDelegate::sharedInstance());
}

TEST_F(SAppDelegateMainTest, FrameLimitEndsTheRun)
{
    TConsoleCapture console;
    EXPECT_EQ(0, RunMain({"--data-root", m_dir / "data", "--frames", "30"}));
    EXPECT_EQ(500u, SGetMilliSecondes());
    EXPECT_TRUE(console.Contains("App delegete done \n"));
}

TEST_F(SAppDelegateMainTest, RefusesBadArgumentsScriptsAndProfiles)
{
    {
        TConsoleCapture console;
        EXPECT_EQ(2, RunMain({"--frames"}));
        EXPECT_TRUE(console.Contains("--frames needs a value\nusage: tolvek"));
    }
    {
        TConsoleCapture console;
        EXPECT_EQ(2, RunMain({"--frames", "12x"}));
        EXPECT_EQ(2, RunMain({"--window"}));
        EXPECT_EQ(2, RunMain({"--driver", "sdl"}));
        EXPECT_TRUE(console.Contains("unknown argument '--window'"));
        EXPECT_TRUE(console.Contains("unknown driver 'sdl'"));
    }
    {
        TConsoleCapture console;
        const std::string events = Write("bad.txt", "0 background\n12x0 touch-down 1 2 3\n");
        EXPECT_EQ(1, RunMain({"--data-root", m_dir / "data", "--events", events}));
        EXPECT_TRUE(console.Contains("Event script refused: " + events + ":2: "));
        EXPECT_FALSE(console.Contains("application enteir"));
    }
    {
        TConsoleCapture console;
        const std::string profile = Write("bad.json", R"({"scale": "two"})");
        EXPECT_EQ(1, RunMain({"--data-root", m_dir / "data", "--profile", profile}));
        EXPECT_TRUE(
            console.Contains("Device profile refused: " + profile + ": bad value of \"scale\"\n"));
    }
}

TEST_F(SAppDelegateMainTest, ReportModeRunsTheHostsCrashReportAndEnds)
{
    TConsoleCapture console;
    const std::string dmp = m_dir / "dmp";
    std::filesystem::create_directory(dmp);
    std::ofstream(dmp + "/dump-id.dmp") << "dump";
    const std::vector<std::string> report = {
        SPlatformCrashHandler::REPORT_ARGUMENT, dmp, "dump-id", "account", "", "", ""};
    EXPECT_EQ(0, RunMain(report));
    EXPECT_TRUE(console.Contains("SHandleMinidumpCallback \n"));
    EXPECT_TRUE(console.Contains("Zip saved ... \n"));
    EXPECT_FALSE(std::filesystem::exists(dmp + "/dump-id.dmp"));
    EXPECT_TRUE(std::filesystem::exists(dmp + "/0_0_0_0_0_account_dump-id.dmpios.zip"));
    EXPECT_FALSE(console.Contains("application enteir"));
}
