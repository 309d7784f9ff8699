#include "engine/script/SScriptSandbox.h"

#include <lua.hpp>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <map>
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

// The file system as a move leaves it, for the links the move takes along: each link it places
// (by the path it lands at, resolved) with the link that is there now, the folders it places or
// fills, and the entry it empties (gone afterwards).
struct SMoveView
{
    std::map<std::string, std::string> links;
    std::set<std::string> folders;
    std::string source;
};

// What lies at an absolute path.
enum class SEntry
{
    MISSING, // nothing, or a part above it is no folder
    PLAIN,   // a folder or file
    LINK,    // a link, whose target text is given
    FAILED,  // it cannot be told (no access), or the link cannot be read
};

// What lies at `candidate`, as `view` shows it when there is one: a link the move places there is
// read at its present place, and what the move takes away is missing.
SEntry Look(const std::string& candidate, const SMoveView* view, std::string& target)
{
    std::string path = candidate;
    if (view != nullptr)
    {
        const auto moved = view->links.find(candidate);
        if (moved != view->links.end())
            path = moved->second;
        else if (view->folders.count(candidate) != 0)
            return SEntry::PLAIN;
        else if (IsInside(candidate, view->source))
            return SEntry::MISSING;
    }
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? SEntry::MISSING : SEntry::FAILED;
    if (!S_ISLNK(info.st_mode))
        return SEntry::PLAIN;
    char buffer[PATH_MAX];
    const ssize_t size = readlink(path.c_str(), buffer, sizeof buffer);
    if (size <= 0 || static_cast<size_t>(size) >= sizeof buffer)
        return SEntry::FAILED;
    target.assign(buffer, static_cast<size_t>(size));
    return SEntry::LINK;
}

// `path` made absolute with links, "." and ".." resolved the way the system resolves them, part
// by part, in the file system as it is or, with `view`, as a move would leave it: a link is
// replaced by its target, also when the target does not exist (a file created through a
// dangling link is made at the target). From the first part that does not exist (or is no
// folder) on, the rest is applied as text: nothing below it can be reached, and only a last part
// can be made. "" when the path cannot be made absolute or its links cannot be followed (too
// many, unreadable, or a failure other than a missing part).
std::string Resolve(const std::string& path, const SMoveView* view = nullptr)
{
    const std::string absolute = Absolute(path);
    if (absolute.empty())
        return std::string();
    std::deque<std::string> pending;
    AppendParts(absolute, pending);
    std::string resolved = "/";
    bool reachable = true;
    int links = 0;
    std::string target;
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
        const SEntry entry = reachable ? Look(candidate, view, target) : SEntry::MISSING;
        if (entry == SEntry::FAILED || (entry == SEntry::LINK && ++links > MAX_LINKS))
            return std::string();
        if (entry != SEntry::LINK)
        {
            reachable = reachable && entry == SEntry::PLAIN;
            resolved = candidate;
            continue;
        }
        // The target's parts come before the rest; an absolute one starts again at the root.
        std::deque<std::string> parts;
        AppendParts(target, parts);
        pending.insert(pending.begin(), parts.begin(), parts.end());
        if (target[0] == '/')
            resolved = "/";
    }
    return resolved;
}

// The entry `path` names itself, resolved: its folder resolved, then its last part, which stays
// as it is even when it is a link (as rename and lstat take it). A last part that is ".." or "."
// is resolved with the rest. "" when the folder cannot be resolved.
std::string ResolveEntry(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return Resolve(path);
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    const std::string resolved = Resolve(folder);
    return resolved.empty() ? std::string() : Join(resolved, name);
}

// Whether the resolved `resolved` lies inside one of the folders ("" lies nowhere).
bool IsResolvedInsideFolders(const std::string& resolved)
{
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

// Whether `path`, read as it is, lies inside one of the folders.
bool IsInsideFolders(const std::string& path)
{
    return IsResolvedInsideFolders(Resolve(path));
}

// The names in `folder` ("." and ".." left out); none when it cannot be listed.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        closedir(dir);
    }
    return names;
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
    for (const std::string& name : Names(folder))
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

// Records in `view` what moving the entry `from` to the resolved place `landing` puts there, the
// way SDirMove moves it: a link or file is renamed as itself, a folder entry by entry into a
// folder at `landing`, which `replace` makes anew and which otherwise may be one already there
// (reached through a link too). The landing place of every link taken along goes to `moved`.
void PlaceMoved(const std::string& from, const std::string& landing, bool replace, SMoveView& view,
                std::vector<std::string>& moved)
{
    struct stat info;
    if (landing.empty() || lstat(from.c_str(), &info) != 0)
        return;
    if (S_ISLNK(info.st_mode))
    {
        view.links[landing] = from;
        moved.push_back(landing);
        return;
    }
    if (!S_ISDIR(info.st_mode))
        return;
    std::string folder = landing;
    if (!replace && stat(landing.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        folder = Resolve(landing);
    view.folders.insert(folder);
    for (const std::string& name : Names(from))
        PlaceMoved(from + "/" + name, Join(folder, name), replace, view, moved);
}

// Whether every link that moving `from` to `to` takes along leads inside the folders from the
// place it lands at: a relative link means another file there.
bool MovedLinksStayInside(const std::string& from, const std::string& to, bool replace)
{
    struct stat info;
    if (lstat(from.c_str(), &info) != 0)
        return true; // nothing moves
    SMoveView view;
    view.source = S_ISDIR(info.st_mode) ? Resolve(from) : ResolveEntry(from);
    const std::string landing = ResolveEntry(to);
    if (view.source.empty() || landing.empty())
        return false;
    std::vector<std::string> moved;
    PlaceMoved(from, landing, replace, view, moved);
    for (const std::string& link : moved)
        if (!IsResolvedInsideFolders(Resolve(link, &view)))
            return false;
    return true;
}

const char* const OUTSIDE = "%s: '%s' is outside the application's folders";
const char* const LINK_OUTSIDE =
    "%s: '%s' moved to '%s' would hold a link that leads outside the application's folders";

// What a checked function's path arguments name.
enum SPathKind
{
    PATH_FILE = 0, // a file or folder
    PATH_TREE = 1, // a whole tree (AllowsTree)
    PATH_MOVE = 2, // a tree moved from the first to the second, replacing after them (AllowsMove)
};

// Upvalues of a checked function: the function it replaced, its name for the error, the first
// path argument, the number of path arguments and what they name (SPathKind).
constexpr int CHECKED_FUNCTION = 1;
constexpr int CHECKED_LABEL = 2;
constexpr int CHECKED_FIRST = 3;
constexpr int CHECKED_COUNT = 4;
constexpr int CHECKED_KIND = 5;

// Whether the number or absent value at `index` asks a move to replace, read as the binding reads
// it (truncated to an unsigned number; the default 1 when absent or no number).
bool ReplaceArgument(lua_State* L, int index)
{
    if (!lua_isnumber(L, index))
        return true;
    const lua_Number value = lua_tonumber(L, index);
    return !(value > -1 && value < 1);
}

// The checked function: refuses a path argument outside the folders (and a move that would take
// a link out of them), then calls the function it replaced with all its arguments and returns
// all its results.
int CheckedFunction(lua_State* L)
{
    const int first = static_cast<int>(lua_tointeger(L, lua_upvalueindex(CHECKED_FIRST)));
    const int count = static_cast<int>(lua_tointeger(L, lua_upvalueindex(CHECKED_COUNT)));
    const int kind = static_cast<int>(lua_tointeger(L, lua_upvalueindex(CHECKED_KIND)));
    const char* label = lua_tostring(L, lua_upvalueindex(CHECKED_LABEL));
    for (int argument = first; argument < first + count && argument <= lua_gettop(L); ++argument)
    {
        // A number is a name too: the bindings take it as its text.
        if (!lua_isstring(L, argument))
            continue;
        size_t length = 0;
        const char* path = lua_tolstring(L, argument, &length);
        // An empty name is no file anywhere: the function fails on it as it did.
        if (length != 0 && !(kind != PATH_FILE ? SScriptSandbox::AllowsTree(path, length)
                                               : SScriptSandbox::Allows(path, length)))
            return luaL_error(L, OUTSIDE, label, path);
    }
    if (kind == PATH_MOVE && lua_isstring(L, first) && lua_isstring(L, first + 1))
    {
        size_t fromLength = 0;
        size_t toLength = 0;
        const char* from = lua_tolstring(L, first, &fromLength);
        const char* to = lua_tolstring(L, first + 1, &toLength);
        if (fromLength != 0 && toLength != 0 &&
            !SScriptSandbox::AllowsMove(from, fromLength, to, toLength,
                                        ReplaceArgument(L, first + 2)))
            return luaL_error(L, LINK_OUTSIDE, label, from, to);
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
             SPathKind kind)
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
    lua_pushinteger(L, kind);                // f label first count kind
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

int32_t SScriptSandbox::AllowsMove(const char* from, size_t fromLength, const char* to,
                                   size_t toLength, bool replace)
{
    if (!AllowsTree(from, fromLength) || !AllowsTree(to, toLength))
        return 0;
    return MovedLinksStayInside(std::string(from, fromLength), std::string(to, toLength), replace)
               ? 1
               : 0;
}

int32_t SScriptSandbox::AllowsWithin(const char* path, size_t length, const char* folder,
                                     size_t folderLength)
{
    if (path == nullptr || length == 0 || std::memchr(path, '\0', length) != nullptr ||
        folder == nullptr || folderLength == 0 ||
        std::memchr(folder, '\0', folderLength) != nullptr)
        return 0;
    const std::string resolved = Resolve(std::string(path, length));
    return IsInside(resolved, Resolve(std::string(folder, folderLength))) ? 1 : 0;
}

void SScriptSandbox::ConfineFunction(lua_State* L, int table, const char* name, int first,
                                     int count, bool trees)
{
    if (L == nullptr || name == nullptr || first < 1 || count < 1 || !lua_checkstack(L, 6))
        return;
    table = table < 0 && table > LUA_REGISTRYINDEX ? lua_gettop(L) + table + 1 : table;
    if (lua_istable(L, table))
        Confine(L, table, name, name, first, count, trees ? PATH_TREE : PATH_FILE);
}

void SScriptSandbox::ConfineMove(lua_State* L, int table, const char* name)
{
    if (L == nullptr || name == nullptr || !lua_checkstack(L, 6))
        return;
    table = table < 0 && table > LUA_REGISTRYINDEX ? lua_gettop(L) + table + 1 : table;
    if (lua_istable(L, table))
        Confine(L, table, name, name, 1, 2, PATH_MOVE);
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
        Confine(L, lua_gettop(L), name, label.c_str(), 2, count, PATH_FILE);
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
        Confine(L, io, "open", "io.open", 1, 1, PATH_FILE);
        Confine(L, io, "lines", "io.lines", 1, 1, PATH_FILE);
        Confine(L, io, "input", "io.input", 1, 1, PATH_FILE);
        Confine(L, io, "output", "io.output", 1, 1, PATH_FILE);
    }
    lua_pop(L, 1); //
    Confine(L, LUA_GLOBALSINDEX, "dofile", "dofile", 1, 1, PATH_FILE);
    Confine(L, LUA_GLOBALSINDEX, "loadfile", "loadfile", 1, 1, PATH_FILE);
}
