#include "platform/SPlatformImageInfo.h"

#include <cstdio>
#include <cstring>

namespace
{
uint32_t BigEndian16(const uint8_t* bytes)
{
    return (static_cast<uint32_t>(bytes[0]) << 8) | bytes[1];
}

uint32_t BigEndian32(const uint8_t* bytes)
{
    return (BigEndian16(bytes) << 16) | BigEndian16(bytes + 2);
}

// The PNG signature, then the first chunk, which must be the header: its length, "IHDR",
// the width and the height.
uint32_t ReadPng(FILE* file, uint32_t* width, uint32_t* height)
{
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t header[24];
    if (std::fseek(file, 0, SEEK_SET) != 0 ||
        std::fread(header, 1, sizeof(header), file) != sizeof(header))
        return 0;
    if (std::memcmp(header, SIGNATURE, sizeof(SIGNATURE)) != 0 ||
        std::memcmp(header + 12, "IHDR", 4) != 0)
        return 0;
    *width = BigEndian32(header + 16);
    *height = BigEndian32(header + 20);
    return 1;
}

// A start-of-frame marker: every SOFn but DHT (C4), JPG (C8) and DAC (CC).
bool IsFrameMarker(uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the segments after the start-of-image marker up to the frame header, which holds
// the precision, the height and the width. Every step moves on by at least two bytes, so
// the walk ends at the end of the file.
uint32_t ReadJpeg(FILE* file, uint32_t* width, uint32_t* height)
{
    uint8_t bytes[5];
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(bytes, 1, 2, file) != 2 ||
        bytes[0] != 0xFF || bytes[1] != 0xD8)
        return 0;
    for (;;)
    {
        int c = std::fgetc(file);
        if (c != 0xFF)
            return 0;
        while (c == 0xFF) // fill bytes
            c = std::fgetc(file);
        if (c == EOF)
            return 0;
        const uint8_t marker = static_cast<uint8_t>(c);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // markers without a segment
        if (marker == 0xD9 || marker == 0xDA)
            return 0; // the image ends or its data begins before any frame header
        if (std::fread(bytes, 1, 2, file) != 2)
            return 0;
        const uint32_t length = BigEndian16(bytes);
        if (length < 2)
            return 0;
        if (IsFrameMarker(marker))
        {
            if (length < 7 || std::fread(bytes, 1, 5, file) != 5)
                return 0;
            *height = BigEndian16(bytes + 1);
            *width = BigEndian16(bytes + 3);
            return 1;
        }
        if (std::fseek(file, static_cast<long>(length - 2), SEEK_CUR) != 0)
            return 0;
    }
}
} // namespace

uint32_t SPlatformImageInfo::ReadSize(const char* path, uint32_t* width, uint32_t* height)
{
    uint32_t w = 0;
    uint32_t h = 0;
    uint32_t found = 0;
    FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (file != nullptr)
    {
        found = ReadPng(file, &w, &h);
        if (found == 0)
            found = ReadJpeg(file, &w, &h);
        std::fclose(file);
    }
    if (found == 0)
        w = h = 0;
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
    return found;
}
