/*
 * Builds 7z archives in memory, either from a list of entries through libarchive or from
 * ready-made packed streams and header bytes. The libarchive path opens a writer whose callback
 * appends to a string, feeds it each entry and returns the string only if every step worked. The
 * raw path does no packing and only computes the start header in front of the given bytes. An
 * empty string means failure on the libarchive path, and the file writer relies on that.
 */
#include "tools/T7zMaker.h"

#include "engine/base/codec/SCrc32.h"

#include <archive.h>
#include <archive_entry.h>

#include <clocale>
#include <fstream>

namespace
{
// Collects the archive's bytes.
la_ssize_t Append(archive*, void* output, const void* bytes, size_t count)
{
    static_cast<std::string*>(output)->append(static_cast<const char*>(bytes), count);
    return static_cast<la_ssize_t>(count);
}

bool WriteEntries(archive* writer, const std::vector<T7zEntry>& entries)
{
    for (const T7zEntry& e : entries)
    {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, e.Name.c_str());
        archive_entry_set_filetype(entry, e.Folder ? AE_IFDIR : AE_IFREG);
        if (!e.Link.empty())
        {
            // Replaces the type set above, so an entry with both Folder and Link set is stored as
            // a link.
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.Link.c_str());
        }
        archive_entry_set_perm(entry, e.Folder ? 0755 : 0644);
        archive_entry_set_size(entry, static_cast<la_int64_t>(e.Data.size()));
        bool ok = archive_write_header(writer, entry) == ARCHIVE_OK;
        if (ok && !e.Data.empty())
            ok = archive_write_data(writer, e.Data.data(), e.Data.size()) ==
                 static_cast<la_ssize_t>(e.Data.size());
        // Freed before the result is tested, so a failed entry does not leak.
        archive_entry_free(entry);
        if (!ok)
            return false;
    }
    return true;
}
} // namespace

std::string TMake7z(const std::vector<T7zEntry>& entries, const char* compression)
{
    // The writer takes names in the thread's character set: UTF-8 here.
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!utf8)
        return std::string();
    locale_t previous = uselocale(utf8);
    std::string bytes;
    archive* writer = archive_write_new();
    bool ok =
        archive_write_set_format_7zip(writer) == ARCHIVE_OK &&
        (compression == nullptr || archive_write_set_format_option(writer, "7zip", "compression",
                                                                   compression) == ARCHIVE_OK) &&
        archive_write_set_bytes_in_last_block(writer, 1) == ARCHIVE_OK &&
        archive_write_open(writer, &bytes, nullptr, &Append, nullptr) == ARCHIVE_OK;
    ok = ok && WriteEntries(writer, entries);
    // Closing writes what is still outstanding, so the bytes are complete only now. It stands left
    // of the && so that it also runs after an earlier failure.
    ok = archive_write_close(writer) == ARCHIVE_OK && ok;
    archive_write_free(writer);
    // The thread must leave the new locale before that locale is freed.
    uselocale(previous);
    freelocale(utf8);
    return ok ? bytes : std::string();
}

int32_t TWrite7z(const std::string& path, const std::vector<T7zEntry>& entries,
                 const char* compression)
{
    const std::string bytes = TMake7z(entries, compression);
    if (bytes.empty())
        return 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closing flushes the buffer, so the test below also catches a late write error.
    out.close();
    return out ? 1 : 0;
}

std::string T7zNumber(uint64_t value)
{
    // Finds the fewest extra bytes that hold the value. For 0x1234 one is enough: the first byte
    // is 0x80 | 0x12 = 0x92, and 0x34 follows. The extra bytes go lowest first.
    for (int extra = 0; extra < 8; ++extra)
    {
        // `extra` bytes after the first, which keeps 7 - extra bits of its own.
        if (value >> (7 * (extra + 1)) != 0)
            continue;
        std::string bytes(1, char(((0xFF00u >> extra) & 0xFFu) | (value >> (8 * extra))));
        for (int i = 0; i < extra; ++i)
            bytes += char((value >> (8 * i)) & 0xFFu);
        return bytes;
    }
    // Values from 2^56 up need all eight bytes after a first byte of 0xFF.
    std::string bytes(1, char(0xFF));
    for (int i = 0; i < 8; ++i)
        bytes += char((value >> (8 * i)) & 0xFFu);
    return bytes;
}

namespace
{
void AppendLe(std::string& bytes, uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes += char((value >> (8 * i)) & 0xFFu);
}
} // namespace

std::string TMake7zRaw(const std::string& packed, const std::string& header)
{
    std::string place;
    AppendLe(place, packed.size(), 8);
    AppendLe(place, header.size(), 8);
    AppendLe(place, SToCrc32(header.data(), int32_t(header.size())), 4);
    // The length is given because the signature contains a zero byte, which would otherwise end
    // the string.
    std::string bytes("7z\xBC\xAF\x27\x1C\x00\x04", 8);
    AppendLe(bytes, SToCrc32(place.data(), int32_t(place.size())), 4);
    return bytes + place + packed + header;
}
