#include "engine/script/SScriptSandbox.h"

#include <lua.hpp>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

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

// `path` with links, "." and ".." resolved: the longest leading part that exists is resolved
// by the system, the parts after it (which do not exist) are applied as text. "" when nothing
// of it can be resolved.
std::string Resolve(const std::string& path)
{
    std::string prefix = Absolute(path);
    if (prefix.empty())
        return std::string();
    std::vector<std::string> rest;
    char buffer[PATH_MAX];
    for (;;)
    {
        if (realpath(prefix.c_str(), buffer) != nullptr)
            break;
        const size_t slash = prefix.find_last_of('/');
        if (slash == std::string::npos)
            return std::string();
        rest.insert(rest.begin(), prefix.substr(slash + 1));
        prefix = slash == 0 ? std::string("/") : prefix.substr(0, slash);
        if (prefix == "/" && realpath(prefix.c_str(), buffer) == nullptr)
            return std::string();
    }
    std::string resolved = buffer;
    for (const std::string& part : rest)
    {
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
        {
            const size_t slash = resolved.find_last_of('/');
            resolved = slash == 0 || slash == std::string::npos ? std::string("/")
                                                                : resolved.substr(0, slash);
            continue;
        }
        if (resolved != "/")
            resolved += '/';
        resolved += part;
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

const char* const OUTSIDE = "%s: '%s' is outside the application's folders";

// The wrapped function checks its argument `argument` when it is a string, then calls the
// function it replaced (upvalue 1) with all its arguments. Upvalue 2 names it for the error.
int CheckedFileFunction(lua_State* L, int argument)
{
    if (lua_type(L, argument) == LUA_TSTRING)
    {
        size_t length = 0;
        const char* path = lua_tolstring(L, argument, &length);
        if (!SScriptSandbox::Allows(path, length))
            return luaL_error(L, OUTSIDE, lua_tostring(L, lua_upvalueindex(2)), path);
    }
    lua_pushvalue(L, lua_upvalueindex(1)); // args f
    lua_insert(L, 1);                      // f args
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

int CheckedFirstArgument(lua_State* L)
{
    return CheckedFileFunction(L, 1);
}

// Replaces table[name] (the table at `table`, absolute) by the checked form, named `label` in
// its errors; nothing when the field is no function.
void Confine(lua_State* L, int table, const char* name, const char* label)
{
    lua_getfield(L, table, name); // f
    if (!lua_isfunction(L, -1))
    {
        lua_pop(L, 1); //
        return;
    }
    lua_pushstring(L, label);                     // f label
    lua_pushcclosure(L, CheckedFirstArgument, 2); // checked
    lua_setfield(L, table, name);                 //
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
    const std::string resolved = Resolve(std::string(path, length));
    if (resolved.empty())
        return 0;
    std::vector<std::string> folders = GetFolders();
    if (folders.empty())
        folders.push_back(WorkingFolder());
    for (const std::string& folder : folders)
        if (IsInside(resolved, Resolve(folder)))
            return 1;
    return 0;
}

void SScriptSandbox::ConfineFunction(lua_State* L, int table, const char* name)
{
    if (L == nullptr || name == nullptr || !lua_checkstack(L, 3))
        return;
    table = table < 0 && table > LUA_REGISTRYINDEX ? lua_gettop(L) + table + 1 : table;
    if (lua_istable(L, table))
        Confine(L, table, name, name);
}

void SScriptSandbox::Install(lua_State* L)
{
    if (L == nullptr || !lua_checkstack(L, 4))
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
        Confine(L, io, "open", "io.open");
        Confine(L, io, "lines", "io.lines");
        Confine(L, io, "input", "io.input");
        Confine(L, io, "output", "io.output");
    }
    lua_pop(L, 1); //
    Confine(L, LUA_GLOBALSINDEX, "dofile", "dofile");
    Confine(L, LUA_GLOBALSINDEX, "loadfile", "loadfile");
}
