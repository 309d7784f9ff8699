#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/engine/base/support/TTempDir.h"

extern char** environ;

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
    };

    // Starts the program; its id, or -1.
    pid_t Spawn(std::vector<std::string> words)
    {
        words.insert(words.begin(), TOLVEK_PROGRAM);
        std::vector<char*> arguments;
        for (std::string& word : words)
            arguments.push_back(word.data());
        arguments.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, OutPath().c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, ErrPath().c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t child = -1;
        if (posix_spawn(&child, TOLVEK_PROGRAM, &actions, nullptr, arguments.data(), environ) != 0)
            child = -1;
        posix_spawn_file_actions_destroy(&actions);
        return child;
    }

    // Waits for the program's end.
    Result Finish(pid_t child)
    {
        Result result;
        int status = 0;
        if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
            result.Status = WEXITSTATUS(status);
        result.Out = ReadFile(OutPath());
        result.Err = ReadFile(ErrPath());
        return result;
    }

    Result Run(std::vector<std::string> words) { return Finish(Spawn(std::move(words))); }

    std::string OutPath() const { return m_dir / "out.txt"; }
    std::string ErrPath() const { return m_dir / "err.txt"; }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TTempDir m_dir;
};
} // namespace

TEST_F(TolvekProgramTest, UnknownOptionPrintsTheUsageOnStandardError)
{
    const Result result = Run({"--window"});
    EXPECT_EQ(2, result.Status);
    EXPECT_EQ("", result.Out);
    EXPECT_EQ(0u, result.Err.find("unknown argument '--window'\nusage: tolvek "));
}

TEST_F(TolvekProgramTest, MissingBundleEndsWithOneMessage)
{
    const std::string bundle = m_dir / "no-bundle";
    const Result result = Run({"--data-root", m_dir / "data", "--bundle", bundle, "--frames", "5"});
    EXPECT_EQ(1, result.Status);
    EXPECT_EQ("Bundle not found: " + bundle + "\n", result.Out);
    EXPECT_EQ("", result.Err);
}

TEST_F(TolvekProgramTest, RunEndsAfterItsFramesWithWillTerminate)
{
    const std::string bundle = m_dir / "bundle";
    ASSERT_EQ(0, mkdir(bundle.c_str(), 0700));
    const Result result = Run({"--data-root", m_dir / "data", "--bundle", bundle, "--frames", "30",
                               "--time-limit", "120"});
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
    const std::string bundle = m_dir / "bundle";
    ASSERT_EQ(0, mkdir(bundle.c_str(), 0700));
    const pid_t child = Spawn({"--data-root", m_dir / "data", "--bundle", bundle});
    ASSERT_GT(child, 0);
    // The handlers are in place once the launch has run in the loop.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (ReadFile(OutPath()).find("App delegete done \n") == std::string::npos &&
           std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(child, SIGTERM);
    const Result result = Finish(child);
    EXPECT_EQ(0, result.Status) << result.Out;
    EXPECT_NE(std::string::npos, result.Out.find("Will terminate\n")) << result.Out;
}
