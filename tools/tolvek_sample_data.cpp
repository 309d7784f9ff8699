#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/TSampleDataBuilder.h"
#include "tools/TSampleGameData.h"

// Writes the client's sample data: tolvek_sample_data ROOT BASE_URL [GAME_PORT [HOLD]]
// (the update server's address, "http://127.0.0.1:<port>/", the port of the game server on
// 127.0.0.1 that the server list names, and where the sample stays for good: "roles" or "map";
// by default it goes on into the map and ends the run itself).
namespace
{
const char* const USAGE = "usage: tolvek_sample_data ROOT BASE_URL [GAME_PORT [roles|map]]\n";

const char* const HELP =
    "Writes the client's sample data below ROOT: the bundle, the update server's folder, the\n"
    "device profile and an empty data folder. The status is 0 when it was written, 1 when it\n"
    "could not be, 2 for bad arguments.\n"
    "  ROOT         the folder to write into (made when absent)\n"
    "  BASE_URL     the update server's address, http://127.0.0.1:<port>/\n"
    "  GAME_PORT    the port of the game server on 127.0.0.1 that the server list names\n"
    "               (none given: a server list without a server)\n"
    "  roles|map    where the sample stays for good; without it the sample goes on into\n"
    "               the map and ends the run itself\n"
    "  -h, --help   print this help and end\n";
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h")
        {
            printf("%s%s", USAGE, HELP);
            return 0;
        }
    // No argument is an option but the help: a folder whose name starts with "-" is given
    // as ./-name.
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-')
        {
            fprintf(stderr, "tolvek_sample_data: unknown option '%s'\n%s", argv[i], USAGE);
            return 2;
        }
    if (argc < 3 || argc > 5)
    {
        fprintf(stderr, "tolvek_sample_data: %s\n%s",
                argc < 3 ? "ROOT and BASE_URL are needed" : "too many arguments", USAGE);
        return 2;
    }
    TSampleDataBuilder::SOptions options;
    if (argc == 5)
    {
        options.HoldOn = argv[4];
        if (options.HoldOn != TSampleGameData::HOLD_ROLES &&
            options.HoldOn != TSampleGameData::HOLD_MAP)
        {
            fprintf(stderr, "tolvek_sample_data: the sample holds on roles or map, not %s\n",
                    argv[4]);
            return 2;
        }
    }
    std::string baseUrl = argv[2];
    std::string error;
    if (TSampleDataBuilder::CheckArguments(argv[1], baseUrl, &error) == 0)
    {
        fprintf(stderr, "tolvek_sample_data: %s\n", error.c_str());
        return 2;
    }
    if (baseUrl.empty() || baseUrl.back() != '/')
        baseUrl += '/';
    long gamePort = 0;
    if (argc >= 4)
    {
        char* end = nullptr;
        gamePort = strtol(argv[3], &end, 10);
        if (end == argv[3] || *end != '\0' || gamePort < 1 || gamePort > 65535)
        {
            fprintf(stderr, "tolvek_sample_data: bad game port %s\n", argv[3]);
            return 2;
        }
    }
    options.GamePort = static_cast<uint16_t>(gamePort);
    if (TSampleDataBuilder::Build(argv[1], baseUrl, options, &error) == 0)
    {
        fprintf(stderr, "tolvek_sample_data: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
