#include "tools/TPakMaker.h"

#include <limits>

#include "engine/base/codec/SCrc32.h"

namespace
{
const uint32_t LOCAL_SIGNATURE = 0x04034B50;
const uint32_t CENTRAL_SIGNATURE = 0x02014B50;
const uint32_t END_SIGNATURE = 0x06054B50;
// Version 1.0 is enough for stored members; the names are UTF-8 (flag bit 11).
const uint16_t VERSION_NEEDED = 10;
const uint16_t FLAG_UTF8 = 0x0800;
const uint16_t METHOD_STORED = 0;
// Every member is dated 2020-01-01 00:00, so that a package's bytes depend on its entries only.
const uint16_t DOS_TIME = 0;
const uint16_t DOS_DATE = ((2020 - 1980) << 9) | (1 << 5) | 1;
const uint64_t LIMIT_32 = std::numeric_limits<uint32_t>::max();
// The checksum takes a signed 32-bit length.
const uint64_t LIMIT_MEMBER = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
const size_t LIMIT_16 = std::numeric_limits<uint16_t>::max();

void Put16(std::string* bytes, uint64_t value)
{
    for (int32_t i = 0; i < 2; ++i)
        bytes->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void Put32(std::string* bytes, uint64_t value)
{
    for (int32_t i = 0; i < 4; ++i)
        bytes->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The fields the local and the central record share, from "version needed" to the name's length.
void PutCommon(std::string* bytes, uint32_t crc, uint64_t size, size_t nameLength)
{
    Put16(bytes, VERSION_NEEDED);
    Put16(bytes, FLAG_UTF8);
    Put16(bytes, METHOD_STORED);
    Put16(bytes, DOS_TIME);
    Put16(bytes, DOS_DATE);
    Put32(bytes, crc);
    Put32(bytes, size); // stored: the packed size is the size
    Put32(bytes, size);
    Put16(bytes, nameLength);
}
} // namespace

std::string TMakePak(const std::vector<std::pair<std::string, std::string>>& entries)
{
    if (entries.size() >= LIMIT_16)
        return std::string();
    std::string bytes;
    std::string directory;
    for (const auto& entry : entries)
    {
        const std::string& name = entry.first;
        const std::string& data = entry.second;
        if (name.empty() || name.size() > LIMIT_16 || data.size() > LIMIT_MEMBER ||
            bytes.size() >= LIMIT_32)
            return std::string();
        const uint32_t crc = SToCrc32(data.data(), static_cast<int32_t>(data.size()));
        const uint64_t offset = bytes.size();
        Put32(&bytes, LOCAL_SIGNATURE);
        PutCommon(&bytes, crc, data.size(), name.size());
        Put16(&bytes, 0); // no extra field
        bytes += name;
        bytes += data;

        Put32(&directory, CENTRAL_SIGNATURE);
        Put16(&directory, VERSION_NEEDED); // made by: the same version, MS-DOS attributes
        PutCommon(&directory, crc, data.size(), name.size());
        Put16(&directory, 0); // extra field
        Put16(&directory, 0); // comment
        Put16(&directory, 0); // disk
        Put16(&directory, 0); // internal attributes
        Put32(&directory, 0); // external attributes
        Put32(&directory, offset);
        directory += name;
    }
    const uint64_t directoryOffset = bytes.size();
    if (directoryOffset + directory.size() >= LIMIT_32)
        return std::string();
    bytes += directory;
    Put32(&bytes, END_SIGNATURE);
    Put16(&bytes, 0); // this disk
    Put16(&bytes, 0); // the directory's disk
    Put16(&bytes, entries.size());
    Put16(&bytes, entries.size());
    Put32(&bytes, directory.size());
    Put32(&bytes, directoryOffset);
    Put16(&bytes, 0); // comment
    return bytes;
}
