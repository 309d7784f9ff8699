#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/pak/SPakArchive.h"
#include "tests/fuzz/TFuzzTarget.h"

// ZIP packages (.spk) from outside: the archive is opened as the product
// opens it, and every name its central directory lists (found here by a walk
// of our own, bounded by the input) is looked up, opened, read to its end in
// chunks into exact-size buffers and sought in.
namespace fuzz_pak_archive
{
uint32_t Get16(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0] | bytes[1] << 8);
}

uint32_t Get32(const uint8_t* bytes)
{
    return Get16(bytes) | Get16(bytes + 2) << 16;
}

// The names of the central directory that the end record points at.
std::vector<std::string> ListNames(const uint8_t* data, size_t size)
{
    std::vector<std::string> names;
    if (size < 22)
        return names;
    size_t end = size - 22;
    while (end > 0 && std::memcmp(data + end, "PK\5\6", 4) != 0)
        --end;
    if (std::memcmp(data + end, "PK\5\6", 4) != 0)
        return names;
    const uint32_t count = Get16(data + end + 10);
    size_t at = Get32(data + end + 16);
    for (uint32_t i = 0; i < count && at + 46 <= size; ++i)
    {
        if (std::memcmp(data + at, "PK\1\2", 4) != 0)
            break;
        const size_t nameLength = Get16(data + at + 28);
        const size_t extra = Get16(data + at + 30);
        const size_t comment = Get16(data + at + 32);
        if (at + 46 + nameLength > size)
            break;
        names.emplace_back(reinterpret_cast<const char*>(data + at + 46), nameLength);
        at += 46 + nameLength + extra + comment;
    }
    return names;
}

void ReadEntry(SPakArchive* archive, const std::string& name)
{
    SPakEntry* entry = nullptr;
    if (SPakEntryOpen(archive, name.c_str(), &entry) != 1)
        return;
    const uint32_t size = SPakEntryGetSize(entry);
    uint32_t crc = 0;
    TFUZZ_CHECK(SPakEntryGetCrc(entry, &crc) == 1);
    // Odd chunk sizes cross the entry's own buffer at every offset.
    const uint32_t chunks[] = {1, 7, 4096, 40000};
    uint64_t total = 0;
    for (int round = 0; round < 64 && total <= size; ++round)
    {
        const uint32_t chunk = chunks[round % 4];
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[chunk]);
        uint32_t count = 0xFFFFFFFFu;
        const int32_t result = SPakEntryRead(entry, buffer.get(), chunk, &count);
        TFUZZ_CHECK(count <= chunk);
        if (result != 1)
        {
            TFUZZ_CHECK(count == 0);
            break;
        }
        if (count == 0)
            break;
        total += count;
        TFUZZ_CHECK(SPakEntryTell(entry) == total);
    }
    TFUZZ_CHECK(total <= size);
    const int64_t atEnd = SPakEntrySeek(entry, 0, 2);
    TFUZZ_CHECK(atEnd == -1 || atEnd == size);
    const int64_t atStart = SPakEntrySeek(entry, 0, 0);
    TFUZZ_CHECK(atStart == -1 || atStart == 0);
    TFUZZ_CHECK(SPakEntrySeek(entry, size + 1u, 0) == -1 || size == 0xFFFFFFFFu);
    SPakEntryClose(entry);
}
} // namespace fuzz_pak_archive

TFUZZ_TARGET(pak_archive)
{
    if (size > 1u << 18)
        return;
    const std::string path = TFuzzWriteFile("input.spk", data, size);
    SPakArchive* archive = nullptr;
    if (SPakArchiveOpen(path.c_str(), &archive) != 1)
        return;
    std::vector<std::string> names = fuzz_pak_archive::ListNames(data, size);
    names.resize(std::min<size_t>(names.size(), 64));
    for (const std::string& name : names)
    {
        std::unique_ptr<char[]> normal(new char[name.size() + 1]);
        TFUZZ_CHECK(SPakNormalizeName(name.c_str(), normal.get(), 1) == 1);
        TFUZZ_CHECK(std::strlen(normal.get()) <= std::strlen(name.c_str()));
        SPakArchiveHasEntry(archive, name.c_str());
        fuzz_pak_archive::ReadEntry(archive, name);
    }
    SPakArchiveClose(archive);
}
