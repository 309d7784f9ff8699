#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/tools/TShellRun.h"

// run-tests.sh, the test command, on a small project of its own: the command and the scripts it
// runs (the set-up with one package that is there, the format check, the case counter, the
// include check) beside a CMake project of two GoogleTest programs, one labelled unit and one
// labelled threads, a header for the include check, and the include check registered as the
// project registers it. Each case a program runs writes its tree and name into runs.txt, so the
// test sees what each phase ran; the tree's name is the sanitizer the command asked for (the
// small project builds without one).
namespace
{
const char* const UNIT_TEST = R"(#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

namespace
{
void Ran(const char* name)
{
    std::ofstream(std::getenv("MINI_RUNS"), std::ios::app) << MINI_TREE << " " << name << "\n";
}
} // namespace

TEST(MiniUnitTest, Passes) { Ran("MiniUnitTest.Passes"); }
TEST(MiniUnitTest, AlsoPasses) { Ran("MiniUnitTest.AlsoPasses"); }
)";

const char* const THREADS_TEST = R"(#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

TEST(MiniThreadsTest, Passes)
{
    std::ofstream(std::getenv("MINI_RUNS"), std::ios::app) << MINI_TREE << " MiniThreadsTest.Passes\n";
}
)";

// The project: the threads program in both trees, the unit program and the include check in the
// AddressSanitizer tree only, as the project's own CMake does.
const char* const PROJECT = R"(cmake_minimum_required(VERSION 3.25)
project(mini CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
find_package(GTest REQUIRED)
enable_testing()
function(mini_test name label)
    add_executable(${name} mini/${name}.cpp)
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE MINI_TREE="${TOLVEK_SANITIZE}")
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES LABELS ${label}
                         ENVIRONMENT MINI_RUNS=${PROJECT_SOURCE_DIR}/runs.txt)
endfunction()
if(NOT TOLVEK_SANITIZE STREQUAL "tsan")
    mini_test(MiniTest unit)
    add_test(NAME tolvek_include_check
             COMMAND @PYTHON@ ${PROJECT_SOURCE_DIR}/tools/check-includes.py ${CMAKE_BINARY_DIR}
                     --compiler ${CMAKE_CXX_COMPILER} --jobs 1)
    set_tests_properties(tolvek_include_check PROPERTIES LABELS unit)
endif()
mini_test(MiniThreadsTest threads)
)";

// The one header of the project's folders: the include check's only file, formatted as the
// project's .clang-format wants it.
const char* const HEADER = "#pragma once\n"
                           "\n"
                           "// A thing of the small project.\n"
                           "struct SMiniThing\n"
                           "{\n"
                           "    int Value = 0;\n"
                           "};\n";

class TTestCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        for (const char* file :
             {"run-tests.sh", "setup.sh", ".clang-format", "tools/check-format.sh",
              "tools/count-test-cases.py", "tools/check-includes.py"})
        {
            std::filesystem::create_directories(std::filesystem::path(m_dir / file).parent_path());
            std::filesystem::copy_file(std::string(TOLVEK_SOURCE_DIR) + "/" + file, m_dir / file);
        }
        // The folders the format check and the include check read.
        for (const char* folder : {"bench", "client", "engine", "platform", "tests", "ui", "mini"})
            std::filesystem::create_directories(m_dir / folder);
        TWriteFileBytes(m_dir / "tools/packages.txt", "bash\n");
        std::string project = PROJECT;
        project.replace(project.find("@PYTHON@"), 8, TOLVEK_PYTHON3);
        TWriteFileBytes(m_dir / "CMakeLists.txt", project);
        TWriteFileBytes(m_dir / "mini/MiniTest.cpp", UNIT_TEST);
        TWriteFileBytes(m_dir / "mini/MiniThreadsTest.cpp", THREADS_TEST);
        TWriteFileBytes(m_dir / "engine/SMiniThing.h", HEADER);
    }

    // Runs the command with `filter` (none when empty) outside this test's own shard and filter:
    // its status and standard output, its standard error in `errors`.
    TShellRun Run(const std::string& filter, std::string* errors)
    {
        std::string command = "cd '" + m_dir.Path() +
                              "' && env -u GTEST_FILTER -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX "
                              "-u GTEST_SHARD_STATUS_FILE ./run-tests.sh";
        if (!filter.empty())
            command += " '" + filter + "'";
        TShellRun run = TRunShell(command + " 2>'" + (m_dir / "errors.txt") + "'");
        *errors = TReadFileBytes(m_dir / "errors.txt");
        return run;
    }

    // The cases that ran since the last look, sorted, and forgets them.
    std::vector<std::string> Ran()
    {
        std::vector<std::string> lines;
        std::istringstream text(TReadFileBytes(m_dir / "runs.txt"));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        std::filesystem::remove(m_dir / "runs.txt");
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // The command's own lines of standard output, those that say what a phase ran.
    static std::vector<std::string> Said(const std::string& output)
    {
        std::vector<std::string> lines;
        std::istringstream text(output);
        for (std::string line; std::getline(text, line);)
            if (line.rfind("run-tests.sh: ", 0) == 0)
                lines.push_back(line);
        return lines;
    }

    bool Exists(const std::string& relative) const
    {
        return std::filesystem::exists(m_dir / relative);
    }

    TTempDir m_dir;
};

// A filter that selects no test case and no file of the include check ends the command with
// status 1 once the AddressSanitizer tree is built, before any test runs and before the
// ThreadSanitizer tree is built.
TEST_F(TTestCommandTest, AFilterThatSelectsNothingEndsTheRunBeforeAnyTest)
{
    std::string errors;
    const TShellRun run = Run("NoSuchCase", &errors);
    EXPECT_EQ(1, run.Status) << run.Output << errors;
    EXPECT_NE(std::string::npos,
              ("\n" + errors)
                  .find("\nrun-tests.sh: no test case matches 'NoSuchCase' (GoogleTest filter "
                        "'*NoSuchCase*')\n"))
        << errors;
    EXPECT_TRUE(Exists("build/asan/CTestTestfile.cmake")) << run.Output;
    EXPECT_EQ(std::vector<std::string>(), Ran());
    EXPECT_EQ(std::string::npos, run.Output.find("tests passed")) << run.Output;
    EXPECT_FALSE(Exists("build/asan/include-check")) << "the include check ran";
    EXPECT_FALSE(Exists("build/tsan"));
}

// Each phase says how many cases it ran; a phase the filter selects no case of is skipped and
// said (the ThreadSanitizer tree is then not even built), and a filter that selects only files
// of the include check runs the include check alone.
TEST_F(TTestCommandTest, EachPhaseSaysWhatItRanAndAPhaseWithoutCasesIsSkipped)
{
    std::string errors;
    TShellRun run = Run("MiniUnit", &errors);
    EXPECT_EQ(0, run.Status) << run.Output << errors;
    EXPECT_EQ((std::vector<std::string>{
                  "run-tests.sh: AddressSanitizer: 2 test cases of 1 program passed, the include "
                  "check on 0 files",
                  "run-tests.sh: ThreadSanitizer: skipped, the filter 'MiniUnit' selects no test "
                  "case labelled threads"}),
              Said(run.Output))
        << run.Output;
    EXPECT_EQ(
        (std::vector<std::string>{"asan MiniUnitTest.AlsoPasses", "asan MiniUnitTest.Passes"}),
        Ran());
    EXPECT_FALSE(Exists("build/tsan"));

    // The header's name: the include check alone, as docs/testing.md's example runs it.
    run = Run("SMiniThing", &errors);
    EXPECT_EQ(0, run.Status) << run.Output << errors;
    EXPECT_EQ((std::vector<std::string>{
                  "run-tests.sh: AddressSanitizer: the include check alone passed, on 1 file",
                  "run-tests.sh: ThreadSanitizer: skipped, the filter 'SMiniThing' selects no "
                  "test case labelled threads"}),
              Said(run.Output))
        << run.Output;
    EXPECT_EQ(std::vector<std::string>(), Ran());
    EXPECT_NE(
        std::string::npos,
        TReadFileBytes(m_dir / "build/asan/include-check/passed.json").find("engine/SMiniThing.h"));
    EXPECT_FALSE(Exists("build/tsan"));

    // A threads case: both phases, each with its one case.
    run = Run("MiniThreads*", &errors);
    EXPECT_EQ(0, run.Status) << run.Output << errors;
    EXPECT_EQ((std::vector<std::string>{
                  "run-tests.sh: AddressSanitizer: 1 test case of 1 program passed, the include "
                  "check on 0 files",
                  "run-tests.sh: ThreadSanitizer: 1 test case of 1 program passed"}),
              Said(run.Output))
        << run.Output;
    EXPECT_EQ(
        (std::vector<std::string>{"asan MiniThreadsTest.Passes", "tsan MiniThreadsTest.Passes"}),
        Ran());
}

// Without a filter every case runs in its phases, and each phase says how many.
TEST_F(TTestCommandTest, WithoutAFilterEachPhaseSaysHowManyCasesRan)
{
    std::string errors;
    const TShellRun run = Run("", &errors);
    EXPECT_EQ(0, run.Status) << run.Output << errors;
    EXPECT_EQ((std::vector<std::string>{
                  "run-tests.sh: AddressSanitizer: 3 test cases of 2 programs passed, the include "
                  "check on 1 file",
                  "run-tests.sh: ThreadSanitizer: 1 test case of 1 program passed"}),
              Said(run.Output))
        << run.Output;
    EXPECT_EQ(
        (std::vector<std::string>{"asan MiniThreadsTest.Passes", "asan MiniUnitTest.AlsoPasses",
                                  "asan MiniUnitTest.Passes", "tsan MiniThreadsTest.Passes"}),
        Ran());
}
} // namespace
