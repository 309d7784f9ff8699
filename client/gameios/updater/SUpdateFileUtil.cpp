#include "client/gameios/updater/SUpdateFileUtil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/system/SDir.h"

namespace SUpdateFileUtilMove
{
// The temporary file beside the target. A thread moves one file at a time and
// thread ids are unique across the system, so no two moves share the name.
std::string TemporaryPath(const char* target)
{
    return std::string(target) + "." + std::to_string(gettid()) + ".tmp";
}

// Copies `source` over `target` through a temporary file, so that a failed
// read or write leaves the old target whole and no partial file behind.
int32_t CopyOver(const char* source, const char* target)
{
    struct stat sourceInfo;
    if (stat(source, &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode))
        return 0;
    struct stat targetInfo;
    const bool targetExisted = stat(target, &targetInfo) == 0;
    // Copying a file onto itself would delete it with the source below.
    if (targetExisted && targetInfo.st_dev == sourceInfo.st_dev &&
        targetInfo.st_ino == sourceInfo.st_ino)
        return 1;
    const std::string temporary = TemporaryPath(target);
    // A left-over of a crashed process with the same id is no one's file now,
    // and the copy must not find anything in its place.
    SDirDelete(temporary.c_str());
    if (!SDirCopy(source, temporary.c_str(), 0))
    {
        SDirDelete(temporary.c_str());
        return 0;
    }
    if (targetExisted)
    {
        // Owner first: a change of owner clears the set-id bits that the mode restores.
        // Neither result decides the move: only a privileged process may give a file away.
        const int owned = chown(temporary.c_str(), targetInfo.st_uid, targetInfo.st_gid);
        (void)owned;
        chmod(temporary.c_str(), targetInfo.st_mode & 07777);
    }
    if (rename(temporary.c_str(), target) != 0)
    {
        SDirDelete(temporary.c_str());
        return 0;
    }
    unlink(source);
    return 1;
}
} // namespace SUpdateFileUtilMove

int32_t SSplitPath(const char* path, std::string* folder, std::string* fileName)
{
    if (path == nullptr)
        return 0;
    const char* slash = strrchr(path, '/');
    if (slash == nullptr)
        return 0;
    if (folder != nullptr)
        folder->assign(path, static_cast<size_t>(slash - path));
    if (fileName != nullptr)
        fileName->assign(slash + 1);
    return 1;
}

int32_t SIsPlainFileName(const char* name)
{
    if (name == nullptr || name[0] == '\0' || strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
        return 0;
    for (const char* at = name; *at != '\0'; ++at)
    {
        const unsigned char c = static_cast<unsigned char>(*at);
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return 0;
    }
    return 1;
}

int32_t SCalcFileCrc32(const char* path, uint32_t* crc)
{
    *crc = 0;
    if (path == nullptr)
        return 0;
    return SGetFileCrc(path, crc);
}

uint32_t SCalcBufferCrc32(const void* bytes, size_t length)
{
    uint32_t state;
    SCrc32Init(&state);
    const uint8_t* at = static_cast<const uint8_t*>(bytes);
    while (at != nullptr && length > 0)
    {
        const size_t step = length < static_cast<size_t>(INT32_MAX) ? length : INT32_MAX;
        SCrc32Update(&state, at, static_cast<int32_t>(step));
        at += step;
        length -= step;
    }
    uint32_t result;
    SCrc32Final(state, &result);
    return result;
}

int32_t SMoveFileKeepMode(const char* source, const char* target, int32_t mode)
{
    if (source == nullptr || target == nullptr)
        return 0;
    std::string folder;
    if (!SSplitPath(target, &folder, nullptr))
        return 0;
    if (!SDirIsExist(folder.c_str()) && !SDirCreate(folder.c_str(), 0))
        return 0;
    if (mode != SMOVE_FILE_COPY)
        return SDirMove(source, target, 0);
    return SUpdateFileUtilMove::CopyOver(source, target);
}
