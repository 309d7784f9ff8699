#include "engine/base/codec/SExtract7z.h"

#include <clocale>
#include <cstring>

#include <archive.h>
#include <archive_entry.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/codec/S7zHeaderCheck.h"
#include "engine/base/codec/SCrc32.h"
#include "engine/base/core/SMemory.h"
#include "engine/base/system/SFile.h"

// File-local helpers, named after the file so that a unity build keeps them
// apart from the other coders' helpers.
namespace
{
// Entry names and destination paths stay below this many bytes; longer ones
// are refused rather than cut, since a cut path names another file.
constexpr size_t PATH_LIMIT = 256;
constexpr size_t DATA_BLOCK = 65536;

// Archives arrive over the network: an entry may only name a place inside
// the destination folder.
bool IsSafeName(const char* name)
{
    if (name[0] == '\0' || name[0] == '/')
        return false;
    const char* segment = name;
    for (;;)
    {
        const char* end = std::strchr(segment, '/');
        size_t length = end ? size_t(end - segment) : std::strlen(segment);
        if (length == 2 && segment[0] == '.' && segment[1] == '.')
            return false;
        if (!end)
            return true;
        segment = end + 1;
    }
}

// mkdir with mode 0777; a folder that exists already is fine.
bool MakeFolder(const char* path)
{
    if (::mkdir(path, 0777) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    struct stat info;
    return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes every folder along path: each prefix that ends before a "/".
void MakeFoldersAlong(const char* path)
{
    char prefix[PATH_LIMIT];
    for (const char* slash = std::strchr(path + 1, '/'); slash; slash = std::strchr(slash + 1, '/'))
    {
        size_t length = size_t(slash - path);
        std::memcpy(prefix, path, length);
        prefix[length] = '\0';
        // Failures show up when the entry itself is made.
        MakeFolder(prefix);
    }
}

// The bytes written so far against the most the whole extraction may write, and the system's
// error of the file that could not be created or written (0 for none).
struct OutputBudget
{
    uint64_t written;
    uint64_t limit;
    int writeError;

    bool Takes(uint64_t count) const { return count <= limit - written; }
};

// Writes the current entry's data to path, created or truncated, through
// block (DATA_BLOCK bytes). A file that fails is removed: cut short, it is not
// the entry, and a bomb must leave no bulk behind.
bool ExtractFile(archive* reader, const char* path, uint8_t* block, OutputBudget& budget)
{
    int32_t file = SFile::Create(path, SFile::MODE_TRUNCATE);
    if (file < 0)
    {
        budget.writeError = errno;
        return false;
    }
    bool ok = true;
    for (;;)
    {
        la_ssize_t got = archive_read_data(reader, block, DATA_BLOCK);
        if (got == 0)
            break;
        if (got < 0 || !budget.Takes(uint64_t(got)))
        {
            ok = false;
            break;
        }
        if (!SFile::WriteAll(file, block, size_t(got)))
        {
            budget.writeError = errno;
            ok = false;
            break;
        }
        budget.written += uint64_t(got);
    }
    // SFile::Close reports nothing; a failed close (data not stored) must
    // fail the extraction.
    struct stat info;
    bool regular = fstat(file, &info) == 0 && S_ISREG(info.st_mode);
    if (::close(file) != 0)
    {
        if (ok)
            budget.writeError = errno;
        ok = false;
    }
    if (!ok && regular)
        ::unlink(path);
    return ok;
}

int32_t ExtractAll(archive* reader, std::vector<std::string>& names, int32_t fullPaths,
                   const char* destFolder, uint8_t* block, OutputBudget& budget)
{
    size_t folderLength = std::strlen(destFolder);
    for (;;)
    {
        archive_entry* entry = nullptr;
        int status = archive_read_next_header(reader, &entry);
        if (status == ARCHIVE_EOF)
            return 1;
        if (status != ARCHIVE_OK)
            return 0;
        const char* name = archive_entry_pathname_utf8(entry);
        if (!name || std::strlen(name) >= PATH_LIMIT || !IsSafeName(name))
            return 0;
        bool isFolder = archive_entry_filetype(entry) == AE_IFDIR;
        if (!fullPaths)
        {
            if (isFolder)
                continue;
            const char* slash = std::strrchr(name, '/');
            if (slash)
                name = slash + 1;
            if (name[0] == '\0' || std::strcmp(name, "..") == 0)
                return 0;
        }
        if (!isFolder)
            names.push_back(archive_entry_pathname_utf8(entry));
        size_t nameLength = std::strlen(name);
        if (folderLength + nameLength >= PATH_LIMIT)
            return 0;
        char path[PATH_LIMIT];
        std::memcpy(path, destFolder, folderLength);
        std::memcpy(path + folderLength, name, nameLength + 1);
        // The size the entry declares is what the reader will hand out: refuse
        // it before anything of it is written.
        if (!isFolder && archive_entry_size_is_set(entry) &&
            (archive_entry_size(entry) < 0 || !budget.Takes(uint64_t(archive_entry_size(entry)))))
            return 0;
        if (fullPaths)
            MakeFoldersAlong(path);
        if (isFolder && !MakeFolder(path))
        {
            budget.writeError = errno;
            return 0;
        }
        if (!isFolder && !ExtractFile(reader, path, block, budget))
            return 0;
    }
}

// Whether the entry is the one file the caller asks for: a regular file of
// that stored name, or of any name that stays inside a folder.
bool IsWantedFile(archive_entry* entry, const char* entryName)
{
    const char* name = archive_entry_pathname_utf8(entry);
    if (archive_entry_filetype(entry) != AE_IFREG || !name)
        return false;
    return entryName ? std::strcmp(name, entryName) == 0 : IsSafeName(name);
}

// The next header that counts: without a wanted name folder entries are
// passed over. ARCHIVE_OK with `entry` set, ARCHIVE_EOF, or a failure.
int NextCountedHeader(archive* reader, archive_entry*& entry, const char* entryName)
{
    for (;;)
    {
        int status = archive_read_next_header(reader, &entry);
        if (status != ARCHIVE_OK || entryName || archive_entry_filetype(entry) != AE_IFDIR)
            return status;
    }
}

// Writes the current entry's data, exactly `size` bytes, to `file` through
// block; 1 with the data's CRC-32 in `crc`, or a failure result.
int32_t WriteSingleData(archive* reader, int32_t file, uint64_t size, uint8_t* block, uint32_t& crc)
{
    uint32_t state;
    SCrc32Init(&state);
    uint64_t written = 0;
    for (;;)
    {
        la_ssize_t got = archive_read_data(reader, block, DATA_BLOCK);
        if (got == 0)
            break;
        if (got < 0)
            return SEXTRACT7Z_SINGLE_UNREADABLE;
        if (uint64_t(got) > size - written)
            return SEXTRACT7Z_SINGLE_TOO_LARGE;
        if (!SFile::WriteAll(file, block, size_t(got)))
            return SEXTRACT7Z_SINGLE_WRITE_FAILED;
        SCrc32Update(&state, block, int32_t(got));
        written += uint64_t(got);
    }
    // Data that ends before its stated size is damaged.
    if (written != size)
        return SEXTRACT7Z_SINGLE_UNREADABLE;
    SCrc32Final(state, &crc);
    return 1;
}

// The file entry that the header names, written to a new file at path and
// checked; on any failure nothing stays at path.
int32_t ExtractSingleFile(archive* reader, archive_entry* entry, const char* entryName,
                          const char* path, uint32_t expectedCrc, uint64_t outputLimit,
                          uint8_t* block)
{
    if (!archive_entry_size_is_set(entry) || archive_entry_size(entry) < 0 ||
        uint64_t(archive_entry_size(entry)) > outputLimit)
        return SEXTRACT7Z_SINGLE_TOO_LARGE;
    const uint64_t size = uint64_t(archive_entry_size(entry));
    // A new file only: whatever comes to the path meanwhile, above all a
    // link, is not written through.
    int file = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0664);
    if (file < 0)
        return SEXTRACT7Z_SINGLE_WRITE_FAILED;
    uint32_t crc = 0;
    int32_t result = WriteSingleData(reader, file, size, block, crc);
    if (::close(file) != 0 && result == 1)
        result = SEXTRACT7Z_SINGLE_WRITE_FAILED;
    if (result == 1)
    {
        int status = NextCountedHeader(reader, entry, entryName);
        if (status == ARCHIVE_OK)
            result = SEXTRACT7Z_SINGLE_WRONG_ENTRIES;
        else if (status != ARCHIVE_EOF)
            result = SEXTRACT7Z_SINGLE_UNREADABLE;
    }
    if (result == 1 && expectedCrc != 0 && crc != expectedCrc)
        result = SEXTRACT7Z_SINGLE_CRC_MISMATCH;
    if (result != 1)
        ::unlink(path);
    return result;
}

int32_t ExtractSingle(archive* reader, const char* entryName, const char* path,
                      uint32_t expectedCrc, uint64_t outputLimit, uint8_t* block)
{
    archive_entry* entry = nullptr;
    int status = NextCountedHeader(reader, entry, entryName);
    if (status == ARCHIVE_EOF)
        return SEXTRACT7Z_SINGLE_WRONG_ENTRIES;
    if (status != ARCHIVE_OK)
        return SEXTRACT7Z_SINGLE_UNREADABLE;
    if (!IsWantedFile(entry, entryName))
        return SEXTRACT7Z_SINGLE_WRONG_ENTRIES;
    return ExtractSingleFile(reader, entry, entryName, path, expectedCrc, outputLimit, block);
}

// Opens the archive at path for the reader once its headers pass the checks, on the descriptor
// that was checked (its file is then closed by the caller, also on failure): S7ZHEADER_OK, or
// the check's failure (S7ZHEADER_DAMAGED too when the reader refuses the archive).
int32_t OpenChecked(archive* reader, const char* path, uint64_t outputLimit, int& file)
{
    file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return S7ZHEADER_DAMAGED;
    const int32_t checked = S7zHeaderCheck::Check(file, outputLimit);
    if (checked != S7ZHEADER_OK)
        return checked;
    return archive_read_support_format_7zip(reader) == ARCHIVE_OK &&
                   archive_read_open_fd(reader, file, DATA_BLOCK) == ARCHIVE_OK
               ? S7ZHEADER_OK
               : S7ZHEADER_DAMAGED;
}

// Entry names are stored as UTF-16; libarchive converts them through the
// character set of the calling thread's locale, which must therefore be
// UTF-8 while the archive is read. Set for this thread only.
class Utf8ThreadLocale
{
public:
    Utf8ThreadLocale() : m_locale(Shared())
    {
        if (m_locale)
            m_previous = uselocale(m_locale);
    }
    ~Utf8ThreadLocale()
    {
        if (m_locale)
            uselocale(m_previous);
    }
    Utf8ThreadLocale(const Utf8ThreadLocale&) = delete;
    Utf8ThreadLocale& operator=(const Utf8ThreadLocale&) = delete;

private:
    // One locale object for the process, made once and never freed: threads may share it, and
    // extractions on several threads at once would otherwise load and unload the locale's data
    // side by side.
    static locale_t Shared()
    {
        static const locale_t locale =
            newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return locale;
    }

    locale_t m_locale;
    locale_t m_previous = static_cast<locale_t>(nullptr);
};
} // namespace

int32_t SExtract7z(const char* archivePath, std::vector<std::string>& names, int32_t fullPaths,
                   const char* destFolder, uint64_t outputLimit)
{
    if (!archivePath)
    {
        errno = 0;
        return 0;
    }
    Utf8ThreadLocale utf8;
    uint8_t* block = static_cast<uint8_t*>(SCMalloc(DATA_BLOCK));
    archive* reader = archive_read_new();
    int file = -1;
    int32_t result = 0;
    OutputBudget budget = {0, outputLimit, 0};
    if (block && reader && OpenChecked(reader, archivePath, outputLimit, file) == S7ZHEADER_OK)
        result = ExtractAll(reader, names, fullPaths, destFolder ? destFolder : "", block, budget);
    if (reader)
        archive_read_free(reader);
    if (file >= 0)
        ::close(file);
    SCFree(block);
    // The caller tells a full disk from a damaged archive by it (SGetLastError).
    errno = result != 0 ? 0 : budget.writeError;
    return result;
}

int32_t SExtract7zSingle(const char* archivePath, const char* entryName, const char* outputPath,
                         uint32_t expectedCrc, uint64_t outputLimit)
{
    if (!archivePath || !outputPath)
        return SEXTRACT7Z_SINGLE_UNREADABLE;
    // What was at the path before is no result of this archive, whatever comes of it.
    ::unlink(outputPath);
    Utf8ThreadLocale utf8;
    uint8_t* block = static_cast<uint8_t*>(SCMalloc(DATA_BLOCK));
    archive* reader = archive_read_new();
    int file = -1;
    int32_t result = SEXTRACT7Z_SINGLE_UNREADABLE;
    const int32_t opened =
        block && reader ? OpenChecked(reader, archivePath, outputLimit, file) : S7ZHEADER_DAMAGED;
    if (opened == S7ZHEADER_OK)
        result = ExtractSingle(reader, entryName, outputPath, expectedCrc, outputLimit, block);
    else if (opened == S7ZHEADER_TOO_LARGE)
        result = SEXTRACT7Z_SINGLE_TOO_LARGE;
    if (reader)
        archive_read_free(reader);
    if (file >= 0)
        ::close(file);
    SCFree(block);
    return result;
}
