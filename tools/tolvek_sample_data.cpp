#include <cstdio>
#include <string>

#include "tools/TSampleDataBuilder.h"

// Writes the client's sample data: tolvek_sample_data ROOT BASE_URL
// (the update server's address, "http://127.0.0.1:<port>/").
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: tolvek_sample_data ROOT BASE_URL\n");
        return 2;
    }
    std::string baseUrl = argv[2];
    if (baseUrl.empty() || baseUrl.back() != '/')
        baseUrl += '/';
    std::string error;
    if (TSampleDataBuilder::Build(argv[1], baseUrl, &error) == 0)
    {
        fprintf(stderr, "tolvek_sample_data: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
