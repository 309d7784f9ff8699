#include "client/gameios/host/SAppLaunchOptions.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/device/SPlatformFolders.h"

const char* SAppLaunchOptions::Usage()
{
    return "usage: tolvek [--driver headless] [--data-root DIR] [--bundle DIR] "
           "[--profile FILE] [--events FILE] [--frames N]\n";
}

uint32_t SAppLaunchOptions::Parse(int argc, char** argv, std::string* error)
{
    struct Valued
    {
        const char* Name;
        std::string* Value;
    };
    std::string frames;
    const Valued options[] = {
        {"--driver", &Driver},   {"--data-root", &DataRoot}, {"--bundle", &Bundle},
        {"--profile", &Profile}, {"--events", &Events},      {"--frames", &frames},
    };
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i] != nullptr ? argv[i] : "";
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
    if (Driver != "headless")
    {
        *error = "unknown driver '" + Driver + "'";
        return 0;
    }
    if (!frames.empty())
    {
        char* end = nullptr;
        const unsigned long long count = std::strtoull(frames.c_str(), &end, 10);
        if (frames.find_first_not_of("0123456789") != std::string::npos || count > 0xFFFFFFFFull)
        {
            *error = "--frames needs a whole number, not '" + frames + "'";
            return 0;
        }
        Frames = static_cast<uint32_t>(count);
    }
    if (DataRoot.empty())
        DataRoot = SPlatformFolders::DefaultDataRoot();
    if (DataRoot.empty())
    {
        *error = "no data root: set XDG_DATA_HOME or HOME, or give --data-root";
        return 0;
    }
    if (Bundle.empty())
        Bundle = SPlatformFolders::ProgramFolder() + "/bundle";
    // The host changes its working folder to the data folder: relative folders would move.
    for (std::string* folder : {&DataRoot, &Bundle})
        if ((*folder)[0] != '/')
        {
            char current[4096];
            if (getcwd(current, sizeof(current)) == nullptr)
            {
                *error = "the current folder cannot be read";
                return 0;
            }
            *folder = std::string(current) + "/" + *folder;
        }
    return 1;
}
