#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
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

    Result Run(std::vector<std::string> words)
    {
        words.insert(words.begin(), TOLVEK_PROGRAM);
        std::vector<char*> arguments;
        for (std::string& word : words)
            arguments.push_back(word.data());
        arguments.push_back(nullptr);
        const std::string outPath = m_dir / "out.txt";
        const std::string errPath = m_dir / "err.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        Result result;
        pid_t child = 0;
        const int spawned =
            posix_spawn(&child, TOLVEK_PROGRAM, &actions, nullptr, arguments.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return result;
        int status = 0;
        if (waitpid(child, &status, 0) == child && WIFEXITED(status))
            result.Status = WEXITSTATUS(status);
        result.Out = ReadFile(outPath);
        result.Err = ReadFile(errPath);
        return result;
    }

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
