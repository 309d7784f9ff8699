#include "client/gameios/updater/SUpdateFileUtil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/system/SDir.h"

namespace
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

// The path with every link resolved; empty when it does not resolve.
std::string Resolved(const std::string& path)
{
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return std::string();
    std::string text = resolved;
    free(resolved);
    return text;
}

// The folder part of the path: "." for a bare name, "/" for a name at the root.
std::string Folder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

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

int32_t SIsParentInside(const char* path, const char* base)
{
    if (path == nullptr || base == nullptr)
        return 0;
    // The folders still to be made are taken as written: none of them may climb.
    std::string existing = Folder(path);
    struct stat info;
    while (lstat(existing.c_str(), &info) != 0)
    {
        const size_t slash = existing.rfind('/');
        const std::string missing =
            slash == std::string::npos ? existing : existing.substr(slash + 1);
        if (errno != ENOENT || missing == ".." || existing == "." || existing == "/")
            return 0;
        existing = Folder(existing);
    }
    const std::string folder = Resolved(existing);
    const std::string root = Resolved(base);
    if (folder.empty() || root.empty())
        return 0;
    if (folder == root || root == "/")
        return 1;
    return folder.compare(0, root.size(), root) == 0 && folder[root.size()] == '/' ? 1 : 0;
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
    return CopyOver(source, target);
}
