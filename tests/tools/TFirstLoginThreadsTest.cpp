#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/pak/SPakArchive.h"
#include "tests/client/gameios/transfer/THttpServer.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tools/TFakeLoginService.h"
#include "tools/TSampleDataBuilder.h"
#include "tools/TSampleGameData.h"

// The client's first login as run-client.sh runs it: the update server and the fake game
// server on 127.0.0.1, the sample data naming both, and the program `tolvek` without a
// display for its 600 frames. What the user sees is checked: the terminal's lines, the game
// server's steps and the requests it received, and the client log.
namespace
{
// The frames of a run: run-client.sh's 600, which count from the launcher's first frame. Under
// ThreadSanitizer the launcher's install alone outlasts them, so the run gets a minute.
#ifdef __SANITIZE_THREAD__
constexpr const char* RUN_FRAMES = "3600";
// What ThreadSanitizer is not to report of the program: the libraries built without it
// (Mesa's software GL and its LLVM, OpenAL Soft) synchronise in ways it cannot see, and the
// host ends the process without shutting the game logic down, so the login's connect thread,
// finished once it handed its connection over, is never joined.
constexpr const char* PROGRAM_TSAN_SUPPRESSIONS = "called_from_lib:swrast_dri.so\n"
                                                  "deadlock:libLLVM\n"
                                                  "called_from_lib:libopenal.so.1\n"
                                                  "thread:SClientLoginMgr::BeginRequest\n";
#else
constexpr const char* RUN_FRAMES = "600";
#endif

class TFirstLoginThreadsTest : public ::testing::Test
{
protected:
    struct SRun
    {
        int Status = -1;
        std::string Out;    // the program's standard output
        std::string Err;    // its standard error
        std::string Log;    // the client log
        std::string Server; // the game server's lines after its port
        std::string Record; // the game server's record of the frames
    };

    // Runs the whole first login; the game server gets `serverWords`, the sample lacks
    // `leftOut`.
    SRun Run(std::vector<std::string> serverWords, const std::string& leftOut = "")
    {
        serverWords.push_back("--record");
        serverWords.push_back(m_dir / "record.txt");
        SRun run;
        TClearProxies();
        THttpServer update(m_dir / "server", m_dir.Path());
        EXPECT_GT(update.Port(), 0);
        const pid_t server = Spawn(FAKE_GAME_SERVER, serverWords, m_dir / "game.out");
        const uint16_t port = GamePort();
        EXPECT_NE(port, 0);
        std::string error;
        EXPECT_EQ(1,
                  TSampleDataBuilder::Build(m_dir.Path(), update.Url("/"), port, &error, leftOut))
            << error;
        EXPECT_EQ(0, mkdir((m_dir / "data").c_str(), 0700));
        const pid_t client = Spawn(
            TOLVEK_PROGRAM,
            {"--driver", "headless", "--data-root", m_dir / "data", "--bundle", m_dir / "bundle",
             "--profile", m_dir / "profile.json", "--frames", RUN_FRAMES, "--time-limit", "120"},
            m_dir / "out.txt", m_dir / "err.txt", ProgramEnvironment());
        run.Status = Wait(client);
        kill(server, SIGTERM);
        EXPECT_EQ(0, Wait(server));
        run.Out = Read(m_dir / "out.txt");
        run.Err = Read(m_dir / "err.txt");
        run.Log = Read(m_dir / "data/gameclient.log");
        const std::string out = Read(m_dir / "game.out");
        run.Server = out.substr(out.find('\n') + 1);
        run.Record = Read(m_dir / "record.txt");
        return run;
    }

    // The environment of the program: the test's, under ThreadSanitizer with the program's
    // suppressions added to its options.
    std::vector<std::string> ProgramEnvironment()
    {
        std::vector<std::string> variables;
        std::string tsanOptions;
        for (char** variable = environ; *variable != nullptr; ++variable)
        {
            const std::string text = *variable;
            if (text.rfind("TSAN_OPTIONS=", 0) == 0)
                tsanOptions = text.substr(13) + ":";
            else
                variables.push_back(text);
        }
#ifdef __SANITIZE_THREAD__
        const std::string path = m_dir / "tsan.supp";
        std::ofstream(path) << PROGRAM_TSAN_SUPPRESSIONS;
        tsanOptions += "suppressions=" + path;
#endif
        if (!tsanOptions.empty())
            variables.push_back("TSAN_OPTIONS=" + tsanOptions);
        return variables;
    }

    // Starts `program` with `words`, its output in `out` (and `err`); its id, or -1.
    pid_t Spawn(const char* program, std::vector<std::string> words, const std::string& out,
                const std::string& err = "/dev/null",
                std::vector<std::string> environment = std::vector<std::string>())
    {
        std::vector<char*> variables;
        for (std::string& variable : environment)
            variables.push_back(variable.data());
        variables.push_back(nullptr);
        words.insert(words.begin(), program);
        std::vector<char*> arguments;
        for (std::string& word : words)
            arguments.push_back(word.data());
        arguments.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        pid_t child = -1;
        if (posix_spawn(&child, program, &actions, nullptr, arguments.data(),
                        environment.empty() ? environ : variables.data()) != 0)
            child = -1;
        posix_spawn_file_actions_destroy(&actions);
        return child;
    }

    // The game server's port, once its first line is there (0 after 30 s).
    uint16_t GamePort()
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::string out;
        while ((out = Read(m_dir / "game.out")).find('\n') == std::string::npos)
        {
            if (std::chrono::steady_clock::now() > limit)
                return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return uint16_t(std::stoi(out));
    }

    // The exit status of `child`, 128 + the signal that ended it, or -1.
    static int Wait(pid_t child)
    {
        int status = 0;
        if (child <= 0 || waitpid(child, &status, 0) != child)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Every line of `lines` is in `text`, in this order.
    static void ExpectInOrder(const std::string& text, const std::vector<std::string>& lines)
    {
        size_t at = 0;
        for (const std::string& line : lines)
        {
            const size_t found = text.find(line, at);
            ASSERT_NE(std::string::npos, found) << line << " after " << at << " in:\n" << text;
            at = found + line.size();
        }
    }

    // The frames of the record as payloads, in order.
    static std::vector<std::string> Frames(const std::string& record)
    {
        std::vector<std::string> frames;
        std::istringstream lines(record);
        std::string line;
        while (std::getline(lines, line))
        {
            const std::string hex = line.substr(line.find(' ') + 1);
            std::string bytes;
            for (size_t i = 0; i + 1 < hex.size(); i += 2)
                bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
            frames.push_back(bytes);
        }
        return frames;
    }

    TTempDir m_dir;
};

TEST_F(TFirstLoginThreadsTest, TheSampleLogsInAndShowsItsRole)
{
    const SRun run = Run({});
    EXPECT_EQ(0, run.Status) << run.Out << run.Err;
    ExpectInOrder(run.Out,
                  {"application enteir \n", "base init done \n", "view ready \n",
                   "App delegete done \n", "Base iNIT\n", "ui iNIT\n", "Will terminate\n"});
    ExpectInOrder(run.Out, {"Launcher view: detailtxt text \"FirstRun\"\n",
                            "Launcher view: detailtxt text \"Welcomeback\"\n"});
    EXPECT_EQ(run.Server, "fake game server: login from sample\n"
                          "fake game server: role list sent (1 role)\n");
    ExpectInOrder(run.Log, {"App log ................\n", "Multithread:1\n",
                            "Tolvek Game Logic done..\n", "Logo show\n", "Executing UIScripts.\n",
                            "End Execute UIScripts.\n", "Tolvek Game init done\n",
                            "Sample: login accepted\n", "Sample: 1 role: Sample01 (level 1)\n"});

    // The tables were read from their package: the install put it in the data folder, and
    // none of them is a plain file there.
    SPakArchive* package = nullptr;
    ASSERT_EQ(1, SPakArchiveOpen((m_dir / "data/res/tables.spk").c_str(), &package));
    for (const auto& table : TSampleGameData::Tables())
    {
        EXPECT_EQ(1, SPakArchiveHasEntry(package, table.first.c_str())) << table.first;
        EXPECT_FALSE(std::filesystem::exists(m_dir / ("data/" + table.first))) << table.first;
    }
    SPakArchiveClose(package);

    // The login came first and once: the short form with the sample's account, the digest of
    // its password and the installed version; after it only pings and queued requests.
    const std::vector<std::string> frames = Frames(run.Record);
    ASSERT_FALSE(frames.empty());
    TFakeLoginService::SLogin login;
    std::string problem;
    ASSERT_EQ(1, TFakeLoginService::ParseLogin(frames[0], &login, &problem)) << problem;
    EXPECT_EQ(login.SubType, 0);
    EXPECT_EQ(login.Account, "sample");
    EXPECT_EQ(login.Password.size(), 32u);
    EXPECT_EQ(login.Password.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(std::vector<int32_t>(login.Version, login.Version + 4),
              (std::vector<int32_t>{1, 0, 3, 0}));
    EXPECT_EQ(login.IsLogin, 1);
    EXPECT_EQ(login.Platform, 2);
    EXPECT_EQ(login.Tag, 0xFFFFFFFFu);
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_TRUE(!frames[i].empty() && (frames[i][0] == 1 || frames[i][0] == 20))
            << "frame " << i << " of " << frames[i].size() << " bytes";
}

TEST_F(TFirstLoginThreadsTest, ARefusedLoginIsShownAndTheRunEndsByItsFrames)
{
    const SRun run = Run({"--login-code", "2"});
    EXPECT_EQ(0, run.Status) << run.Out << run.Err;
    EXPECT_EQ(run.Server, "fake game server: login from sample\n"
                          "fake game server: login refused (code 2)\n");
    ExpectInOrder(run.Log, {"Tolvek Game init done\n", "Sample: login refused 2\n"});
    EXPECT_EQ(run.Log.find("Sample: login accepted"), std::string::npos);
    EXPECT_NE(run.Out.find("Will terminate\n"), std::string::npos);
}

TEST_F(TFirstLoginThreadsTest, TheServerClosingAfterTheRoleListEndsTheGame)
{
    const SRun run = Run({"--close-after-roles"});
    EXPECT_EQ(0, run.Status) << run.Out << run.Err;
    EXPECT_EQ(run.Server, "fake game server: login from sample\n"
                          "fake game server: role list sent (1 role)\n"
                          "fake game server: connection closed\n");
    // The role screen does not reconnect: the loss ends the game, which the sample is told.
    ExpectInOrder(run.Log, {"Sample: 1 role: Sample01 (level 1)\n", "Disconnected\n",
                            "Sample: left the game\n"});
    EXPECT_NE(run.Out.find("Will terminate\n"), std::string::npos);
}

TEST_F(TFirstLoginThreadsTest, ADamagedSampleStopsBeforeTheLogin)
{
    const SRun run = Run({}, "settings/npc/npctemplate.txt");
    EXPECT_EQ(0, run.Status) << run.Out << run.Err;
    ExpectInOrder(run.Log, {"Tolvek Game Logic done..\n", "NpcTemplate Cfg Load Failed\n",
                            "TolvekGame UI Init failed"});
    EXPECT_EQ(run.Log.find("Executing UIScripts."), std::string::npos);
    EXPECT_EQ(run.Server, "");
    EXPECT_EQ(run.Record, "");
    EXPECT_NE(run.Out.find("Will terminate\n"), std::string::npos);
}
} // namespace
