#include "platform/audio/SPlatformSoundOutput.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/base/support/TTempDir.h"

namespace
{
// A machine's sound devices in a folder of their own: the files that stand where ALSA's devices
// and the sound servers' sockets would be.
struct TMachine
{
    std::vector<std::string> Files; // below the folder
    bool Runtime = false;           // the runtime folder is named
    bool PulseServer = false;       // PULSE_SERVER names a server
    int32_t Has = 0;
};

TEST(SPlatformSoundOutputTest, AMachineHasASoundDeviceWhenItCanPlaySomewhere)
{
    const TMachine machines[] = {
        {{}, true, false, 0},
        {{"dev/snd/controlC0", "dev/snd/pcmC0D0c", "dev/snd/timer"}, true, false, 0},
        {{"dev/snd/pcmC0D0p"}, false, false, 1},
        {{"dev/snd/controlC1", "dev/snd/pcmC1D3p"}, false, false, 1},
        {{"run/pulse/native"}, true, false, 1},
        {{"run/pipewire-0"}, true, false, 1},
        // A socket where no runtime folder is named does not count.
        {{"run/pulse/native"}, false, false, 0},
        {{}, false, true, 1},
    };
    int index = 0;
    for (const TMachine& machine : machines)
    {
        SCOPED_TRACE(index++);
        TTempDir dir;
        for (const std::string& file : machine.Files)
        {
            const std::string path = dir / file;
            std::filesystem::create_directories(path.substr(0, path.rfind('/')));
            std::ofstream(path) << "";
        }
        SPlatformSoundOutput::SPaths paths;
        paths.Dev = dir / "dev";
        paths.Runtime = machine.Runtime ? dir / "run" : "";
        paths.PulseServer = machine.PulseServer ? "unix:/nowhere" : "";
        EXPECT_EQ(machine.Has, SPlatformSoundOutput::HasSoundDevice(paths));
    }
}

// Backends the user named are kept; without, the machine's devices decide.
TEST(SPlatformSoundOutputTest, TheNullOutputIsChosenOnlyWhenNothingIsNamedAndNothingPlays)
{
    const char* kept = std::getenv("ALSOFT_DRIVERS");
    const std::string before = kept != nullptr ? kept : "";
    setenv("ALSOFT_DRIVERS", "pulse,alsa", 1);
    EXPECT_EQ(0, SPlatformSoundOutput::ChooseOutput());
    EXPECT_STREQ("pulse,alsa", std::getenv("ALSOFT_DRIVERS"));
    unsetenv("ALSOFT_DRIVERS");
    const int32_t chosen = SPlatformSoundOutput::ChooseOutput();
    const int32_t has = SPlatformSoundOutput::HasSoundDevice(SPlatformSoundOutput::MachinePaths());
    EXPECT_EQ(has == 0 ? 1 : 0, chosen);
    const char* now = std::getenv("ALSOFT_DRIVERS");
    EXPECT_EQ(has == 0 ? std::string("null") : std::string(), now != nullptr ? now : "");
    if (kept != nullptr)
        setenv("ALSOFT_DRIVERS", before.c_str(), 1);
    else
        unsetenv("ALSOFT_DRIVERS");
}
} // namespace
