#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

/// What the scripts of every environment may reach outside the Lua state: files inside the
/// application's folders only (the data root, the user folder beside it and the bundle), and
/// no other program. The original platform's sandbox gave scripts no more than that; here the
/// script environment and the bindings that take a file or folder name enforce it. The
/// folders are the process's, set once by the host; until then the working folder is the only
/// one. Folders and checks may be used from any thread; the Lua functions below on the thread
/// of their state.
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
    /// once relative parts and links are resolved, read as it is and with every '\' read as
    /// '/' (the engine's path functions take both as separators). A link is followed also
    /// where its target does not exist yet (a file made through it lands there); the part of
    /// the path that does not exist (a file to make, a name only a package holds) is taken as
    /// it reads. 0 otherwise, and for a path whose links cannot be followed.
    static int32_t Allows(const char* path, size_t length);
    /// 1 when Allows(path) and, for a folder, every link below it (followed into the folders
    /// links lead to) leads inside the folders too: a copy or a move into or out of the folder
    /// follows them. 0 otherwise.
    static int32_t AllowsTree(const char* path, size_t length);
    /// 1 when AllowsTree holds for both `from` and `to` and every link that SDirMove(from, to,
    /// replace) would take along leads inside the folders from the place it would land at: a
    /// link is moved as it is, so a relative one then names another file. 0 otherwise.
    static int32_t AllowsMove(const char* from, size_t fromLength, const char* to, size_t toLength,
                              bool replace);
    /// 1 when `path` (`length` bytes), resolved as Allows resolves it, is the folder `folder`
    /// (resolved the same way) or lies below it, whether or not that lies inside the folders; 0
    /// otherwise, and for a NUL inside either.
    static int32_t AllowsWithin(const char* path, size_t length, const char* folder,
                                size_t folderLength);

    /// Confines the state's libraries: io.popen and io.tmpfile go; io.open, io.lines, io.input,
    /// io.output, dofile and loadfile raise a Lua error naming the path for a file outside the
    /// folders
    /// ("<function>: '<path>' is outside the application's folders") and otherwise do what they
    /// did. Run once the libraries are open; a library the state lacks is skipped.
    static void Install(lua_State* L);
    /// Confines the bound function table[`name`] (the table at `table`) the same way: each
    /// string or number among its arguments `first` to `first + count - 1` must name a file
    /// inside the folders (with `trees`, a whole tree: AllowsTree), else the call raises the
    /// error above, named `name`, and the function does not run. Nothing when the field is no
    /// function.
    static void ConfineFunction(lua_State* L, int table, const char* name, int first = 1,
                                int count = 1, bool trees = false);
    /// Confines the bound move table[`name`] (from, to, replace = 1): both paths as whole trees,
    /// and a move that AllowsMove refuses raises "<name>: '<from>' moved to '<to>' would hold a
    /// link that leads outside the application's folders".
    static void ConfineMove(lua_State* L, int table, const char* name);
    /// The same for the method `name` of the bound class `className` (its class table): the
    /// paths are the `count` arguments after the object, and the error names the method
    /// "<className>:<name>". Nothing when the state has no such class or method.
    static void ConfineMethod(lua_State* L, const char* className, const char* name, int count = 1);
};
