/*
 * Reads a whole file into one NUL-terminated heap buffer and writes a buffer out as a whole file.
 * A transfer of fewer bytes than asked for counts as failure, and once a file is open, every way
 * out closes it. The loaded buffer belongs to the caller, who frees it with SCFree.
 */
#include "engine/base/STextFile.h"

#include "engine/base/SDir.h"
#include "engine/base/SFile.h"
#include "engine/base/SMemory.h"
#include "engine/base/SPath.h"

namespace
{
constexpr int64_t BUFFER_UNIT = 4096;
constexpr int64_t MAX_FILE_SIZE = 0xFFFFFFFFll;
} // namespace

char* STextFile::Load(const char* path, size_t* length)
{
    if (!path)
        return nullptr;
    int32_t file = SFile::Open(path, 0);
    if (file == -1)
        return nullptr;
    int64_t size = SFile::GetFileLength(file);
    // A size beyond 32 bits cannot be read in one call.
    if (size < 0 || size > MAX_FILE_SIZE)
    {
        SFile::Close(file);
        return nullptr;
    }
    // Always at least one byte more than the text, for its terminator.
    int64_t capacity = (size / BUFFER_UNIT + 1) * BUFFER_UNIT;
    // A text of 4,095 bytes takes one unit, one of 4,096 takes two.
    char* buffer = static_cast<char*>(SCMalloc(static_cast<size_t>(capacity)));
    if (!buffer)
    {
        SFile::Close(file);
        return nullptr;
    }
    uint32_t count = 0;
    SFile::Read(file, buffer, static_cast<uint32_t>(size), count);
    SFile::Close(file);
    // The count decides, not the return value of the read: a short read drops the buffer. An empty
    // file passes with 0 equal to 0 and gives an empty string.
    if (count != static_cast<uint32_t>(size))
    {
        SCFree(buffer);
        return nullptr;
    }
    buffer[size] = '\0';
    if (length)
        *length = static_cast<size_t>(size);
    return buffer;
}

int32_t STextFile::Save(const char* path, const char* data, size_t size)
{
    if (!path)
        return 0;
    char folder[SPATH_SIZE];
    // A missing folder is created before the file; an empty folder name needs none.
    if (SPathGetDir(path, folder, SPATH_SIZE) && folder[0] != '\0' && !SDirIsDirectory(folder) &&
        !SDirCreate(folder, 0))
        return 0;
    int32_t file = SFile::Create(path, SFile::MODE_TRUNCATE | SFile::MODE_WRITE);
    if (file == -1)
        return 0;
    int32_t result = 0;
    if (size > 0 && size <= MAX_FILE_SIZE)
    {
        uint32_t written = 0;
        result = SFile::Write(file, data, static_cast<uint32_t>(size), written) &&
                         written == static_cast<uint32_t>(size)
                     ? 1
                     : 0;
    }
    SFile::Close(file);
    return result;
}
