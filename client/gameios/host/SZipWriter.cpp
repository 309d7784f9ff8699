/*
 * Writes ZIP archives through a minizip handle, m_zip, which is non-null only while an archive is
 * open. Create opens it, AddFile streams one file into one entry, and Close finishes the archive
 * and clears the handle, after which Create may be called again. The destructor closes what is
 * still open.
 */
#include "client/gameios/host/SZipWriter.h"

#include <cstdio>
#include <ctime>

#include <minizip/zip.h>

namespace
{
// Files are copied through this buffer, so no file is held in memory whole.
constexpr size_t COPY_CHUNK = 64 * 1024;

// Stamps an entry with the local time of adding, not the file's own time. tm counts years from
// 1900, so 100 becomes 2000.
void EntryTime(zip_fileinfo* info)
{
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    info->tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info->tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info->tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info->tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info->tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info->tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
}

// Copies the open file into the open entry; true when every byte went in.
bool CopyInto(zipFile zip, FILE* file)
{
    static_assert(COPY_CHUNK <= 0xFFFFFFFFu, "a chunk is written in one call");
    unsigned char buffer[COPY_CHUNK];
    for (;;)
    {
        const size_t got = fread(buffer, 1, sizeof(buffer), file);
        if (got > 0 && zipWriteInFileInZip(zip, buffer, static_cast<unsigned>(got)) != ZIP_OK)
            return false;
        // A short read means the end or an error, and ferror tells which. A file of exactly 65536
        // bytes takes a second read, of 0 bytes.
        if (got < sizeof(buffer))
            return ferror(file) == 0;
    }
}
} // namespace

SZipWriter::~SZipWriter()
{
    Close();
}

uint32_t SZipWriter::Create(const char* path)
{
    if (m_zip != nullptr || path == nullptr)
        return 0;
    m_zip = zipOpen64(path, APPEND_STATUS_CREATE);
    return m_zip != nullptr ? 1 : 0;
}

uint32_t SZipWriter::AddFile(const char* filePath, const char* entryName)
{
    if (m_zip == nullptr || filePath == nullptr || entryName == nullptr)
        return 0;
    FILE* file = fopen(filePath, "rb");
    if (file == nullptr)
        return 0;
    zip_fileinfo info{};
    EntryTime(&info);
    // Zip64 headers only where needed: a dump or log past 4 GiB still fits.
    if (zipOpenNewFileInZip64(m_zip, entryName, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 1) != ZIP_OK)
    {
        fclose(file);
        return 0;
    }
    const bool copied = CopyInto(static_cast<zipFile>(m_zip), file);
    fclose(file);
    // Closed even after a failed copy, so the next AddFile can open its entry; the partial entry
    // stays in the archive.
    const bool closed = zipCloseFileInZip(m_zip) == ZIP_OK;
    return copied && closed ? 1 : 0;
}

uint32_t SZipWriter::Close()
{
    if (m_zip == nullptr)
        return 0;
    const int result = zipClose(m_zip, nullptr);
    // Cleared whatever the result, so the destructor cannot close the handle twice.
    m_zip = nullptr;
    return result == ZIP_OK ? 1 : 0;
}
