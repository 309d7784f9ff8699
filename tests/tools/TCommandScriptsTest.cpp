#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"

// The project's commands asked for their help: run-client.sh, run-tests.sh,
// tools/stress-threads.sh and tools/make-sample-picture.sh print what they do and their arguments
// and end with status 0, installing, building and running nothing. Each runs as a copy in a folder
// of its own, without the set-up script or anything else of the project beside it: a command that
// went on to install or build would fail there, or leave files behind.
namespace
{
struct TRun
{
    int Status = -1;
    std::string Output;
};

class TCommandScriptsTest : public ::testing::Test
{
protected:
    // Copies the command (relative to the project's folder) into the test's folder.
    void Copy(const std::string& relative)
    {
        const std::filesystem::path to = m_dir / relative;
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(std::string(TOLVEK_SOURCE_DIR) + "/" + relative, to);
    }

    // Runs the copied command with `words`: its status and its output (standard error apart).
    TRun Command(const std::string& relative, const std::vector<std::string>& words,
                 std::string* errors)
    {
        std::string command = "cd '" + m_dir.Path() + "' && ./" + relative;
        for (const std::string& word : words)
            command += " '" + word + "'";
        command += " 2>'" + (m_dir / "errors.txt") + "'";
        TRun run;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return run;
        char block[4096];
        size_t got = 0;
        while ((got = fread(block, 1, sizeof(block), pipe)) > 0)
            run.Output.append(block, got);
        const int status = pclose(pipe);
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        *errors = TReadFileBytes(m_dir / "errors.txt");
        std::error_code ignored;
        std::filesystem::remove(m_dir / "errors.txt", ignored);
        return run;
    }

    // Every file of the test's folder, relative to it.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.Path()))
            files.push_back(std::filesystem::relative(entry.path(), m_dir.Path()).string());
        std::sort(files.begin(), files.end());
        return files;
    }

    TTempDir m_dir;
};

struct THelpCase
{
    const char* Command;            // relative to the project's folder
    std::vector<std::string> Words; // the arguments, the help request among them
    std::vector<std::string> Shown; // what the help names: its usage line, then its arguments
};

TEST_F(TCommandScriptsTest, HelpSaysWhatTheCommandDoesAndBuildsNothing)
{
    const THelpCase cases[] = {
        {"run-client.sh",
         {"--help"},
         {"usage: ./run-client.sh [--window | --headless] [tolvek options...]\n", "\n  --window ",
          "\n  --headless ", "\n  tolvek options ", "tolvek --help", "\n  -h, --help "}},
        {"run-client.sh", {"--headless", "-h"}, {"usage: ./run-client.sh "}},
        {"run-tests.sh",
         {"--help"},
         {"usage: ./run-tests.sh [FILTER]\n", "\n  FILTER ", "\n  -h, --help "}},
        {"run-tests.sh", {"-h"}, {"usage: ./run-tests.sh "}},
        {"tools/stress-threads.sh", {"--help"}, {"usage: tools/stress-threads.sh "}},
        {"tools/make-sample-picture.sh",
         {"--help"},
         {"usage: tools/make-sample-picture.sh [FILE]\n", "--last-frame FILE", "\n  FILE ",
          "docs/sample-map.png", "\n  -h, --help "}},
    };
    for (const THelpCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.Command) + " " + c.Words.back());
        std::filesystem::remove_all(m_dir / "tools");
        for (const char* command : {"run-client.sh", "run-tests.sh"})
            std::filesystem::remove(m_dir / command);
        Copy(c.Command);
        const std::vector<std::string> before = Files();
        std::string errors;
        const TRun run = Command(c.Command, c.Words, &errors);
        EXPECT_EQ(0, run.Status) << run.Output;
        EXPECT_EQ("", errors);
        ASSERT_FALSE(c.Shown.empty());
        EXPECT_EQ(0u, run.Output.find(c.Shown[0])) << run.Output;
        for (const std::string& shown : c.Shown)
            EXPECT_NE(std::string::npos, run.Output.find(shown)) << shown << " in:\n" << run.Output;
        EXPECT_EQ(before, Files()) << "the command left files behind";
    }
}
} // namespace
