/*
 * Rebuilds a font file in memory from the tables a platform font hands out. The tables are read in
 * the font's order, the total size is checked and reserved at once, and then the header, the
 * directory entries and the table bytes are written at computed offsets. The writers do not grow
 * the buffer, so it must have its final size before the first of them runs.
 */
#include "client/gameios/host/SFontData.h"

#include <algorithm>

#include "platform/font/SPlatformFont.h"

namespace
{
constexpr uint32_t TAG_CFF = 0x43464620;     // "CFF "
constexpr uint32_t VERSION_CFF = 0x4F54544F; // "OTTO"
constexpr uint32_t VERSION_TRUETYPE = 0x00010000;
constexpr size_t HEADER_SIZE = 12;
constexpr size_t ENTRY_SIZE = 16;

size_t Padded(size_t length)
{
    // Rounds up to a multiple of 4: 5 becomes 8, while 8 and 0 stay.
    return (length + 3) & ~static_cast<size_t>(3);
}

void PutU16(std::vector<uint8_t>& file, size_t at, uint32_t value)
{
    // High byte first, whatever the machine's own order; bits above the lower 16 are dropped.
    file[at] = static_cast<uint8_t>(value >> 8);
    file[at + 1] = static_cast<uint8_t>(value);
}

void PutU32(std::vector<uint8_t>& file, size_t at, uint32_t value)
{
    PutU16(file, at, value >> 16);
    PutU16(file, at + 2, value & 0xFFFF);
}

void WriteHeader(std::vector<uint8_t>& file, const std::vector<SFontDataTable>& tables)
{
    bool cff = false;
    for (const SFontDataTable& table : tables)
        cff = cff || table.tag == TAG_CFF;
    const uint32_t count = static_cast<uint32_t>(tables.size());
    // The largest power of two not above the count (none for an empty font).
    uint32_t power = 0;
    // Counts the doublings, which is the base-2 logarithm of the power. Ten tables give power 8
    // and selector 3, so the search fields below hold 128, 3 and 160 - 128 = 32.
    uint32_t selector = 0;
    if (count > 0)
    {
        power = 1;
        while (power * 2 <= count)
        {
            power *= 2;
            ++selector;
        }
    }
    PutU32(file, 0, cff ? VERSION_CFF : VERSION_TRUETYPE);
    PutU16(file, 4, count);
    PutU16(file, 6, power * 16);
    PutU16(file, 8, selector);
    PutU16(file, 10, count * 16 - power * 16);
}
} // namespace

uint32_t SFontData::TableChecksum(const uint8_t* data, size_t length)
{
    uint32_t sum = 0;
    for (size_t at = 0; at < length; at += 4)
    {
        uint32_t word = 0;
        // Bytes past the end count as zero, so 01 02 03 04 05 sums to 0x01020304 + 0x05000000 =
        // 0x06020304.
        for (size_t i = 0; i < 4; ++i)
            word = (word << 8) | (at + i < length ? data[at + i] : 0u);
        sum += word;
    }
    return sum;
}

bool SFontData::BuildFontFile(const std::vector<SFontDataTable>& tables, std::vector<uint8_t>& file)
{
    file.clear();
    if (tables.size() > 0xFFFF)
        return false;
    // Summed in 64 bits so that the total cannot wrap before it is compared with the 32-bit limit.
    uint64_t size = HEADER_SIZE + ENTRY_SIZE * tables.size();
    for (const SFontDataTable& table : tables)
        size += Padded(table.data.size());
    // Offsets and lengths are 32-bit fields.
    if (size > UINT32_MAX)
        return false;

    // The zero fill also supplies the padding; later steps write just the real bytes.
    file.assign(static_cast<size_t>(size), 0);
    WriteHeader(file, tables);
    size_t entry = HEADER_SIZE;
    // Table data starts behind the whole directory: with two tables at 12 + 2 * 16 = 44.
    size_t offset = HEADER_SIZE + ENTRY_SIZE * tables.size();
    for (const SFontDataTable& table : tables)
    {
        const size_t length = table.data.size();
        if (length > 0)
            std::copy(table.data.begin(), table.data.end(),
                      file.begin() + static_cast<std::ptrdiff_t>(offset));
        PutU32(file, entry, table.tag);
        PutU32(file, entry + 4, TableChecksum(table.data.data(), length));
        PutU32(file, entry + 8, static_cast<uint32_t>(offset));
        // The directory holds the true length, while the offset moves on by the padded one. An
        // empty table keeps its entry, with checksum 0, and shares its offset with the table after
        // it.
        PutU32(file, entry + 12, static_cast<uint32_t>(length));
        entry += ENTRY_SIZE;
        offset += Padded(length);
    }
    return true;
}

std::shared_ptr<const std::vector<uint8_t>> SFontData::FontDataForCGFont(SPlatformFont* font)
{
    if (font == nullptr)
        return nullptr;
    SPlatformRef<SPlatformFont> held;
    held.Reset(font);

    std::vector<SFontDataTable> tables;
    for (uint32_t tag : held->CopyTableTags())
    {
        SFontDataTable table;
        table.tag = tag;
        // A table that cannot be read counts as empty.
        held->CopyTable(tag, table.data);
        // Added even when the read failed, so the directory lists the same tags as the font.
        tables.push_back(std::move(table));
    }
    auto file = std::make_shared<std::vector<uint8_t>>();
    if (!BuildFontFile(tables, *file))
        return nullptr;
    return file;
}
