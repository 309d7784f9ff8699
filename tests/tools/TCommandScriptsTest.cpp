#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/tools/TShellRun.h"

// The project's commands asked for their help: run-client.sh, run-tests.sh,
// tools/stress-threads.sh, tools/fuzz.sh and tools/make-sample-picture.sh print what they do and
// their arguments and end with status 0, installing, building and running nothing. Each runs as a
// copy in a folder of its own, with only the files it reads before it installs anything beside it
// (run-client.sh: the client's table of options), without the set-up script or anything else of
// the project: a command that went on to install or build would fail there, or leave files behind.
namespace
{
// The table of the client's options, which run-client.sh reads to check their values.
const char* const OPTION_TABLE = "client/gameios/host/SAppLaunchOptionTable.inc";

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

    // Runs the copied command with `words`, without a display: its status and its output
    // (standard error apart).
    TShellRun Command(const std::string& relative, const std::vector<std::string>& words,
                      std::string* errors)
    {
        std::string command =
            "cd '" + m_dir.Path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY ./" + relative;
        for (const std::string& word : words)
            command += " '" + word + "'";
        command += " 2>'" + (m_dir / "errors.txt") + "'";
        TShellRun run = TRunShell(command);
        *errors = TReadFileBytes(m_dir / "errors.txt");
        std::error_code ignored;
        std::filesystem::remove(m_dir / "errors.txt", ignored);
        return run;
    }

    // Empties the test's folder and copies the command alone into it (none where `relative` is
    // empty), with what it reads before it installs anything; the folder's files then.
    std::vector<std::string> CopyAlone(const std::string& relative)
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
            std::filesystem::remove_all(entry.path());
        if (relative.empty())
            return Files();
        Copy(relative);
        if (relative == "run-client.sh")
            Copy(OPTION_TABLE);
        return Files();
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

// The first line of `text`, without its line feed.
std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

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
        {"tools/stress-threads.sh",
         {"--help"},
         {"usage: tools/stress-threads.sh ", "\n  --repeat N ", "\n  -R REGEX ", "\n  -E REGEX ",
          "\n  -h, --help "}},
        {"tools/fuzz.sh",
         {"--help"},
         {"usage: tools/fuzz.sh TARGET|all [SECONDS]\n", "\n  TARGET ", "\n  all ", "\n  SECONDS ",
          "\n  -h, --help "}},
        {"tools/make-sample-picture.sh",
         {"--help"},
         {"usage: tools/make-sample-picture.sh [FILE]\n", "--last-frame FILE", "\n  FILE ",
          "docs/sample-map.png", "\n  -h, --help "}},
    };
    for (const THelpCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.Command) + " " + c.Words.back());
        const std::vector<std::string> before = CopyAlone(c.Command);
        std::string errors;
        const TShellRun run = Command(c.Command, c.Words, &errors);
        EXPECT_EQ(0, run.Status) << run.Output;
        EXPECT_EQ("", errors);
        ASSERT_FALSE(c.Shown.empty());
        EXPECT_EQ(0u, run.Output.find(c.Shown[0])) << run.Output;
        for (const std::string& shown : c.Shown)
            EXPECT_NE(std::string::npos, run.Output.find(shown)) << shown << " in:\n" << run.Output;
        EXPECT_EQ(before, Files()) << "the command left files behind";
    }
}

struct TRefusalCase
{
    const char* Command;            // relative to the project's folder
    std::vector<std::string> Words; // the arguments
    int Status;                     // the command's status
    const char* Error;              // its first line on standard error, the usage after it
};

// Arguments a command cannot take end it at once with status 2 and what is wrong, before it
// installs, builds or runs anything (a copy alone in its folder would fail at its first step).
// run-client.sh refuses the client's options with a value the client would refuse, in the
// client's words, and what a run cannot do: the client's version, a window without a display.
TEST_F(TCommandScriptsTest, BadArgumentsEndTheCommandBeforeItInstallsOrBuilds)
{
    const TRefusalCase cases[] = {
        {"run-client.sh", {"--bogus"}, 2, "run-client.sh: unknown argument '--bogus'"},
        {"run-client.sh", {"--headless", "extra"}, 2, "run-client.sh: unknown argument 'extra'"},
        {"run-client.sh", {"--frames"}, 2, "run-client.sh: --frames needs a value"},
        {"run-client.sh", {"--frames", ""}, 2, "run-client.sh: --frames needs a value"},
        {"run-client.sh",
         {"--frames", "abc"},
         2,
         "run-client.sh: --frames needs a whole number, not 'abc'"},
        {"run-client.sh",
         {"--headless", "--time-limit", "-1"},
         2,
         "run-client.sh: --time-limit needs a whole number, not '-1'"},
        {"run-client.sh",
         {"--frames", "4294967296"},
         2,
         "run-client.sh: --frames needs a whole number, not '4294967296'"},
        {"run-client.sh", {"--driver", "nope"}, 2, "run-client.sh: unknown driver 'nope'"},
        {"run-client.sh",
         {"--driver", "headless|sdl"},
         2,
         "run-client.sh: unknown driver 'headless|sdl'"},
        {"run-client.sh",
         {"--frames", "x", "--driver", "y"},
         2,
         "run-client.sh: unknown driver 'y'"},
        {"run-client.sh",
         {"--version"},
         2,
         "run-client.sh: --version is no option of a run (the client built here answers it: "
         "build/release/client/gameios/program/tolvek --version)"},
        {"run-client.sh",
         {"--window"},
         2,
         "run-client.sh: --window needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is "
         "set (--headless runs without one)"},
        {"run-tests.sh", {"--bogus"}, 2, "run-tests.sh: unknown option '--bogus'"},
        {"run-tests.sh", {"-v"}, 2, "run-tests.sh: unknown option '-v'"},
        {"run-tests.sh",
         {"SPakfileTest", "SPathTest"},
         2,
         "run-tests.sh: one FILTER at most, not 2: join GoogleTest patterns with ':'"},
        {"tools/stress-threads.sh",
         {"--bogus"},
         2,
         "stress-threads.sh: unknown argument '--bogus'"},
        {"tools/stress-threads.sh", {"-R"}, 2, "stress-threads.sh: -R needs a regular expression"},
        {"tools/fuzz.sh", {"--bogus"}, 2, "fuzz.sh: no target '--bogus' (targets: )"},
        {"tools/fuzz.sh", {}, 2, "fuzz.sh: a TARGET or all is needed"},
        {"tools/fuzz.sh",
         {"all", "soon"},
         2,
         "fuzz.sh: SECONDS needs a whole number above 0, not 'soon'"},
    };
    for (const TRefusalCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.Command) + " " + (c.Words.empty() ? "" : c.Words.front()));
        const std::vector<std::string> before = CopyAlone(c.Command);
        std::string errors;
        const TShellRun run = Command(c.Command, c.Words, &errors);
        EXPECT_EQ(c.Status, run.Status) << errors;
        EXPECT_EQ("", run.Output);
        EXPECT_EQ(c.Error, FirstLine(errors)) << errors;
        EXPECT_NE(std::string::npos, errors.find("\nusage: ")) << errors;
        EXPECT_EQ(before, Files()) << "the command left files behind";
    }
}

// run-client.sh refuses a value of the client's options as the client itself refuses it: the
// same first line, after the script's name, and the same status, for every kind of value the
// client's table holds and for the order in which the client checks them.
TEST_F(TCommandScriptsTest, RunClientRefusesAValueAsTheClientDoes)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--frames", "abc"},
        {"--frames", "12x"},
        {"--frames", ""},
        {"--time-limit", "-1"},
        {"--time-limit", "99999999999"},
        {"--time-limit", "4294967296"},
        {"--driver", "nope"},
        {"--driver", "sdl|headless"},
        {"--driver", ""},
        {"--frames", "x", "--driver", "y"},
        {"--time-limit", "x", "--frames", "y"},
        {"--frames", "1", "--frames", "z"},
        {"--last-frame"},
    };
    CopyAlone("run-client.sh");
    for (const std::vector<std::string>& words : cases)
    {
        std::string shown;
        for (const std::string& word : words)
            shown += " '" + word + "'";
        SCOPED_TRACE(shown);
        const std::string clientErrors = m_dir / "client-errors.txt";
        const TShellRun client = TRunShell("'" + std::string(TOLVEK_PROGRAM) + "'" + shown +
                                           " 2>'" + clientErrors + "'");
        std::string errors;
        const TShellRun script = Command("run-client.sh", words, &errors);
        EXPECT_EQ(2, client.Status);
        EXPECT_EQ(client.Status, script.Status) << errors;
        EXPECT_EQ("run-client.sh: " + FirstLine(TReadFileBytes(clientErrors)), FirstLine(errors));
    }
}

struct THelperCase
{
    const char* Name;             // as the docs name it
    std::string Path;             // a script relative to the project's folder, or a program
    bool Script;                  // run as a copy alone in the test's folder
    const char* HelpStart;        // how its help begins on standard output
    std::vector<std::string> Bad; // arguments it cannot take
    const char* Line;             // the line of standard error that says so
};

// Every helper script and program the documentation names answers --help on standard output
// with status 0, and names an argument it cannot take on standard error with status 2, doing
// nothing else: a script runs as a copy alone in the test's folder, a program there as its
// working folder, and neither leaves a file behind.
TEST_F(TCommandScriptsTest, EveryHelperAnswersHelpAndNamesABadArgument)
{
    std::vector<THelperCase> cases = {
        {"setup.sh",
         "setup.sh",
         true,
         "usage: ./setup.sh\n",
         {"--bogus"},
         "setup.sh: unknown argument '--bogus'"},
        {"check-format.sh",
         "tools/check-format.sh",
         true,
         "usage: tools/check-format.sh\n",
         {"extra"},
         "check-format.sh: unknown argument 'extra'"},
        {"check-includes.py",
         "tools/check-includes.py",
         true,
         "usage: check-includes.py BUILD_DIR ",
         {"--bogus"},
         "check-includes.py: error: unrecognized arguments: --bogus"},
        {"check-includes.py",
         "tools/check-includes.py",
         true,
         "usage: check-includes.py BUILD_DIR ",
         {},
         "check-includes.py: error: a BUILD_DIR is needed"},
        {"count-test-cases.py",
         "tools/count-test-cases.py",
         true,
         "usage: count-test-cases.py BUILD ",
         {"--bogus"},
         "count-test-cases.py: error: unrecognized arguments: --bogus"},
        {"http_test_server.py",
         "tools/http_test_server.py",
         true,
         "usage: http_test_server.py ROOT LOG [SWITCHES]\n",
         {"--bogus"},
         "http_test_server.py: error: unrecognized arguments: --bogus"},
        {"http_test_server.py",
         "tools/http_test_server.py",
         true,
         "usage: http_test_server.py ROOT LOG [SWITCHES]\n",
         {},
         "http_test_server.py: error: ROOT and LOG are needed"},
        {"make-sample-picture.sh",
         "tools/make-sample-picture.sh",
         true,
         "usage: tools/make-sample-picture.sh [FILE]\n",
         {"--bogus"},
         "make-sample-picture.sh: unknown option '--bogus'"},
        {"make-sample-picture.sh",
         "tools/make-sample-picture.sh",
         true,
         "usage: tools/make-sample-picture.sh [FILE]\n",
         {"a.png", "b.png"},
         "make-sample-picture.sh: one FILE at most, not 2"},
        {"fuzz.sh",
         "tools/fuzz.sh",
         true,
         "usage: tools/fuzz.sh ",
         {"all", "-5"},
         "fuzz.sh: SECONDS needs a whole number above 0, not '-5'"},
        {"stress-threads.sh",
         "tools/stress-threads.sh",
         true,
         "usage: tools/stress-threads.sh ",
         {"--repeat"},
         "stress-threads.sh: --repeat needs a value"},
        {"run-tests.sh",
         "run-tests.sh",
         true,
         "usage: ./run-tests.sh ",
         {"--bogus"},
         "run-tests.sh: unknown option '--bogus'"},
        {"run-client.sh",
         "run-client.sh",
         true,
         "usage: ./run-client.sh ",
         {"--bogus"},
         "run-client.sh: unknown argument '--bogus'"},
        {"still-screen-pair.sh",
         "bench/client/gameios/still-screen-pair.sh",
         true,
         "usage: bench/client/gameios/still-screen-pair.sh BUILD [SECONDS]\n",
         {"no-build"},
         "still-screen-pair.sh: BUILD 'no-build' is no folder"},
        {"still-screen-pair.sh",
         "bench/client/gameios/still-screen-pair.sh",
         true,
         "usage: bench/client/gameios/still-screen-pair.sh BUILD [SECONDS]\n",
         {".", "soon"},
         "still-screen-pair.sh: SECONDS needs a whole number above 0, not 'soon'"},
        {"still-screen-pair.sh",
         "bench/client/gameios/still-screen-pair.sh",
         true,
         "usage: bench/client/gameios/still-screen-pair.sh BUILD [SECONDS]\n",
         {"--bogus"},
         "still-screen-pair.sh: unknown option '--bogus'"},
        {"still-screen-ratio.sh",
         "bench/client/gameios/still-screen-ratio.sh",
         true,
         "usage: bench/client/gameios/still-screen-ratio.sh ",
         {"0.1"},
         "still-screen-ratio.sh: CLIENT_CORES, REPLAY_LINE and CAPTURE_LINE are needed, not 1 "
         "arguments"},
        {"table_reference.py",
         "bench/engine/base/table_reference.py",
         true,
         "usage: table_reference.py [-h]\n",
         {"--bogus"},
         "table_reference.py: error: unrecognized arguments: --bogus"},
        {"tolvek",
         TOLVEK_PROGRAM,
         false,
         "usage: tolvek ",
         {"--bogus"},
         "unknown argument '--bogus'"},
        {"tolvek_sample_data",
         TOLVEK_SAMPLE_DATA,
         false,
         "usage: tolvek_sample_data ",
         {"--bogus", "http://127.0.0.1:1/"},
         "tolvek_sample_data: unknown option '--bogus'"},
        {"fake_game_server",
         FAKE_GAME_SERVER,
         false,
         "usage: fake_game_server ",
         {"--bogus"},
         "fake_game_server: unknown argument '--bogus'"},
        {"cegui_probe",
         CEGUI_PROBE,
         false,
         "usage: cegui_probe ",
         {"--bogus"},
         "cegui_probe: unknown option '--bogus'"},
        {"cegui_probe",
         CEGUI_PROBE,
         false,
         "usage: cegui_probe ",
         {"--curves", "many"},
         "cegui_probe: --curves needs a whole number from 1 to 1000000, not 'many'"},
        {"ui_probe",
         UI_PROBE,
         false,
         "usage: ui_probe ",
         {"--bogus"},
         "ui_probe: unknown option '--bogus'"},
        {"ui_probe",
         UI_PROBE,
         false,
         "usage: ui_probe ",
         {"start"},
         "ui_probe: start takes <folder> [<width> <height>]"},
        {"layout_dump",
         LAYOUT_DUMP,
         false,
         "usage: layout_dump [--code-page NAME] [FILE]\n",
         {"--bogus"},
         "layout_dump: unknown option '--bogus'"},
        {"layout_dump",
         LAYOUT_DUMP,
         false,
         "usage: layout_dump [--code-page NAME] [FILE]\n",
         {"--code-page"},
         "layout_dump: --code-page needs a NAME"},
        {"tag_dump",
         TAG_DUMP,
         false,
         "usage: tag_dump [--filter TYPE FORMAT]... [TEXT]\n",
         {"--bogus"},
         "tag_dump: unknown option '--bogus'"},
        {"tag_dump",
         TAG_DUMP,
         false,
         "usage: tag_dump [--filter TYPE FORMAT]... [TEXT]\n",
         {"--filter", "one", "%s"},
         "tag_dump: --filter needs a whole number as TYPE, not 'one'"},
    };
#ifdef TOLVEK_FRAME_REPLAY
    // The benchmark programs: the library answers for the Google Benchmark ones, each with the
    // project's entry point.
    cases.push_back({"tolvek_frame_replay",
                     TOLVEK_FRAME_REPLAY,
                     false,
                     "usage: tolvek_frame_replay CAPTURE [SECONDS]\n",
                     {"capture", "0"},
                     "tolvek_frame_replay: SECONDS needs a number above 0, not '0'"});
    cases.push_back({"tolvek_base_bench",
                     TOLVEK_BASE_BENCH,
                     false,
                     "benchmark [--benchmark_",
                     {"--bogus"},
                     TOLVEK_BASE_BENCH ": error: unrecognized command-line flag: --bogus"});
#endif
    for (const THelperCase& c : cases)
    {
        // The Python scripts run as the docs start them, through Debian's interpreter.
        const bool python = c.Path.size() > 3 && c.Path.compare(c.Path.size() - 3, 3, ".py") == 0;
        const std::string command = !c.Script ? "'" + c.Path + "'"
                                    : python  ? std::string("'") + TOLVEK_PYTHON3 + "' " + c.Path
                                              : "./" + c.Path;
        const auto run = [&](const std::vector<std::string>& words, std::string* errors)
        {
            std::string line =
                "cd '" + m_dir.Path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY " + command;
            for (const std::string& word : words)
                line += " '" + word + "'";
            const TShellRun shown =
                TRunShell(line + " </dev/null 2>'" + (m_dir / "errors.txt") + "'");
            *errors = TReadFileBytes(m_dir / "errors.txt");
            std::filesystem::remove(m_dir / "errors.txt");
            return shown;
        };
        std::string shown;
        for (const std::string& word : c.Bad)
            shown += " " + word;
        SCOPED_TRACE(std::string(c.Name) + shown);
        const std::vector<std::string> before = CopyAlone(c.Script ? c.Path : "");
        std::string errors;
        const TShellRun help = run({"--help"}, &errors);
        EXPECT_EQ(0, help.Status) << errors;
        EXPECT_EQ(0u, help.Output.find(c.HelpStart)) << help.Output;
        EXPECT_EQ("", errors);
        const TShellRun bad = run(c.Bad, &errors);
        EXPECT_EQ(2, bad.Status) << errors;
        EXPECT_EQ("", bad.Output);
        EXPECT_NE(std::string::npos, ("\n" + errors).find("\n" + std::string(c.Line) + "\n"))
            << errors;
        EXPECT_EQ(before, Files()) << "the helper left files behind";
    }
}

// The include check asked about a folder that is no configured build says so in one line.
TEST_F(TCommandScriptsTest, IncludeCheckNamesAMissingBuildFolder)
{
    Copy("tools/check-includes.py");
    std::string errors;
    const TShellRun run = Command("tools/check-includes.py", {m_dir / "no-build"}, &errors);
    EXPECT_EQ(2, run.Status) << errors;
    EXPECT_NE(std::string::npos,
              errors.find("check-includes.py: error: no " + (m_dir / "no-build") +
                          "/compile_commands.json: give a configured build folder"))
        << errors;
    EXPECT_EQ(std::string::npos, errors.find("Traceback")) << errors;
}

// The client's options (those of its usage line) pass run-client.sh's check with a value the
// client takes (the first of a few that the client, started without a bundle, refuses for the
// bundle alone), and --window with a display: with each, the copy goes on to its first step, the
// set-up script, which its folder lacks.
TEST_F(TCommandScriptsTest, RunClientPassesEveryOptionOfTheClientsUsage)
{
    CopyAlone("run-client.sh");
    const std::string program = std::string("'") + TOLVEK_PROGRAM + "'";
    const TShellRun help = TRunShell(program + " --help");
    ASSERT_EQ(0, help.Status);
    const std::string usage = help.Output.substr(0, help.Output.find('\n'));
    std::vector<std::string> options;
    for (size_t at = usage.find("[--"); at != std::string::npos; at = usage.find("[--", at + 1))
        options.push_back(usage.substr(at + 1, usage.find_first_of(" ]", at) - at - 1));
    ASSERT_FALSE(options.empty()) << usage;
    for (const std::string& option : options)
    {
        std::string value;
        for (const char* candidate : {"headless", "0", "some-file"})
        {
            const TShellRun client = TRunShell(program + " " + option + " '" + candidate +
                                               "' --bundle '" + (m_dir / "no-bundle") +
                                               "' --data-root '" + (m_dir / "no-data") + "' 2>&1");
            if (client.Status == 1 && client.Output.find("Bundle not found: ") == 0)
            {
                value = candidate;
                break;
            }
        }
        ASSERT_NE("", value) << option << ": the client takes none of the values tried";
        std::string errors;
        const TShellRun run = Command("run-client.sh", {"--headless", option, value}, &errors);
        EXPECT_NE(2, run.Status) << option << ": " << errors;
        EXPECT_NE(std::string::npos, errors.find("setup.sh")) << option << ": " << errors;
    }
    const TShellRun run = TRunShell("cd '" + m_dir.Path() +
                                    "' && DISPLAY=:99 ./run-client.sh --window 2>&1 >/dev/null");
    EXPECT_NE(2, run.Status) << run.Output;
    EXPECT_NE(std::string::npos, run.Output.find("setup.sh")) << run.Output;
}

// The count the test commands use to refuse a filter that selects nothing, taken from this
// build's own test program.
TEST_F(TCommandScriptsTest, CaseCounterCountsWhatAFilterSelects)
{
    const std::pair<const char*, const char*> cases[] = {
        {"*CaseCounterCountsWhatAFilterSelects*", "1\n"},
        {"*CaseCounterCountsWhatAFilterSelects*:*IncludeCheckNamesAMissingBuildFolder*", "2\n"},
        {"*SSpinlockNoSuchCase*", "0\n"},
    };
    for (const auto& c : cases)
    {
        const std::string command = std::string("GTEST_FILTER='") + c.first + "' '" +
                                    TOLVEK_PYTHON3 + "' '" + TOLVEK_SOURCE_DIR +
                                    "/tools/count-test-cases.py' '" + TOLVEK_BUILD_DIR +
                                    "' -R '^tolvek_command_scripts_tests'";
        const TShellRun run = TRunShell(command);
        EXPECT_EQ(0, run.Status) << c.first;
        EXPECT_EQ(c.second, run.Output) << c.first;
    }
}
// The still-screen pair's ratio, from the lines its runs print: a replay that kept the client's
// frame rate gives the ratio; one that fell behind, or lines without their figures, give none.
TEST_F(TCommandScriptsTest, StillScreenRatioRefusesAReplayThatDidNotKeepTheClientsRate)
{
    const std::string command = "bench/client/gameios/still-screen-ratio.sh";
    Copy(command);
    const std::string capture = "frame capture: 9 calls before the frame, 40 in it, 22222 us a "
                                "frame, written to role-list.frame";
    const auto replay = [](const char* rate)
    {
        return std::string("frame replay: 9 calls before the frame, 40 in it; 450 frames in "
                           "10.00 s (") +
               rate + " a second); CPU 1.000 s, 0.100 cores";
    };
    struct TCase
    {
        std::vector<std::string> Words;
        int Status;
        const char* Output;
        const char* Error;
    };
    const TCase cases[] = {
        {{"0.087", replay("45.3"), capture},
         0,
         "client / replay: 0.087 / 0.100 cores = 0.87x\n",
         ""},
        {{"0.087", replay("20.0"), capture},
         1,
         "",
         "still-screen-ratio.sh: the replay ran at 20.0 frames a second, the client at 45.0: no "
         "ratio, the replay did not keep the client's frame rate\n"},
        {{"0.087", replay("46.5"), capture},
         1,
         "",
         "still-screen-ratio.sh: the replay ran at 46.5 frames a second, the client at 45.0: no "
         "ratio, the replay did not keep the client's frame rate\n"},
        {{"0.087", replay("45.3"), ""},
         1,
         "",
         "still-screen-ratio.sh: no frame rate or CPU time of the client, the capture or the "
         "replay\n"},
        {{"0.087", "frame replay: broken", capture},
         1,
         "",
         "still-screen-ratio.sh: no frame rate or CPU time of the client, the capture or the "
         "replay\n"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Words[1]);
        std::string errors;
        const TShellRun run = Command(command, c.Words, &errors);
        EXPECT_EQ(c.Status, run.Status);
        EXPECT_EQ(c.Output, run.Output);
        EXPECT_EQ(c.Error, errors);
    }
}
} // namespace
