#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "tests/client/gameios/transfer/THttpServer.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/tools/TProgramRun.h"
#include "tools/TSampleDataBuilder.h"

namespace
{
// The program run as a user runs it, its standard output and error kept in files.
class TolvekProgramTest : public ::testing::Test
{
protected:
    struct Result
    {
        int Status = -1;
        std::string Out;
        std::string Err;
        bool Reached = true; // the log line waited for came (in the runs that wait for one)
        // What was seen, for a failure's message.
        std::string Seen(const std::string& log) const
        {
            return "status " + std::to_string(Status) + "\n--- out\n" + Out + "--- err\n" + Err +
                   "--- log\n" + log;
        }
    };

    // Waits until the client log holds `line` (true), or until the program ended or the
    // deadline passed (false); the program is left to the caller to end and reap.
    bool WaitForLogLine(pid_t child, const std::string& line)
    {
        return TWaitForText(m_dir / "data/gameclient.log", line, child, TPROGRAM_DEADLINE_SECONDS);
    }

    // Starts the program; its id, or -1.
    pid_t Spawn(std::vector<std::string> words)
    {
        words.insert(words.begin(), TOLVEK_PROGRAM);
        return TSpawnProgram(std::move(words), OutPath(), ErrPath());
    }

    // Waits for the program's end.
    Result Finish(pid_t child)
    {
        Result result;
        result.Status = TWaitExit(child);
        result.Out = TReadFileBytes(OutPath());
        result.Err = TReadFileBytes(ErrPath());
        return result;
    }

    Result Run(std::vector<std::string> words) { return Finish(Spawn(std::move(words))); }

    std::string OutPath() const { return m_dir / "out.txt"; }
    std::string ErrPath() const { return m_dir / "err.txt"; }

    // Runs the program on the sample data as run-client.sh does, with the update server on
    // 127.0.0.1, and checks what the user sees: the launch, the launcher's first run up to
    // its update check, the host's whole start-up with the sample's UI and game data, the
    // end of the run and the client log.
    void RunOnSampleData(const std::string& driver)
    {
        TClearProxies();
        THttpServer server(m_dir / "server", m_dir.Path());
        ASSERT_GT(server.Port(), 0);
        std::string error;
        ASSERT_EQ(1, TSampleDataBuilder::Build(m_dir.Path(), server.Url("/"), &error)) << error;
        ASSERT_EQ(0, mkdir((m_dir / "data").c_str(), 0700));
        // Without a game server the sample goes no further than the start-up: the test ends
        // the run once the start-up has done all it can, as the user's SIGTERM would.
        const std::string log = m_dir / "data/gameclient.log";
        const pid_t child = Spawn({"--driver", driver, "--data-root", m_dir / "data", "--bundle",
                                   m_dir / "bundle", "--time-limit", TPROGRAM_TIME_LIMIT});
        ASSERT_GT(child, 0);
        const bool reached = WaitForLogLine(child, "Tolvek Game init done\n");
        kill(child, SIGTERM);
        const Result result = Finish(child);
        ASSERT_TRUE(reached) << "the start-up did not end: " << result.Seen(TReadFileBytes(log));
        EXPECT_EQ(0, result.Status) << result.Out;
        EXPECT_EQ("", result.Err);
        // The main thread's lines, the launcher thread's and the launcher screen's each come
        // in their order; the threads' lines mix.
        TExpectInOrder(result.Out, {"application enteir \n", "base init done \n", "view ready \n",
                                    "App delegete done \n", "Will terminate\n"});
        TExpectInOrder(result.Out, {"Preparing Install\n", "ChkUpdate Done\n", "Base iNIT\n",
                                    "Will terminate\n"});
        // The screen shows a text when a frame applies it: a text replaced before the next
        // frame is never shown, so only the order of those shown is fixed.
        ExpectShownInOrder(result.Out, {"Launcher view: detailtxt text \"FirstRun\"\n",
                                        "Launcher view: detailtxt text \"PrepareUpdate\"\n",
                                        "Launcher view: detailtxt text \"StartupPrepare\"\n",
                                        "Launcher view: detailtxt text \"Welcomeback\"\n"});
        TExpectInOrder(TReadFileBytes(log),
                       {"Begin prepare for first run\n", "Version OK no need update...\n",
                        "App log ................\n", "Multithread:1\n",
                        "Tolvek Game Logic done..\n", "Tolvek Game init done\n"});
        // The audio started, on a sound device or OpenAL Soft's null output (standard error
        // stays empty: no "ALSA lib" lines either).
        const std::string text = TReadFileBytes(log);
        EXPECT_NE(std::string::npos, text.find("AudioSystem:Initialized")) << text;
        EXPECT_EQ(std::string::npos, text.find("AudioSystem:Create device failed")) << text;
    }

    // At least one of `lines` appears, and those that appear come in their order.
    static void ExpectShownInOrder(const std::string& text, const std::vector<std::string>& lines)
    {
        size_t at = 0;
        int shown = 0;
        for (const std::string& line : lines)
        {
            const size_t found = text.find(line);
            if (found == std::string::npos)
                continue;
            ++shown;
            EXPECT_GE(found, at) << line << " before an earlier text in:\n" << text;
            at = found + line.size();
        }
        EXPECT_GT(shown, 0) << text;
    }

    // A bundle that carries its packages unpacked: the first run only records its version.
    std::string PackagedBundle()
    {
        const std::string bundle = m_dir / "bundle";
        mkdir(bundle.c_str(), 0700);
        std::ofstream(bundle + "/pkgversion.ini") << "[Version]\r\nAppVersionMajor=1\r\n";
        return bundle;
    }

    // The profile of a device without a network: the launcher waits for one before its update
    // check, so a run on the packaged bundle (which has no launcher configuration, and would
    // end there as a start that cannot go on) lasts until it is ended.
    std::string OfflineProfile()
    {
        const std::string profile = m_dir / "offline.json";
        std::ofstream(profile) << "{\"netState\": 0}\n";
        return profile;
    }

    // Starts the program on the sample data (built before) with `more` arguments and ends it
    // with `signal` once the client log has `line`.
    Result RunSampleUntil(const std::string& line, int signal, std::vector<std::string> more = {})
    {
        std::vector<std::string> words = {"--data-root",    m_dir / "data", "--bundle",
                                          m_dir / "bundle", "--time-limit", TPROGRAM_TIME_LIMIT};
        words.insert(words.end(), more.begin(), more.end());
        const pid_t child = Spawn(words);
        EXPECT_GT(child, 0);
        const bool reached = WaitForLogLine(child, line);
        if (child > 0)
            kill(child, signal);
        Result result = Finish(child);
        result.Reached = reached;
        return result;
    }

    TTempDir m_dir;
};
} // namespace

TEST_F(TolvekProgramTest, SampleDataStartsTheClientWithoutADisplay)
{
    RunOnSampleData("headless");
}

TEST_F(TolvekProgramTest, SampleDataStartsTheClientInAWindow)
{
    // SDL's dummy video: a window without a display. OpenAL Soft is left to choose its output,
    // as a user's window run leaves it: without a sound device the program picks the null one.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const char* drivers = getenv("ALSOFT_DRIVERS");
    const std::string kept = drivers != nullptr ? drivers : "";
    unsetenv("ALSOFT_DRIVERS");
    RunOnSampleData("sdl");
    if (drivers != nullptr)
        setenv("ALSOFT_DRIVERS", kept.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
}

TEST_F(TolvekProgramTest, WindowDriverWithoutADisplayIsOneMessage)
{
    const std::string bundle = m_dir / "bundle";
    ASSERT_EQ(0, mkdir(bundle.c_str(), 0700));
    // A video driver SDL does not have, and no display at all: SDL's invisible stand-in
    // window is not taken for one.
    std::vector<std::pair<std::string, std::string>> kept;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    {
        if (const char* value = getenv(name))
            kept.emplace_back(name, value);
        unsetenv(name);
    }
    for (const char* video : {"none-such", ""})
    {
        if (video[0] != '\0')
            setenv("SDL_VIDEODRIVER", video, 1);
        const Result result =
            Run({"--driver", "sdl", "--data-root", m_dir / "data", "--bundle", bundle});
        unsetenv("SDL_VIDEODRIVER");
        EXPECT_EQ(1, result.Status) << video;
        // The display's libraries may warn first: the program's own line starts a line.
        const std::string err = "\n" + result.Err;
        EXPECT_NE(std::string::npos, err.find("\nWindow cannot be opened: ")) << result.Err;
        EXPECT_EQ(std::string::npos, result.Out.find("Window cannot be opened")) << result.Out;
        EXPECT_EQ(std::string::npos, result.Out.find("application enteir"));
    }
    for (const auto& variable : kept)
        setenv(variable.first.c_str(), variable.second.c_str(), 1);
}

TEST_F(TolvekProgramTest, UnknownOptionPrintsTheUsageOnStandardError)
{
    const Result result = Run({"--window"});
    EXPECT_EQ(2, result.Status);
    EXPECT_EQ("", result.Out);
    EXPECT_EQ(0u, result.Err.find("unknown argument '--window'\nusage: tolvek "));
}

// The help and the version, as Linux programs give them: on standard output, status 0, and
// nothing run (no data folder made), whatever options came before the request.
TEST_F(TolvekProgramTest, HelpPrintsTheUsageAndEveryOptionOnALineOfItsOwn)
{
    const std::string data = m_dir / "data";
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"-h"},
          std::vector<std::string>{"--data-root", data, "--frames", "x", "--help"}})
    {
        SCOPED_TRACE(words.back() + " after " + std::to_string(words.size() - 1) + " words");
        const Result result = Run(words);
        EXPECT_EQ(0, result.Status);
        EXPECT_EQ("", result.Err);
        ASSERT_EQ(0u, result.Out.find("usage: tolvek ")) << result.Out;
        // Each option of the usage line, and the help and version requests, starts a line of
        // the help that says what it does.
        const std::string usage = result.Out.substr(0, result.Out.find('\n'));
        std::vector<std::string> options;
        for (size_t at = usage.find("[--"); at != std::string::npos; at = usage.find("[--", at + 1))
            options.push_back(usage.substr(at + 1, usage.find_first_of(" ]", at) - at - 1));
        EXPECT_EQ(8u, options.size()) << usage;
        options.push_back("-h, --help");
        options.push_back("--version");
        for (const std::string& option : options)
        {
            const size_t line = result.Out.find("\n  " + option + " ");
            ASSERT_NE(std::string::npos, line) << option << " in:\n" << result.Out;
            const size_t from = line + 3 + option.size();
            const size_t end = result.Out.find('\n', from);
            ASSERT_NE(std::string::npos, end) << option;
            EXPECT_NE(std::string::npos, result.Out.substr(from, end - from).find_first_not_of(' '))
                << option << " says nothing";
            EXPECT_LE(end - line - 1, 80u) << option << " is wider than a terminal";
        }
        EXPECT_FALSE(std::filesystem::exists(data));
    }
}

TEST_F(TolvekProgramTest, VersionPrintsTheProgramsVersion)
{
    const Result result = Run({"--version"});
    EXPECT_EQ(0, result.Status);
    EXPECT_EQ(std::string("tolvek ") + TOLVEK_VERSION + "\n", result.Out);
    EXPECT_EQ("", result.Err);
}

TEST_F(TolvekProgramTest, MissingBundleEndsWithOneMessage)
{
    const std::string bundle = m_dir / "no-bundle";
    const Result result = Run({"--data-root", m_dir / "data", "--bundle", bundle, "--frames", "5"});
    EXPECT_EQ(1, result.Status);
    EXPECT_EQ("Bundle not found: " + bundle + "\n", result.Err);
    EXPECT_EQ("", result.Out);
}

TEST_F(TolvekProgramTest, RunEndsAfterItsFramesWithWillTerminate)
{
    const std::string bundle = PackagedBundle();
    const Result result =
        Run({"--data-root", m_dir / "data", "--bundle", bundle, "--profile", OfflineProfile(),
             "--frames", "30", "--time-limit", TPROGRAM_TIME_LIMIT});
    EXPECT_EQ(0, result.Status);
    EXPECT_NE(std::string::npos, result.Out.find("application enteir \n"));
    // The launcher's thread may still be writing when the program ends: the line comes once.
    const size_t terminate = result.Out.find("Will terminate\n");
    EXPECT_NE(std::string::npos, terminate) << result.Out;
    EXPECT_EQ(terminate, result.Out.rfind("Will terminate\n"));
    EXPECT_EQ("", result.Err);
}

TEST_F(TolvekProgramTest, SigtermEndsTheRunWithWillTerminate)
{
    const std::string bundle = PackagedBundle();
    const pid_t child =
        Spawn({"--data-root", m_dir / "data", "--bundle", bundle, "--profile", OfflineProfile()});
    ASSERT_GT(child, 0);
    // The handlers are in place once the launch has run in the loop.
    const bool reached =
        TWaitForText(OutPath(), "App delegete done \n", child, TPROGRAM_DEADLINE_SECONDS);
    kill(child, SIGTERM);
    const Result result = Finish(child);
    ASSERT_TRUE(reached) << "the launch did not end: " << result.Seen("");
    EXPECT_EQ(0, result.Status) << result.Out;
    EXPECT_NE(std::string::npos, result.Out.find("Will terminate\n")) << result.Out;
}

TEST_F(TolvekProgramTest, UnusableDataFolderEndsTheRunWithItsStatusAndCause)
{
    const std::string bundle = PackagedBundle();
    std::ofstream(m_dir / "file") << "x";
    std::vector<std::pair<std::string, std::string>> cases = {
        {m_dir / "file", "Data folder cannot be made: " + (m_dir / "file")},
        {m_dir / "file/data", "Data folder cannot be made: " + (m_dir / "file/data")},
        // A parent that takes no folders (the kernel's, refused even to the superuser).
        {"/proc/self/data", "Data folder cannot be made: /proc/self/data"},
        {"/proc/self", "Data folder cannot be written: /proc/self"},
    };
    if (geteuid() != 0)
    {
        // A read-only parent, where permissions bind.
        const std::string parent = m_dir / "read-only";
        ASSERT_EQ(0, mkdir(parent.c_str(), 0500));
        cases.emplace_back(parent + "/data", "Data folder cannot be made: " + parent + "/data");
    }
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        const Result result = Run({"--data-root", c.first, "--bundle", bundle, "--frames", "5"});
        EXPECT_EQ(3, result.Status);
        EXPECT_EQ(c.second + "\n", result.Err);
        EXPECT_EQ(std::string::npos, result.Out.find("application enteir")) << result.Out;
    }
}

TEST_F(TolvekProgramTest, FailedFirstRunInstallEndsTheRunWithItsStatusAndCause)
{
    TClearProxies();
    THttpServer server(m_dir / "server", m_dir.Path());
    ASSERT_GT(server.Port(), 0);
    std::string error;
    ASSERT_EQ(1, TSampleDataBuilder::Build(m_dir.Path(), server.Url("/"), &error)) << error;
    const std::string archive = m_dir / "bundle/base/resbase.spk";
    const std::string whole = TReadFileBytes(archive);
    ASSERT_GT(whole.size(), 64u);
    const std::string empty = m_dir / "empty-bundle";
    ASSERT_EQ(0, mkdir(empty.c_str(), 0700));
    struct Case
    {
        const char* what;
        std::string bundle;
        std::string cause;
    };
    const Case cases[] = {
        {"empty bundle", empty, empty + "/base/resbase.spk Extract failed"},
        {"truncated archive", m_dir / "bundle", archive + " Extract failed"},
    };
    // The good bundle's archive cut short.
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string data = m_dir / ("data-" + std::to_string(index++));
        const Result result = Run({"--data-root", data, "--bundle", c.bundle, "--frames", "100000",
                                   "--time-limit", TPROGRAM_TIME_LIMIT});
        EXPECT_EQ(4, result.Status) << result.Out;
        EXPECT_EQ("First-run install failed: " + c.cause + "\n", result.Err);
        EXPECT_NE(std::string::npos, result.Out.find("Will terminate\n")) << result.Out;
        EXPECT_NE(std::string::npos,
                  TReadFileBytes(data + "/gameclient.log").find("Extract failed\n"));
    }
}

TEST_F(TolvekProgramTest, ReinstallKeepsDocumentsIdentityAndCrashArchives)
{
    TClearProxies();
    THttpServer server(m_dir / "server", m_dir.Path());
    ASSERT_GT(server.Port(), 0);
    std::string error;
    ASSERT_EQ(1, TSampleDataBuilder::Build(m_dir.Path(), server.Url("/"), &error)) << error;
    ASSERT_EQ(0, mkdir((m_dir / "data").c_str(), 0700));
    const Result first = RunSampleUntil("Tolvek Game init done\n", SIGTERM);
    ASSERT_TRUE(first.Reached) << first.Seen(TReadFileBytes(m_dir / "data/gameclient.log"));
    ASSERT_EQ(0, first.Status) << first.Out << first.Err;

    // Between the runs: a document, the identifier as it is, and a crash archive that the
    // report server refuses, so it stays unsent.
    const std::string user = m_dir / "data-user";
    const std::string identifier = TReadFileBytes(user + "/advertising-id");
    ASSERT_EQ(37u, identifier.size()) << identifier;
    const std::string document = user + "/Documents/users/note.txt";
    // The first run's settings made the users' folder when its start got that far.
    const int made = mkdir((user + "/Documents/users").c_str(), 0700);
    ASSERT_TRUE(made == 0 || errno == EEXIST) << errno;
    std::ofstream(document) << "kept";
    const std::string unsent = "1_0_0_0_7_player_earlier.dmpios.zip";
    std::ofstream(user + "/dmp/" + unsent) << "PK";
    server.SetSwitches(R"({"/dump/)" + unsent + R"(": {"status": [500, 500, 500]}})");
    // An installed version file that cannot be read: the next start reinstalls.
    const std::string installed = m_dir / "data/version.ini";
    ASSERT_EQ(0, unlink(installed.c_str()));
    ASSERT_EQ(0, mkdir(installed.c_str(), 0700));

    // The second run reinstalls, then crashes once its start-up is done (the first run's log
    // goes, so that only the second run's lines are waited for).
    ASSERT_EQ(0, unlink((m_dir / "data/gameclient.log").c_str()));
    const Result second = RunSampleUntil("Tolvek Game init done\n", SIGSEGV);
    ASSERT_TRUE(second.Reached) << second.Seen(TReadFileBytes(m_dir / "data/gameclient.log"));
    EXPECT_EQ(128 + SIGSEGV, second.Status) << second.Out;
    const std::string log = TReadFileBytes(m_dir / "data/gameclient.log");
    EXPECT_NE(std::string::npos, log.find("Begin prepare for first run\n")) << log;
    EXPECT_NE(std::string::npos, log.find("Crash report:")) << log;
    EXPECT_EQ("kept", TReadFileBytes(document));
    EXPECT_EQ(identifier, TReadFileBytes(user + "/advertising-id"));
    EXPECT_EQ("PK", TReadFileBytes(user + "/dmp/" + unsent));
    // The crash's own archive beside it, named with the same identifier.
    const std::string checksum =
        std::to_string(SToCrc32(identifier.data(), static_cast<int32_t>(identifier.size() - 1)));
    int crashArchives = 0;
    for (const auto& entry : std::filesystem::directory_iterator(user + "/dmp"))
    {
        const std::string name = entry.path().filename().string();
        if (name != unsent && name.find("_" + checksum + "_") != std::string::npos &&
            name.size() > 11 && name.compare(name.size() - 11, 11, ".dmpios.zip") == 0)
            ++crashArchives;
    }
    std::string listing;
    for (const auto& entry : std::filesystem::directory_iterator(user + "/dmp"))
        listing += entry.path().filename().string() + "\n";
    EXPECT_EQ(1, crashArchives) << listing << second.Err;
}
