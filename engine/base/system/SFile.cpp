/*
 * Wraps the POSIX file calls around plain descriptors. The static functions keep no state of their
 * own: the position that Read, Write and Seek move belongs to the open descriptor. Read and Write
 * may move fewer bytes than asked, and WriteAll loops over Write to finish the job. An object adds
 * only ownership, closing its descriptor at the end.
 */
#include "engine/base/system/SFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

SFile::~SFile()
{
    Close(m_file);
    m_file = -1;
}

int32_t SFile::Create(const char* path, int32_t mode)
{
    if (path == nullptr)
        return -1;
    // O_EXCL makes the test for an existing file and the creation one step. Access is read and
    // write whatever MODE_WRITE says.
    int flags = O_RDWR | O_CREAT | O_CLOEXEC | ((mode & MODE_TRUNCATE) ? O_TRUNC : O_EXCL);
    mode_t permissions = (mode & MODE_EXEC) ? 0775 : 0664;
    return open(path, flags, permissions);
}

int32_t SFile::Open(const char* path, int32_t mode)
{
    if (path == nullptr)
        return -1;
    int flags = O_RDONLY;
    // MODE_TRUNCATE without MODE_WRITE is ignored, so the contents stay.
    if (mode & MODE_WRITE)
        flags = O_RDWR | ((mode & MODE_TRUNCATE) ? O_TRUNC : 0);
    return open(path, flags | O_CLOEXEC);
}

int32_t SFile::Read(int32_t file, void* buffer, uint32_t size, uint32_t& count)
{
    if (file == -1 || buffer == nullptr)
        return 0;
    ssize_t done;
    // A signal that arrives before any byte has moved ends the call with EINTR; that is no
    // failure, so it is retried.
    do
        done = read(file, buffer, size);
    while (done < 0 && errno == EINTR);
    count = done > 0 ? static_cast<uint32_t>(done) : 0;
    return done > 0 ? 1 : 0;
}

int32_t SFile::Write(int32_t file, const void* buffer, uint32_t size, uint32_t& count)
{
    if (file == -1 || buffer == nullptr)
        return 0;
    ssize_t done;
    do
        done = write(file, buffer, size);
    while (done < 0 && errno == EINTR);
    count = done > 0 ? static_cast<uint32_t>(done) : 0;
    return done > 0 ? 1 : 0;
}

int64_t SFile::Seek(int32_t file, int32_t origin, int64_t offset)
{
    if (file == -1)
        return -1;
    int whence;
    switch (origin)
    {
    case 0:
        whence = SEEK_SET;
        break;
    case 1:
        whence = SEEK_CUR;
        break;
    case 2:
        whence = SEEK_END;
        break;
    default:
        return -1;
    }
    return lseek(file, static_cast<off_t>(offset), whence);
}

int64_t SFile::GetPosition(int32_t file)
{
    if (file == -1)
        return -1;
    return lseek(file, 0, SEEK_CUR);
}

int64_t SFile::GetFileLength(int32_t file)
{
    struct stat info;
    if (file == -1 || fstat(file, &info) != 0)
        return -1;
    return info.st_size;
}

// At position 10 of 10 bytes the answer is 1, and for an empty file at once. A pipe has no
// position, so it also gives 1.
int32_t SFile::IsEOF(int32_t file)
{
    int64_t position = GetPosition(file);
    int64_t length = GetFileLength(file);
    if (position < 0 || length < 0)
        return 1;
    return position >= length ? 1 : 0;
}

void SFile::Close(int32_t file)
{
    if (file != -1)
        close(file);
}

int64_t SFileGetFileLength(const char* path)
{
    struct stat info;
    if (path == nullptr || stat(path, &info) != 0)
        return -1;
    return info.st_size;
}

int32_t SFile::WriteAll(int32_t file, const void* bytes, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    while (size > 0)
    {
        // One write moves at most 1 GiB, so the count fits its 32 bits.
        uint32_t chunk = size > 0x40000000u ? 0x40000000u : uint32_t(size);
        uint32_t written = 0;
        // A short write is normal: the pointer and the rest move on by what was written. Stopping
        // at 0 keeps the loop from spinning, and earlier bytes stay in the file.
        if (!Write(file, p, chunk, written) || written == 0)
            return 0;
        p += written;
        size -= written;
    }
    return 1;
}

void SFile::Sync(const char* path)
{
    // A read-only descriptor is enough, because fsync flushes the file's data whichever descriptor
    // wrote it.
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd == -1)
        return;
    ::fsync(fd);
    ::close(fd);
}
