#include "tools/T7zMaker.h"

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
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.Link.c_str());
        }
        archive_entry_set_perm(entry, e.Folder ? 0755 : 0644);
        archive_entry_set_size(entry, static_cast<la_int64_t>(e.Data.size()));
        bool ok = archive_write_header(writer, entry) == ARCHIVE_OK;
        if (ok && !e.Data.empty())
            ok = archive_write_data(writer, e.Data.data(), e.Data.size()) ==
                 static_cast<la_ssize_t>(e.Data.size());
        archive_entry_free(entry);
        if (!ok)
            return false;
    }
    return true;
}
} // namespace

std::string TMake7z(const std::vector<T7zEntry>& entries)
{
    // The writer takes names in the thread's character set: UTF-8 here.
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!utf8)
        return std::string();
    locale_t previous = uselocale(utf8);
    std::string bytes;
    archive* writer = archive_write_new();
    bool ok = archive_write_set_format_7zip(writer) == ARCHIVE_OK &&
              archive_write_set_bytes_in_last_block(writer, 1) == ARCHIVE_OK &&
              archive_write_open(writer, &bytes, nullptr, &Append, nullptr) == ARCHIVE_OK;
    ok = ok && WriteEntries(writer, entries);
    ok = archive_write_close(writer) == ARCHIVE_OK && ok;
    archive_write_free(writer);
    uselocale(previous);
    freelocale(utf8);
    return ok ? bytes : std::string();
}

int32_t TWrite7z(const std::string& path, const std::vector<T7zEntry>& entries)
{
    const std::string bytes = TMake7z(entries);
    if (bytes.empty())
        return 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return out ? 1 : 0;
}
