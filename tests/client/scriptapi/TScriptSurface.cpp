/*
 * Turns the globals of a Lua state into one-line text rows, reads such rows from a table file, and
 * compares two sets of them. A dump first indexes the registry's named tables by address, because
 * that index is what tells a class table from a plain module table. The helpers then walk tables
 * on the Lua stack and restore its height before they return. Dumped and read rows go through the
 * same formatter, so comparing strings is enough. The names to leave out must be taken before the
 * bindings are opened.
 */
#include "tests/client/scriptapi/TScriptSurface.h"

#include <fstream>
#include <map>
#include <sstream>

#include <lua.hpp>

namespace
{
typedef std::map<const void*, std::string> TypeNames;

std::string Row(const std::string& kind, const std::string& owner, const std::string& name,
                const std::string& detail)
{
    return kind + " " + owner + " " + name + " " + detail;
}

// Seventeen significant digits keep different doubles apart and large ids whole: 4294967295 stays
// as it is, where the default six digits would give 4.29497e+09.
std::string NumberText(lua_Number value)
{
    std::ostringstream text;
    text.precision(17);
    text << value;
    return text.str();
}

// The registry's named tables (the metatables of the user types) by address.
TypeNames RegistryTypes(lua_State* L)
{
    TypeNames names;
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0)
    {
        // The key's real type is tested, because lua_tostring would turn a number key into a
        // string in place and confuse the next lua_next.
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1))
        {
            names[lua_topointer(L, -1)] = lua_tostring(L, -2);
        }
        lua_pop(L, 1);
    }
    return names;
}

// The variables and arrays of the `.get` table of the table at `index`.
void DumpVariables(lua_State* L, int index, const std::string& owner, TSurface& rows)
{
    // `index` must be absolute or a pseudo-index, since the pushes below shift relative ones. Raw
    // reads keep a base class's variables from being listed under the derived class.
    lua_pushstring(L, ".get");
    lua_rawget(L, index);
    lua_pushstring(L, ".set");
    lua_rawget(L, index);
    if (lua_istable(L, -2))
    {
        lua_pushnil(L);
        while (lua_next(L, -3) != 0)
        {
            const std::string name = lua_tostring(L, -2);
            if (lua_istable(L, -1))
            {
                rows.insert(Row("array", owner, name, "-"));
            }
            else
            {
                bool writable = false;
                if (lua_istable(L, -3))
                {
                    // The stack holds get, set, key, value; with the copied key on top the set
                    // table is at -4, and the lookup replaces only the copy.
                    lua_pushvalue(L, -2);
                    lua_rawget(L, -4);
                    writable = !lua_isnil(L, -1);
                    lua_pop(L, 1);
                }
                rows.insert(Row("variable", owner, name, writable ? "rw" : "ro"));
            }
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 2);
}

// `new`, `delete` and `.call` are not held back, so where they are functions they give function
// rows of their own.
bool IsTableInternal(const std::string& key)
{
    return key.compare(0, 2, "__") == 0 || key == ".collector" || key == ".get" || key == ".set" ||
           key == "tolua_ubox";
}

// The fields of the table at the top: functions, numbers and anything else.
void DumpFields(lua_State* L, const std::string& owner, TSurface& rows)
{
    lua_pushnil(L);
    while (lua_next(L, -2) != 0)
    {
        // Keys that are not strings share the name "?", and as the rows form a set, several of
        // them holding functions leave a single row.
        const std::string key =
            lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : std::string("?");
        if (!IsTableInternal(key))
        {
            if (lua_isfunction(L, -1))
            {
                rows.insert(Row("function", owner, key, "-"));
            }
            else if (lua_type(L, -1) == LUA_TNUMBER)
            {
                rows.insert(Row("constant", owner, key, NumberText(lua_tonumber(L, -1))));
            }
            else
            {
                rows.insert(Row("other", owner, key, luaL_typename(L, -1)));
            }
        }
        lua_pop(L, 1);
    }
}

// The class table at the top: its flags row, members and variables.
void DumpClass(lua_State* L, const std::string& name, const TypeNames& types, TSurface& rows)
{
    std::string flags;
    const std::string typeName = types.at(lua_topointer(L, -1));
    if (typeName != name)
    {
        flags = "type:" + typeName;
    }
    if (lua_getmetatable(L, -1))
    {
        auto base = types.find(lua_topointer(L, -1));
        // tolua_commonclass is the metatable tolua++ gives a class without a base, so it is not
        // reported as one.
        if (base != types.end() && base->second != "tolua_commonclass")
        {
            flags += (flags.empty() ? "base:" : ",base:") + base->second;
        }
        lua_pop(L, 1);
    }
    // Raw lookups again, so an inherited constructor is not credited to this class. The flags keep
    // a fixed order, as in `base:B,new,gc`, because rows are compared as text.
    const char* markers[][2] = {{"new", "new"}, {"delete", "delete"}, {".collector", "gc"}};
    for (const auto& marker : markers)
    {
        lua_pushstring(L, marker[0]);
        lua_rawget(L, -2);
        if (!lua_isnil(L, -1))
        {
            flags += (flags.empty() ? "" : ",") + std::string(marker[1]);
        }
        lua_pop(L, 1);
    }
    rows.insert(Row("class", "-", name, flags.empty() ? "-" : flags));
    DumpFields(L, name, rows);
    DumpVariables(L, lua_gettop(L), name, rows);
}

} // namespace

std::set<std::string> TGlobalNames(lua_State* L)
{
    std::set<std::string> names;
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0)
    {
        if (lua_type(L, -2) == LUA_TSTRING)
        {
            names.insert(lua_tostring(L, -2));
        }
        lua_pop(L, 1);
    }
    return names;
}

TSurface TDumpSurface(lua_State* L, const std::set<std::string>& before)
{
    const int top = lua_gettop(L);
    const TypeNames types = RegistryTypes(L);
    TSurface rows;
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0)
    {
        if (lua_type(L, -2) != LUA_TSTRING)
        {
            lua_pop(L, 1);
            continue;
        }
        const std::string name = lua_tostring(L, -2);
        // The globals keep their variables' functions in ".get" and ".set".
        if (before.count(name) != 0 || name == "tolua" || name == ".get" || name == ".set")
        {
            lua_pop(L, 1);
            continue;
        }
        if (lua_istable(L, -1) && types.count(lua_topointer(L, -1)) != 0)
        {
            DumpClass(L, name, types, rows);
        }
        else if (lua_istable(L, -1))
        {
            // Only one level is listed: a table inside the module comes out as an `other` row with
            // the detail `table`.
            rows.insert(Row("module", "_G", name, "-"));
            DumpFields(L, name, rows);
        }
        else if (lua_isfunction(L, -1))
        {
            rows.insert(Row("function", "_G", name, "-"));
        }
        else if (lua_type(L, -1) == LUA_TNUMBER)
        {
            rows.insert(Row("constant", "_G", name, NumberText(lua_tonumber(L, -1))));
        }
        else
        {
            rows.insert(Row("other", "_G", name, luaL_typename(L, -1)));
        }
        lua_pop(L, 1);
    }
    DumpVariables(L, LUA_GLOBALSINDEX, "_G", rows);
    lua_settop(L, top);
    return rows;
}

TSurface TReadSurface(const std::string& path, std::string& error)
{
    TSurface rows;
    std::ifstream in(path);
    if (!in)
    {
        error = "cannot read " + path;
        return rows;
    }
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
        {
            continue;
        }
        std::istringstream fields(line);
        std::string kind, owner, name, detail, extra;
        // Exactly four words are accepted. A bad row is skipped while the good ones are kept, and
        // `error` ends up naming the last bad row.
        if (!(fields >> kind >> owner >> name >> detail) || (fields >> extra))
        {
            error = "bad row: " + line;
            continue;
        }
        rows.insert(Row(kind, owner, name, detail));
    }
    return rows;
}

// A changed detail shows up twice: expected `constant _G N 1` against actual `constant _G N 2`
// gives a "- " line and, after all missing rows, a "+ " line.
std::string TSurfaceDiff(const TSurface& expected, const TSurface& actual)
{
    std::string diff;
    for (const std::string& row : expected)
    {
        if (actual.count(row) == 0)
        {
            diff += "- " + row + "\n";
        }
    }
    for (const std::string& row : actual)
    {
        if (expected.count(row) == 0)
        {
            diff += "+ " + row + "\n";
        }
    }
    return diff;
}
