/*
 * Reads a file's bytes unchanged into a string, leaving `text` alone on failure.
 */
#include "platform/SPlatformTextFile.h"

#include <fstream>
#include <sstream>

uint32_t SPlatformReadTextFile(const char* path, std::string* text, std::string* error)
{
    const std::string name = path != nullptr ? path : "";
    std::ifstream file(name, std::ios::binary);
    if (name.empty() || !file)
    {
        if (error != nullptr)
            *error = name + ": cannot be read";
        return 0;
    }
    std::ostringstream bytes;
    // An empty file sets failbit on `bytes`, but the result is still an empty text and 1.
    bytes << file.rdbuf();
    *text = bytes.str();
    return 1;
}
