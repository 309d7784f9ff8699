#include "engine/base/system/SDir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/system/SFile.h"
#include "engine/base/system/SPath.h"

// File-local helpers, named after the file so that a unity build keeps them
// apart from those of other files.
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

// The path without trailing '/' ("/" stays).
std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The absolute path that `path` names, with links, "." and ".." resolved.
// The part that does not exist yet is joined on by its text: the operations
// below make it of plain folders, where ".." means the folder above. With
// followLast clear a link at the end is taken as itself, not as its target.
// False when the path cannot be resolved (a file in the way, no access).
bool ResolvePath(const char* path, bool followLast, std::string& resolved)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    std::vector<std::string> pending; // missing components, the last one first
    std::string current = WithoutTrailingSlashes(path);
    for (;;)
    {
        struct stat info;
        bool takeAsLink = !followLast && pending.empty() && lstat(current.c_str(), &info) == 0 &&
                          S_ISLNK(info.st_mode);
        if (!takeAsLink)
        {
            char* real = realpath(current.c_str(), nullptr);
            if (real != nullptr)
            {
                resolved = real;
                free(real);
                break;
            }
            if (errno != ENOENT || current == "." || current == "/")
                return false;
        }
        size_t slash = current.rfind('/');
        pending.push_back(slash == std::string::npos ? current : current.substr(slash + 1));
        current = slash == std::string::npos ? "." : slash == 0 ? "/" : current.substr(0, slash);
        current = WithoutTrailingSlashes(current);
    }
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
    {
        if (*it == "." || it->empty())
            continue;
        if (*it == "..")
        {
            size_t slash = resolved.rfind('/');
            resolved.erase(slash == 0 ? 1 : slash);
            continue;
        }
        if (resolved.back() != '/')
            resolved += '/';
        resolved += *it;
    }
    return true;
}

// True when `inner` lies below the folder `outer` (both resolved).
bool IsBelow(const std::string& inner, const std::string& outer)
{
    if (outer == "/")
        return inner.size() > 1;
    return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
           inner[outer.size()] == '/';
}

// True when both name one existing file, by another path as well (a hard
// link or a second mount of the folder).
bool IsSameFile(const char* from, const char* to, bool followFrom)
{
    struct stat fromInfo;
    struct stat toInfo;
    int fromResult = followFrom ? stat(from, &fromInfo) : lstat(from, &fromInfo);
    return fromResult == 0 && stat(to, &toInfo) == 0 && fromInfo.st_dev == toInfo.st_dev &&
           fromInfo.st_ino == toInfo.st_ino;
}

// Whether a move or copy from `from` to `to` may start. It would work on
// itself when both name one place (the target's replacing or truncating
// destroys the source), when the target lies inside the source (the walk
// would take in its own output, and a move would delete it with the source),
// or, with replace, when the source lies inside the target (replacing
// deletes the target first, the source with it). followFrom: the source is
// taken through a link, as a copy does.
bool MayTransfer(const char* from, const char* to, uint32_t replace, bool followFrom)
{
    std::string source;
    std::string target;
    if (!ResolvePath(from, followFrom, source) || !ResolvePath(to, true, target))
        return false;
    if (source == target || IsBelow(target, source) || IsSameFile(from, to, followFrom))
        return false;
    return !(replace && IsBelow(source, target));
}

// Makes the folder `to` and passes each entry of `from` to `transfer` (a move or a copy, which
// recurses through here for a folder). Every entry is tried; false when any failed, or when the
// folder could not be made or listed.
bool TransferFolder(const char* from, const char* to, uint32_t replace,
                    int32_t (*transfer)(const char*, const char*, uint32_t))
{
    if (!SDirCreate(to, replace))
        return false;
    std::vector<std::string> names;
    if (!ListEntries(from, names))
        return false;
    bool ok = true;
    char fromChild[SPATH_SIZE];
    char toChild[SPATH_SIZE];
    for (const std::string& name : names)
    {
        if (!JoinEntry(from, name, fromChild) || !JoinEntry(to, name, toChild) ||
            !transfer(fromChild, toChild, replace))
            ok = false;
    }
    return ok;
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
    if (from == nullptr || to == nullptr || !MayTransfer(from, to, replace, false))
        return 0;
    struct stat info;
    // A link is renamed as a link: following it would move the files of a
    // folder outside the tree.
    if (lstat(from, &info) != 0 || !S_ISDIR(info.st_mode))
        return rename(from, to) == 0 ? 1 : 0;
    // Deleting the source after a failed entry would lose that entry.
    if (!TransferFolder(from, to, replace, SDirMove))
        return 0;
    return SDirDelete(from);
}

int32_t SDirCopy(const char* from, const char* to, uint32_t replace)
{
    if (from == nullptr || to == nullptr || !MayTransfer(from, to, replace, true))
        return 0;
    if (!SDirIsDirectory(from))
        return CopyFile(from, to, replace);
    return TransferFolder(from, to, replace, SDirCopy) ? 1 : 0;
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
