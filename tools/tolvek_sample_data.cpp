#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/TSampleDataBuilder.h"

// Writes the client's sample data: tolvek_sample_data ROOT BASE_URL [GAME_PORT]
// (the update server's address, "http://127.0.0.1:<port>/", and the port of the game
// server on 127.0.0.1 that the server list names).
int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
    {
        fprintf(stderr, "usage: tolvek_sample_data ROOT BASE_URL [GAME_PORT]\n");
        return 2;
    }
    std::string baseUrl = argv[2];
    if (baseUrl.empty() || baseUrl.back() != '/')
        baseUrl += '/';
    long gamePort = 0;
    if (argc == 4)
    {
        char* end = nullptr;
        gamePort = strtol(argv[3], &end, 10);
        if (end == argv[3] || *end != '\0' || gamePort < 1 || gamePort > 65535)
        {
            fprintf(stderr, "tolvek_sample_data: bad game port %s\n", argv[3]);
            return 2;
        }
    }
    std::string error;
    if (TSampleDataBuilder::Build(argv[1], baseUrl, static_cast<uint16_t>(gamePort), &error) == 0)
    {
        fprintf(stderr, "tolvek_sample_data: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
