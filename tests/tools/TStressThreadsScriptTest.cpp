#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/tools/TShellRun.h"

// tools/stress-threads.sh, the on-demand stress check of the threaded tests, on a small test
// tree of its own: what it runs and how often, its status, its busy loops stopped at its end,
// and the arguments it refuses.
namespace
{
class TStressThreadsScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        std::filesystem::create_directories(m_dir / "tree");
        std::filesystem::create_directories(m_dir / "empty");
    }

    // A test tree as CMake writes one: a test labelled `threads` that counts its runs (and fails
    // from run `failFrom` on, when given), and one labelled `unit` that counts its own.
    void WriteTree(int failFrom = 0)
    {
        const std::string counted = m_dir / "threads-runs.txt";
        std::string threads = "echo run >> " + counted;
        if (failFrom > 0)
            threads += " && test $(wc -l < " + counted + ") -lt " + std::to_string(failFrom);
        TWriteFileBytes(m_dir / "tree/CTestTestfile.cmake",
                        "add_test(counted \"/bin/sh\" \"-c\" \"" + threads +
                            "\")\n"
                            "set_tests_properties(counted PROPERTIES LABELS \"threads\")\n"
                            "add_test(other \"/bin/sh\" \"-c\" \"echo run >> " +
                            (m_dir / "unit-runs.txt") +
                            "\")\n"
                            "set_tests_properties(other PROPERTIES LABELS \"unit\")\n");
    }

    // Runs the script with `words`, GTEST_FILTER set to `filter` (unset where empty: not the
    // filter this test runs under).
    TShellRun Stress(const std::vector<std::string>& words, const std::string& filter = "")
    {
        std::string command = (filter.empty() ? std::string("env -u GTEST_FILTER ")
                                              : "env GTEST_FILTER='" + filter + "' ") +
                              TOLVEK_TOOLS_DIR + "/stress-threads.sh";
        for (const std::string& word : words)
            command += " '" + word + "'";
        command += " 2>&1";
        return TRunShell(command);
    }

    int Lines(const std::string& name) const
    {
        const std::string text = TReadFileBytes(m_dir / name);
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    // The busy loops the run names ("... busy loops (<pid> <pid>) ..."), each gone by now.
    static void ExpectLoadStopped(const TShellRun& run, size_t count)
    {
        const size_t open = run.Output.find("busy loops (");
        ASSERT_NE(open, std::string::npos) << run.Output;
        const size_t close = run.Output.find(')', open);
        std::istringstream pids(run.Output.substr(open + 12, close - open - 12));
        std::vector<pid_t> loaders;
        pid_t pid = 0;
        while (pids >> pid)
            loaders.push_back(pid);
        ASSERT_EQ(loaders.size(), count) << run.Output;
        for (const pid_t loader : loaders)
        {
            errno = 0;
            EXPECT_EQ(-1, kill(loader, 0)) << "busy loop " << loader << " left running";
            EXPECT_EQ(ESRCH, errno);
        }
    }

    TTempDir m_dir;
};

TEST_F(TStressThreadsScriptTest, RepeatsTheThreadsTestsUnderItsLoadAndStopsTheLoad)
{
    WriteTree();
    const TShellRun run =
        Stress({"--repeat", "3", "--load", "2", "--jobs", "1", "--build", m_dir / "tree"});
    EXPECT_EQ(0, run.Status) << run.Output;
    EXPECT_EQ(3, Lines("threads-runs.txt")) << run.Output;
    EXPECT_EQ(0, Lines("unit-runs.txt")) << run.Output;
    EXPECT_NE(run.Output.find("every threads test passed 3 times under the load"),
              std::string::npos)
        << run.Output;
    ExpectLoadStopped(run, 2);
}

TEST_F(TStressThreadsScriptTest, AFailureEndsTheRepeatsWithAFailingStatus)
{
    // The second run fails: the third is not run, and the status says so.
    WriteTree(2);
    const TShellRun run = Stress({"--repeat", "5", "--load", "1", "--build", m_dir / "tree"});
    EXPECT_NE(0, run.Status) << run.Output;
    EXPECT_EQ(2, Lines("threads-runs.txt")) << run.Output;
    EXPECT_NE(run.Output.find("a threads test failed"), std::string::npos) << run.Output;
    ExpectLoadStopped(run, 1);
}

TEST_F(TStressThreadsScriptTest, RefusesBadArgumentsBeforeRunningAnything)
{
    WriteTree();
    const std::string tree = m_dir / "tree";
    struct Case
    {
        std::vector<std::string> words;
        const char* said;
    };
    const Case cases[] = {
        {{"--repeat", "x", "--build", tree}, "--repeat needs a whole number, not 'x'"},
        {{"--repeat", "0", "--build", tree}, "--repeat needs at least 1, not '0'"},
        {{"--repeat", "-3", "--build", tree}, "--repeat needs a whole number, not '-3'"},
        {{"--jobs", "99999999", "--build", tree}, "--jobs needs a whole number, not '99999999'"},
        {{"--build", tree, "--load"}, "--load needs a value"},
        {{"--build", m_dir / "empty"}, "no tests in"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.said);
        const TShellRun run = Stress(c.words);
        EXPECT_EQ(2, run.Status) << run.Output;
        EXPECT_NE(run.Output.find(c.said), std::string::npos) << run.Output;
        EXPECT_NE(run.Output.find("usage: tools/stress-threads.sh"), std::string::npos)
            << run.Output;
        EXPECT_EQ(run.Output.find("busy loops"), std::string::npos) << run.Output;
    }
    EXPECT_EQ(0, Lines("threads-runs.txt"));
}

// A GoogleTest filter that selects no case of the threads tests ends the script with status 1
// and says so before anything runs: no test, no busy loop (the tree's tests are no GoogleTest
// programs, so any filter selects none of them).
TEST_F(TStressThreadsScriptTest, AFilterThatSelectsNoCaseEndsTheScriptBeforeAnythingRuns)
{
    WriteTree();
    const TShellRun run =
        Stress({"--repeat", "2", "--load", "1", "--build", m_dir / "tree"}, "NoSuchCase*");
    EXPECT_EQ(1, run.Status) << run.Output;
    EXPECT_EQ("stress-threads.sh: no threads test case matches GTEST_FILTER 'NoSuchCase*'\n",
              run.Output);
    EXPECT_EQ(0, Lines("threads-runs.txt"));
    EXPECT_EQ(0, Lines("unit-runs.txt"));
}
} // namespace
