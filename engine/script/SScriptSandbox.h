#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

/// What the scripts of every environment may reach outside the Lua state: files inside the
/// application's folders only (the data root, the user folder beside it and the bundle), and
/// no other program. The original platform's sandbox gave scripts no more than that; here the
/// script environment enforces it. The folders are the process's, set once by the host; until
/// then the working folder is the only one. Folders and checks may be used from any thread.
class SScriptSandbox
{
public:
    /// Makes `folders` (absolute, or relative to the working folder now) the application's
    /// folders; empty entries are skipped. Each is resolved (links followed) at every check, so
    /// a folder made later counts from then on.
    static void SetFolders(const std::vector<std::string>& folders);
    /// The folders set (none: the working folder only).
    static std::vector<std::string> GetFolders();

    /// 1 when the file `path` (`length` bytes, no NUL inside) lies inside one of the folders
    /// once relative parts and links are resolved; the part of it that does not exist (a file
    /// to make, a name only a package holds) is taken as it reads. 0 otherwise.
    static int32_t Allows(const char* path, size_t length);

    /// Confines the state's libraries: io.popen and io.tmpfile go; io.open, io.lines, io.input,
    /// io.output, dofile and loadfile raise a Lua error naming the path for a file outside the
    /// folders
    /// ("<function>: '<path>' is outside the application's folders") and otherwise do what they
    /// did. Run once the libraries are open; a library the state lacks is skipped.
    static void Install(lua_State* L);
    /// Confines the function table[`name`] (the table at `table`) the same way: a bound function
    /// whose first argument is a path it opens raises the error above, named `name`, for a file
    /// outside the folders. Nothing when the field is no function.
    static void ConfineFunction(lua_State* L, int table, const char* name);
};
