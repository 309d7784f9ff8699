/*
 * Runs the program's entry point in-process with made-up command lines and checks its exit status,
 * its texts and the files it leaves. RunMain builds the argument array for whole runs, while the
 * tests of argument reading call SAppLaunchOptions::Parse directly. A test clock starts at 0
 * before each test, which lets the run's end time be compared exactly. Console output and standard
 * error are captured separately, because refusals belong on the latter.
 */
#include "client/gameios/host/SAppDelegate.h"
#include "client/gameios/host/SAppLaunchOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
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
// Sets the test clock and the traced state before each test and takes both back afterwards, since
// they are global and would leak into other tests of the program. The temporary folder holds the
// data, the bundle and the scripts of one test.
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
        // The program name goes in before the pointers are collected: inserting moves the strings
        // and would leave earlier pointers dangling.
        words.insert(words.begin(), "tolvek");
        std::vector<char*> arguments;
        for (std::string& word : words)
            arguments.push_back(word.data());
        // The array ends with a null pointer, as argv does in C, but the count passed below comes
        // from words and leaves it out.
        arguments.push_back(nullptr);
        return SAppDelegate::Main(static_cast<int>(words.size()), arguments.data());
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = m_dir / name;
        // The stream is a temporary, so the text is on disk before the path is returned.
        std::ofstream(path) << text;
        return path;
    }

    // An (empty) bundle folder.
    std::string Bundle()
    {
        const std::string path = m_dir / "bundle";
        // Succeeds when the folder already exists, so a test may call Bundle several times.
        std::filesystem::create_directories(path);
        return path;
    }

    TTempDir m_dir;
};
} // namespace

TEST_F(SAppDelegateMainTest, RunsTheLaunchThenTheLoopUntilTerminate)
{
    TConsoleCapture console;
    // Two events: the one at 100 ms must not end the run, the one at 250 ms must.
    const std::string events = Write("events.txt", "100 background\n250 terminate\n");
    const std::string profile = Write("profile.json", R"({"idiom": 1, "netState": 1})");
    EXPECT_EQ(0, RunMain({"--data-root", m_dir / "data", "--bundle", Bundle(), "--profile", profile,
                          "--events", events}));
    const std::string text = console.Text();
    const size_t entered = text.find("application enteir \n");
    const size_t base = text.find("base init done \n");
    const size_t done = text.find("App delegete done \n");
    const size_t terminate = text.find("Will terminate\n");
    ASSERT_NE(std::string::npos, entered);
    EXPECT_LT(entered, base);
    EXPECT_LT(base, done);
    EXPECT_LT(done, terminate);
    // npos is the largest size_t, so a missing "Will terminate" would pass the comparison above;
    // this check catches it.
    EXPECT_NE(std::string::npos, terminate);
    // The terminate event and the end of the run tell the application once.
    EXPECT_EQ(std::string::npos, text.find("Will terminate\n", terminate + 1));
    // The clock stands at the time of the terminate event, so the loop ended there and ran no
    // further frames.
    EXPECT_EQ(250u, SGetMilliSecondes());
    // A bundle without its information file does not stop the launch.
    EXPECT_TRUE(console.Contains("Bundle information: "));
    // The data root given was "data"; the user's documents go to a sibling folder with "-user"
    // added to its name.
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "data-user/Documents"));
    // Main has taken its delegate down again, which lets the next test in this process run Main
    // afresh.
    EXPECT_EQ(nullptr, SAppDelegate::sharedInstance());
}

TEST_F(SAppDelegateMainTest, FrameLimitEndsTheRunWithWillTerminate)
{
    TConsoleCapture console;
    EXPECT_EQ(0, RunMain({"--data-root", m_dir / "data", "--bundle", Bundle(), "--frames", "30",
                          "--time-limit", "1"}));
    // Frames come at 60 a second, so 30 of them take 500 ms, well inside the limit of 1 s.
    EXPECT_EQ(500u, SGetMilliSecondes());
    // The two lines must follow each other directly: nothing else may reach the console during the
    // frames.
    EXPECT_TRUE(console.Contains("App delegete done \nWill terminate\n"));
    EXPECT_FALSE(console.Contains("Time limit"));
}

TEST_F(SAppDelegateMainTest, TimeLimitBeforeTheFramesEndsTheRunWithStatusOne)
{
    TConsoleCapture console;
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, RunMain({"--data-root", m_dir / "data", "--bundle", Bundle(), "--frames", "120",
                          "--time-limit", "1"}));
    // 120 frames would need 2 s. The 60th is due at 1000 ms, just when the limit strikes, and is
    // not counted, hence 59.
    EXPECT_EQ("Time limit of 1 s reached after 59 of 120 frames\n",
              testing::internal::GetCapturedStderr());
    // The run stops at the limit itself, and the application is still told of its end, as the next
    // check shows.
    EXPECT_EQ(1000u, SGetMilliSecondes());
    EXPECT_TRUE(console.Contains("Will terminate\n"));
}

TEST_F(SAppDelegateMainTest, TimeLimitWithoutFramesIsASafetyNetThatEndsWithStatusOne)
{
    // Without frames, nothing but the application, a terminate or a signal ends the run as
    // asked: the time limit only keeps a run that never ends from going on for ever.
    TConsoleCapture console;
    testing::internal::CaptureStderr();
    EXPECT_EQ(1,
              RunMain({"--data-root", m_dir / "data", "--bundle", Bundle(), "--time-limit", "2"}));
    // The same arithmetic as above: frame 120 would fall at 2000 ms, so 119 are counted. With no
    // frame count asked for, the message leaves out the "of" part.
    EXPECT_EQ("Time limit of 2 s reached after 119 frames\n",
              testing::internal::GetCapturedStderr());
    EXPECT_EQ(2000u, SGetMilliSecondes());
    EXPECT_TRUE(console.Contains("Will terminate\n"));
}

TEST_F(SAppDelegateMainTest, RefusesBadArgumentsOnStandardError)
{
    struct Case
    {
        std::vector<std::string> Words;
        const char* Error;
    };
    // The number cases cover a missing value, trailing letters, a sign, and 99999999999, which
    // exceeds the 32-bit maximum of 4294967295.
    const Case cases[] = {
        {{"--frames"}, "--frames needs a value\n"},
        {{"--frames", "12x"}, "--frames needs a whole number, not '12x'\n"},
        {{"--time-limit", "-1"}, "--time-limit needs a whole number, not '-1'\n"},
        {{"--time-limit", "99999999999"}, "--time-limit needs a whole number, not '99999999999'\n"},
        {{"--window"}, "unknown argument '--window'\n"},
        {{"--driver", "x11"}, "unknown driver 'x11'\n"},
    };
    for (const Case& c : cases)
    {
        TConsoleCapture console;
        testing::internal::CaptureStderr();
        // Status 2 stands for a command line that cannot be read; the tests below expect 1 when
        // the words are fine but the run cannot start.
        EXPECT_EQ(2, RunMain(c.Words));
        const std::string error = testing::internal::GetCapturedStderr();
        // The whole text is compared: one line for the error, then the usage and nothing more.
        EXPECT_EQ(std::string(c.Error) + SAppLaunchOptions::Usage(), error);
        // An empty console shows that the refusal comes before any part of the launch prints.
        EXPECT_EQ("", console.Text());
    }
}

TEST_F(SAppDelegateMainTest, WindowDriverWithoutItsMakerIsOneMessageOnStandardError)
{
    TConsoleCapture console;
    testing::internal::CaptureStderr();
    // "sdl" is a word the parser accepts, so this is a failed start with status 1 and no usage
    // text, not a bad argument.
    EXPECT_EQ(1, RunMain({"--data-root", m_dir / "data", "--bundle", Bundle(), "--driver", "sdl"}));
    EXPECT_EQ("Window driver not available: sdl\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ("", console.Text());
}

TEST_F(SAppDelegateMainTest, RefusesAMissingBundleScriptsAndProfilesOnStandardError)
{
    {
        TConsoleCapture console;
        const std::string bundle = m_dir / "no-bundle";
        Write("file", "");
        testing::internal::CaptureStderr();
        EXPECT_EQ(1, RunMain({"--data-root", m_dir / "data", "--bundle", bundle}));
        // A plain file in place of the folder is refused with the same message as a missing one.
        // Both runs write into one capture, so the two messages are compared together.
        EXPECT_EQ(1, RunMain({"--data-root", m_dir / "data", "--bundle", m_dir / "file"}));
        EXPECT_EQ("Bundle not found: " + bundle + "\nBundle not found: " + (m_dir / "file") + "\n",
                  testing::internal::GetCapturedStderr());
        EXPECT_EQ("", console.Text());
    }
    {
        TConsoleCapture console;
        const std::string events = Write("bad.txt", "0 background\n12x0 touch-down 1 2 3\n");
        testing::internal::CaptureStderr();
        EXPECT_EQ(
            1, RunMain({"--data-root", m_dir / "data", "--bundle", Bundle(), "--events", events}));
        const std::string error = testing::internal::GetCapturedStderr();
        // Only the beginning is fixed, file and line number; the reason after it is left open. The
        // next check holds the message to a single line.
        EXPECT_EQ(0u, error.find("Event script refused: " + events + ":2: ")) << error;
        EXPECT_EQ(1, std::count(error.begin(), error.end(), '\n')) << error;
        EXPECT_FALSE(console.Contains("Event script refused"));
        // The script is read before the application is entered, so a bad one never starts a
        // launch.
        EXPECT_FALSE(console.Contains("application enteir"));
    }
    {
        TConsoleCapture console;
        // The JSON itself is well formed; only the type of the value is wrong, and the message
        // names the key.
        const std::string profile = Write("bad.json", R"({"scale": "two"})");
        testing::internal::CaptureStderr();
        EXPECT_EQ(1, RunMain({"--data-root", m_dir / "data", "--bundle", Bundle(), "--profile",
                              profile}));
        EXPECT_EQ("Device profile refused: " + profile + ": bad value of \"scale\"\n",
                  testing::internal::GetCapturedStderr());
        EXPECT_FALSE(console.Contains("Device profile refused"));
    }
}

TEST_F(SAppDelegateMainTest, ReportModeRunsTheHostsCrashReportAndEnds)
{
    TConsoleCapture console;
    // The dump folder lies outside the data folder, which the report is told.
    const std::string dmp = m_dir / "data-user/dmp";
    const std::string data = m_dir / "data";
    std::filesystem::create_directories(dmp);
    std::filesystem::create_directories(data);
    // The report needs a dump to work on; the file name is the id passed below plus ".dmp".
    std::ofstream(dmp + "/dump-id.dmp") << "dump";
    // The position of each word matters: the folder of the dump, its id and the account come
    // first, and the data folder is last, after three values left empty.
    const std::vector<std::string> report = {
        SPlatformCrashHandler::REPORT_ARGUMENT, dmp, "dump-id", "account", "", "", "", data};
    EXPECT_EQ(0, RunMain(report));
    // The log is written to the data folder passed as the last word, not to the parent of the dump
    // folder, which the next line rules out.
    EXPECT_TRUE(std::filesystem::exists(data + "/gameclient.log"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "data-user/gameclient.log"));
    EXPECT_TRUE(console.Contains("SHandleMinidumpCallback \n"));
    EXPECT_TRUE(console.Contains("Zip saved ... \n"));
    // The dump is gone once its zip has been saved, so a second report would not find it again.
    EXPECT_FALSE(std::filesystem::exists(dmp + "/dump-id.dmp"));
    EXPECT_TRUE(std::filesystem::exists(dmp + "/0_0_0_0_0_account_dump-id.dmpios.zip"));
    // Report mode replaces the normal launch altogether.
    EXPECT_FALSE(console.Contains("application enteir"));
}

// The host changes its working folder to the data folder: every relative path of the command
// line is taken from the folder the program was started in, the last frame's picture too.
TEST_F(SAppDelegateMainTest, RelativePathsAreTakenFromTheStartingFolder)
{
    const std::string started = std::filesystem::current_path().string();
    // Parse is called directly, so no run starts and none of these folders has to exist.
    std::vector<std::string> words = {"tolvek",   "--data-root",  "data",          "--bundle",
                                      "b/bundle", "--last-frame", "shots/last.png"};
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    SAppLaunchOptions options;
    std::string error;
    ASSERT_EQ(1u, options.Parse(static_cast<int>(arguments.size()), arguments.data(), &error))
        << error;
    // Each path comes back absolute, joined to the starting folder, and so stays right after the
    // change of folder.
    EXPECT_EQ(started + "/data", options.DataRoot);
    EXPECT_EQ(started + "/b/bundle", options.Bundle);
    EXPECT_EQ(started + "/shots/last.png", options.LastFrame);
}

// A request for the help or the version ends the reading: what follows it is not read, and
// nothing is refused or filled in.
TEST_F(SAppDelegateMainTest, HelpAndVersionEndTheReadingOfTheArguments)
{
    struct Case
    {
        std::vector<std::string> Words;
        uint32_t Help;
        uint32_t Version;
    };
    // In the second case "x" is no number, yet it stands before --help and is not refused: a bad
    // count does not stop the reading, while an unknown option does, as the --window run further
    // down shows. In the third, the first request wins and --help is never read.
    const Case cases[] = {
        {{"-h"}, 1, 0},
        {{"--frames", "x", "--help", "--window"}, 1, 0},
        {{"--version", "--help"}, 0, 1},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> words = c.Words;
        words.insert(words.begin(), "tolvek");
        std::vector<char*> arguments;
        for (std::string& word : words)
            arguments.push_back(word.data());
        SAppLaunchOptions options;
        std::string error;
        EXPECT_EQ(1u, options.Parse(static_cast<int>(arguments.size()), arguments.data(), &error))
            << error;
        // words[1] is the first word after the program name and tells which case failed.
        EXPECT_EQ(c.Help, options.Help) << words[1];
        EXPECT_EQ(c.Version, options.Version) << words[1];
        // The data folder's default is left unfilled, since nothing will run.
        EXPECT_EQ("", options.DataRoot);
    }
    // The entry point prints the text on standard output; an unknown argument before the
    // request is still refused.
    TConsoleCapture console;
    // One capture spans both runs, so the expected text is the help followed directly by the
    // version.
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, RunMain({"--help"}));
    EXPECT_EQ(0, RunMain({"--version"}));
    EXPECT_EQ(std::string(SAppLaunchOptions::HelpText()) + SAppLaunchOptions::VersionText(),
              testing::internal::GetCapturedStdout());
    testing::internal::CaptureStderr();
    // Here the unknown word comes first, so the reading stops with status 2 before it gets to
    // --help.
    EXPECT_EQ(2, RunMain({"--window", "--help"}));
    EXPECT_EQ(std::string("unknown argument '--window'\n") + SAppLaunchOptions::Usage(),
              testing::internal::GetCapturedStderr());
    // The help, the version and the refusal all bypass the console.
    EXPECT_EQ("", console.Text());
}

namespace
{
// Parses `words` after the program's name into `options`: Parse's result.
uint32_t ParseWords(std::vector<std::string> words, SAppLaunchOptions* options, std::string* error)
{
    // The words die when this returns, so the options must hold copies; callers read the fields
    // afterwards.
    words.insert(words.begin(), "tolvek");
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    return options->Parse(static_cast<int>(arguments.size()), arguments.data(), error);
}
} // namespace

// The usage and the help are made from the table of the options that take a value, which
// run-client.sh reads too: each option with the value's name, in the table's order, the help's
// texts in one column.
TEST_F(SAppDelegateMainTest, UsageAndHelpListTheTablesOptions)
{
    // Kept in a variable because the help text must begin with exactly the same line.
    const std::string usage =
        "usage: tolvek [--driver headless|sdl] [--data-root DIR] [--bundle DIR] [--profile FILE] "
        "[--events FILE] [--frames N] [--time-limit SECONDS] [--last-frame FILE]\n";
    EXPECT_EQ(usage, SAppLaunchOptions::Usage());
    // The longest entry, "--driver headless|sdl" with 21 characters, sets the column: two spaces
    // before it and two after put every description at offset 25. A longer entry would shift all
    // the lines.
    EXPECT_EQ(usage +
                  "Runs the Tolvek game client.\n"
                  "\n"
                  "Options:\n"
                  "  --driver headless|sdl  run without a display (the default) or in a window\n"
                  "  --data-root DIR        the data folder (default: $XDG_DATA_HOME/tolvek)\n"
                  "  --bundle DIR           the program's own files (default: bundle beside it)\n"
                  "  --profile FILE         the device profile, JSON (default: built-in values)\n"
                  "  --events FILE          a script of timed events (touches, text, life cycle)\n"
                  "  --frames N             end the run after N display frames (0: no limit)\n"
                  "  --time-limit SECONDS   end the run after SECONDS, with status 1 (0: no "
                  "limit)\n"
                  "  --last-frame FILE      write the last frame drawn to FILE as a PNG at the "
                  "end\n"
                  "  -h, --help             print this help and end\n"
                  "  --version              print the version and end\n",
              SAppLaunchOptions::HelpText());
}

// Every option of the table reaches its own field with the value it was given, the last one
// where it is given twice; a word is one of the table's words and a count a whole number of 32
// bits.
TEST_F(SAppDelegateMainTest, EachOptionOfTheTableReachesItsField)
{
    // An absolute folder, so that the paths under it come back unchanged.
    const std::string root = m_dir.Path();
    SAppLaunchOptions options;
    std::string error;
    // --driver is given twice to show that the later value wins, and 4294967295 is the largest
    // count that fits 32 bits.
    ASSERT_EQ(1u, ParseWords({"--driver", "headless", "--driver", "sdl", "--data-root",
                              root + "/data", "--bundle", root + "/bundle", "--profile", "p.json",
                              "--events", "e.txt", "--frames", "4294967295", "--time-limit", "7",
                              "--last-frame", root + "/last.png"},
                             &options, &error))
        << error;
    EXPECT_EQ("sdl", options.Driver);
    EXPECT_EQ(root + "/data", options.DataRoot);
    EXPECT_EQ(root + "/bundle", options.Bundle);
    // The profile and the event script stay as given, unlike the data folder, the bundle and the
    // last frame's picture, which Parse makes absolute.
    EXPECT_EQ("p.json", options.Profile);
    EXPECT_EQ("e.txt", options.Events);
    EXPECT_EQ(4294967295u, options.Frames);
    EXPECT_EQ(7u, options.TimeLimitSeconds);
    EXPECT_EQ(root + "/last.png", options.LastFrame);
    // Each option of the table is one the parser knows, of the kind the table says.
    ASSERT_EQ(8u, SAppLaunchOptions::Options().size());
    for (const SAppLaunchOptions::SOption& option : SAppLaunchOptions::Options())
    {
        SCOPED_TRACE(option.Name);
        // Picks a value valid for the option's kind: 12 for a count, the first alternative for a
        // word, so "headless|sdl" gives "headless", and "x" for the rest.
        const std::string value = option.Kind == SAppLaunchOptions::SOption::COUNT ? "12"
                                  : option.Kind == SAppLaunchOptions::SOption::WORD
                                      ? option.Value.substr(0, option.Value.find('|'))
                                      : "x";
        SAppLaunchOptions one;
        // The data folder is always given, so the result does not depend on the default. When the
        // option under test is --data-root itself, "x" is simply replaced by the later value.
        EXPECT_EQ(1u, ParseWords({option.Name, value, "--data-root", root}, &one, &error)) << error;
        EXPECT_FALSE(option.Help.empty());
    }
}
