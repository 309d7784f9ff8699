#include "engine/base/system/SDir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/system/SFile.h"
#include "engine/base/system/SPath.h"

namespace
{
constexpr uint32_t COPY_BLOCK = 8192;

// The entries of a directory by their own names. The tree operations below use
// these rather than SDirWalk's names: turning '\' into '/' would let an entry
// named "..\x" name a file outside the tree.
bool ListEntries(const char* path, std::vector<std::string>& names)
{
    DIR* dir = opendir(path);
    if (dir == nullptr)
        return false;
    while (dirent* entry = readdir(dir))
    {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        names.emplace_back(entry->d_name);
    }
    closedir(dir);
    return true;
}

// Joins a directory and an entry name into a path buffer of SPATH_SIZE bytes.
// A path that does not fit is refused: cut, it would name another file, which
// would then be deleted or overwritten.
bool JoinEntry(const char* dir, const std::string& name, char* out)
{
    size_t length = strlen(dir);
    while (length > 1 && dir[length - 1] == '/')
        --length;
    bool slash = length > 0 && dir[length - 1] != '/';
    size_t total = length + (slash ? 1 : 0) + name.size();
    if (total >= SPATH_SIZE)
        return false;
    memcpy(out, dir, length);
    if (slash)
        out[length++] = '/';
    memcpy(out + length, name.c_str(), name.size() + 1);
    return true;
}

int32_t CopyFile(const char* from, const char* to, uint32_t replace)
{
    int32_t source = SFile::Open(from, 0);
    if (source == -1)
        return 0;
    int32_t target =
        SFile::Create(to, replace ? SFile::MODE_TRUNCATE | SFile::MODE_WRITE : SFile::MODE_WRITE);
    if (target == -1)
    {
        SFile::Close(source);
        // An existing target that may not be replaced is kept: that counts as done.
        return !replace && SDirIsExist(to) ? 1 : 0;
    }
    bool ok = true;
    std::vector<char> block(COPY_BLOCK);
    for (;;)
    {
        ssize_t got;
        do
            got = read(source, block.data(), COPY_BLOCK);
        while (got < 0 && errno == EINTR);
        if (got == 0)
            break;
        if (got < 0 || !SFile::WriteAll(target, block.data(), static_cast<uint32_t>(got)))
        {
            ok = false;
            break;
        }
    }
    // Only a regular target takes the source's permission bits, and a cut
    // copy is not the file, so it does not stay under the file's name; a
    // device or pipe named as target is left alone.
    struct stat sourceInfo;
    struct stat targetInfo;
    bool regular = fstat(target, &targetInfo) == 0 && S_ISREG(targetInfo.st_mode);
    if (ok && regular && fstat(source, &sourceInfo) == 0)
        fchmod(target, sourceInfo.st_mode & 07777);
    SFile::Close(source);
    SFile::Close(target);
    if (!ok && regular)
        unlink(to);
    return ok ? 1 : 0;
}
} // namespace

int32_t SDirCreate(const char* path, uint32_t replace)
{
    if (path == nullptr)
        return 0;
    if (replace)
        SDirDelete(path);
    if (strchr(path, '/') != nullptr)
    {
        char parent[SPATH_SIZE];
        if (!SPathGetDir(path, parent, sizeof(parent)))
            return 0;
        if (parent[0] != '\0' && !SDirIsExist(parent))
            SDirCreate(parent, replace);
    }
    if (mkdir(path, 0700) == 0)
        return 1;
    return SDirIsDirectory(path);
}

int32_t SDirDelete(const char* path)
{
    if (path == nullptr)
        return 0;
    struct stat info;
    if (lstat(path, &info) != 0)
        return 0;
    // lstat: a link is removed as a link, never followed out of the tree.
    if (!S_ISDIR(info.st_mode))
        return unlink(path) == 0 ? 1 : 0;
    std::vector<std::string> names;
    if (!ListEntries(path, names))
        return 0;
    bool ok = true;
    char child[SPATH_SIZE];
    for (const std::string& name : names)
    {
        if (!JoinEntry(path, name, child) || !SDirDelete(child))
            ok = false;
    }
    if (!ok)
        return 0;
    return rmdir(path) == 0 ? 1 : 0;
}

int32_t SDirIsExist(const char* path)
{
    struct stat info;
    return path != nullptr && stat(path, &info) == 0 ? 1 : 0;
}

int32_t SDirIsDirectory(const char* path)
{
    struct stat info;
    return path != nullptr && stat(path, &info) == 0 && S_ISDIR(info.st_mode) ? 1 : 0;
}

int32_t SDirMove(const char* from, const char* to, uint32_t replace)
{
    if (from == nullptr || to == nullptr)
        return 0;
    struct stat info;
    // A link is renamed as a link: following it would move the files of a
    // folder outside the tree.
    if (lstat(from, &info) != 0 || !S_ISDIR(info.st_mode))
        return rename(from, to) == 0 ? 1 : 0;
    if (!SDirCreate(to, replace))
        return 0;
    std::vector<std::string> names;
    if (!ListEntries(from, names))
        return 0;
    bool ok = true;
    char fromChild[SPATH_SIZE];
    char toChild[SPATH_SIZE];
    for (const std::string& name : names)
    {
        if (!JoinEntry(from, name, fromChild) || !JoinEntry(to, name, toChild) ||
            !SDirMove(fromChild, toChild, replace))
            ok = false;
    }
    // Deleting the source after a failed entry would lose that entry.
    if (!ok)
        return 0;
    return SDirDelete(from);
}

int32_t SDirCopy(const char* from, const char* to, uint32_t replace)
{
    if (from == nullptr || to == nullptr)
        return 0;
    if (!SDirIsDirectory(from))
        return CopyFile(from, to, replace);
    if (!SDirCreate(to, replace))
        return 0;
    std::vector<std::string> names;
    if (!ListEntries(from, names))
        return 0;
    bool ok = true;
    char fromChild[SPATH_SIZE];
    char toChild[SPATH_SIZE];
    for (const std::string& name : names)
    {
        if (!JoinEntry(from, name, fromChild) || !JoinEntry(to, name, toChild) ||
            !SDirCopy(fromChild, toChild, replace))
            ok = false;
    }
    return ok ? 1 : 0;
}

int32_t SDirChange(const char* path)
{
    return path != nullptr && chdir(path) == 0 ? 1 : 0;
}

int32_t SDirWalk(const char* path, SDirWalkFunc func, void* userData)
{
    if (path == nullptr || func == nullptr)
        return 0;
    DIR* dir = opendir(path);
    if (dir == nullptr)
        return 0;
    char name[sizeof(dirent::d_name)];
    while (dirent* entry = readdir(dir))
    {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        strcpy(name, entry->d_name);
        SPathToSlash(name);
        func(name, userData);
    }
    closedir(dir);
    return 1;
}
