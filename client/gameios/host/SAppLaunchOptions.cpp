#include "client/gameios/host/SAppLaunchOptions.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/device/SPlatformFolders.h"

namespace
{
// Reads a whole number of 32 bits; 1, or 0 with `error` naming the option.
uint32_t Count(const char* option, const std::string& text, uint32_t* value, std::string* error)
{
    const unsigned long long count = std::strtoull(text.c_str(), nullptr, 10);
    if (text.find_first_not_of("0123456789") != std::string::npos || text.size() > 10 ||
        count > 0xFFFFFFFFull)
    {
        *error = std::string(option) + " needs a whole number, not '" + text + "'";
        return 0;
    }
    *value = static_cast<uint32_t>(count);
    return 1;
}
} // namespace

#ifndef TOLVEK_VERSION
#error "the build gives the program's version as TOLVEK_VERSION"
#endif

const char* SAppLaunchOptions::Usage()
{
    return "usage: tolvek [--driver headless|sdl] [--data-root DIR] [--bundle DIR] "
           "[--profile FILE] [--events FILE] [--frames N] [--time-limit SECONDS] "
           "[--last-frame FILE]\n";
}

const char* SAppLaunchOptions::HelpText()
{
    static const std::string text =
        std::string(Usage()) +
        "Runs the Tolvek game client.\n"
        "\n"
        "Options:\n"
        "  --driver headless|sdl  run without a display (the default) or in a window\n"
        "  --data-root DIR        the data folder (default: $XDG_DATA_HOME/tolvek)\n"
        "  --bundle DIR           the program's own files (default: bundle beside it)\n"
        "  --profile FILE         the device profile, JSON (default: built-in values)\n"
        "  --events FILE          a script of timed events (touches, text, life cycle)\n"
        "  --frames N             end the run after N display frames (0: no limit)\n"
        "  --time-limit SECONDS   end the run after SECONDS, with status 1 (0: no limit)\n"
        "  --last-frame FILE      write the last frame drawn to FILE as a PNG at the end\n"
        "  -h, --help             print this help and end\n"
        "  --version              print the version and end\n";
    return text.c_str();
}

const char* SAppLaunchOptions::VersionText()
{
    return "tolvek " TOLVEK_VERSION "\n";
}

uint32_t SAppLaunchOptions::Parse(int argc, char** argv, std::string* error)
{
    struct Valued
    {
        const char* Name;
        std::string* Value;
    };
    std::string frames;
    std::string timeLimit;
    const Valued options[] = {
        {"--driver", &Driver},        {"--data-root", &DataRoot},   {"--bundle", &Bundle},
        {"--profile", &Profile},      {"--events", &Events},        {"--frames", &frames},
        {"--time-limit", &timeLimit}, {"--last-frame", &LastFrame},
    };
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i] != nullptr ? argv[i] : "";
        // What comes after a request for the help or the version is not read: nothing runs.
        if (strcmp(argument, "-h") == 0 || strcmp(argument, "--help") == 0)
        {
            Help = 1;
            return 1;
        }
        if (strcmp(argument, "--version") == 0)
        {
            Version = 1;
            return 1;
        }
        const Valued* match = nullptr;
        for (const Valued& option : options)
            if (strcmp(argument, option.Name) == 0)
                match = &option;
        if (match == nullptr)
        {
            *error = std::string("unknown argument '") + argument + "'";
            return 0;
        }
        if (i + 1 >= argc || argv[i + 1] == nullptr || argv[i + 1][0] == '\0')
        {
            *error = std::string(argument) + " needs a value";
            return 0;
        }
        *match->Value = argv[++i];
    }
    if (Driver != HEADLESS_DRIVER && Driver != WINDOW_DRIVER)
    {
        *error = "unknown driver '" + Driver + "'";
        return 0;
    }
    if (!frames.empty() && Count("--frames", frames, &Frames, error) == 0)
        return 0;
    if (!timeLimit.empty() && Count("--time-limit", timeLimit, &TimeLimitSeconds, error) == 0)
        return 0;
    if (DataRoot.empty())
        DataRoot = SPlatformFolders::DefaultDataRoot();
    if (DataRoot.empty())
    {
        *error = "no data root: set XDG_DATA_HOME or HOME, or give --data-root";
        return 0;
    }
    if (Bundle.empty())
        Bundle = SPlatformFolders::ProgramFolder() + "/bundle";
    // The host changes its working folder to the data folder: relative paths would move.
    for (std::string* path : {&DataRoot, &Bundle, &LastFrame})
        if (!path->empty() && (*path)[0] != '/')
        {
            char current[4096];
            if (getcwd(current, sizeof(current)) == nullptr)
            {
                *error = "the current folder cannot be read";
                return 0;
            }
            *path = std::string(current) + "/" + *path;
        }
    return 1;
}
