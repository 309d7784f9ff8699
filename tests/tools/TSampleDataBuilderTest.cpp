#include "tools/TSampleDataBuilder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/launcher/SPlatformLauncherSound.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/tools/TShellRun.h"

extern char** environ;

// The sample's mini-game sounds are where the launcher loads them from and play on the launcher
// screen's players.
TEST(TSampleDataBuilderTest, TheMiniGameSoundsPlayOnTheLauncherScreensPlayers)
{
    const auto sounds = TSampleDataBuilder::LauncherSounds();
    std::vector<std::string> paths;
    for (const auto& sound : sounds)
    {
        SCOPED_TRACE(sound.first);
        paths.push_back(sound.first);
        SPlatformAudioStreamDescription format;
        std::vector<uint8_t> pcm;
        std::string error;
        ASSERT_EQ(1, SPlatformLauncherSound::ParseWav(sound.second, &format, &pcm, &error))
            << error;
        EXPECT_EQ(1u, format.channelsPerFrame);
        EXPECT_EQ(16u, format.bitsPerChannel);
        const double seconds = static_cast<double>(pcm.size() / 2) / format.sampleRate;
        EXPECT_GT(seconds, 0.02);
        EXPECT_LT(seconds, 1.0);
        // Audible: some sample reaches a quarter of full scale.
        int32_t loudest = 0;
        for (size_t i = 0; i + 1 < pcm.size(); i += 2)
        {
            int16_t sample = 0;
            std::memcpy(&sample, &pcm[i], sizeof(sample));
            loudest = std::max(loudest, std::abs(static_cast<int32_t>(sample)));
        }
        EXPECT_GT(loudest, 8192);
    }
    EXPECT_EQ((std::vector<std::string>{"resbase/sounds/xt_game_click.wav",
                                        "resbase/sounds/xt_game_exp.wav",
                                        "resbase/sounds/xt_game_vocie.wav"}),
              paths);
}

// An empty output folder would put the bundle and the update server's folder at the file
// system's root, and a line break in the base URL would write keys of its own into the bundle's
// launcher.cfg: both are refused, by the builder and by the program, and nothing is written.
TEST(TSampleDataBuilderTest, AnEmptyFolderAndABaseUrlWithALineBreakAreRefused)
{
    TTempDir dir;
    const std::string folder = dir / "sample";
    const std::string url = "http://127.0.0.1:1/";
    const struct
    {
        std::string root;
        std::string url;
        const char* error;
    } cases[] = {
        {"", url,
         "no output folder: an empty one would put bundle and server at the file system's root"},
        {folder, url + "\r\nSvrLsUrl=http://127.0.0.1:2/",
         "the base URL holds a line break, which would write more keys into launcher.cfg"},
        {folder, url + "\nx",
         "the base URL holds a line break, which would write more keys into "
         "launcher.cfg"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.root + " " + c.url);
        std::string error;
        EXPECT_EQ(0, TSampleDataBuilder::Build(c.root, c.url, &error));
        EXPECT_EQ(c.error, error);
        EXPECT_FALSE(std::filesystem::exists(folder));
#ifdef TOLVEK_SAMPLE_DATA
        // The program says so on standard error and ends with status 2.
        std::vector<std::string> words = {TOLVEK_SAMPLE_DATA, c.root, c.url};
        std::vector<char*> arguments;
        for (std::string& word : words)
            arguments.push_back(word.data());
        arguments.push_back(nullptr);
        const std::string err = dir / "err.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        pid_t child = -1;
        ASSERT_EQ(0, posix_spawn(&child, TOLVEK_SAMPLE_DATA, &actions, nullptr, arguments.data(),
                                 environ));
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
        std::ifstream in(err);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(std::string("tolvek_sample_data: ") + c.error + "\n", text.str());
        EXPECT_FALSE(std::filesystem::exists(folder));
#endif
    }
}

#ifdef TOLVEK_SAMPLE_DATA
// The program's help says what it writes and what each argument is, on standard output, and
// writes nothing; without its two arguments it says what is missing, with the usage.
TEST(TSampleDataBuilderTest, TheProgramsHelpAndItsMissingArguments)
{
    TTempDir dir;
    const std::string program = std::string("'") + TOLVEK_SAMPLE_DATA + "'";
    const std::string err = dir / "err.txt";
    const TShellRun help =
        TRunShell("cd '" + dir.Path() + "' && " + program + " out --help 2>'" + err + "'");
    EXPECT_EQ(0, help.Status);
    EXPECT_EQ("", TReadFileBytes(err));
    ASSERT_EQ(0u, help.Output.find("usage: tolvek_sample_data ROOT BASE_URL ")) << help.Output;
    for (const char* argument : {"ROOT", "BASE_URL", "GAME_PORT", "roles|map", "-h, --help"})
        EXPECT_NE(std::string::npos, help.Output.find(std::string("\n  ") + argument + " "))
            << argument;
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));

    const TShellRun bare = TRunShell(program + " 2>'" + err + "'");
    EXPECT_EQ(2, bare.Status);
    EXPECT_EQ("", bare.Output);
    EXPECT_EQ("tolvek_sample_data: ROOT and BASE_URL are needed\n"
              "usage: tolvek_sample_data ROOT BASE_URL [GAME_PORT [roles|map]]\n",
              TReadFileBytes(err));

    // An option it does not know is named, wherever it stands, and nothing is made (neither a
    // folder of its name nor the sample's).
    const std::pair<const char*, const char*> options[] = {
        {"--bogus http://127.0.0.1:1/", "--bogus"},
        {"out http://127.0.0.1:1/ -v", "-v"},
        {"out http://127.0.0.1:1/ 2000 --map", "--map"},
    };
    for (const auto& c : options)
    {
        SCOPED_TRACE(c.first);
        const TShellRun bad =
            TRunShell("cd '" + dir.Path() + "' && " + program + " " + c.first + " 2>'" + err + "'");
        EXPECT_EQ(2, bad.Status);
        EXPECT_EQ("", bad.Output);
        EXPECT_EQ(std::string("tolvek_sample_data: unknown option '") + c.second +
                      "'\n"
                      "usage: tolvek_sample_data ROOT BASE_URL [GAME_PORT [roles|map]]\n",
                  TReadFileBytes(err));
        EXPECT_EQ(std::vector<std::string>{"err.txt"},
                  [&dir]
                  {
                      std::vector<std::string> names;
                      for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
                          names.push_back(entry.path().filename().string());
                      return names;
                  }());
    }
}
#endif
