#include "engine/script/SScriptSandbox.h"

#include <lua.hpp>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <utility>

namespace
{
// The folders the host set, guarded by their mutex.
std::mutex g_foldersMutex;
std::vector<std::string> g_folders;

// The working folder, or "" when it cannot be had.
std::string WorkingFolder()
{
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

// `path` made absolute against the working folder; "" when that is not possible.
std::string Absolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    const std::string cwd = WorkingFolder();
    return cwd.empty() ? std::string() : cwd + "/" + path;
}

// The parts of `path` between its '/'s, in order (empty ones too).
void AppendParts(const std::string& path, std::deque<std::string>& parts)
{
    size_t start = 0;
    for (;;)
    {
        const size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string::npos)
            return;
        start = slash + 1;
    }
}

// `folder` (absolute, resolved) joined with one part.
std::string Join(const std::string& folder, const std::string& part)
{
    return folder == "/" ? "/" + part : folder + "/" + part;
}

// The folder above the absolute `path` ("/" above "/").
std::string Parent(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// As many links as the system follows in one path before it gives up.
constexpr int MAX_LINKS = 40;

// `path` made absolute with links, "." and ".." resolved the way the system resolves them, part
// by part: a link is replaced by its target, also when the target does not exist (a file
// created through a dangling link is made at the target). From the first part that does not
// exist (or is no folder) on, the rest is applied as text: nothing below it can be reached, and
// only a last part can be made. "" when the path cannot be made absolute or its links cannot be
// followed (too many, unreadable, or a failure other than a missing part).
std::string Resolve(const std::string& path)
{
    const std::string absolute = Absolute(path);
    if (absolute.empty())
        return std::string();
    std::deque<std::string> pending;
    AppendParts(absolute, pending);
    std::string resolved = "/";
    bool reachable = true;
    int links = 0;
    while (!pending.empty())
    {
        const std::string part = pending.front();
        pending.pop_front();
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
        {
            resolved = Parent(resolved);
            continue;
        }
        const std::string candidate = Join(resolved, part);
        struct stat info;
        if (!reachable || lstat(candidate.c_str(), &info) != 0)
        {
            if (reachable && errno != ENOENT && errno != ENOTDIR)
                return std::string();
            reachable = false;
            resolved = candidate;
            continue;
        }
        if (!S_ISLNK(info.st_mode))
        {
            resolved = candidate;
            continue;
        }
        char target[PATH_MAX];
        const ssize_t size = readlink(candidate.c_str(), target, sizeof target);
        if (++links > MAX_LINKS || size <= 0 || static_cast<size_t>(size) >= sizeof target)
            return std::string();
        // The target's parts come before the rest; an absolute one starts again at the root.
        std::deque<std::string> parts;
        AppendParts(std::string(target, static_cast<size_t>(size)), parts);
        pending.insert(pending.begin(), parts.begin(), parts.end());
        if (target[0] == '/')
            resolved = "/";
    }
    return resolved;
}

// Whether the resolved `path` is `folder` (resolved) or lies below it.
bool IsInside(const std::string& path, const std::string& folder)
{
    if (folder.empty() || path.empty())
        return false;
    if (folder == "/")
        return true;
    return path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

// Whether `path`, read as it is, lies inside one of the folders.
bool IsInsideFolders(const std::string& path)
{
    const std::string resolved = Resolve(path);
    if (resolved.empty())
        return false;
    std::vector<std::string> folders = SScriptSandbox::GetFolders();
    if (folders.empty())
        folders.push_back(WorkingFolder());
    for (const std::string& folder : folders)
        if (IsInside(resolved, Resolve(folder)))
            return true;
    return false;
}

// A folder's identity, to walk each folder of a tree once however many links lead to it.
using SFolderId = std::pair<dev_t, ino_t>;

// Whether every link below the folder `folder` (already allowed) leads inside the folders,
// following links into the folders they lead to. What cannot be listed holds nothing a walk
// through it reaches.
bool LinksBelowStayInside(const std::string& folder, std::set<SFolderId>& seen)
{
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        !seen.insert(SFolderId(info.st_dev, info.st_ino)).second)
        return true;
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        closedir(dir);
    }
    for (const std::string& name : names)
    {
        const std::string child = folder + "/" + name;
        if (lstat(child.c_str(), &info) != 0)
            continue;
        if (S_ISLNK(info.st_mode) && !IsInsideFolders(child))
            return false;
        if (!LinksBelowStayInside(child, seen))
            return false;
    }
    return true;
}

const char* const OUTSIDE = "%s: '%s' is outside the application's folders";

// Upvalues of a checked function: the function it replaced, its name for the error, the first
// path argument, the number of path arguments and whether they name whole trees.
constexpr int CHECKED_FUNCTION = 1;
constexpr int CHECKED_LABEL = 2;
constexpr int CHECKED_FIRST = 3;
constexpr int CHECKED_COUNT = 4;
constexpr int CHECKED_TREES = 5;

// The checked function: refuses a path argument outside the folders, then calls the function
// it replaced with all its arguments and returns all its results.
int CheckedFunction(lua_State* L)
{
    const int first = static_cast<int>(lua_tointeger(L, lua_upvalueindex(CHECKED_FIRST)));
    const int count = static_cast<int>(lua_tointeger(L, lua_upvalueindex(CHECKED_COUNT)));
    const bool trees = lua_toboolean(L, lua_upvalueindex(CHECKED_TREES)) != 0;
    for (int argument = first; argument < first + count && argument <= lua_gettop(L); ++argument)
    {
        // A number is a name too: the bindings take it as its text.
        if (!lua_isstring(L, argument))
            continue;
        size_t length = 0;
        const char* path = lua_tolstring(L, argument, &length);
        // An empty name is no file anywhere: the function fails on it as it did.
        if (length != 0 && !(trees ? SScriptSandbox::AllowsTree(path, length)
                                   : SScriptSandbox::Allows(path, length)))
            return luaL_error(L, OUTSIDE, lua_tostring(L, lua_upvalueindex(CHECKED_LABEL)), path);
    }
    lua_pushvalue(L, lua_upvalueindex(CHECKED_FUNCTION)); // args f
    lua_insert(L, 1);                                     // f args
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);          // results
    return lua_gettop(L);
}

// Replaces table[name] (the table at `table`, absolute) by the checked form, named `label` in
// its errors; nothing when the field is no function. Raw access: the tables of bound classes
// have index events of their own.
void Confine(lua_State* L, int table, const char* name, const char* label, int first, int count,
             bool trees)
{
    lua_pushstring(L, name); // name
    lua_rawget(L, table);    // f
    if (!lua_isfunction(L, -1))
    {
        lua_pop(L, 1); //
        return;
    }
    lua_pushstring(L, label);                // f label
    lua_pushinteger(L, first);               // f label first
    lua_pushinteger(L, count);               // f label first count
    lua_pushboolean(L, trees ? 1 : 0);       // f label first count trees
    lua_pushcclosure(L, CheckedFunction, 5); // checked
    lua_pushstring(L, name);                 // checked name
    lua_insert(L, -2);                       // name checked
    lua_rawset(L, table);                    //
}
} // namespace

void SScriptSandbox::SetFolders(const std::vector<std::string>& folders)
{
    // Made absolute now: the host may change the working folder afterwards.
    std::vector<std::string> kept;
    for (const std::string& folder : folders)
        if (!folder.empty() && !Absolute(folder).empty())
            kept.push_back(Absolute(folder));
    std::lock_guard<std::mutex> lock(g_foldersMutex);
    g_folders = kept;
}

std::vector<std::string> SScriptSandbox::GetFolders()
{
    std::lock_guard<std::mutex> lock(g_foldersMutex);
    return g_folders;
}

int32_t SScriptSandbox::Allows(const char* path, size_t length)
{
    if (path == nullptr || length == 0 || std::memchr(path, '\0', length) != nullptr)
        return 0;
    std::string text(path, length);
    if (!IsInsideFolders(text))
        return 0;
    if (text.find('\\') == std::string::npos)
        return 1;
    for (char& c : text)
        c = c == '\\' ? '/' : c;
    return IsInsideFolders(text) ? 1 : 0;
}

int32_t SScriptSandbox::AllowsTree(const char* path, size_t length)
{
    if (!Allows(path, length))
        return 0;
    // The tree operations take the path as it is.
    std::set<SFolderId> seen;
    return LinksBelowStayInside(std::string(path, length), seen) ? 1 : 0;
}

void SScriptSandbox::ConfineFunction(lua_State* L, int table, const char* name, int first,
                                     int count, bool trees)
{
    if (L == nullptr || name == nullptr || first < 1 || count < 1 || !lua_checkstack(L, 6))
        return;
    table = table < 0 && table > LUA_REGISTRYINDEX ? lua_gettop(L) + table + 1 : table;
    if (lua_istable(L, table))
        Confine(L, table, name, name, first, count, trees);
}

void SScriptSandbox::ConfineMethod(lua_State* L, const char* className, const char* name, int count)
{
    if (L == nullptr || className == nullptr || name == nullptr || count < 1 ||
        !lua_checkstack(L, 7))
        return;
    // A bound class's methods live in its metatable, which the registry keeps by the class name.
    luaL_getmetatable(L, className); // class|nil
    if (lua_istable(L, -1))
    {
        const std::string label = std::string(className) + ":" + name;
        Confine(L, lua_gettop(L), name, label.c_str(), 2, count, false);
    }
    lua_pop(L, 1); //
}

void SScriptSandbox::Install(lua_State* L)
{
    if (L == nullptr || !lua_checkstack(L, 7))
        return;
    lua_getfield(L, LUA_GLOBALSINDEX, LUA_IOLIBNAME); // io
    if (lua_istable(L, -1))
    {
        const int io = lua_gettop(L);
        // No other program, ever: the original platform started none for a script.
        lua_pushnil(L);               // io nil
        lua_setfield(L, io, "popen"); // io
        // A temporary file lands in the system's folder, outside the application's.
        lua_pushnil(L);                 // io nil
        lua_setfield(L, io, "tmpfile"); // io
        Confine(L, io, "open", "io.open", 1, 1, false);
        Confine(L, io, "lines", "io.lines", 1, 1, false);
        Confine(L, io, "input", "io.input", 1, 1, false);
        Confine(L, io, "output", "io.output", 1, 1, false);
    }
    lua_pop(L, 1); //
    Confine(L, LUA_GLOBALSINDEX, "dofile", "dofile", 1, 1, false);
    Confine(L, LUA_GLOBALSINDEX, "loadfile", "loadfile", 1, 1, false);
}
