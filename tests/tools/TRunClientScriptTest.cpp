#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/tools/TProgramRun.h"

// run-client.sh's whole run in a clone of its own: the script, the set-up script (with one
// package, which is there), the client's table of options and the update server, beside a
// release tree whose programs are this build's client, sample data writer and fake game server.
// The build step finds them built: the clone's `cmake` (first on PATH) does nothing. Everything
// else is the script's own run: its servers, its sample data, the client into the sample map,
// the client log. Without a sound device; SDL's libraries leak a block of D-Bus's when a window
// cannot be opened, which the leak check is told to leave out.
namespace
{
class TRunClientScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        for (const char* file :
             {"run-client.sh", "setup.sh", "client/gameios/host/SAppLaunchOptionTable.inc",
              "tools/http_test_server.py"})
            Copy(std::string(TOLVEK_SOURCE_DIR) + "/" + file, file);
        TWriteFileBytes(m_dir / "tools/packages.txt", "bash\n");
        Link(TOLVEK_PROGRAM, "build/release/client/gameios/program/tolvek");
        Link(TOLVEK_SAMPLE_DATA, "build/release/tools/tolvek_sample_data");
        Link(FAKE_GAME_SERVER, "build/release/tools/fake_game_server");
        std::filesystem::create_directories(m_dir / "stub");
        TWriteFileBytes(m_dir / "stub/cmake", "#!/bin/sh\nexit 0\n");
        std::filesystem::permissions(m_dir / "stub/cmake", std::filesystem::perms::owner_all);
        TWriteFileBytes(m_dir / "lsan.supp", "leak:libdbus-1.so\n");
        // A display no server answers at: SDL cannot open a window there.
        for (int number = 90; m_display.empty() && number < 200; ++number)
            if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
                m_display = ":" + std::to_string(number);
        ASSERT_FALSE(m_display.empty());
    }

    void Copy(const std::string& from, const std::string& relative)
    {
        std::filesystem::create_directories(std::filesystem::path(m_dir / relative).parent_path());
        std::filesystem::copy_file(from, m_dir / relative);
    }

    void Link(const std::string& to, const std::string& relative)
    {
        std::filesystem::create_directories(std::filesystem::path(m_dir / relative).parent_path());
        std::filesystem::create_symlink(to, m_dir / relative);
    }

    // The script's environment: the test's, without its display, its video driver, its shard
    // and filter, the stub first on PATH, with `display` as the display when it is given.
    std::vector<std::string> Environment(bool display) const
    {
        std::vector<std::string> variables;
        std::string path;
        std::string lsan;
        for (char** variable = environ; *variable != nullptr; ++variable)
        {
            const std::string text = *variable;
            const std::string name = text.substr(0, text.find('='));
            if (name == "PATH")
                path = text.substr(5);
            else if (name == "LSAN_OPTIONS")
                lsan = text.substr(13) + ":";
            else if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "SDL_VIDEODRIVER" &&
                     name.rfind("GTEST_", 0) != 0)
                variables.push_back(text);
        }
        variables.push_back("PATH=" + (m_dir / "stub") + ":" + path);
        variables.push_back("LSAN_OPTIONS=" + lsan + "suppressions=" + (m_dir / "lsan.supp"));
        variables.push_back("ALSOFT_DRIVERS=null");
        if (display)
            variables.push_back("DISPLAY=" + m_display);
        return variables;
    }

    // Starts the script with `words` from the clone's folder, its output into `name`.out and
    // `name`.err; its id.
    pid_t Start(const std::vector<std::string>& words, bool display, const std::string& name)
    {
        std::vector<std::string> command = {
            "/bin/sh", "-c", "cd \"$0\" && exec ./run-client.sh \"$@\"", m_dir.Path()};
        command.insert(command.end(), words.begin(), words.end());
        return TSpawnProgram(command, m_dir / (name + ".out"), m_dir / (name + ".err"),
                             Environment(display));
    }

    // Waits for the run started as `name`: what it showed.
    TProgramRun End(pid_t child, const std::string& name)
    {
        TProgramRun run;
        run.Status = TWaitForEnd(child, TPROGRAM_DEADLINE_SECONDS, &run.TimedOut);
        run.Out = TReadFileBytes(m_dir / (name + ".out"));
        run.Err = TReadFileBytes(m_dir / (name + ".err"));
        return run;
    }

    TProgramRun Run(const std::vector<std::string>& words, bool display, const std::string& name)
    {
        return End(Start(words, display, name), name);
    }

    TTempDir m_dir;
    std::string m_display;
};

// "Sample data: <folder> (update ..." and "Client log: <clone>/<folder>/data/gameclient.log", the
// lines a run prints of the folder it took.
void ExpectFolder(const TProgramRun& run, const std::string& clone, const std::string& folder)
{
    const std::string out = "\n" + run.Out;
    EXPECT_NE(std::string::npos, out.find("\nSample data: " + folder + " (update 127.0.0.1:"))
        << run.Seen();
    EXPECT_NE(std::string::npos,
              out.find("\nClient log: " + clone + "/" + folder + "/data/gameclient.log\n"))
        << run.Seen();
}

// --window insists on a window: where SDL cannot open one, the run ends there with status 1 and
// the client's line, where a run without either option goes on without a display into the map.
TEST_F(TRunClientScriptTest, WindowInsistsWhereARunWithoutItFallsBack)
{
    const TProgramRun insisted = Run({"--window"}, true, "window");
    EXPECT_EQ(1, insisted.Status) << insisted.Seen();
    EXPECT_NE(std::string::npos, ("\n" + insisted.Err).find("\nWindow cannot be opened: "))
        << insisted.Seen();
    EXPECT_EQ(std::string::npos, insisted.Err.find("running without a display")) << insisted.Seen();
    EXPECT_EQ(std::string::npos, insisted.Out.find("Sample: entered map")) << insisted.Seen();
    ExpectFolder(insisted, m_dir.Path(), "build/release/sample");

    const TProgramRun fellBack = Run({}, true, "auto");
    EXPECT_EQ(0, fellBack.Status) << fellBack.Seen();
    EXPECT_NE(std::string::npos,
              fellBack.Err.find("\nrun-client.sh: no window; running without a display\n"))
        << fellBack.Seen();
    EXPECT_NE(std::string::npos, fellBack.Out.find("Sample: NPC Keeper on screen at "))
        << fellBack.Seen();
    ExpectFolder(fellBack, m_dir.Path(), "build/release/sample");
}

// A run started while another goes on in the same clone takes a folder of its own and leaves the
// other's alone: the first run (held still by the test once it named its folder, so that it is
// certain to last) ends as it would alone and prints its own log. The next run, once both ended,
// removes their folders and takes the first again.
TEST_F(TRunClientScriptTest, TwoRunsInOneCloneEachKeepAFolderOfTheirOwn)
{
    const pid_t first = Start({"--headless"}, false, "first");
    ASSERT_TRUE(TWaitForText(m_dir / "first.out", "Sample data: build/release/sample (", first,
                             TPROGRAM_DEADLINE_SECONDS))
        << TReadFileBytes(m_dir / "first.out") << TReadFileBytes(m_dir / "first.err");
    // The script stops where it is; what it started goes on, and its folder stays held.
    ASSERT_EQ(0, kill(first, SIGSTOP));
    const TProgramRun second = Run({"--window"}, true, "second");
    ASSERT_EQ(0, kill(first, SIGCONT));
    EXPECT_EQ(1, second.Status) << second.Seen();
    ExpectFolder(second, m_dir.Path(), "build/release/sample-2");

    const TProgramRun run = End(first, "first");
    EXPECT_EQ(0, run.Status) << run.Seen();
    ExpectFolder(run, m_dir.Path(), "build/release/sample");
    EXPECT_NE(std::string::npos, run.Out.find("Sample: NPC Keeper on screen at ")) << run.Seen();
    EXPECT_NE(std::string::npos, TReadFileBytes(m_dir / "build/release/sample/data/gameclient.log")
                                     .find("Sample: entered map sample"));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "build/release/sample-2/data"));

    const TProgramRun third = Run({"--window"}, true, "third");
    EXPECT_EQ(1, third.Status) << third.Seen();
    ExpectFolder(third, m_dir.Path(), "build/release/sample");
    EXPECT_FALSE(std::filesystem::exists(m_dir / "build/release/sample-2"));
}
} // namespace
