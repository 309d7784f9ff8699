#include "engine/script/SLuaLibraryGuard.h"

#include <climits>
#include <cstring>

#include <lua.hpp>

#include "engine/script/SScriptMemory.h"

const char* const SLuaLibraryGuard::CHUNK_REFUSED =
    "precompiled chunk refused (only text chunks load)";

namespace
{
// Lua's precompiled chunks start with this byte (LUA_SIGNATURE).
constexpr char PRECOMPILED_MARK = '\033';

// Calls the stock function (upvalue 1) with every argument and returns all
// its results.
int CallStock(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));       // args stock
    lua_insert(L, 1);                            // stock args
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET); // results
    return lua_gettop(L);
}

// A 64-bit integer argument as the stock function reads it with
// luaL_checkint: truncated to its low 32 bits.
int32_t AsStockInt(lua_Integer value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// unpack(t [, i [, j]]): the stock count j - i + 1 overflows for a range
// wider than an int, and its stack check is lost with it.
int GuardedUnpack(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    int64_t first = AsStockInt(luaL_optinteger(L, 2, 1));
    int64_t last = lua_isnoneornil(L, 3) ? static_cast<int64_t>(lua_objlen(L, 1))
                                         : AsStockInt(luaL_checkinteger(L, 3));
    if (first <= last && last - first + 1 > INT_MAX)
    {
        return luaL_error(L, "too many results to unpack");
    }
    return CallStock(L);
}

// The pattern functions: argument 2 is the pattern. string.find with a true
// fourth argument looks for plain text and matches no pattern.
int GuardedPattern(lua_State* L)
{
    if (lua_type(L, 2) == LUA_TSTRING &&
        !(lua_toboolean(L, lua_upvalueindex(2)) && lua_toboolean(L, 4)))
    {
        size_t length = 0;
        const char* pattern = lua_tolstring(L, 2, &length);
        if (SLuaLibraryGuard::PatternDepth(pattern, length) > SLuaLibraryGuard::MAX_PATTERN_DEPTH)
        {
            return luaL_error(L, "pattern too complex");
        }
    }
    return CallStock(L);
}

int RefuseChunk(lua_State* L, const char* function)
{
    lua_pushnil(L);                                                          // nil
    lua_pushfstring(L, "%s: %s", function, SLuaLibraryGuard::CHUNK_REFUSED); // nil message
    return 2;
}

// loadstring(text [, name])
int GuardedLoadstring(lua_State* L)
{
    if (lua_type(L, 1) == LUA_TSTRING)
    {
        size_t length = 0;
        const char* text = lua_tolstring(L, 1, &length);
        if (SLuaLibraryGuard::IsPrecompiled(text, length))
        {
            return RefuseChunk(L, "loadstring");
        }
    }
    return CallStock(L);
}

// The reader of load: the pieces come from the function at index 1, and the
// first piece decides whether Lua takes the chunk as precompiled.
struct LoadReader
{
    int first;
};

const char* ReadPiece(lua_State* L, void* data, size_t* size)
{
    LoadReader* reader = static_cast<LoadReader*>(data);
    luaL_checkstack(L, 2, "too many nested functions");
    lua_pushvalue(L, 1); // ... f
    lua_call(L, 0, 1);   // ... piece
    if (lua_isnil(L, -1))
    {
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(L, -1))
    {
        luaL_error(L, "reader function must return a string");
    }
    lua_replace(L, 3); // ... (the piece lives in the reserved slot)
    const char* piece = lua_tolstring(L, 3, size);
    if (reader->first && SLuaLibraryGuard::IsPrecompiled(piece, *size))
    {
        luaL_error(L, "load: %s", SLuaLibraryGuard::CHUNK_REFUSED);
    }
    reader->first = 0;
    return piece;
}

// load(f [, name]): the stock function with a reader that refuses a
// precompiled chunk.
int GuardedLoad(lua_State* L)
{
    const char* name = luaL_optstring(L, 2, "=(load)");
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_settop(L, 3); // f name slot
    LoadReader reader = {1};
    if (lua_load(L, ReadPiece, &reader, name) == 0) // f name slot chunk
    {
        return 1;
    }
    lua_pushnil(L);    // f name slot message nil
    lua_insert(L, -2); // f name slot nil message
    return 2;
}

// collectgarbage(opt, ...): the stock function; the state's record notes
// whether the script keeps the collector stopped, which the engine, holding
// the collector back for moments, must not undo.
int GuardedCollectGarbage(lua_State* L)
{
    const char* option = luaL_optstring(L, 1, "collect");
    int stopped = -1;
    if (strcmp(option, "stop") == 0)
    {
        stopped = 1;
    }
    else if (strcmp(option, "restart") == 0 || strcmp(option, "collect") == 0 ||
             strcmp(option, "step") == 0)
    {
        // A full collection and a step set the collector going again too.
        stopped = 0;
    }
    int results = CallStock(L);
    SScriptMemory* memory = SScriptMemory::Of(L);
    if (memory != nullptr && stopped != -1)
    {
        memory->SetCollectorStopped(stopped);
    }
    return results;
}

// Replaces table[name] (the table at the absolute index `table`) by
// `guard`, a closure of the stock function and `extra`, when it is a
// function.
void Guard(lua_State* L, int table, const char* name, lua_CFunction guard, int extra)
{
    lua_getfield(L, table, name); // stock
    if (!lua_isfunction(L, -1))
    {
        lua_pop(L, 1); //
        return;
    }
    lua_pushboolean(L, extra);     // stock extra
    lua_pushcclosure(L, guard, 2); // guarded
    lua_setfield(L, table, name);  //
}
} // namespace

void SLuaLibraryGuard::Install(lua_State* L)
{
    if (L == nullptr || !lua_checkstack(L, 4))
    {
        return;
    }
    Guard(L, LUA_GLOBALSINDEX, "unpack", GuardedUnpack, 0);
    Guard(L, LUA_GLOBALSINDEX, "collectgarbage", GuardedCollectGarbage, 0);
    Guard(L, LUA_GLOBALSINDEX, "loadstring", GuardedLoadstring, 0);
    // load is written whole: its reader is where the chunk's bytes appear.
    lua_getfield(L, LUA_GLOBALSINDEX, "load"); // load
    if (lua_isfunction(L, -1))
    {
        lua_pushcfunction(L, GuardedLoad);         // load guarded
        lua_setfield(L, LUA_GLOBALSINDEX, "load"); // load
    }
    lua_pop(L, 1);                                     //
    lua_getfield(L, LUA_GLOBALSINDEX, LUA_STRLIBNAME); // string
    if (lua_istable(L, -1))
    {
        int string = lua_gettop(L);
        Guard(L, string, "find", GuardedPattern, 1);
        Guard(L, string, "match", GuardedPattern, 0);
        Guard(L, string, "gmatch", GuardedPattern, 0);
        // The old name of gmatch, kept by the stock library.
        Guard(L, string, "gfind", GuardedPattern, 0);
        Guard(L, string, "gsub", GuardedPattern, 0);
    }
    lua_pop(L, 1); //
}

int32_t SLuaLibraryGuard::IsPrecompiled(const char* data, size_t size)
{
    return data != nullptr && size > 0 && data[0] == PRECOMPILED_MARK ? 1 : 0;
}

namespace
{
// The end of the single item at `p` (a class escape, a set or one
// character), as the stock matcher finds it; null for a malformed item,
// which the stock function reports itself.
const char* ItemEnd(const char* p, const char* end)
{
    char c = *p++;
    if (c == '%')
    {
        return p < end ? p + 1 : nullptr;
    }
    if (c == '[')
    {
        if (p < end && *p == '^')
        {
            ++p;
        }
        do
        {
            if (p >= end)
            {
                return nullptr;
            }
            if (*p++ == '%' && p < end)
            {
                ++p;
            }
        } while (p >= end || *p != ']');
        return p + 1;
    }
    return p;
}
} // namespace

int32_t SLuaLibraryGuard::PatternDepth(const char* pattern, size_t length)
{
    if (pattern == nullptr)
    {
        return 0;
    }
    // The stock matcher reads the pattern as a C string.
    const void* nul = memchr(pattern, '\0', length);
    const char* end = nul != nullptr ? static_cast<const char*>(nul) : pattern + length;
    int32_t depth = 0;
    const char* p = pattern;
    // Counting stops once the pattern is refused anyway.
    while (p < end && depth <= SLuaLibraryGuard::MAX_PATTERN_DEPTH)
    {
        if (*p == '(' || *p == ')')
        {
            // Each capture bracket calls the matcher for the rest.
            ++depth;
            ++p;
            continue;
        }
        if (*p == '%' && p + 1 < end && (p[1] == 'b' || p[1] == 'f'))
        {
            // A balance (%bxy) or a frontier (%f[set]) matches in a loop.
            if (p[1] == 'b')
            {
                if (end - p < 4)
                {
                    break;
                }
                p += 4;
                continue;
            }
            p += 2;
            if (p >= end || *p != '[')
            {
                break;
            }
            const char* next = ItemEnd(p, end);
            if (next == nullptr)
            {
                break;
            }
            p = next;
            continue;
        }
        const char* next = ItemEnd(p, end);
        if (next == nullptr)
        {
            break;
        }
        if (next < end && (*next == '?' || *next == '*' || *next == '+' || *next == '-'))
        {
            // A quantified item tries the rest of the pattern from each
            // place it may end.
            ++depth;
            ++next;
        }
        p = next;
    }
    return depth;
}
