/*
 * Decides before OpenAL starts whether it should use its null output. ChooseOutput gathers the
 * machine's paths, HasSoundDevice looks for signs of a device or sound server there, and only when
 * none turns up is the environment changed.
 */
#include "platform/audio/SPlatformSoundOutput.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace
{
// The text of the environment variable `name`, "" when it is not set.
std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool PathExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// "pcmC<card>D<device>p": a playback device (capture devices end in "c").
bool IsPlaybackDevice(const char* name)
{
    // Accepts "pcmC0D0p" but not "pcmC0D0c" or "controlC0"; the length test also keeps name[length
    // - 1] off an empty name.
    const size_t length = std::strlen(name);
    return length > 4 && std::strncmp(name, "pcmC", 4) == 0 && name[length - 1] == 'p';
}

bool HasPlaybackDevice(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened counts as having no device.
    if (dir == nullptr)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(dir))
        if (IsPlaybackDevice(entry->d_name))
        {
            found = true;
            break;
        }
    closedir(dir);
    return found;
}
} // namespace

SPlatformSoundOutput::SPaths SPlatformSoundOutput::MachinePaths()
{
    SPaths paths;
    paths.Runtime = Variable("XDG_RUNTIME_DIR");
    paths.PulseServer = Variable("PULSE_SERVER");
    return paths;
}

int32_t SPlatformSoundOutput::HasSoundDevice(const SPaths& paths)
{
    if (!paths.PulseServer.empty() || HasPlaybackDevice(paths.Dev + "/snd"))
        return 1;
    // Without this an empty folder would make the paths below start at the root, as
    // "/pulse/native".
    if (paths.Runtime.empty())
        return 0;
    return PathExists(paths.Runtime + "/pulse/native") || PathExists(paths.Runtime + "/pipewire-0")
               ? 1
               : 0;
}

int32_t SPlatformSoundOutput::ChooseOutput()
{
    if (!Variable("ALSOFT_DRIVERS").empty() || HasSoundDevice(MachinePaths()) != 0)
        return 0;
    // Variable treats a set but empty value as unset, so the overwrite flag must be 1 to replace
    // it.
    setenv("ALSOFT_DRIVERS", "null", 1);
    return 1;
}
