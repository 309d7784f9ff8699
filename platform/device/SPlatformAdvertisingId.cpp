/*
 * Returns the identifier stored in the data root, or makes and stores one. Get accepts the file's
 * first line only when IsValid does; otherwise it generates a random UUID, hands it to the caller
 * and then passes it to Keep. The caller thus has an identifier even when storing fails.
 */
#include "platform/device/SPlatformAdvertisingId.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>

#include <uuid/uuid.h>

uint32_t SPlatformAdvertisingId::IsValid(const std::string& text)
{
    if (text.size() != 36)
        return 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Groups of 8, 4, 4, 4 and 12 digits put the dashes at 8, 8 + 1 + 4 = 13, 18 and 23.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-'
                 : !std::isxdigit(static_cast<unsigned char>(text[i])) ||
                       std::islower(static_cast<unsigned char>(text[i])))
            return 0;
    }
    return 1;
}

namespace
{
uint32_t WriteAll(int descriptor, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        // A write may take only part of the text, so the loop goes on from the bytes already done.
        const ssize_t wrote = write(descriptor, text.data() + done, text.size() - done);
        if (wrote <= 0)
            return 0;
        done += static_cast<size_t>(wrote);
    }
    return 1;
}

// Writes the text to a temporary file beside `path` and renames it over; 1 or 0.
uint32_t Keep(const std::string& path, const std::string& text)
{
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        return 0;
    const uint32_t wrote = WriteAll(descriptor, text + "\n");
    // Flushed before the rename, since a power loss could otherwise leave the final name on an
    // empty file.
    const bool synced = fsync(descriptor) == 0;
    close(descriptor);
    if (wrote == 0 || !synced || rename(temporary.c_str(), path.c_str()) != 0)
    {
        unlink(temporary.c_str());
        return 0;
    }
    return 1;
}
} // namespace

uint32_t SPlatformAdvertisingId::Get(const std::string& dataRoot, std::string* identifier)
{
    const std::string path = dataRoot + "/" + FILE_NAME;
    std::string kept;
    {
        std::ifstream file(path);
        if (file)
            std::getline(file, kept);
    }
    if (IsValid(kept) != 0)
    {
        if (identifier != nullptr)
            *identifier = kept;
        return 1;
    }
    uuid_t bytes;
    uuid_generate_random(bytes);
    char text[37];
    uuid_unparse_upper(bytes, text);
    if (identifier != nullptr)
        *identifier = text;
    return Keep(path, text);
}
