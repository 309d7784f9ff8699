/*
 * Works out where the program's folders are and creates, tests and merges them. The path functions
 * return an empty text when they find no usable answer, and MakePrivate and IsWritable refuse an
 * empty path, so that result can be passed straight on. MoveInto carries one tree into another
 * without replacing entries it finds there, calling itself for folders that exist on both sides.
 */
#include "platform/device/SPlatformFolders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

std::string SPlatformFolders::DefaultDataRoot()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/')
        return std::string(dataHome) + "/tolvek";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/share/tolvek";
    return std::string();
}

std::string SPlatformFolders::ProgramFolder()
{
    char path[4096];
    // readlink adds no terminator, so one byte is kept back for the one written below.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return std::string();
    path[length] = '\0';
    std::string folder(path);
    const size_t slash = folder.rfind('/');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

namespace
{
bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace

uint32_t SPlatformFolders::MakePrivate(const std::string& path)
{
    if (path.empty())
        return 0;
    // Each prefix ending before a '/' in turn, then the whole path.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1))
    {
        const std::string prefix = slash == std::string::npos ? path : path.substr(0, slash);
        // An existing entry is accepted here whatever its kind; the check at the end refuses a
        // path that turns out to be a file.
        if (!prefix.empty() && mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return 0;
        if (slash == std::string::npos)
            break;
    }
    return IsFolder(path) ? 1 : 0;
}

uint32_t SPlatformFolders::IsWritable(const std::string& folder)
{
    if (folder.empty())
        return 0;
    std::string probe = folder + "/.write-probe.XXXXXX";
    const int descriptor = mkstemp(probe.data());
    if (descriptor < 0)
        return 0;
    close(descriptor);
    unlink(probe.c_str());
    return 1;
}

std::string SPlatformFolders::UserRoot(const std::string& dataRoot)
{
    // "/data/./x/" becomes "/data/x" and gives "/data/x-user"; "/" is stripped to nothing and
    // gives an empty text.
    std::string root = std::filesystem::path(dataRoot).lexically_normal().string();
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    // A root without a name of its own has no sibling.
    const std::string name = std::filesystem::path(root).filename().string();
    if (name.empty() || name == "." || name == "..")
        return std::string();
    return root + "-user";
}

namespace
{
bool EntryExists(const std::string& path)
{
    struct stat info;
    // lstat does not follow links, so a dangling link still counts as an entry and is not replaced
    // by a rename.
    return lstat(path.c_str(), &info) == 0;
}

bool IsRealFolder(const std::string& path)
{
    struct stat info;
    // A link to a folder does not count, so a merge never moves entries into or out of a link's
    // target.
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::string> EntryNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr)
        return names;
    while (const dirent* entry = readdir(listing))
    {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(listing);
    return names;
}
} // namespace

uint32_t SPlatformFolders::MoveInto(const std::string& from, const std::string& to)
{
    // Nothing to move counts as success, so a call repeated after a complete move returns 1 again.
    if (!EntryExists(from))
        return 1;
    if (!EntryExists(to))
        return rename(from.c_str(), to.c_str()) == 0 ? 1 : 0;
    // Both exist: only folders merge; a file or link already at `to` is the newer one and
    // stays, the old one is left where it was.
    if (!IsRealFolder(from) || !IsRealFolder(to))
        return 0;
    uint32_t all = 1;
    // The names are collected before the first move, so the folder does not change while it is
    // being listed. One failure does not stop the others: if only "b" exists as a file on both
    // sides, "a" still moves, "b" stays and the result is 0.
    for (const std::string& name : EntryNames(from))
        if (MoveInto(from + "/" + name, to + "/" + name) == 0)
            all = 0;
    if (all == 0 || rmdir(from.c_str()) != 0)
        return 0;
    return 1;
}
